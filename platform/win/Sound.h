// Sound output: beeps and wave files, through ALSA when the machine has it.
// A machine without ALSA or without a sound device is not an error: the
// calls return false and stay quiet. One sound plays at a time, on a sound
// thread of its own; a new sound stops the one playing (as PlaySound does),
// so no call blocks the main thread for the length of a sound unless it
// asks to (SND_SYNC).
#pragma once

#include <cstdint>

namespace kovren::win {

// PlaySound flags (Windows values).
inline constexpr uint32_t SND_SYNC = 0x0000;
inline constexpr uint32_t SND_ASYNC = 0x0001;
inline constexpr uint32_t SND_NODEFAULT = 0x0002;
inline constexpr uint32_t SND_NOSTOP = 0x0010;
inline constexpr uint32_t SND_PURGE = 0x0040;
inline constexpr uint32_t SND_FILENAME = 0x00020000;

// MessageBeep types (Windows values).
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_ICONHAND = 0x00000010;
inline constexpr uint32_t MB_ICONQUESTION = 0x00000020;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030;
inline constexpr uint32_t MB_ICONASTERISK = 0x00000040;

// Plays a wave file (`sound` a program path such as "new_alarm.wav";
// SND_FILENAME is implied). SND_ASYNC returns at once; otherwise the call
// returns when the sound has ended. SND_NOSTOP fails instead of stopping a
// sound that plays. A null `sound` (or SND_PURGE) stops the sound playing.
// False when there is no sound output, the file cannot be read or is not a
// wave file we play (the reason goes to the diagnostic output once per
// file name and reason). Any thread.
bool PlaySound(const char* sound, uint32_t flags);

// A tone of `frequencyHz` (37..32767, as Windows accepts) for `durationMs`,
// played on the sound thread; returns at once. False without sound output
// or for a frequency outside the range.
bool Beep(uint32_t frequencyHz, uint32_t durationMs);

// The "system beep" of a message type: a short tone. False without sound
// output.
bool MessageBeep(uint32_t type);

// Whether a sound device can be opened now. Probed at most every 10 s while
// it cannot, so a device plugged in later is found.
bool SoundOutputAvailable();

}  // namespace kovren::win
