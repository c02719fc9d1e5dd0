// fuzz-deps: sensors
// Bytes from the alarm port, the autopilot's alert link and the INS: the
// alert sentences and the INS status through line assembly, checksum,
// their handlers and the alert manager's incoming sentence handling. The
// first byte picks the settings, the second the size of the reads.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "fuzz/SentenceFeed.h"
#include "sensors/SentenceInput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Settings = Settings_typ{};
  OwnShipState = OwnShip_typ{};
  ResetSentenceInput();
  AlarmManager manager;
  AlarmManagerInstance = (data[0] & 1) ? &manager : nullptr;
  // The alarm port and the alert source both on COM1, or either elsewhere.
  Settings.port_alarm = (data[0] & 2) ? 0 : 5;
  Settings.alarm_com_type = (data[0] >> 2) & 3;
  Settings.sensor[kEntryTrackControl].port = (data[0] & 16) ? 1 : 2;
  Settings.alarm_receive_ack_silence = data[0] & 32;
  Settings.remote_silence = data[0] & 64;
  Settings.ins_port = (data[0] & 128) ? 1 : 3;
  NsrStatus = NsrStatus_typ{};
  manager.SetOutputMode(Settings.alarm_com_type);  // 3 is refused: no sentences
  manager.RaiseAlert(1261, 261, "Off track");
  manager.RaiseAlert(1012, 12, "");
  const size_t step = 1 + data[1] * 4u;
  fuzz::FeedSentenceInput(0, data + 2, size - 2, step);
  if (OwnShipState.sensorTimeouts[kSensorAlertHeartbeat] > 86410) __builtin_trap();
  // The received alert list and the active list stay bounded.
  if (manager.AlcEntryCount() > static_cast<size_t>(kMaxAlcSentences * kMaxAlcEntriesPerSentence)) __builtin_trap();
  if (manager.Alerts().size() > static_cast<size_t>(kMaxAlerts)) __builtin_trap();
  AlarmManagerInstance = nullptr;
  return 0;
}
