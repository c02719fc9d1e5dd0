// Loading of the ALSA calls (see Alsa_p.h).
#include <dlfcn.h>

#include <mutex>

#include "platform/util/DebugOutput.h"
#include "platform/win/Alsa_p.h"

namespace kovren::win::alsa {

namespace {
std::mutex g_mutex;
std::string g_name = "libasound.so.2";
bool g_tried = false;
Api g_api{};
bool g_ok = false;

template <class F>
bool Take(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  return f != nullptr;
}
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void SetLibraryNameForTesting(const std::string& name) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_name = name;
  g_tried = false;
  g_ok = false;
}

const Api* Get() {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (g_tried) return g_ok ? &g_api : nullptr;
  g_tried = true;
  // Kept loaded for the life of the program.
  void* lib = ::dlopen(g_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    util::OutputDebugString("<Sound> no sound output: " + std::string(::dlerror()));
    return nullptr;
  }
  Api a{};
  bool ok = Take(lib, "snd_pcm_open", a.pcm_open) && Take(lib, "snd_pcm_set_params", a.pcm_set_params) &&
            Take(lib, "snd_pcm_writei", a.pcm_writei) && Take(lib, "snd_pcm_recover", a.pcm_recover) &&
            Take(lib, "snd_pcm_drain", a.pcm_drain) && Take(lib, "snd_pcm_drop", a.pcm_drop) &&
            Take(lib, "snd_pcm_close", a.pcm_close) && Take(lib, "snd_strerror", a.strerror) &&
            Take(lib, "snd_mixer_open", a.mixer_open) && Take(lib, "snd_mixer_attach", a.mixer_attach) &&
            Take(lib, "snd_mixer_selem_register", a.mixer_selem_register) &&
            Take(lib, "snd_mixer_load", a.mixer_load) && Take(lib, "snd_mixer_close", a.mixer_close) &&
            Take(lib, "snd_mixer_first_elem", a.mixer_first_elem) &&
            Take(lib, "snd_mixer_elem_next", a.mixer_elem_next) &&
            Take(lib, "snd_mixer_selem_get_name", a.mixer_selem_get_name) &&
            Take(lib, "snd_mixer_selem_has_playback_volume", a.mixer_selem_has_playback_volume) &&
            Take(lib, "snd_mixer_selem_has_playback_channel", a.mixer_selem_has_playback_channel) &&
            Take(lib, "snd_mixer_selem_get_playback_volume_range", a.mixer_selem_get_playback_volume_range) &&
            Take(lib, "snd_mixer_selem_get_playback_volume", a.mixer_selem_get_playback_volume) &&
            Take(lib, "snd_mixer_selem_set_playback_volume_all", a.mixer_selem_set_playback_volume_all) &&
            Take(lib, "snd_mixer_selem_is_active", a.mixer_selem_is_active);
  if (!ok) {
    util::OutputDebugString("<Sound> no sound output: " + g_name + " lacks a call");
    return nullptr;
  }
  // ALSA reports its configuration errors (no sound card) on stderr; the
  // program reports what matters itself.
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(::dlsym(lib, "snd_lib_error_set_handler")))
    setHandler(&IgnoreAlsaError);
  g_api = a;
  g_ok = true;
  return &g_api;
}

}  // namespace kovren::win::alsa
