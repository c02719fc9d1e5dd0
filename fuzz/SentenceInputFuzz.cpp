// fuzz-deps: sensors
// Bytes from serial lines and sockets go through line assembly, the talker
// and sentence tables, the checksum and the own-ship sentence handlers.
// The first byte picks a sensor configuration so every handler is reached;
// the rest is cut into reads at the places the second byte gives.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "fuzz/SentenceFeed.h"
#include "sensors/SentenceInput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

using namespace kovren;

namespace {
void Configure(uint8_t pick) {
  Settings = Settings_typ{};
  OwnShipState = OwnShip_typ{};
  for (auto& r : PositionSources) r = PosSource_typ{};
  ResetSentenceInput();
  // Every entry on COM1 with a choice code from the pick.
  static const uint8_t codes[][7] = {
      {1, 3, 10, 11, 20, 40, 30}, {0, 5, 12, 14, 21, 41, 31}, {2, 3, 11, 12, 22, 42, 32},
      {3, 1, 10, 10, 24, 43, 30}, {1, 1, 12, 12, 25, 40, 31}};
  const uint8_t* c = codes[pick % 5];
  const int entries[] = {kEntryPosition1, kEntryPosition2, kEntryCogSog1, kEntryCogSog2,
                         kEntryHeading1, kEntryWaterSpeed, kEntryDepth};
  for (int i = 0; i < 7; ++i) {
    Settings.sensor[entries[i]].port = 1;
    Settings.sensor[entries[i]].id = c[i];
  }
  Settings.sensor[kEntryHeading2].port = 1;
  Settings.sensor[kEntryHeading2].id = 20;
  Settings.sensor[kEntryRelWind].port = 1;
  Settings.sensor[kEntryTrackControl].port = (pick & 8) ? 1 : 0;
  Settings.tc_ap_type = (pick >> 4) & 3;
  Settings.ins_port = 1;
  Settings.backward = pick & 64;
  OwnShipState.ownSourceIndex = (pick & 128) ? 0 : 1;
  NsrStatusInUse.validity = 70;
  NsrStatusInUse.marks[0] = (pick & 4) ? 'F' : 'P';
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static AlarmManager manager;
  AlarmManagerInstance = &manager;
  Configure(data[0]);
  const size_t step = 1 + data[1] * 4u;
  fuzz::FeedSentenceInput(0, data + 2, size - 2, step);
  // Whatever came in, the assembly stays within its buffers.
  const InputChannel& ch = InputChannels[0];
  if (ch.lineLength < 0 || ch.lineLength > kMaxSentenceLength || ch.rawLength > 160) __builtin_trap();
  return 0;
}
