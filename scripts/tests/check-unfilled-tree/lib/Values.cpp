#include "lib/Values.h"

#include <cstdio>
#include <cstring>

#include "lib/Ini.h"

namespace fx {

int ScreenWidthPx = 0;
int ConfiguredWidth = 1280;
const int kFixed = 7;
int Counters::total;
Loaded Settings;

Built::Built(int v) : given_(v), zeroed_(0) {}

void Reference(int& out) { out = 1; }
void Consume(const int&) {}
int OnlyTestsCall() { return 1; }
int ProductionCalls() { return 2; }

static void Fills(State& s, FILE* f) {
  s.assigned = 1;
  s.counted += 2;
  ++s.stepped;
  Reference(s.byReference);
  Consume(s.byConstReference);
  std::sscanf("1", "%d", &s.byAddress);
  s.filled.push_back(1);
  bool* shown = s.assigned > 0 ? s.shownA : s.shownB;
  shown[1] = true;
  struct Row {
    int tag;
    double& value;
  };
  const Row rows[] = {{1, s.departure}};
  for (const Row& r : rows) r.value = r.tag;
  s.elementSet[0] = 3;
  s.installed = [] {};
  s.stop.store(true);
  for (int& e : s.loopFilled) e = 2;
  std::strcpy(s.name, "x");
  ++s.perType[1];
  Guard g(s.lock);
  FileRecord rec;
  if (std::fread(&rec, sizeof rec, 1, f) == 1 && rec.id > 0) s.assigned = rec.size;
  static const unsigned char bytes[4] = {1, 0, 4, 0};
  const Overlay* o = reinterpret_cast<const Overlay*>(bytes);
  s.assigned += o->kind + o->length;
}

int Use(const State& s, const Pair& p, const Named& n, const Built& b, Word w, const Templated& t) {
  int sum = s.rotated + s.objectTime + s.limit + s.retries + s.assigned + s.counted + s.stepped + s.byReference +
            s.byConstReference + s.byAddress + int(s.filled.size()) + int(s.neverFilled.size()) +
            s.elementSet[0] + s.elementRead[0] + s.stop.load() + s.loopFilled[0] + s.name[0] + s.perType[1] + s.readOnlyTable[2] + s.buffer[0] +
            s.shownA[1] + s.shownB[1] + int(s.departure);
  if (s.installed) s.installed();
  if (s.testHook) s.testHook();
  if (s.callback) s.callback(1);
  sum += p.first + p.second + p.third + n.a + n.b + b.Given() + b.Zeroed() + w.bytes[0];
  sum += ScreenWidthPx + ConfiguredWidth + kFixed + Counters::total + t.templateFilled;
  static const Column columns[] = {{"assigned", &State::assigned}};
  sum += s.*columns[0].field;
  auto [first, second] = std::pair<int, int>(1, 2);
  sum += int(Corners(1.0, [](double v) { return v; }));
  return sum + first + second + ProductionCalls();
}

int Weigh(const std::vector<Item>& items) {
  int sum = OpenLibrary("x").handle;
  for (const Item& i : items) sum += i.weight;
  return sum;
}

static void Makes() {
  State s{};
  Pair p{1, 2};
  Named n{.a = 1, .b = 2};
  Word w;
  w.whole = 5;
  Templated t;
  Fill(t);
  Base* d = new Derived;
  Use(s, p, n, Built(3), w, t);
  Fills(s, nullptr);
  Buffer(s)[0] = 'x';
  d->Hooked();
  Weigh({});
}

// The settings: what is read, and whether anything takes the value.
namespace {
std::string Wrapped(const kovren::util::TIniFile& ini, const char* key) {
  return ini.ReadString("Options", key, "");
}
// A hook whose lambda reads a setting: installing it reads nothing.
struct SettingHooks {
  std::string (*setting)(const char*) = nullptr;
};
SettingHooks InstalledSettingHooks;
void InstallSettingHooks() {
  InstalledSettingHooks.setting = [](const char* path) { return kovren::util::TIniFile(path).ReadString("Options", "hooked_key", ""); };
}
// A read done by a lambda handed to a call: the call's result is the
// lambda's verdict, no setting.
template <class F>
bool WithFile(const char* path, F f) {
  return f(kovren::util::TIniFile(path));
}
bool ReadSection(const char* path, std::string& into) {
  return WithFile(path, [&](const kovren::util::TIniFile& ini) {
    into = ini.ReadString("Options", "section_key", "");
    return !into.empty();
  });
}
}  // namespace

void ReadSettings(const char* path) {
  std::string section;
  ReadSection(path, section);
  if (!section.empty()) Makes();
  InstallSettingHooks();
  if (!InstalledSettingHooks.setting(path).empty()) Makes();
  kovren::util::TIniFile ini(path);
  Settings.exportId = ini.ReadString("NmeaPort", "export_id", "");
  Settings.used = ini.ReadInteger("NmeaPort", "used", 0);
  Settings.wrapped = Wrapped(ini, "wrapped_key");
  Settings.savedBack = ini.ReadString("Options", "saved_back", "");
  ini.WriteString("Options", "saved_back", Settings.savedBack);
  ini.ReadBool("Options", "dropped_key", false);
  const int unused = ini.ReadInteger("Options", "local_key", 0);
  const int kept = ini.ReadInteger("Options", "kept_key", 0);
  if (Settings.used + kept > 0) Makes();
  static const kovren::mainsettings::Key table[] = {
      kovren::mainsettings::Key("table_used", kovren::mainsettings::Of(&kovren::mainsettings::Options::tableUsed)),
      kovren::mainsettings::Key("table_unused", kovren::mainsettings::Of(&kovren::mainsettings::Options::tableUnused)),
  };
  kovren::mainsettings::Options o;
  if (*table[0].field(o) > 0 || o.tableUsed > 0) Makes();
}

}  // namespace fx
