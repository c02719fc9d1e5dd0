#include "sensors/SerialPorts.h"

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

SerialPortEntry_typ SerialPorts[kSerialPortCount];
int NavtexHeardPort = -1;
int ArpaReplyPort = -1;

namespace {
bool ValidIndex(int index) { return index >= 0 && index < kSerialPortCount; }

const char* RateText(int code) {
  switch (code) {
    case 2: return "9600";
    case 3: return "38400";
    case 4: return "19200";
    default: return "4800";
  }
}
}  // namespace

std::string CommDefinitionFor(int index, const char* rate) {
  if (index + 1 <= 9) return util::Format("COM%d:%s,N,8,1", index + 1, rate);
  return util::Format("baud=%s parity=N data=8 stop=1", rate);
}

int EffectiveBaudCode(int index) {
  if (!ValidIndex(index)) return 1;
  uint8_t& code = Settings.port_baud[index + 1];
  if (code < 1 || code > 4) code = 1;
  int effective = code;
  const int displayPort = Settings.sensor[kEntryMonitorControl].port;
  if (Settings.monitor_forward_port == index + 1 && displayPort >= 1 && displayPort <= 12) {
    uint8_t& displayCode = Settings.port_baud[displayPort];
    effective = (displayCode >= 1 && displayCode <= 4) ? displayCode : 1;
  }
  return effective;
}

bool OpenSerialPort(int index) {
  if (!ValidIndex(index)) return false;
  SerialPortEntry_typ& p = SerialPorts[index];
  util::AutoLockCritSection lock(p.lock);
  p.open = false;
  p.handle.Close();
  if (!p.handle.Open(util::Format("\\\\.\\COM%d", index + 1))) return false;
  p.handle.SetupComm(4096, 4096);

  win::DCB dcb;
  const std::string definition = CommDefinitionFor(index, RateText(EffectiveBaudCode(index)));
  if (index + 1 >= 10) p.handle.GetCommState(dcb);
  if (!win::BuildCommDCB(definition, dcb) || !p.handle.SetCommState(dcb))
    util::OutputDebugString("<OpenSerialPort> COM" + std::to_string(index + 1) +
                            ": cannot apply \"" + definition + "\"");

  const bool alarmContact = Settings.port_alarm == index && Settings.alarm_com_type == 0;
  const bool bnwasContact = Settings.fitness_alarm_port == index + 1 && Settings.fitness_alarm_mode == 0;
  if (alarmContact || bnwasContact) p.handle.EscapeCommFunction(win::CLRDTR);
  p.open = true;
  return true;
}

std::vector<int> OpenConfiguredSerialPorts(const std::function<void(int port)>& opening) {
  std::vector<int> failed;
  if (Settings.serial_PKVR_port >= 0 && Settings.serial_PKVR_port < kSerialPortCount)
    Settings.port_active[Settings.serial_PKVR_port + 1] = true;
  const int controlUnitPort = Settings.sensor[kEntryControlUnit].port;
  for (int index = 0; index < kSerialPortCount; ++index) {
    const int n = index + 1;
    const bool wanted = Settings.port_active[n] || Settings.port_xmit[n] != 0 ||
                        Settings.fitness_alarm_port == n || Settings.vdr_port == n ||
                        EffectiveInsPort() == n || Settings.monitor_forward_port == n;
    if (!wanted) continue;
    if (opening) opening(n);
    if (n == controlUnitPort) continue;
    if (!OpenSerialPort(index)) failed.push_back(n);
  }
  const int bnwas = Settings.fitness_alarm_port;
  if (Settings.fitness_alarm_mode == 0 && bnwas >= 1 && bnwas <= kSerialPortCount)
    SerialPorts[bnwas - 1].open = false;
  return failed;
}

void CloseSerialPorts() {
  NavtexHeardPort = -1;
  ArpaReplyPort = -1;
  for (auto& p : SerialPorts) {
    util::AutoLockCritSection lock(p.lock);
    p.open = false;
    if (p.handle.IsOpen())
      p.handle.PurgeComm(win::PURGE_TXABORT | win::PURGE_RXABORT | win::PURGE_TXCLEAR |
                         win::PURGE_RXCLEAR);
    p.handle.Close();
  }
}

bool IsSerialPortOpen(int index) {
  if (!ValidIndex(index)) return false;
  SerialPortEntry_typ& p = SerialPorts[index];
  util::AutoLockCritSection lock(p.lock);
  return p.handle.IsOpen();
}

bool WriteSerialPort(int index, const void* data, uint32_t size) {
  if (!ValidIndex(index)) return false;
  SerialPortEntry_typ& p = SerialPorts[index];
  util::AutoLockCritSection lock(p.lock);
  if (!p.handle.IsOpen()) return false;
  uint32_t written = 0;
  // The result is not acted on: a sentence that could not go out is not
  // repeated, the next round sends fresh values.
  return p.handle.WriteFile(data, size, &written);
}

void SetPortBreak(int index, bool on) {
  if (index == 255 || !ValidIndex(index) || Settings.alarm_com_type != 0) return;
  SerialPortEntry_typ& p = SerialPorts[index];
  util::AutoLockCritSection lock(p.lock);
  if (!p.handle.IsOpen()) return;
  if (on)
    p.handle.SetCommBreak();
  else
    p.handle.ClearCommBreak();
}

bool SetFitnessAlarmBreak(bool on) {
  const int port = Settings.fitness_alarm_port;
  if (Settings.fitness_alarm_mode != 0 || port < 1 || port > kSerialPortCount) return false;
  // The contact port's table entry is cleared after opening (nothing reads
  // from it); the handle itself stays open.
  SerialPortEntry_typ& p = SerialPorts[port - 1];
  util::AutoLockCritSection lock(p.lock);
  if (!p.handle.IsOpen()) return false;
  if (on)
    p.handle.SetCommBreak();
  else
    p.handle.ClearCommBreak();
  return true;
}

void SetAlarmPortDtr(bool on) {
  const int index = Settings.port_alarm;
  if (index == 255 || !ValidIndex(index) || Settings.alarm_com_type != 0) return;
  SerialPortEntry_typ& p = SerialPorts[index];
  util::AutoLockCritSection lock(p.lock);
  if (!p.handle.IsOpen()) return;
  if (on) {
    p.handle.EscapeCommFunction(win::SETDTR);
    DtrHoldTicks = 25;
  } else {
    p.handle.EscapeCommFunction(win::CLRDTR);
  }
}

}  // namespace kovren
