// Tests that mount file systems (a volume arriving, a volume going) run
// inside a private user and mount namespace, where an unprivileged user may
// mount a tmpfs that nobody outside sees: the outer test runs this test
// program again under `unshare -r -m` with a filter naming the inner tests,
// which run only there (MountNamespaceRun true).
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"

namespace kovren::testing {

inline constexpr const char* kMountNamespaceVariable = "KOVREN_TEST_MOUNT_NS";

// This program runs inside the namespace the outer test made.
inline bool MountNamespaceRun() {
  const char* v = std::getenv(kMountNamespaceVariable);
  return v && std::string(v) == "1";
}

struct MountNamespaceResult {
  bool available = false;  // unshare -r -m works here
  int exitCode = -1;       // the inner run's exit code
  std::string output;      // its output (for the failure message)
};

// Runs the tests of this program matching `gtestFilter` inside a new user
// and mount namespace and waits for them (at most `timeout`).
inline MountNamespaceResult RunInMountNamespace(const std::string& gtestFilter,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
  MountNamespaceResult r;
  TempFolder folder("kovren-mountns");
  if (!folder.ok()) return r;
  {
    ChildProcess probe({"unshare", "-r", "-m", "true"}, {}, folder.str(), folder.str() + "/probe.log");
    const auto code = probe.started() ? probe.WaitExit(std::chrono::seconds(20)) : std::nullopt;
    if (!code || *code != 0) return r;
  }
  r.available = true;
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return r;
  const std::string log = folder.str() + "/inner.log";
  ChildProcess inner({"unshare", "-r", "-m", std::string(self, static_cast<size_t>(n)), "--gtest_filter=" + gtestFilter},
                     {std::string(kMountNamespaceVariable) + "=1"}, folder.str(), log);
  const auto code = inner.started() ? inner.WaitExit(timeout) : std::nullopt;
  r.exitCode = code.value_or(-1);
  r.output = inner.Log();
  return r;
}

// A tmpfs mounted for a test inside the namespace, unmounted at scope end.
class TmpfsMount {
 public:
  explicit TmpfsMount(const std::string& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~TmpfsMount() { Unmount(); }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool ok() const { return mounted_; }
  bool Unmount() {
    if (!mounted_) return false;
    mounted_ = ::umount2(folder_.c_str(), MNT_DETACH) != 0;
    return !mounted_;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace kovren::testing
