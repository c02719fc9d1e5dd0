// Display control: the bridge display (the monitor that shows the chart)
// takes short binary command frames over a serial line for its backlight,
// colour calibration, video input and built-in buzzer. This builds the
// frames (SendDisplayCommand), queues and writes them on
// MonitorComOutThread, sounds the alarm and warning signals (a wave file on
// the computer, a buzz pattern on the display, a text command to the
// keyboard panel), and writes forwarded frames on MonFwdComOutThread.
//
// A frame: 0x07, 0xFF, three command letters, the data length n, the
// header check byte (the value that makes bytes 0..6 add up to 0xFF modulo
// 256), then n data bytes and, when n > 0, the data check byte (the value
// that makes the data bytes and itself add up to 0xFF). The buzzer-on frame
// is 07 FF 42 5A 5A 01 02 FF 00.
//
// | code    | command | data                                             |
// | 0 / 1   | BZZ     | 0xFF on / 0x00 off                               |
// | 2, 3, 4 | BRT     | BackDay, BackDusk, BackNight (then code 37)      |
// | 5       | BRT     | panel dimmer level, only with Screentype 1       |
// | 10, 11  | MCC     | 0xC8 '0' / 0xC8 '1'                              |
// | 12      | MCC     | 0x81, Brightness as two hex digits               |
// | 13      | MCC     | 0x82 'A', Contrast as two hex digits             |
// | 14      | MCC     | 0xB3, '0' + Coltemp                              |
// | 15..17  | MCC     | 0xB4/0xB5/0xB6, Red/Green/BlueLevel, two hex     |
// | 18      | MCC     | 0xD7                                             |
// | 19      | SWI     | none (display model with SWI), else MCC 0x81 '?' |
// | 20      | DL?     | none                                             |
// | 22..24  | ECD     | 0, 1, 2 (codes 2..4 with Screentype 2)           |
// | 30, 31  | MCC     | 0x98, own / alternative video input, hex digit   |
// | 32, 33  | MCC     | 0x98, input code "A1" "B1" "C1" "A2" "F1" ...    |
// | 34, 35  | SLI     | own / alternative video input number             |
// | 36      | TYP     | none                                             |
// | 37      | BRI     | backlight level clamped to 0..127 (stored back)  |
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/PanelDriverLibrary.h"
#include "sensors/MonitorSoundTimer.h"

namespace kovren {

// A frame of `command` (three letters) with `data`.
std::vector<uint8_t> DisplayFrame(std::string_view command, const std::vector<uint8_t>& data);
// The check byte of a range: the value that makes the bytes add up to 0xFF.
uint8_t DisplayCheckByte(const uint8_t* bytes, size_t count);

// The frame of a command code (Screentype mapping applied), empty for a
// code that sends nothing. Code 37 stores the clamped backlight level.
// Main thread.
std::vector<uint8_t> DisplayCommandFrame(int code);

// Builds and sends the frame of `code`: nothing unless the display entry
// (30) holds an open COM port; queued on MonitorComOutThread (forward mark
// 0) or, without the thread, written under the port's lock; after codes 2,
// 3 and 4 code 37 follows. Main thread.
void SendDisplayCommand(int code);

// The alert manager's view of the alert state, on every refresh: a flag
// that turns on makes its sound due at once. Also takes a fresh copy of the
// sound settings for the display thread. Main thread.
void SetMonitorAlarmState(bool alarmActive, bool warningActive);
// The warning sounds again in the next round (a warning was raised or
// repeated). Main thread.
void ResetMonitorWarningTimer();

// Copies the sound settings for the display thread (MonitorSoundSettings).
void PublishMonitorSoundSettings();
MonitorSoundSettings CurrentMonitorSoundSettings();

// The keyboard panel driver's put-string entry, set by whoever loads the
// panel driver library; null: no panel.
extern std::atomic<win::PanelDriverLibrary::FKBPutString> PanelPutStringEntry;
// Passes `text` to the panel driver under the panel-string lock; any
// failure inside the driver is swallowed. Any thread.
void PanelPutString(const std::string& text);

// The wave file player of the display thread (default: asynchronous
// PlaySound), replaceable for tests. Set before the thread starts.
struct DisplayOutputHooks {
  std::function<void(const char* waveFile)> playSound;
};
extern DisplayOutputHooks DisplayOutput;

}  // namespace kovren
