// The S-57 importer: the chart loader's hold on the chart kernel's
// catalogue manager (import with progress, abort, finalization, cell
// deletion).
//
// Threads: Init and Shutdown on the main thread; AbortImport and Busy from
// any thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/zeza/CatalogueManager.h"

namespace kovren {
namespace vcl {
class TStrings;
}

class S57Importer {
 public:
  S57Importer();
  ~S57Importer();

  // Creates the catalogue manager and connects its events: 0 on success or
  // when already done, 1 when it cannot be created or connected.
  int Init();
  bool Initialised() const { return static_cast<bool>(manager_); }
  // Asks a running import to stop after its current cell; returns at once.
  void AbortImport();
  // Aborts, disconnects and releases the manager; safe when not initialised.
  void Shutdown();
  bool Busy() const;
  zeza::ICatalogueManager* Manager() const { return manager_.get(); }

  // Log output (the chart loader's processing memo lines); may be null.
  vcl::TStrings* LogLines = nullptr;

  // The catalogue manager's questions (a cell that cannot be imported,
  // fails verification, cannot be brought up to date or has warnings):
  // `text` and the answers `allowed` (bits 1 << zeza::CATALOGUE_CONTINUE,
  // _SKIP, _STOP); the handler returns one of them. Called on the thread
  // that runs the import. Without a handler the manager takes its default.
  using QuestionHandler = std::function<int32_t(const std::string& text, int32_t allowed)>;
  void SetQuestionHandler(QuestionHandler handler);
  // The cells of the running load before the current import call and the
  // load's total, so that the progress counts the whole load when a
  // loading thread imports one cell per call (0, 0: the call's own count).
  void SetBatch(int32_t first, int32_t total);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  com::ComPtr<zeza::ICatalogueManager> manager_;
  com::ComPtr<com::IUnknown> sink_;
  uint32_t cookie_ = 0;
};

// The one instance after the chart loader's initialisation; null before.
extern std::unique_ptr<S57Importer> S57ImporterInstance;

}  // namespace kovren
