// The alarm volume: VolumeManager sets the speakers (master output) line
// and follows the main window's alarm volume slider; VolumeWaveManager sets
// the wave output line and is used once at start-up to put that line in
// the middle of its range. Both sit on the default ALSA mixer
// (win::MixerVolume) and give volumes in the 0..65535 range.
//
// A machine without a mixer, or a mixer without the line's volume control,
// leaves the object inert: every read gives -1, every write is ignored.
// Every problem is reported only as a diagnostic line (prefix ": " text) on
// the debug output and to `notify` (kind 2); none reaches the operator or
// stops the program.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/MixerVolume.h"

namespace kovren {

class MixerLineVolume {
 public:
  // (kind, value, 0, 0, text): kind 2 a diagnostic text, kind 0/1 a volume
  // change of the master/wave line.
  using Notify = std::function<int(int, int, int, int, const std::string&)>;

  virtual ~MixerLineVolume();
  MixerLineVolume(const MixerLineVolume&) = delete;
  MixerLineVolume& operator=(const MixerLineVolume&) = delete;

  Notify notify;
  bool Opened() const { return opened_; }
  bool Initialised() const { return initialised_; }
  bool ControlReady() const { return controlReady_; }
  uint32_t Channels() const { return channels_; }
  uint32_t Steps() const { return steps_; }

  // Bounds of the control, -1 (all bits set) while no usable control was
  // found.
  uint32_t GetMinimum() const { return controlReady_ ? minimum_ : UINT32_MAX; }
  uint32_t GetMaximum() const { return controlReady_ ? maximum_ : UINT32_MAX; }

 protected:
  struct LineTraits {
    win::MixerLine line;
    const char* prefix;    // of every diagnostic text
    int notifyKind;        // of a volume change
  };
  explicit MixerLineVolume(const LineTraits& traits);

  // The first channel's value, -1 when no control is ready or the mixer
  // refuses.
  int64_t ReadVolume() const;
  // Every channel; ignored outside minimum..maximum or without a control.
  void WriteVolume(uint32_t value);
  void Message(const std::string& text) const;
  // The mixer told of a change of the control: read it and pass it on.
  void OnControlChange();

 private:
  bool OpenMixer();
  bool FindVolumeControl();
  void CloseMixer();

  LineTraits traits_;
  std::unique_ptr<win::MixerVolume> mixer_;
  bool opened_ = false, initialised_ = false, controlReady_ = false;
  uint32_t channels_ = 0, minimum_ = UINT32_MAX, maximum_ = UINT32_MAX, steps_ = 0;
  std::string openFailure_;
};

class VolumeManager : public MixerLineVolume {
 public:
  VolumeManager();
  ~VolumeManager() override;
  int64_t GetMasterOutputVolume() const { return ReadVolume(); }
  void SetMasterOutputVolume(uint32_t value) { WriteVolume(value); }
};

class VolumeWaveManager : public MixerLineVolume {
 public:
  VolumeWaveManager();
  ~VolumeWaveManager() override;
  int64_t GetWaveOutputVolume() const { return ReadVolume(); }
  void SetWaveOutputVolume(uint32_t value) { WriteVolume(value); }
};

// Set while an object is open with its line found; null otherwise.
extern VolumeManager* VolumeManagerInstance;
extern VolumeWaveManager* VolumeWaveManagerInstance;

// Start-up: a wave manager puts the wave line in the middle of its range
// ((minimum + maximum) / 2, fraction dropped) and is destroyed. Nothing is
// set when no control was found (both bounds read -1). Returns the value
// set, -1 when none.
int64_t CentreWaveOutputVolume();

// The alarm volume slider: position 0..4 (clamped) between the [Sound]
// MinValue and MaxValue settings: min + position * (max - min) / 4, the
// fraction dropped.
uint32_t AlarmVolumeForPosition(int position, int32_t minValue, int32_t maxValue);

}  // namespace kovren
