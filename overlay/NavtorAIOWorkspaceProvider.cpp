/*
 * Opens the overlay database on first demand and keeps the workspace until CloseWorkspace or
 * ResetWorkspace drops it. GetWorkspace and IsWorkspaceAvailable both go through OpenWorkspace and
 * differ in whether the enabled switch counts. OpenWorkspace builds the folder from a root path
 * cached for the whole process, probes for the catalogue file and only then lets the SDK factory
 * open the database.
 */
#include "overlay/NavtorAIOWorkspaceProvider.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SdkResource.h"

namespace navtor {

using sdk::SDKResult;

namespace {

// Differs from SDK_OK, so a caller comparing with SDK_OK sees that there is no workspace.
constexpr SDKResult kDisabled = 2;

// The geodatabase root, read once per process. The once-flag makes two
// threads that ask first at the same time read it once and both see it.
struct RootCache {
  std::once_flag once;
  std::u16string root;
};
// Held by pointer because a std::once_flag cannot be set back; the reset below replaces the whole
// object instead.
std::unique_ptr<RootCache>& Cache() {
  static std::unique_ptr<RootCache> cache = std::make_unique<RootCache>();
  return cache;
}

}  // namespace

void ResetDatabaseRootCacheForTesting() { Cache() = std::make_unique<RootCache>(); }

SDKResult CreateWorkspaceFactory(const char* componentId,
                                 sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactory>* out) {
  if (!out) return sdk::SDK_E_ARGUMENT;
  sdk::SDKRefPtr<sdk::ISDKComponent> created;
  SDKResult r = sdk::SDKCreateComponentInstance(nullptr, componentId, created.Put());
  if (sdk::SDKFailed(r)) return r;
  return sdk::SDKQuery(created.Get(), *out);
}

NavtorAIOWorkspaceProvider::NavtorAIOWorkspaceProvider() = default;
NavtorAIOWorkspaceProvider::~NavtorAIOWorkspaceProvider() = default;

int32_t NavtorAIOWorkspaceProvider::AddRef() {
  try {
    kovren::util::cLock guard(&lock_);
    return ++refCount_;
  } catch (...) {
    return 0;
  }
}

// The new count is copied out under the lock and the delete happens outside it, since the guard
// would otherwise leave a lock that was destroyed with the object.
int32_t NavtorAIOWorkspaceProvider::Release() {
  try {
    int32_t n;
    {
      kovren::util::cLock guard(&lock_);
      n = --refCount_;
    }
    if (n == 0) delete this;  // after the lock was left
    return n;
  } catch (...) {
    return 0;
  }
}

SDKResult NavtorAIOWorkspaceProvider::QueryInterface(const sdk::SDKInterfaceId&,
                                                     sdk::ISDKComponent**) {
  return sdk::SDK_E_NOT_IMPLEMENTED;
}

// Asking has a side effect: a workspace that can be opened is opened and stays cached. A failed
// open still returns SDK_OK, and only *available tells the difference.
SDKResult NavtorAIOWorkspaceProvider::IsWorkspaceAvailable(bool* available) {
  try {
    if (available) *available = false;
    bool honour = false;
    sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
    SDKResult r = OpenWorkspace(&honour, &ws);
    if (available) *available = r == sdk::SDK_OK && ws;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

// Null leaves the switch as it is. Switching off does not drop the cached workspace, so switching
// on again finds it still open.
SDKResult NavtorAIOWorkspaceProvider::SetEnabled(const bool* enabled) {
  try {
    kovren::util::cLock guard(&lock_);
    if (enabled) enabled_ = *enabled;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOWorkspaceProvider::IsEnabled(bool* enabled) {
  try {
    kovren::util::cLock guard(&lock_);
    if (enabled) *enabled = enabled_;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOWorkspaceProvider::GetWorkspace(sdk::SDKRefPtr<sdk::gdb::IWorkspace>* out) {
  bool honour = true;
  return OpenWorkspace(&honour, out);
}

// Gives up the provider's own reference only; callers that still hold the workspace keep it alive.
SDKResult NavtorAIOWorkspaceProvider::CloseWorkspace() {
  try {
    kovren::util::cLock guard(&lock_);
    workspace_.Reset();
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOWorkspaceProvider::ResetWorkspace() {
  try {
    kovren::util::cLock guard(&lock_);
    // CloseWorkspace enters lock_ a second time on this thread, so the lock has to be re-entrant.
    // Nothing is reopened here; the next OpenWorkspace does that.
    CloseWorkspace();
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOWorkspaceProvider::OpenWorkspace(const bool* honourSwitch,
                                                    sdk::SDKRefPtr<sdk::gdb::IWorkspace>* out) {
  SDKResult result = sdk::SDK_E_INTERNAL;
  try {
    // Cleared first, so that the early returns below leave the caller without a stale workspace.
    if (out) out->Reset();
    if (honourSwitch && *honourSwitch) {
      bool enabled = false;
      if (sdk::SDKFailed(IsEnabled(&enabled))) return sdk::SDK_E_INTERNAL;
      if (!enabled) return kDisabled;
    }
    // Held for the whole open: a second caller waits and then finds workspace_ set, rather than
    // opening the database twice.
    kovren::util::cLock guard(&lock_);
    if (workspace_) {
      if (out) *out = workspace_;
      return sdk::SDK_OK;
    }
    sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactory> factory;
    CreateWorkspaceFactory("SencGdbWorkspaceFactoryCID", &factory);
    if (!factory) return sdk::SDK_E_CANNOT;  // "Failed to create new Workspace Factory"
    std::u16string folder = GetDatabasePath(u"AIO\\");
    // The folder's catalogue file tells whether an overlay is installed. The
    // path reaches the file system as UTF-8, not narrowed to its low bytes.
    std::string catalogue = sdk::base::SDKNativePath(folder) + "root.cat";
    std::FILE* f = std::fopen(catalogue.c_str(), "r");
    // Success without a workspace, so callers must test the pointer as well as the result. As
    // nothing is cached, a later call looks again and finds an overlay installed meanwhile.
    if (!f) return sdk::SDK_OK;  // no overlay installed: no workspace, nothing cached
    std::fclose(f);
    sdk::SDKRefPtr<sdk::gdb::IWorkspaceConfiguration> config;
    if (sdk::SDKFailed(factory->CreateConfiguration(config.Put())) || !config)
      return result;  // "Failed to create new Workspace Configuration"
    sdk::SDKAnyHandler root;
    root.SetString(folder);
    if (sdk::SDKFailed(config->SetParameter(sdk::gdb::kConfigRootPath, root.Get())))
      return result;  // "Failed to set-up workspace config with root path"
    sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
    if (sdk::SDKFailed(factory->Open(config.Get(), ws.Put())) || !ws)
      return result;  // "Failed to open AIO workspace"
    // Set only after a successful open; after a failure the next call starts afresh.
    workspace_ = ws;
    if (out) *out = ws;
    return sdk::SDK_OK;
  } catch (...) {
    return result;
  }
}

// With the root "D:\senc", the relative path "AIO\" gives "D:\senc\AIO\". The first provider to
// ask reads the root for all of them, and an empty result is kept as well.
std::u16string NavtorAIOWorkspaceProvider::GetDatabasePath(const std::u16string& relative) {
  RootCache& cache = *Cache();
  std::call_once(cache.once, [&] { cache.root = GetConfigString("geodatabase/root_path"); });
  return cache.root + u"\\" + relative;
}

// A missing configuration, an unknown key, a value that is no string and an exception all give an
// empty text, which callers cannot tell from a stored empty value.
std::u16string NavtorAIOWorkspaceProvider::GetConfigString(const std::string& key) {
  try {
    sdk::SDKRefPtr<sdk::base::ISDKConfiguration> cfg;
    if (sdk::SDKFailed(sdk::base::SDKGetConfig(nullptr, nullptr, nullptr, 0, cfg.Put())) || !cfg)
      return {};
    sdk::SDKStringHandler k{std::string_view(key)};
    sdk::SDKAnyHandler v;
    if (sdk::SDKFailed(cfg->GetValue(k.Get(), v.Get())) || !v.IsString()) return {};
    return v.String();
  } catch (...) {
    return {};
  }
}

}  // namespace navtor
