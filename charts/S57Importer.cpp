#include "charts/S57Importer.h"

#include "chartview/KernelAccess.h"
#include "charts/S63ProgressData.h"
#include "platform/com/ComObject.h"
#include "platform/util/Text.h"

namespace kovren {

std::unique_ptr<S57Importer> S57ImporterInstance;

struct S57Importer::Shared {
  std::mutex lock;
  QuestionHandler question;
  std::atomic<int32_t> first{0}, total{0};
};

namespace {

// Passes the catalogue manager's progress and log lines to the progress
// record of chart loading, and its questions to the handler (any thread).
class ImportEvents final : public com::ComObject<zeza::ICatalogueEvents> {
 public:
  explicit ImportEvents(std::shared_ptr<S57Importer::Shared> shared) : shared_(std::move(shared)) {}
  HRESULT Progress(int32_t index, int32_t count, int32_t percent,
                   const std::u16string& cell) override {
    const int32_t total = shared_->total;
    if (total > 0) {
      index += shared_->first;
      count = total;
    }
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
  HRESULT Question(const std::u16string& text, int32_t allowed, int32_t* answer) override {
    if (!answer) return E_POINTER;
    S57Importer::QuestionHandler handler;
    {
      std::lock_guard lk(shared_->lock);
      handler = shared_->question;
    }
    if (!handler) return E_NOTIMPL;
    *answer = handler(util::Utf16ToAnsi(text), allowed);
    return S_OK;
  }

 private:
  std::shared_ptr<S57Importer::Shared> shared_;
};

}  // namespace

S57Importer::S57Importer() : shared_(std::make_shared<Shared>()) {}

void S57Importer::SetQuestionHandler(QuestionHandler handler) {
  std::lock_guard lk(shared_->lock);
  shared_->question = std::move(handler);
}

void S57Importer::SetBatch(int32_t first, int32_t total) {
  shared_->first = first;
  shared_->total = total;
}
S57Importer::~S57Importer() { Shutdown(); }

int S57Importer::Init() {
  if (manager_) return 0;
  com::ComPtr<zeza::ICatalogueManager> manager;
  if (FAILED(CreateKernelObject(zeza::CLSID_CatalogueManager, manager)) || !manager) return 1;
  auto sink = com::MakeCom<ImportEvents>(shared_).As<com::IUnknown>();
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
