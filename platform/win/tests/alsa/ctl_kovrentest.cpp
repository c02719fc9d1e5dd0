// An ALSA control plugin for tests: a sound card's mixer without a sound
// card. It offers "Master Playback Volume" (0..87) and "PCM Playback
// Volume" (0..65535), two channels each, and writes every change to a
// state file ("Master <left> <right>" and "PCM <left> <right>" lines), so a
// test can see exactly what reached the device. Each change is also
// reported as a control event through the plugin's poll descriptor.
//
// Configuration (ALSA_CONFIG_PATH):
//   ctl_type.kovrentest { lib "/path/libasound_module_ctl_kovrentest.so" }
//   ctl.default { type kovrentest state "/tmp/x/state" elements "all" }
// `elements` "none" gives a card without volume controls; "disabled"
// makes both controls inactive.
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

struct Element {
  const char* name;
  long min, max;
  long value[2];
};

struct Card {
  snd_ctl_ext_t ext{};
  Element elements[2] = {{"Master Playback Volume", 0, 87, {40, 40}}, {"PCM Playback Volume", 0, 65535, {100, 100}}};
  int count = 2;
  bool inactive = false;
  std::string statePath;
  int pipeFds[2] = {-1, -1};
  std::deque<int> events;
};

Card* Of(snd_ctl_ext_t* ext) { return static_cast<Card*>(ext->private_data); }

void SaveState(const Card& c) {
  if (c.statePath.empty()) return;
  const std::string tmp = c.statePath + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "Master %ld %ld\nPCM %ld %ld\n", c.elements[0].value[0], c.elements[0].value[1],
               c.elements[1].value[0], c.elements[1].value[1]);
  std::fclose(f);
  std::rename(tmp.c_str(), c.statePath.c_str());
}

void LoadState(Card& c) {
  if (c.statePath.empty()) return;
  FILE* f = std::fopen(c.statePath.c_str(), "r");
  if (!f) return;
  char name[32];
  long l = 0, r = 0;
  while (std::fscanf(f, "%31s %ld %ld", name, &l, &r) == 3) {
    Element& e = std::strcmp(name, "Master") == 0 ? c.elements[0] : c.elements[1];
    e.value[0] = l;
    e.value[1] = r;
  }
  std::fclose(f);
}

void Close(snd_ctl_ext_t* ext) {
  Card* c = Of(ext);
  if (c->pipeFds[0] >= 0) ::close(c->pipeFds[0]);
  if (c->pipeFds[1] >= 0) ::close(c->pipeFds[1]);
  delete c;
}

int ElemCount(snd_ctl_ext_t* ext) { return Of(ext)->count; }

int ElemList(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id) {
  Card* c = Of(ext);
  if (offset >= static_cast<unsigned>(c->count)) return -EINVAL;
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  snd_ctl_elem_id_set_name(id, c->elements[offset].name);
  return 0;
}

snd_ctl_ext_key_t FindElem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
  Card* c = Of(ext);
  const char* name = snd_ctl_elem_id_get_name(id);
  for (int i = 0; i < c->count; ++i)
    if (std::strcmp(name, c->elements[i].name) == 0) return i;
  return SND_CTL_EXT_KEY_NOT_FOUND;
}

int GetAttribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t, int* type, unsigned int* acc, unsigned int* count) {
  *type = SND_CTL_ELEM_TYPE_INTEGER;
  *acc = Of(ext)->inactive ? SND_CTL_EXT_ACCESS_READWRITE | SND_CTL_EXT_ACCESS_INACTIVE : SND_CTL_EXT_ACCESS_READWRITE;
  *count = 2;
  return 0;
}

int GetIntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* imin, long* imax, long* istep) {
  const Element& e = Of(ext)->elements[key];
  *imin = e.min;
  *imax = e.max;
  *istep = 0;
  return 0;
}

int ReadInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  const Element& e = Of(ext)->elements[key];
  value[0] = e.value[0];
  value[1] = e.value[1];
  return 0;
}

int WriteInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  Card* c = Of(ext);
  Element& e = c->elements[key];
  for (int ch = 0; ch < 2; ++ch)
    if (value[ch] < e.min || value[ch] > e.max) return -EINVAL;
  if (value[0] == e.value[0] && value[1] == e.value[1]) return 0;
  e.value[0] = value[0];
  e.value[1] = value[1];
  SaveState(*c);
  c->events.push_back(static_cast<int>(key));
  const char b = 1;
  if (::write(c->pipeFds[1], &b, 1) < 0) return -errno;
  return 1;
}

void SubscribeEvents(snd_ctl_ext_t*, int) {}

int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask) {
  Card* c = Of(ext);
  if (c->events.empty()) return -EAGAIN;
  char b;
  if (::read(c->pipeFds[0], &b, 1) < 0) return -errno;
  const int key = c->events.front();
  c->events.pop_front();
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  snd_ctl_elem_id_set_name(id, c->elements[key].name);
  *mask = SND_CTL_EVENT_MASK_VALUE;
  return 1;
}

const snd_ctl_ext_callback_t kCallbacks = {
    .close = Close,
    .elem_count = ElemCount,
    .elem_list = ElemList,
    .find_elem = FindElem,
    .get_attribute = GetAttribute,
    .get_integer_info = GetIntegerInfo,
    .read_integer = ReadInteger,
    .write_integer = WriteInteger,
    .subscribe_events = SubscribeEvents,
    .read_event = ReadEvent,
};

}  // namespace

extern "C" {

SND_CTL_PLUGIN_DEFINE_FUNC(kovrentest) {
  (void)root;
  Card* c = new Card;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(n, &id) < 0) continue;
    const char* value = nullptr;
    if (std::strcmp(id, "state") == 0 && snd_config_get_string(n, &value) >= 0) c->statePath = value;
    if (std::strcmp(id, "elements") == 0 && snd_config_get_string(n, &value) >= 0) {
      if (std::strcmp(value, "none") == 0) c->count = 0;
      if (std::strcmp(value, "disabled") == 0) c->inactive = true;
    }
  }
  LoadState(*c);
  if (::pipe2(c->pipeFds, O_NONBLOCK | O_CLOEXEC) < 0) {
    delete c;
    return -errno;
  }
  c->ext.version = SND_CTL_EXT_VERSION;
  c->ext.card_idx = 0;
  std::strncpy(c->ext.id, "Kovren", sizeof(c->ext.id) - 1);
  std::strncpy(c->ext.driver, "kovrentest", sizeof(c->ext.driver) - 1);
  std::strncpy(c->ext.name, "Kovren test mixer", sizeof(c->ext.name) - 1);
  std::strncpy(c->ext.longname, "Kovren test mixer", sizeof(c->ext.longname) - 1);
  std::strncpy(c->ext.mixername, "Kovren test mixer", sizeof(c->ext.mixername) - 1);
  c->ext.poll_fd = c->pipeFds[0];
  c->ext.callback = &kCallbacks;
  c->ext.private_data = c;
  const int err = snd_ctl_ext_create(&c->ext, name, mode);
  if (err < 0) {
    Close(&c->ext);
    return err;
  }
  *handlep = c->ext.handle;
  return 0;
}

SND_CTL_PLUGIN_SYMBOL(kovrentest);
}
