// Tells a window when a removable volume arrives or goes, as Windows
// broadcasts WM_DEVICECHANGE. A thread of the watcher waits on the
// process's mount table (/proc/self/mountinfo, which the kernel marks with
// POLLPRI on every mount change), brings the drive letters up to date
// (Drives.h) and, for each volume that arrived or went, sends the window
// WM_DEVICECHANGE on the main thread: wParam DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE, lParam the address of a DEV_BROADCAST_VOLUME
// (device type DBT_DEVTYP_VOLUME, the volume's unit mask), valid while the
// window's handler runs. Removals are sent before arrivals.
//
// Made and destroyed on the main thread; the destructor stops the thread.
#pragma once

#include <memory>
#include <string>

#include "platform/win/WinMessages.h"

namespace kovren::win {

class MountWatcher {
 public:
  // Starts watching for `window`; the volumes mounted now are not reported.
  explicit MountWatcher(HWND window);
  ~MountWatcher();
  MountWatcher(const MountWatcher&) = delete;
  MountWatcher& operator=(const MountWatcher&) = delete;

  // False when the mount table cannot be watched (Error() says why);
  // nothing is then reported.
  bool Watching() const;
  std::string Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace kovren::win
