// Starting other programs, waiting for them and ending them, and opening a
// document with the desktop's program for it. Nothing goes through a shell:
// arguments reach the program exactly as given.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::win {

struct ProcessOptions {
  // Folder the program starts in; empty: this program's current folder.
  std::string workingFolder;
  // The program leads a process group of its own (Windows'
  // CREATE_NEW_PROCESS_GROUP), so signals to this program's group do not
  // reach it.
  bool newProcessGroup = false;
};

// A started program. The child inherits the environment and no open file
// other than standard input, output and error. Destroying the object does
// not end the program; its exit is collected in the background.
class Process {
 public:
  // Starts `program` with `arguments` (not including the program name).
  // The program is found as Windows finds it: a name with a folder is a
  // program path (Windows paths map under the program folder, see
  // util::ProgramPath); a bare name is looked up in the program folder and
  // then on PATH. A name ending in ".exe" that does not exist is tried
  // without the extension, so "SComBrisca.exe" starts "SComBrisca".
  static util::Result<Process> Start(std::string_view program, const std::vector<std::string>& arguments,
                                     const ProcessOptions& options = {});
  // Splits a Windows command line (SplitCommandLine) and starts it, as
  // CreateProcess with only a command line does.
  static util::Result<Process> StartCommandLine(std::string_view commandLine, const ProcessOptions& options = {});

  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t Id() const { return pid_; }

  // Waits up to timeoutMs (util::INFINITE: no limit) for the program to
  // end: util::WAIT_OBJECT_0 when it has ended, util::WAIT_TIMEOUT, or
  // util::WAIT_FAILED. Any thread, one at a time.
  uint32_t Wait(uint32_t timeoutMs);
  bool HasExited() { return Wait(0) == 0; }
  // The exit code once the program has ended: its exit status, or 128 plus
  // the signal number when a signal ended it.
  std::optional<int> ExitCode() const { return exitCode_; }

  // Ends the program at once (SIGKILL), as TerminateProcess does; false
  // when it had already ended.
  bool Kill();

 private:
  explicit Process(pid_t pid) : pid_(pid) {}
  void Release();

  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// The arguments of a Windows command line, the program name first, by the
// rules of the Windows C runtime: blanks separate arguments; double quotes
// group them; 2n backslashes before a quote give n backslashes and the quote
// groups, 2n+1 give n backslashes and a literal quote; "" inside quotes is a
// literal quote; other backslashes are literal. The program name ends at
// the next quote when it starts with one, else at the first blank.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The file that Process::Start would run for `program`; none when no
// executable file is found.
std::optional<std::string> FindProgram(std::string_view program);

// Opens a file as the Windows shell's "open" verb does: a program is
// started with `parameters` (a Windows command-line tail) in `folder`; any
// other file is handed to xdg-open. Does not wait. Fails with a message when
// the file does not exist or nothing could be started.
util::Result<void> ShellOpen(std::string_view file, std::string_view parameters = {}, std::string_view folder = {});

}  // namespace kovren::win
