#include "chartview/KernelAccess.h"

#include <atomic>
#include <mutex>

#include "platform/util/Text.h"
#include "platform/zeza/ChartKernelVersion.h"
#include "platform/zeza/ZezaObjects.h"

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

int ChartKernelVersion() {
  if (int v = versionOverride.load()) return v;
  auto major = zeza::ChartKernelProductProperty("VersionMajor");
  auto minor = zeza::ChartKernelProductProperty("VersionMinor");
  if (!major || !minor) return 402;
  int ma = util::StrToIntDef(*major, -1), mi = util::StrToIntDef(*minor, -1);
  if (ma < 0 || mi < 0) return 402;
  return ma * 100 + mi;
}

void SetChartKernelVersionOverride(int version) { versionOverride = version; }

}  // namespace kovren
