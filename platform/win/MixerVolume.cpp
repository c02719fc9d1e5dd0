#include "platform/win/MixerVolume.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/Alsa_p.h"

namespace kovren::win {

namespace {
alsa::snd_mixer_t* AsMixer(void* p) { return static_cast<alsa::snd_mixer_t*>(p); }
alsa::snd_mixer_elem_t* AsElem(void* p) { return static_cast<alsa::snd_mixer_elem_t*>(p); }
}  // namespace

uint32_t MixerVolume::ToWindowsRange(long value, long min, long max) {
  if (max <= min) return 0;
  value = std::clamp(value, min, max);
  double f = static_cast<double>(value - min) / static_cast<double>(max - min);
  return static_cast<uint32_t>(std::lround(f * Maximum()));
}

long MixerVolume::FromWindowsRange(uint32_t volume, long min, long max) {
  if (max <= min) return min;
  double f = static_cast<double>(std::min(volume, Maximum())) / Maximum();
  return min + std::lround(f * static_cast<double>(max - min));
}

std::unique_ptr<MixerVolume> MixerVolume::Open(MixerLine line, std::string* error, MixerOpenFailure* failure) {
  MixerOpenFailure kind = MixerOpenFailure::NoMixer;
  auto fail = [&](std::string why) -> std::unique_ptr<MixerVolume> {
    if (error) *error = std::move(why);
    if (failure) *failure = kind;
    return nullptr;
  };
  if (failure) *failure = MixerOpenFailure::None;
  const alsa::Api* api = alsa::Get();
  if (!api) return fail("no ALSA library");
  alsa::snd_mixer_t* mixer = nullptr;
  int rc = api->mixer_open(&mixer, 0);
  if (rc < 0) return fail(std::string("cannot open the mixer: ") + api->strerror(rc));
  if ((rc = api->mixer_attach(mixer, "default")) < 0 || (rc = api->mixer_selem_register(mixer, nullptr, nullptr)) < 0 ||
      (rc = api->mixer_load(mixer)) < 0) {
    api->mixer_close(mixer);
    return fail(std::string("no default mixer: ") + api->strerror(rc));
  }
  const char* names[2] = {"Master", "Speaker"};
  if (line == MixerLine::WaveOut) names[0] = "PCM", names[1] = "Wave";
  alsa::snd_mixer_elem_t* found = nullptr;
  for (const char* want : names) {
    for (auto* e = api->mixer_first_elem(mixer); e && !found; e = api->mixer_elem_next(e)) {
      const char* name = api->mixer_selem_get_name(e);
      if (name && std::strcmp(name, want) == 0 && api->mixer_selem_has_playback_volume(e)) found = e;
    }
    if (found) break;
  }
  if (!found) {
    api->mixer_close(mixer);
    kind = MixerOpenFailure::NoControl;
    return fail(std::string("the mixer has no ") + names[0] + " volume control");
  }
  std::unique_ptr<MixerVolume> v(new MixerVolume);
  v->mixer_ = mixer;
  v->elem_ = found;
  v->name_ = api->mixer_selem_get_name(found);
  api->mixer_selem_get_playback_volume_range(found, &v->min_, &v->max_);
  for (int ch = 0; ch <= alsa::kChannelLast; ++ch)
    if (api->mixer_selem_has_playback_channel(found, ch)) ++v->channels_;
  return v;
}

MixerVolume::~MixerVolume() {
  if (const alsa::Api* api = alsa::Get(); api && mixer_) api->mixer_close(AsMixer(mixer_));
}

uint32_t MixerVolume::Steps() const { return static_cast<uint32_t>(max_ > min_ ? max_ - min_ + 1 : 1); }

bool MixerVolume::Active() const {
  const alsa::Api* api = alsa::Get();
  return api && api->mixer_selem_is_active(AsElem(elem_)) != 0;
}

std::optional<uint32_t> MixerVolume::GetVolume() const {
  const alsa::Api* api = alsa::Get();
  if (!api) return std::nullopt;
  long v = 0;
  if (const int rc = api->mixer_selem_get_playback_volume(AsElem(elem_), alsa::kChannelFrontLeft, &v); rc < 0) {
    lastError_ = rc;
    return std::nullopt;
  }
  return ToWindowsRange(v, min_, max_);
}

bool MixerVolume::SetVolume(uint32_t volume) {
  if (volume > Maximum()) return false;
  const alsa::Api* api = alsa::Get();
  if (!api) return false;
  const int rc = api->mixer_selem_set_playback_volume_all(AsElem(elem_), FromWindowsRange(volume, min_, max_));
  if (rc < 0) lastError_ = rc;
  return rc >= 0;
}

}  // namespace kovren::win
