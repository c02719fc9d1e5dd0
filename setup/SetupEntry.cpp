#include "setup/SetupEntry.h"

#include <cstdio>
#include <filesystem>

#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"
#include "sensors/CaptureOwner.h"
#include "sensors/TManage450Win.h"
#include "setup/SetupForms.h"
#include "setup/SetupSettings.h"
#include "setup/TSetupMainWin.h"

namespace kovren::setup {

using vcl::Application;

namespace {

void RefusalMessage(const std::string& text, const std::string& caption) {
  util::OutputDebugString("<Setup> " + caption + ": " + text);
  ::MessageBox(0, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

}  // namespace

StartRefusal CheckStart(int pixelsPerInch) {
  if (pixelsPerInch != 96) return StartRefusal::WrongResolution;
  // A running Setup publishes its application window as "Brisca Setup"; the
  // older title is checked too, so a second copy never edits the same files.
  if (win::FindWindow("TApplication", "Brisca / Pelagrin ECS Setup") ||
      win::FindWindow("TApplication", "Brisca Setup"))
    return StartRefusal::SetupRunning;
  if (win::FindWindow("TApplication", "Brisca")) return StartRefusal::BriscaRunning;
  if (win::FindWindow("TApplication", "Pelagrin ECS")) return StartRefusal::PelagrinRunning;
  return StartRefusal::None;
}

std::string RebuildSetupReceiverQueues() {
  std::vector<iec450::NetworkInputManager::SlotSource> slots(kSlotCount);
  for (int i = 0; i < kSlotCount; ++i)
    slots[size_t(i)] = {Model.values.sfPort[size_t(i)], Model.values.sfi[size_t(i)]};
  return Manage450Win ? Manage450Win->RebuildReceiverQueues(slots) : std::string();
}

Manage450WinVariant SetupNetworkWindowVariant() {
  // The network input window as Setup has it: all tabs, every transmission
  // group, its timer started by the main window's first show, and its own
  // receiver (not the sentence input's).
  Manage450WinVariant variant;
  variant.setup = true;
  variant.engine.checks = iec450::ProgramVariant::Setup;
  variant.engine.waitForStartup = false;
  variant.engine.timerEnabledAtStart = false;
  variant.engine.filterAllGroups = true;
  variant.engine.rebindLibrary = true;
  variant.engine.publishReceiver = false;
  // Its receiver queues come from Setup's slots, as the input page edits
  // them.
  variant.engine.buildQueues = RebuildSetupReceiverQueues;
  variant.configureNetworks = [] {
    if (NetConfigWin) NetConfigWin->Show();
  };
  // Its identity and addresses are the network configuration dialog's,
  // read again whenever it loads its configuration; the station address
  // becomes the main window's local address.
  variant.engine.settings = [] {
    if (!NetConfigWin) return iec450::NetworkInputSettings{};
    const NetworkSection& c = NetConfigWin->config;
    return iec450::NetworkInputSettings{c.systemFunctionId, c.iecIp, c.backupIecIp};
  };
  variant.engine.beforeConfigLoad = [] {
    if (!NetConfigWin) return;
    NetConfigWin->ReadConfig();
    if (Form1 && !NetConfigWin->config.stationIp.empty()) Form1->localAddress = NetConfigWin->config.stationIp;
  };
  variant.assignNetworkSource = [](uint16_t port, const std::string& sfi, const std::string& formatter) {
    if (Form1) Form1->AssignNetworkSource(port, sfi, formatter);
  };
  return variant;
}

void CreateSetupForms() {
  Application->CreateForm(Form1);
  Application->CreateForm(WaitWin);
  Application->CreateForm(NmeaLog);
  Application->CreateForm(NetConfigWin);
  TManage450Win::Variant = SetupNetworkWindowVariant();
  Application->CreateForm(Manage450Win);
  Application->CreateForm(RTZConfigWin);
  // The network input's capture thread, reporting while Setup is ending,
  // is told to end as well.
  iec450::SetApplicationTerminatedQuery([] { return Application->Terminated.get(); });
}

int RefusalExitCode(StartRefusal refusal) {
  switch (refusal) {
    case StartRefusal::None: return 0;
    case StartRefusal::WrongResolution: return kExitWrongResolution;
    case StartRefusal::SetupRunning: return kExitSetupRunning;
    case StartRefusal::BriscaRunning: return kExitBriscaRunning;
    case StartRefusal::PelagrinRunning: return kExitPelagrinRunning;
  }
  return 1;
}

int SetupWinMain() {
  const int dpi = vcl::Screen->PixelsPerInch;
  util::OutputDebugString("<Setup> the desktop's text size is " + std::to_string(dpi) +
                          " dots per inch (X resource Xft.dpi; 96 when the desktop sets none)");
  switch (CheckStart(dpi)) {
    case StartRefusal::WrongResolution:
      RefusalMessage("Set Windows text size to 96 dpi!", "Wrong resolution!");
      return RefusalExitCode(StartRefusal::WrongResolution);
    case StartRefusal::SetupRunning:
      // Nothing is shown, but whoever started this copy is told why it ended.
      std::fprintf(stderr,
                   "Setup: another copy of the program is running for this user (message bus %s); "
                   "this copy ends without starting\n",
                   win::MessageBusFolder().c_str());
      return RefusalExitCode(StartRefusal::SetupRunning);
    case StartRefusal::BriscaRunning:
      RefusalMessage("Stop Brisca and try again!", "Error !");
      return RefusalExitCode(StartRefusal::BriscaRunning);
    case StartRefusal::PelagrinRunning:
      RefusalMessage("Stop Pelagrin ECS and try again!", "Error !");
      return RefusalExitCode(StartRefusal::PelagrinRunning);
    case StartRefusal::None:
      break;
  }
  // The program folder is the current directory at the start.
  util::SetProgramFolder(std::filesystem::current_path().string());
  try {
    Application->Initialize();
    Application->Title = "Brisca Setup";
    CreateSetupForms();
    Application->Run();
  } catch (const std::exception& e) {
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(vcl::Exception(""));
  }
  return 0;
}

}  // namespace kovren::setup
