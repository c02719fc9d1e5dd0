// What the five pages of the network input window show and do, kept apart
// from the widgets: the status counters with their two 10-second rates, the
// log file, the available-data grid with its sorting and row tints, the
// rejected lines with their pause, and the capture-file tool. The window's
// controls mirror this model (status panels, labels, memos, grid cells,
// the pause tick, the 100 ms timer and the logging button) and hand it
// their events; the model is also the engine's view.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sensors/NetworkInputManager.h"

namespace kovren::iec450 {

enum class NetworkInputPage { Status, Logs, AvailableData, RejectedData, Tools };

// An RGB colour of the grid's row tints.
struct RowColour {
  uint8_t r, g, b;
  friend bool operator==(const RowColour&, const RowColour&) = default;
};

class NetworkInputPages : public NetworkInputView {
 public:
  static constexpr size_t kMaxMemoLines = 2048;  // the rejected-data memo stops at one more
  static constexpr size_t kRateSamples = 10;

  // `setupVariant`: all five tabs are shown and, with no receiver queue,
  // the window opens on the available-data page.
  explicit NetworkInputPages(bool setupVariant = false) : setup_(setupVariant) {}
  // The engine this model shows (null detaches it).
  void SetEngine(NetworkInputManager* engine) { engine_ = engine; }

  // --- the window ---
  bool visible = false;
  NetworkInputPage activePage = NetworkInputPage::Status;
  // Tabs of the available-data and tools pages are hidden in the main
  // program.
  bool TabVisible(NetworkInputPage page) const;
  // FormShow: the page to activate (Setup without queues: available data)
  // and its Show handler; FormHide: the active page's Hide handler.
  void FormShow();
  void FormHide();
  void PageShown(NetworkInputPage page);
  void PageHidden(NetworkInputPage page);

  // --- NetworkInputView ---
  void ShowStatus(const std::string& caption) override;
  void StatusLogged() override;
  void RefreshPages() override;
  void ReleaseFileLogButton() override { fileLogDown = false; }

  // --- status page ---
  std::string statusPanel = " Starting up...";
  std::string toolsStatusPanel = " Starting up...";
  std::string ignoredRate = "0", processedRate = "0";  // "%.0f" datagrams a second
  std::string counterLabels[11] = {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};  // by counter
  void ResetRates();
  void RefreshStatusCounters(bool withRates);
  void ButtonResetClick();

  // --- logs page ---
  std::vector<std::string> logMemo;
  void TabSheetLogShow();

  // --- available data page ---
  struct ScanRow {
    std::string cells[5];
    int32_t category = 0;
  };
  std::vector<ScanRow> scanRows;  // row 0 is the header
  int32_t sortColumn = 0;
  bool sortDescending = false;
  int32_t lastClickedRow = -1;
  void RefreshAvailableData();
  // A click on cell (column, row); a header click on columns 0 to 3 sorts.
  void ScanMouseDown(int column, int row);
  // The UDP port, source and formatter of data row `row` (1..); false for
  // the header and a row without a data stream.
  bool ScanRowSource(int row, int32_t& port, std::string& source, std::string& formatter) const;
  // The tint of a data category 0..9; none (the system window colour) for
  // category 0 and any other value.
  static std::optional<RowColour> RowColourOf(int32_t category);

  // --- rejected data page ---
  std::vector<std::string> rejectedMemo;
  bool rejectedShown = false;
  bool rejectedPaused = true;  // also the tick of "&Pause"
  bool timer100msEnabled = false;
  void ApplyRejectedPause();
  void Timer100msTimer();
  void FlushRejectedLines();
  void RejectedPauseClick();
  void RejectedClearClick() { rejectedMemo.clear(); }
  // "&Save to file..." with the name the save dialog gave (empty: cancelled);
  // a name without extension gets ".txt". False when nothing was written.
  bool RejectedSave(const std::string& chosenName);
  static std::string RejectedFileName(const std::string& name);

  // --- configuration / tools page ---
  bool fileLogDown = false;  // "Log network activity to file..." is down
  // The button went down and the dialog gave `chosenName` (empty:
  // cancelled), or the button went up.
  void FileLogClick(bool down, const std::string& chosenName);
  static std::string CaptureFileName(const std::string& name);

 private:
  T450Receiver* Receiver() const { return engine_ ? &engine_->Receiver() : nullptr; }

  bool setup_;
  NetworkInputManager* engine_ = nullptr;
  int64_t processedTotal_ = 0, ignoredTotal_ = 0;
  bool haveTotals_ = false;
  std::deque<int64_t> processedRates_, ignoredRates_;
  std::vector<nmea_message> scanRecords_;
  std::deque<std::string> rejectedLines_;
};

}  // namespace kovren::iec450
