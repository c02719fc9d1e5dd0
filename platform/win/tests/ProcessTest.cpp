#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/util/Event.h"
#include "platform/util/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;
namespace fs = std::filesystem;

namespace {

// A program that writes each of its arguments on a line of $OUT.
void MakeArgDumper(const fs::path& file) {
  test::WriteAll(file, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT.tmp\"\nmv \"$OUT.tmp\" \"$OUT\"\n");
  fs::permissions(file, fs::perms::owner_all);
}

bool WaitForFile(const fs::path& p, uint32_t timeoutMs = 30000) {
  const uint64_t start = util::GetTickCount64();
  while (!fs::exists(p)) {
    if (util::GetTickCount64() - start > timeoutMs) return false;
    util::Sleep(10);
  }
  return true;
}

struct ProcessFolderScope {
  explicit ProcessFolderScope(const std::string& f) { util::SetProgramFolder(f); }
  ~ProcessFolderScope() { util::SetProgramFolder(""); }
};

}  // namespace

TEST(CommandLine, SplitsByTheWindowsRuntimeRules) {
  struct Case {
    const char* line;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"\"C:\\Program Files\\x.exe\" a b", {"C:\\Program Files\\x.exe", "a", "b"}},
      {"prog \"a b\"  c", {"prog", "a b", "c"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},                 // backslashes without a quote are literal
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},           // 2n backslashes + quote: n, quote groups
      {"prog a\\\"b", {"prog", "a\"b"}},                   // 2n+1: n and a literal quote
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},               // "" inside quotes
      {"prog \"\"", {"prog", ""}},                         // an empty argument
      {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},             // no escapes in the program name
      {"SComBrisca.exe 3 9600", {"SComBrisca.exe", "3", "9600"}},
      {"prog\ta\t\"b\tc\"", {"prog", "a", "b\tc"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.want);
  }
}

TEST(Process, ArgumentsArriveExactlyWithoutAShell) {
  test::TempFolder tmp("proc");
  ProcessFolderScope pf(tmp.str());
  MakeArgDumper(tmp.path() / "ArgDump");
  const fs::path out = tmp.path() / "args.txt";
  test::ScopedEnv env("OUT", out.string());
  const std::vector<std::string> args = {"a b", "$(touch pwned)", "; rm -rf /", "\"q\"", "", "*"};
  // A Windows name: found in the program folder without its ".exe".
  auto p = Process::Start("ArgDump.exe", args, ProcessOptions{tmp.str(), false});
  ASSERT_TRUE(p) << p.error();
  ASSERT_EQ(p->Wait(5000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 0);
  EXPECT_EQ(test::ReadAll(out), "a b\n$(touch pwned)\n; rm -rf /\n\"q\"\n\n*\n");
  EXPECT_FALSE(fs::exists(tmp.path() / "pwned"));

  fs::remove(out);
  fs::rename(tmp.path() / "ArgDump", tmp.path() / "Arg Dump");
  auto q = Process::StartCommandLine("\"" + tmp.str() + "/Arg Dump.exe\" \"x y\" z\\\"", {});
  ASSERT_TRUE(q) << q.error();
  ASSERT_EQ(q->Wait(5000), util::WAIT_OBJECT_0);
  EXPECT_EQ(test::ReadAll(out), "x y\nz\"\n");
}

TEST(Process, MissingProgramIsAnError) {
  auto p = Process::Start("NoSuchProgram-kovren.exe", {});
  ASSERT_FALSE(p);
  EXPECT_NE(p.error().find("NoSuchProgram-kovren.exe"), std::string::npos);
  EXPECT_FALSE(Process::StartCommandLine("   "));
}

TEST(Process, WaitTimesOutKillEndsExitCodeIsKept) {
  auto p = Process::Start("/bin/sleep", {"30"});
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->Wait(50), util::WAIT_TIMEOUT);
  EXPECT_FALSE(p->HasExited());
  EXPECT_FALSE(p->ExitCode());
  EXPECT_TRUE(p->Kill());
  ASSERT_EQ(p->Wait(5000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 128 + 9);
  EXPECT_FALSE(p->Kill());  // already ended

  auto e = Process::Start("/bin/sh", {"-c", "exit 7"});
  ASSERT_TRUE(e);
  ASSERT_EQ(e->Wait(util::INFINITE), util::WAIT_OBJECT_0);
  EXPECT_EQ(e->ExitCode(), 7);
}

TEST(Process, ChildGetsNoOpenFilesAndItsOwnGroupWhenAsked) {
  int leaked = ::open("/dev/null", O_RDONLY);  // no close-on-exec
  ASSERT_GE(leaked, 3);
  auto p = Process::Start("/bin/sleep", {"30"}, ProcessOptions{"", true});
  ASSERT_TRUE(p) << p.error();
  // Once it has exec'd, its descriptors are the program's.
  const std::string comm = "/proc/" + std::to_string(p->Id()) + "/comm";
  const uint64_t start = util::GetTickCount64();
  std::string name;
  while ((name = test::ReadAll(comm)) != "sleep\n" && util::GetTickCount64() - start < 30000) util::Sleep(5);
  ASSERT_EQ(name, "sleep\n");
  // The dynamic loader opens the libraries after the exec: the descriptors
  // are the program's once it sleeps.
  const std::string stat = "/proc/" + std::to_string(p->Id()) + "/stat";
  auto state = [&] {
    const std::string text = test::ReadAll(stat);
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
  };
  while (state() != 'S' && util::GetTickCount64() - start < 30000) util::Sleep(5);
  ASSERT_EQ(state(), 'S');
  std::set<std::string> fds;
  for (auto& e : fs::directory_iterator("/proc/" + std::to_string(p->Id()) + "/fd"))
    fds.insert(e.path().filename().string());
  EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2"}));
  EXPECT_EQ(::getpgid(p->Id()), p->Id());
  p->Kill();
  p->Wait(5000);
  ::close(leaked);

  auto same = Process::Start("/bin/sleep", {"30"});
  ASSERT_TRUE(same);
  EXPECT_EQ(::getpgid(same->Id()), ::getpgid(0));
  same->Kill();
}

TEST(Process, ShellOpenHandsDocumentsToXdgOpenAndStartsPrograms) {
  test::TempFolder tmp("shell");
  ProcessFolderScope pf(tmp.str());
  fs::create_directory(tmp.path() / "bin");
  // A stand-in for the desktop's opener, first on PATH.
  MakeArgDumper(tmp.path() / "bin" / "xdg-open");
  test::ScopedEnv path("PATH", (tmp.path() / "bin").string() + ":" + ::getenv("PATH"));
  const fs::path out = tmp.path() / "opened.txt";
  test::ScopedEnv env("OUT", out.string());

  // A document whose name a shell would misread; it is executable, as files
  // on a FAT medium are, and must still only be opened.
  const std::string doc = "a b;$(touch pwned).pdf";
  test::WriteAll(tmp.path() / doc, "%PDF");
  fs::permissions(tmp.path() / doc, fs::perms::owner_all);
  auto r = ShellOpen(doc);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(test::ReadAll(out), (tmp.path() / doc).string() + "\n");
  EXPECT_FALSE(fs::exists(tmp.path() / "pwned"));

  // A program: started with the parameters, in the given folder.
  fs::remove(out);
  MakeArgDumper(tmp.path() / "Tool");
  r = ShellOpen("Tool.exe", "\"p q\" r", tmp.str());
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(test::ReadAll(out), "p q\nr\n");

  EXPECT_FALSE(ShellOpen("missing.pdf"));
  EXPECT_FALSE(ShellOpen(""));
}
