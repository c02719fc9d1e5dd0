#include "alerts/VolumeManager.h"

#include <algorithm>

#include "platform/util/DebugOutput.h"

namespace kovren {

VolumeManager* VolumeManagerInstance = nullptr;
VolumeWaveManager* VolumeWaveManagerInstance = nullptr;

namespace {
constexpr int kNotifyDiagnostic = 2;
}  // namespace

MixerLineVolume::MixerLineVolume(const LineTraits& traits) : traits_(traits) {
  opened_ = OpenMixer();
  if (opened_ && !FindVolumeControl()) CloseMixer();
}

MixerLineVolume::~MixerLineVolume() {
  if (opened_) CloseMixer();
}

void MixerLineVolume::Message(const std::string& text) const {
  const std::string line = std::string(traits_.prefix) + ": " + text;
  util::OutputDebugString(line);
  if (notify) notify(kNotifyDiagnostic, 0, 0, 0, line);
}

// Opening fails only when there is no mixer at all; a mixer without the
// line's control counts as open, and the control search reports it.
bool MixerLineVolume::OpenMixer() {
  std::string why;
  win::MixerOpenFailure failure = win::MixerOpenFailure::None;
  mixer_ = win::MixerVolume::Open(traits_.line, &why, &failure);
  if (failure == win::MixerOpenFailure::NoMixer) {
    Message("FAILURE: Could not open Mixer. (" + why + ")");
    return false;
  }
  if (!mixer_) openFailure_ = why;
  return true;
}

bool MixerLineVolume::FindVolumeControl() {
  Message("Initializing for Source MasterOut Line ..");
  if (!mixer_) {
    Message("FAILURE: Could not get Speakers Destionation Line for the MasterOut Source Line while initilaizing. (" +
            openFailure_ + ")");
    return false;
  }
  if (!mixer_->Active()) {
    Message("WARNING: The Volume Control is disabled.");
  } else {
    controlReady_ = true;
    Message("\"" + mixer_->Name() + "\" Volume control for the Speakers Source Line adopted.");
  }
  channels_ = mixer_->Channels();
  minimum_ = win::MixerVolume::Minimum();
  maximum_ = win::MixerVolume::Maximum();
  steps_ = mixer_->Steps();
  initialised_ = true;
  return true;
}

void MixerLineVolume::CloseMixer() {
  mixer_.reset();
  opened_ = false;
  initialised_ = false;
  controlReady_ = false;
}

int64_t MixerLineVolume::ReadVolume() const {
  if (!controlReady_ || !mixer_) return -1;
  const auto v = mixer_->GetVolume();
  if (!v) {
    Message("FAILURE: Could not get volume.");
    return -1;
  }
  return *v;
}

void MixerLineVolume::WriteVolume(uint32_t value) {
  if (!controlReady_ || !mixer_ || value < minimum_ || value > maximum_) return;
  if (!mixer_->SetVolume(value))
    Message("FAILURE: Could not set volume(" + std::to_string(value) +
            ") mmResult=" + std::to_string(mixer_->LastError()));
}

void MixerLineVolume::OnControlChange() {
  const int64_t v = ReadVolume();
  if (v >= 0 && notify) notify(traits_.notifyKind, static_cast<int>(v), 0, 0, "");
}

VolumeManager::VolumeManager()
    : MixerLineVolume({win::MixerLine::Speakers, ".MasterOutputVolume", 0}) {
  if (Initialised()) VolumeManagerInstance = this;
}

VolumeManager::~VolumeManager() {
  if (VolumeManagerInstance == this) VolumeManagerInstance = nullptr;
}

VolumeWaveManager::VolumeWaveManager()
    : MixerLineVolume({win::MixerLine::WaveOut, ".WaveOutputVolume", 1}) {
  if (Initialised()) VolumeWaveManagerInstance = this;
}

VolumeWaveManager::~VolumeWaveManager() {
  if (VolumeWaveManagerInstance == this) VolumeWaveManagerInstance = nullptr;
}

int64_t CentreWaveOutputVolume() {
  VolumeWaveManager wave;
  const uint32_t lo = wave.GetMinimum(), hi = wave.GetMaximum();
  if (lo == UINT32_MAX || hi == UINT32_MAX) return -1;
  // 64-bit sum: two large bounds must not wrap.
  const uint32_t mid = static_cast<uint32_t>((static_cast<uint64_t>(lo) + hi) / 2);
  wave.SetWaveOutputVolume(mid);
  return mid;
}

uint32_t AlarmVolumeForPosition(int position, int32_t minValue, int32_t maxValue) {
  position = std::clamp(position, 0, 4);
  const int64_t v = minValue + static_cast<int64_t>(position) * (static_cast<int64_t>(maxValue) - minValue) / 4;
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX));
}

}  // namespace kovren
