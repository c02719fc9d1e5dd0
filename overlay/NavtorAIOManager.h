// NavtorAIOManager: the one process-wide owner of what the information
// overlay needs from the NAVTOR SDK apart from drawing: the workspace
// provider, the symbol-set catalogue with the "s52" and "aio" symbol sets
// (loaded lazily from the SDK's portrayal files, LoadPortrayal), the SDL
// symbolizer switched to the chart's palette, the colours of a few S-52
// tokens from the main chart view, and the list of chart databases the
// overlay is clipped to.
//
// Threads: the main thread and the main view's drawing thread. `lock_` (a
// recursive critical section) guards the catalogue, the symbolizer, the
// names and the database list; the count is atomic. GetAIOManager and the
// last Release run on the main thread.
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "platform/navtor/Sdl.h"
#include "platform/util/CritSection.h"

namespace navtor {

class NavtorAIOManager : public sdk::ISDKComponent {
 public:
  enum SDLSymbolizations : int32_t { S52Symbolization = 0, AIOSymbolization = 1 };
  struct SymbolizationInitInfo {
    std::string name;
  };

  NavtorAIOManager();

  int32_t AddRef() override;
  int32_t Release() override;
  // Always 0x80000009; the out pointer is left as it is.
  sdk::SDKResult QueryInterface(const sdk::SDKInterfaceId& id, sdk::ISDKComponent** out) override;
  virtual sdk::SDKResult GetWorkspaceProvider(sdk::SDKRefPtr<NavtorAIOWorkspaceProvider>* out);
  // The cached catalogue, loaded again when the main view's presentation
  // switched between "S52" and another one.
  virtual sdk::SDKResult GetSymbolSetCatalog(sdk::SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog>* out);
  // The cached symbolizer, set to the palette of the chart manager (0 DAY,
  // 1 and 2 DAY, 3 DUSK, 4 NIGHT) on every call.
  virtual sdk::SDKResult GetSymbolizer(sdk::SDKRefPtr<sdk::vis::sdl::ISymbolizer>* out);
  // 0x80000011 when the key has no registered symbol-set name.
  virtual sdk::SDKResult GetSymbolizationName(const SDLSymbolizations* key, std::u16string* out);
  // The token's colour in the main view's palette (opaque black without a
  // main view): red, green, blue, alpha 1.
  virtual sdk::SDKResult GetS52Color(const int32_t* index, sdk::ColorF* out);
  virtual sdk::SDKResult RegisterSourceDatabase(const std::string& name, const std::string& path);
  virtual sdk::SDKResult UnregisterDatabase(const std::string& name);
  // True for exactly "CAES" and "(S63-GB)".
  virtual bool IsAvcsDatabase(const std::string& name);
  virtual ~NavtorAIOManager();
  virtual sdk::SDKResult LoadPortrayal(sdk::SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog>* catalog);
  virtual sdk::SDKResult OnDatabaseListChanged() { return sdk::SDK_OK; }
  virtual sdk::SDKResult OnConstructed() { return sdk::SDK_OK; }

  // For tests: the registered AVCS source databases.
  std::set<std::string> avcsDatabases() {
    kovren::util::AutoLockCritSection guard(lock_);
    return avcsDatabases_;
  }

 private:
  sdk::SDKResult LoadPortrayalSteps(sdk::SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog>* catalog,
                                    std::string* failure, sdk::SDKResult* reached);

  kovren::util::CritSection lock_;
  std::atomic<int32_t> refCount_{0};
  NavtorAIOWorkspaceProviderSP workspaceProvider_;
  std::map<SDLSymbolizations, SymbolizationInitInfo> symbolizationInfos_;
  std::map<SDLSymbolizations, std::u16string> symbolizationNames_;
  std::map<int32_t, std::string> paletteNames_;
  std::map<int32_t, std::string> s52ColorTokens_;
  sdk::SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> symbolSetCatalog_;
  bool catalogForS52_ = true;
  sdk::SDKRefPtr<sdk::vis::sdl::ISymbolizer> symbolizer_;
  std::set<std::string> avcsDatabases_;
};

using NavtorAIOManagerSP = sdk::SDKRefPtr<NavtorAIOManager>;

// The process's manager while the NAVTOR SDK level is above 0 (a new
// reference), else empty. Main thread.
NavtorAIOManagerSP GetAIOManager();

// Tests only: GetAIOManager hands out `manager` (while the SDK level is
// above 0) until its last reference goes; returns the manager it replaced,
// to be put back. Main thread.
NavtorAIOManager* SetAIOManagerForTesting(NavtorAIOManager* manager);

// The SDK palette name of a chart palette number: 0, 1 and 2 "DAY" (the
// three day palettes), 3 "DUSK", 4 "NIGHT", any other "DAY".
const char* SdkPaletteName(int32_t chartPalette);

// The colour value alpha 255, red, green, blue (from the high byte down) of
// a Windows colour value (red in the low byte).
uint32_t ArgbOfColorRef(uint32_t colorRef);

}  // namespace navtor
