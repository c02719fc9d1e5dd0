// The volume control of a mixer line: the speakers (master output) or the
// wave output, on the default ALSA mixer. Volumes are given in the Windows
// mixer's range 0..65535 whatever the device's own range, so settings made
// for Windows ("MinValue" 10000, "MaxValue" 50000) keep their meaning. A
// machine without ALSA or without such a control has no MixerVolume.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kovren::win {

enum class MixerLine {
  Speakers,  // "Master", else "Speaker"
  WaveOut,   // "PCM", else "Wave"
};

// Why Open found no volume control.
enum class MixerOpenFailure {
  None,
  NoMixer,    // no ALSA library, or no default mixer (no sound card)
  NoControl,  // the mixer has no playback volume control for the line
};

class MixerVolume {
 public:
  // Opens the default mixer and finds the line's playback volume control;
  // null (and *error says why, *failure which step failed) when there is
  // none.
  static std::unique_ptr<MixerVolume> Open(MixerLine line, std::string* error = nullptr,
                                           MixerOpenFailure* failure = nullptr);
  ~MixerVolume();
  MixerVolume(const MixerVolume&) = delete;
  MixerVolume& operator=(const MixerVolume&) = delete;

  static constexpr uint32_t Minimum() { return 0; }
  static constexpr uint32_t Maximum() { return 65535; }
  // Distinct settings the device has (its own range plus one).
  uint32_t Steps() const;
  uint32_t Channels() const { return channels_; }
  // The control's name ("Master", "PCM"...).
  const std::string& Name() const { return name_; }

  // False when the device has switched the control off (inactive): it can
  // then be neither read nor written usefully.
  bool Active() const;

  // The first channel's volume; none when the mixer refuses.
  std::optional<uint32_t> GetVolume() const;
  // Sets every channel; false for a value above Maximum() or when the mixer
  // refuses.
  bool SetVolume(uint32_t volume);
  // The mixer's error code of the last refused read or write (negative
  // errno), 0 when none was refused.
  int LastError() const { return lastError_; }

  // Between the device's range [min, max] and 0..65535, rounding to the
  // nearest step.
  static uint32_t ToWindowsRange(long value, long min, long max);
  static long FromWindowsRange(uint32_t volume, long min, long max);

 private:
  MixerVolume() = default;
  void* mixer_ = nullptr;
  void* elem_ = nullptr;
  long min_ = 0, max_ = 0;
  uint32_t channels_ = 0;
  mutable int lastError_ = 0;
  std::string name_;
};

}  // namespace kovren::win
