#include "charts/SetupManager.h"

#include "chartview/KernelAccess.h"
#include "charts/S63ProgressData.h"
#include "platform/com/ComObject.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoDatabaseEnumerator.h"

namespace kovren {

std::unique_ptr<SetupManager> SetupManagerInstance;

namespace {

struct CodeOfResult {
  HRESULT hr;
  int code;
};
constexpr CodeOfResult kCodes[] = {
    {S_OK, 0},
    {zeza::GEODB_E_DISK_FULL, 2},
    {zeza::GEODB_E_PATH, 3},
    {zeza::GEODB_E_REGISTRY, 4},
    {zeza::GEODB_E_CORRUPT, 5},
    {zeza::GEODB_E_FILESYSTEM, 6},
    {zeza::GEODB_E_SYSTEM, 7},
};

class AdminEvents final : public com::ComObject<zeza::IGeoDatabaseAdminEvents> {
 public:
  explicit AdminEvents(SetupManager* owner) : owner_(owner) {}
  HRESULT Percent(int32_t percent) override {
    if (S63Progress) S63Progress->SetProgress(percent, 100, owner_->OperationTitle, "Z-Eza database");
    if (owner_->OnPercent) owner_->OnPercent(percent);
    return S_OK;
  }

 private:
  SetupManager* owner_;
};

std::u16string MediumPath(const std::string& folder) {
  std::string f = util::ToPosixSeparators(folder);
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return util::Utf8ToUtf16(f);
}

}  // namespace

SetupManager::SetupManager() = default;

SetupManager::~SetupManager() {
  if (admin_ && cookie_) admin_->Unadvise(cookie_);
}

int SetupManager::CodeOf(HRESULT hr) {
  for (const auto& c : kCodes)
    if (c.hr == hr) return c.code;
  return SUCCEEDED(hr) ? 0 : 1;
}

void SetupManager::Init() {
  if (admin_) return;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, admin_)) || !admin_) {
    admin_.Reset();
    return;
  }
  sink_ = com::MakeCom<AdminEvents>(this).As<com::IUnknown>();
  if (!sink_ || FAILED(admin_->Advise(sink_.get(), &cookie_))) cookie_ = 0;
  RefreshInstalledDatabases();
}

void SetupManager::RefreshInstalledDatabases() {
  if (!admin_) return;
  Installed.clear();
  admin_->Refresh();
  int32_t count = 0;
  if (FAILED(admin_->GetCount(&count))) return;
  if (FAILED(admin_->GetDefaultIndex(&DefaultIndex))) DefaultIndex = -1;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string name;
    TSetupDatabase d;
    if (SUCCEEDED(admin_->GetName(i, &name))) d.Name = util::Utf16ToAnsi(name);
    admin_->GetEdition(i, &d.Edition);
    d.Default = i == DefaultIndex;
    if (d.Name == "World") WorldInstalled = true;
    Installed.push_back(d);
  }
  if (!Installed.empty()) AnyInstalled = true;
}

void SetupManager::AnalyseMedia() {
  State = -1;
  InstalledIndex = -1;
  DatabaseName.clear();
  Issue = 0;
  if (!admin_) return;
  std::u16string name;
  int32_t edition = 0;
  int64_t bytes = 0;
  if (FAILED(admin_->ReadMedium(MediumPath(SearchFolder), &name, &edition, &bytes)) || name.empty())
    return;
  DatabaseName = util::Utf16ToAnsi(name);
  Issue = edition;
  State = 1;
  for (size_t i = 0; i < Installed.size(); ++i) {
    if (Installed[i].Name != DatabaseName) continue;
    InstalledIndex = static_cast<int32_t>(i);
    int32_t installed = Installed[i].Edition;
    State = installed == edition ? 2 : installed < edition ? 3 : 4;
    break;
  }
}

void SetupManager::SelectInstalledDatabase(const std::string& name) {
  for (size_t i = 0; i < Installed.size(); ++i)
    if (Installed[i].Name == name) {
      DatabaseName = name;
      Issue = Installed[i].Edition;
      State = 2;
      InstalledIndex = static_cast<int32_t>(i);
      return;
    }
}

int SetupManager::CheckSignature() {
  try {
    if (!admin_) return 9;
    HRESULT hr = admin_->CheckSignature(MediumPath(SearchFolder));
    if (hr == S_OK) return 0;
    if (hr == zeza::GEODB_E_NO_KEY) return 10;
    if (hr == zeza::GEODB_E_PATH) return 3;
    if (hr == zeza::GEODB_E_SYSTEM) return 7;
    return 9;
  } catch (...) {
    return 1;
  }
}

int SetupManager::InstallDatabase() {
  if (!admin_) return 1;
  bool wasEmpty = Installed.empty();
  com::IUnknown* staged = nullptr;
  HRESULT hr = admin_->InstallFromMedium(MediumPath(SearchFolder), 0, &staged);
  if (staged) staged->Release();
  if (SUCCEEDED(hr) && wasEmpty) admin_->SetDefaultDatabase(0);
  int code = CodeOf(hr);
  if (code == 0) RefreshInstalledDatabases();
  return code;
}

int SetupManager::UpdateDatabase() {
  if (!admin_ || InstalledIndex < 0 || InstalledIndex >= static_cast<int32_t>(Installed.size()))
    return 1;
  com::IUnknown* staged = nullptr;
  HRESULT hr = admin_->InstallFromMedium(MediumPath(SearchFolder), 0, &staged);
  if (SUCCEEDED(hr)) hr = staged ? admin_->UpdateDatabase(staged, 0) : zeza::GEODB_E_STAGED;
  if (staged) staged->Release();
  int code = CodeOf(hr);
  if (code == 0) RefreshInstalledDatabases();
  return code;
}

int SetupManager::RemoveDatabase() {
  if (!admin_ || InstalledIndex < 0 || InstalledIndex >= static_cast<int32_t>(Installed.size()))
    return 1;
  int code = CodeOf(admin_->RemoveDatabase(InstalledIndex));
  if (code == 3 || code == 5 || code == 2) code = 1;
  if (code == 0) RefreshInstalledDatabases();
  return code;
}

int SetupManager::SetDefaultDatabase() {
  if (!admin_ || InstalledIndex < 0 || InstalledIndex >= static_cast<int32_t>(Installed.size()))
    return 1;
  int code = CodeOf(admin_->SetDefaultDatabase(InstalledIndex));
  if (code != 0 && code != 4 && code != 7) code = 1;
  if (code == 0) RefreshInstalledDatabases();
  return code;
}

}  // namespace kovren
