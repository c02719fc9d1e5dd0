#include "charts/S57Importer.h"

#include "chartview/KernelAccess.h"
#include "charts/S63ProgressData.h"
#include "platform/com/ComObject.h"
#include "platform/util/Text.h"

namespace kovren {

std::unique_ptr<S57Importer> S57ImporterInstance;

namespace {

// Passes the catalogue manager's progress and log lines to the progress
// record of chart loading (any thread).
class ImportEvents final : public com::ComObject<zeza::ICatalogueEvents> {
 public:
  HRESULT Progress(int32_t index, int32_t count, int32_t percent,
                   const std::u16string& cell) override {
    if (S63Progress)
      S63Progress->SetProgress(index * 100 + percent, count * 100, "Importing " + util::Utf16ToAnsi(cell),
                               "Importing cell " + std::to_string(index + 1) + " of " +
                                   std::to_string(count));
    return S_OK;
  }
  HRESULT Log(int32_t, const std::u16string& line) override {
    if (S63Progress) S63Progress->AddLogMessage(util::Utf16ToAnsi(line));
    return S_OK;
  }
  HRESULT Question(const std::u16string&, int32_t, int32_t*) override { return E_NOTIMPL; }
};

}  // namespace

S57Importer::S57Importer() = default;
S57Importer::~S57Importer() { Shutdown(); }

int S57Importer::Init() {
  if (manager_) return 0;
  com::ComPtr<zeza::ICatalogueManager> manager;
  if (FAILED(CreateKernelObject(zeza::CLSID_CatalogueManager, manager)) || !manager) return 1;
  auto sink = com::MakeCom<ImportEvents>().As<com::IUnknown>();
  uint32_t cookie = 0;
  if (!sink || FAILED(manager->Advise(sink.get(), &cookie))) return 1;
  manager_ = manager;
  sink_ = sink;
  cookie_ = cookie;
  return 0;
}

void S57Importer::AbortImport() {
  if (manager_) manager_->Abort();
}

void S57Importer::Shutdown() {
  if (!manager_) return;
  if (manager_->Busy()) manager_->Abort();
  manager_->Unadvise(cookie_);
  manager_.Reset();
  sink_.Reset();
  cookie_ = 0;
}

bool S57Importer::Busy() const { return manager_ && manager_->Busy(); }

}  // namespace kovren
