// NavtorAIOWorkspaceProvider: the one place that opens the overlay's SENC
// database ("AIO\" under the SDK's geodatabase root) as an SDK workspace,
// caches it and hands the same workspace to every caller until it is
// closed. An SDK component of the program: reference counted, answering no
// interface name; results are SDK result codes.
//
// Threads: any; the lock guards the count, the enabled switch and the
// cache. The root-path cache of the unit is filled once per process under
// std::call_once.
#pragma once

#include <string>

#include "platform/navtor/Gdb.h"
#include "platform/util/CritSection.h"

namespace navtor {

class NavtorAIOWorkspaceProvider : public sdk::ISDKComponent {
 public:
  NavtorAIOWorkspaceProvider();

  int32_t AddRef() override;
  int32_t Release() override;
  // Always 0x80000009; the out pointer is left as it is.
  sdk::SDKResult QueryInterface(const sdk::SDKInterfaceId& id, sdk::ISDKComponent** out) override;
  // *available: an open (or opened now) workspace; the enabled switch is
  // not honoured. Returns 0 (0x80000003 after an exception).
  virtual sdk::SDKResult IsWorkspaceAvailable(bool* available);
  virtual sdk::SDKResult SetEnabled(const bool* enabled);
  virtual sdk::SDKResult IsEnabled(bool* enabled);
  // OpenWorkspace honouring the enabled switch: 2 and no workspace while
  // disabled; 0 and no workspace when no overlay is installed (no root.cat).
  virtual sdk::SDKResult GetWorkspace(sdk::SDKRefPtr<sdk::gdb::IWorkspace>* out);
  virtual sdk::SDKResult CloseWorkspace();
  virtual sdk::SDKResult ResetWorkspace();
  virtual ~NavtorAIOWorkspaceProvider();
  virtual sdk::SDKResult OpenWorkspace(const bool* honourSwitch,
                                       sdk::SDKRefPtr<sdk::gdb::IWorkspace>* out);
  // The root path, one backslash and the relative path (no check of a
  // trailing backslash on the root). The root is read from
  // "geodatabase/root_path" once per process.
  virtual std::u16string GetDatabasePath(const std::u16string& relative);
  // The text value of an SDK configuration key; empty for anything else.
  virtual std::u16string GetConfigString(const std::string& key);

 private:
  bool enabled_ = true;
  kovren::util::CritSection lock_;
  int32_t refCount_ = 0;
  sdk::SDKRefPtr<sdk::gdb::IWorkspace> workspace_;
};

using NavtorAIOWorkspaceProviderSP = sdk::SDKRefPtr<NavtorAIOWorkspaceProvider>;

// Creates the component `componentId` and asks it for "IWorkspaceFactory";
// 0x80000004 for a null out pointer.
sdk::SDKResult CreateWorkspaceFactory(const char* componentId,
                                      sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactory>* out);

// Tests only: forget the process's root-path cache (not thread-safe).
void ResetDatabaseRootCacheForTesting();

}  // namespace navtor
