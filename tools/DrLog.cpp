#include "tools/DrLog.h"

#include <filesystem>
#include <system_error>

#include "platform/util/Crc32.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/DriverLibraries.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr const char* kDrLogEventTexts[] = {"", "Manual positioned EP symbol", "EP symbol selected DR start",
                                            "Auto DR start from LOP's", "DR cancelled"};
constexpr const char* kDrLogLopLabels[] = {"EBL 1", "EBL 2", "EBL 3", "VRM 1", "VRM 2", "VRM 3"};

std::string LatText(int32_t nrm) { return FormatLatLon(DegreesToUnits(nrm2deg(nrm)), false); }
std::string LonText(int32_t nrm) { return FormatLatLon(DegreesToUnits(nrm2deg(nrm)), true); }

// The general floating-point form: at most 15 significant digits, no
// trailing zeros.
std::string NumberText(float v) { return util::Format("%.15g", static_cast<double>(v)); }

bool ListsLops(int kind) { return kind == kDrLogMarkedEp || kind == kDrLogAutoDr; }

std::string HeaderLine(const DrLogEntry& e) {
  const int kind = e.kind >= 1 && e.kind <= 4 ? e.kind : 1;
  const LocalClock_typ& c = e.clock;
  return util::Format("%s %02d.%02d.%02d  %02d:%02d\n", kDrLogEventTexts[kind], c.day, c.month, c.year % 100,
                      c.hour, c.minute);
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

}  // namespace

std::string DrLogFileName(const LocalClock_typ& clock) {
  return util::Format("\\Log\\DR%02d%02d%02d.txt", clock.year % 100, clock.month, clock.day);
}

std::string DrLogCheckedText(const DrLogEntry& e) {
  std::string t = HeaderLine(e);
  t += LatText(e.position.y) + LonText(e.position.x);
  t += NumberText(e.cogDeg) + NumberText(e.sogKn);
  if (ListsLops(e.kind))
    for (const DrLogLop& l : e.lops) t += LatText(l.anchor.y) + LonText(l.anchor.x);
  if (e.kind == kDrLogCancelled) t += LatText(e.gps.y) + LonText(e.gps.x);
  return t;
}

uint32_t DrLogCheckValue(const std::string& checked) {
  uint32_t crc = kDrLogCheckStart;
  for (char ch : checked) crc = util::Crc32Update(static_cast<uint8_t>(ch), crc);
  return crc;
}

std::string FormatDrLogEntry(const DrLogEntry& e) {
  std::string t = HeaderLine(e);
  t += util::Format("%s      %s   %s   COG:%05.1f\xB0   SOG:%.1fkn\n", e.kind == kDrLogCancelled ? "DR" : "EP",
                    LatText(e.position.y).c_str(), LonText(e.position.x).c_str(), double(e.cogDeg),
                    double(e.sogKn));
  if (ListsLops(e.kind))
    for (const DrLogLop& l : e.lops) {
      if (l.lop < 0 || l.lop > 5) continue;
      t += util::Format("%s   %s   %s   %s   age: %s min.\n", kDrLogLopLabels[l.lop], LatText(l.anchor.y).c_str(),
                        LonText(l.anchor.x).c_str(), l.value.c_str(), l.age.c_str());
    }
  if (e.kind == kDrLogCancelled)
    t += util::Format("GPS     %s   %s\n", LatText(e.gps.y).c_str(), LonText(e.gps.x).c_str());
  t += util::Format("%X\n\n", DrLogCheckValue(DrLogCheckedText(e)));
  return t;
}

bool WriteDrLogEntry(const DrLogEntry& entry) {
  const std::string path = util::ProgramPath(DrLogFileName(entry.clock));
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const util::FileResult r = util::AppendFile(path, WithCrLf(FormatDrLogEntry(entry)));
  if (r.ok()) return true;
  const std::string text = "file 001: " + r.message;
  util::OutputDebugString("<WriteDrLogEntry> " + text);
  if (EventLog.tePutMessage) EventLog.tePutMessage(text.c_str());
  return false;
}

}  // namespace kovren
