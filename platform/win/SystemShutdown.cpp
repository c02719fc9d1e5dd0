#include "platform/win/SystemShutdown.h"

#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/win/Process.h"

namespace kovren::win {

std::string PlatformSettingsPath() { return util::ProgramFolder() + "/Platform.ini"; }

std::string SystemShutdownCommand() {
  std::string command = util::GetPrivateProfileString("System", "ShutdownCommand", "", util::kIniReadBufferLen,
                                                      PlatformSettingsPath());
  return util::Trim(command);
}

ShutdownResult ShutdownSystem(uint32_t timeoutMs, void (*whileWaiting)()) {
  ShutdownResult r;
  const std::string command = SystemShutdownCommand();
  if (command.empty()) return r;
  r.outcome = ShutdownOutcome::Failed;
  auto started = Process::StartCommandLine(command);
  if (!started) {
    r.error = "\"" + command + "\" could not be started: " + started.error();
    util::OutputDebugString("<ShutdownSystem> " + r.error);
    return r;
  }
  Process& p = started.value();
  const uint64_t begin = util::GetTickCount64();
  while (p.Wait(50) == util::WAIT_TIMEOUT) {
    if (whileWaiting) whileWaiting();
    if (util::GetTickCount64() - begin >= timeoutMs) {
      p.Kill();
      p.Wait(1000);
      r.error = "\"" + command + "\" did not finish within " + std::to_string(timeoutMs / 1000) + " s";
      util::OutputDebugString("<ShutdownSystem> " + r.error);
      return r;
    }
  }
  const int code = p.ExitCode().value_or(-1);
  if (code != 0) {
    r.error = "\"" + command + "\" ended with exit code " + std::to_string(code);
    util::OutputDebugString("<ShutdownSystem> " + r.error);
    return r;
  }
  r.outcome = ShutdownOutcome::Started;
  util::OutputDebugString("<ShutdownSystem> \"" + command + "\" started the shutdown");
  return r;
}

}  // namespace kovren::win
