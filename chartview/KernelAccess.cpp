#include "chartview/KernelAccess.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SdkResource.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/ChartKernelVersion.h"
#include "platform/zeza/ZezaObjects.h"
#include "shell/Settings.h"

namespace kovren {

namespace {
std::mutex factoryLock;
KernelObjectFactory& Factory() {
  static KernelObjectFactory factory;
  return factory;
}
std::atomic<int> versionOverride{0};
}  // namespace

HRESULT CreateKernelObject(const com::CLSID& clsid, const com::IID& iid, void** out) {
  KernelObjectFactory factory;
  {
    std::lock_guard<std::mutex> lock(factoryLock);
    factory = Factory();
  }
  if (factory) return factory(clsid, iid, out);
  return zeza::CreateZezaObject(clsid, iid, out);
}

KernelObjectFactory SetKernelObjectFactory(KernelObjectFactory factory) {
  std::lock_guard<std::mutex> lock(factoryLock);
  return std::exchange(Factory(), std::move(factory));
}

namespace {
std::atomic<int> checkedVersion{402};
std::atomic<int> sdkLevel{0};
std::mutex textLock;
std::string versionText = "Not yet retrieved";
std::string sdkVersionText;
}  // namespace

int SdkLevelOfVersion(const std::string& v) {
  if (v.empty()) return 0;
  if (v.find("1.5.") == std::string::npos) return 199;
  for (int minor : {4, 3, 2, 1})
    if (v.find("1.5." + std::to_string(minor)) != std::string::npos) return 150 + minor;
  return 150;
}

// A text value of the NAVTOR SDK's configuration; empty when absent.
std::u16string SdkConfigText(const char* key) {
  sdk::SDKRefPtr<sdk::base::ISDKConfiguration> cfg;
  if (sdk::SDKFailed(sdk::base::SDKGetConfig(nullptr, nullptr, nullptr, 0, cfg.Put())) || !cfg)
    return {};
  sdk::SDKStringHandler k{std::string_view(key)};
  sdk::SDKAnyHandler v;
  if (sdk::SDKFailed(cfg->GetValue(k.Get(), v.Get()))) return {};
  return v.String();
}

void CheckSdkVersion() {
  sdkLevel = 0;
  std::error_code ec;
  std::filesystem::remove(util::ProgramPath(".\\base_library_error.log"), ec);
  // The SDK counts as installed when its configuration names a converter
  // program that exists.
  std::string converter = sdk::base::SDKNativePath(SdkConfigText("tools/s57_senc_converter"));
  if (!converter.empty() && std::filesystem::is_regular_file(converter, ec)) {
    const std::string version = util::Utf16ToUtf8(SdkConfigText("global/version/sdk_version"));
    sdkLevel = SdkLevelOfVersion(version);
    std::lock_guard<std::mutex> lock(textLock);
    sdkVersionText = version;
  }
  int major = util::StrToIntDef(zeza::ChartKernelProductProperty("VersionMajor").value_or(""), 4);
  int minor = util::StrToIntDef(zeza::ChartKernelProductProperty("VersionMinor").value_or(""), 2);
  checkedVersion = major * 100 + minor;
  std::lock_guard<std::mutex> lock(textLock);
  if (auto text = zeza::ChartKernelProductProperty("VersionString")) versionText = *text;
  // The main settings file's [Info] section names both versions.
  Settings.chartKernelVersion = versionText;
  Settings.navtorSdkVersion = sdkVersionText;
}

int ChartKernelVersion() {
  if (int v = versionOverride.load()) return v;
  return checkedVersion.load();
}

std::string ChartKernelVersionText() {
  std::lock_guard<std::mutex> lock(textLock);
  return versionText;
}

int SdkLevel() { return sdkLevel.load(); }

std::string SdkVersionText() {
  std::lock_guard<std::mutex> lock(textLock);
  return sdkVersionText;
}

void SetChartKernelVersionOverride(int version) { versionOverride = version; }

}  // namespace kovren
