// How the chart manager and the views reach the chart kernel: objects made
// by class identifier through one factory (the kernel's own, replaceable so
// a test can take a component away) and the kernel's product version.
#pragma once

#include <functional>

#include "platform/com/ComPtr.h"
#include "platform/com/IUnknown.h"

namespace kovren {

using KernelObjectFactory =
    std::function<HRESULT(const com::CLSID& clsid, const com::IID& iid, void** out)>;

// Makes a kernel object through the installed factory (CreateZezaObject
// unless replaced).
HRESULT CreateKernelObject(const com::CLSID& clsid, const com::IID& iid, void** out);
template <class I>
HRESULT CreateKernelObject(const com::CLSID& clsid, com::ComPtr<I>& out) {
  out.Reset();
  void* raw = nullptr;
  HRESULT hr = CreateKernelObject(clsid, I::iid, &raw);
  if (SUCCEEDED(hr) && raw) out.Attach(static_cast<I*>(raw));
  return hr;
}
// Replaces the factory (null: the kernel's own); returns the old one.
KernelObjectFactory SetKernelObjectFactory(KernelObjectFactory factory);

// The chart kernel's product version, major * 100 + minor (402 when it
// cannot be read). Replaceable for tests of both behaviours (0: the
// kernel's own again).
int ChartKernelVersion();
void SetChartKernelVersionOverride(int version);

}  // namespace kovren
