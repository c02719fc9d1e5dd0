// How the chart manager and the views reach the chart kernel: objects made
// by class identifier through one factory (the kernel's own, replaceable so
// a test can take a component away) and the kernel's product version.
#pragma once

#include <functional>
#include <string>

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

// The start-up version check: reads the chart kernel's product record
// (major * 100 + minor and its text; a missing or non-numeric major counts
// as 4 and minor as 2) and the overlay SDK's level: 0 unless the NAVTOR
// SDK's configuration names an existing converter program under
// "tools/s57_senc_converter", then the level of its
// "global/version/sdk_version". Deletes "base_library_error.log" in the
// program folder. Start-up runs it whether or not the splash is shown.
void CheckSdkVersion();
// The chart kernel's product version: 402 until CheckSdkVersion has run.
// A test may set the value (0: the checked one again).
int ChartKernelVersion();
std::string ChartKernelVersionText();  // "Not yet retrieved" before the check
void SetChartKernelVersionOverride(int version);
// The overlay SDK's level: 0 without an SDK.
int SdkLevel();
// The NAVTOR SDK's configured version text: empty until the check found
// the SDK. The check copies it and the chart kernel's version text into
// the settings ([Info] of the main settings file).
std::string SdkVersionText();
// The level of an SDK version text: 150..154 for "1.5." versions (151 for
// one containing "1.5.1", ...), 199 for other versions, 0 for none.
int SdkLevelOfVersion(const std::string& version);

}  // namespace kovren
