// The few ALSA calls the sound output and the mixer use, taken from
// libasound.so.2 at run time, so that the program neither links nor needs
// ALSA: without the library every user sees Get() == nullptr and goes
// quiet. Values of the ALSA enumerations used are written out here (they
// are part of ALSA's stable ABI).
#pragma once

#include <cstddef>
#include <string>

namespace kovren::win::alsa {

struct snd_pcm_t;
struct snd_mixer_t;
struct snd_mixer_elem_t;

inline constexpr int kStreamPlayback = 0;  // SND_PCM_STREAM_PLAYBACK
inline constexpr int kNonBlock = 1;        // SND_PCM_NONBLOCK
inline constexpr int kAccessRwInterleaved = 3;
inline constexpr int kFormatU8 = 1;
inline constexpr int kFormatS16Le = 2;
inline constexpr int kFormatS32Le = 10;
inline constexpr int kFormatFloatLe = 14;
inline constexpr int kFormatS24_3Le = 32;
inline constexpr int kChannelFrontLeft = 0;  // SND_MIXER_SCHN_FRONT_LEFT
inline constexpr int kChannelLast = 31;      // SND_MIXER_SCHN_LAST

struct Api {
  int (*pcm_open)(snd_pcm_t** pcm, const char* name, int stream, int mode);
  int (*pcm_set_params)(snd_pcm_t* pcm, int format, int access, unsigned channels, unsigned rate,
                        int softResample, unsigned latencyUs);
  long (*pcm_writei)(snd_pcm_t* pcm, const void* buffer, unsigned long frames);
  int (*pcm_recover)(snd_pcm_t* pcm, int err, int silent);
  int (*pcm_drain)(snd_pcm_t* pcm);
  int (*pcm_drop)(snd_pcm_t* pcm);
  int (*pcm_close)(snd_pcm_t* pcm);
  const char* (*strerror)(int err);

  int (*mixer_open)(snd_mixer_t** mixer, int mode);
  int (*mixer_attach)(snd_mixer_t* mixer, const char* name);
  int (*mixer_selem_register)(snd_mixer_t* mixer, void* options, void* classp);
  int (*mixer_load)(snd_mixer_t* mixer);
  int (*mixer_close)(snd_mixer_t* mixer);
  snd_mixer_elem_t* (*mixer_first_elem)(snd_mixer_t* mixer);
  snd_mixer_elem_t* (*mixer_elem_next)(snd_mixer_elem_t* elem);
  const char* (*mixer_selem_get_name)(snd_mixer_elem_t* elem);
  int (*mixer_selem_has_playback_volume)(snd_mixer_elem_t* elem);
  int (*mixer_selem_has_playback_channel)(snd_mixer_elem_t* elem, int channel);
  int (*mixer_selem_get_playback_volume_range)(snd_mixer_elem_t* elem, long* min, long* max);
  int (*mixer_selem_get_playback_volume)(snd_mixer_elem_t* elem, int channel, long* value);
  int (*mixer_selem_set_playback_volume_all)(snd_mixer_elem_t* elem, long value);
  int (*mixer_selem_is_active)(snd_mixer_elem_t* elem);
};

// The calls, loaded on first use; null when the library or any call is
// missing. Any thread.
const Api* Get();

// For tests: the library file to load instead of "libasound.so.2"; the
// next Get() loads it. Not while sound plays.
void SetLibraryNameForTesting(const std::string& name);

}  // namespace kovren::win::alsa
