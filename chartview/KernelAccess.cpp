#include "chartview/KernelAccess.h"

#include <atomic>
#include <mutex>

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
  return 402;
}

void SetChartKernelVersionOverride(int version) { versionOverride = version; }

}  // namespace kovren
