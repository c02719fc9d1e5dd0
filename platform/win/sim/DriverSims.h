// Control entries of the simulator driver libraries (libtfkb.so,
// libTroskELog.so, libXNAME.so built from this folder). Tests and the demo
// load a simulator by name like the program does and reach these entries
// through util::DynamicLibrary::Get. Every entry may be called from any
// thread.
#pragma once

#include <cstdint>

namespace kovren::win::sim {

// --- libtfkb.so ---
// Back to the start state: keyboard panel present (status 2), key panels 1
// and 2 present (status 4), no queued commands or keys, lamps 0, camera off.
using TfkbSimReset = void (*)();
// The keyboard panel's status answer.
using TfkbSimSetPanelStatus = void (*)(int32_t status);
// Queues a command word for _TFKBGetCmd (code << 16 | value).
using TfkbSimQueueCommand = void (*)(uint32_t word);
// Status bits of key panel 1 or 2 besides the key-waiting bit (0x200, which
// the simulator keeps itself): low byte 4 = present, 0x400 lamps blocked.
using TfkbSimSetKeyPanelStatus = void (*)(int32_t panel, uint32_t status);
// Queues a key word on key panel 1 or 2.
using TfkbSimQueueKey = void (*)(int32_t panel, uint32_t key);
// The last lamp word of key panel 1 or 2 and how many were written.
using TfkbSimLamps = int32_t (*)(int32_t panel);
using TfkbSimLampWrites = int32_t (*)(int32_t panel);
// Takes the oldest text of _TFKBPutString (or, with camera true, of
// _TNN3PutTP / _TNN3PutCurOBJ, the latter as "name|text"): copies at most
// size - 1 bytes and a zero; returns the text's length, -1 when none.
using TfkbSimTakeString = int32_t (*)(char* buffer, int32_t size, int32_t camera);
// The last port given to _TFKBPutSPort (0 before any).
using TfkbSimSerialPort = int32_t (*)();
// The camera's state, error code and field of view.
using TfkbSimSetCamera = void (*)(int32_t state, int32_t error, float pan, float tilt, float zoom);
// The last _TNN3PutCmd command (0 before any) and the pan resets asked for.
using TfkbSimCameraCommand = int32_t (*)();
using TfkbSimPanResets = int32_t (*)();

// --- libTroskELog.so ---
using TroskELogSimReset = void (*)();
// Number of messages kept (the newest 1000).
using TroskELogSimCount = int32_t (*)();
// Copies message `index` (0 = oldest kept) as TfkbSimTakeString does.
using TroskELogSimMessage = int32_t (*)(int32_t index, char* buffer, int32_t size);

// --- libXNAME.so ---
using XNameSimReset = void (*)();
// What _TGetActive answers and the mark _TGetMark gives.
using XNameSimSetActive = void (*)(int32_t active);
using XNameSimSetMark = void (*)(int32_t longitude, int32_t latitude);
// The last values received: which = 0 the cursor (latitude, longitude),
// 1 _TPutWPos, 2 _TPutActive (first value only); 3 the limits' range,
// 4..7 the limits' north, south, west, east.
using XNameSimLast = int32_t (*)(int32_t which, int32_t second);

}  // namespace kovren::win::sim
