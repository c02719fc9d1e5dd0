/*
 * Builds log entries as text, ends each with a check value and appends them to a daily file. Both
 * kinds of entry take the same path: format the lines with plain line feeds, compute the check
 * value over a separate string of the entry's data, then convert the line ends while appending.
 * The checked string is not the visible text, so a change to either layout must consider the
 * other. A failed append is reported and returned as false, and no state is kept here.
 */
#include "tools/DrLog.h"

#include <algorithm>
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

std::string DrLatText(int32_t nrm) { return FormatLatLon(DegreesToUnits(nrm2deg(nrm)), false); }
std::string DrLonText(int32_t nrm) { return FormatLatLon(DegreesToUnits(nrm2deg(nrm)), true); }

// The general floating-point form: at most 15 significant digits, no
// trailing zeros.
std::string DrNumberText(float v) { return util::Format("%.15g", static_cast<double>(v)); }

bool DrListsLops(int kind) { return kind == kDrLogMarkedEp || kind == kDrLogAutoDr; }

std::string DrHeaderLine(const DrLogEntry& e) {
  // A kind outside 1 to 4 is shown with the text of kind 1, which keeps the index inside the
  // table.
  const int kind = e.kind >= 1 && e.kind <= 4 ? e.kind : 1;
  const LocalClock_typ& c = e.clock;
  return util::Format("%s %02d.%02d.%02d  %02d:%02d\n", kDrLogEventTexts[kind], c.day, c.month, c.year % 100,
                      c.hour, c.minute);
}

// Puts a carriage return before every line feed, so the input must not contain CR LF pairs
// already. The extra sixteenth reserved is only an estimate; the string grows if there are more
// lines.
std::string DrWithCrLf(const std::string& text) {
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

// The pieces are joined without separators, and their order and number format are part of the
// check value: changing either makes new entries disagree with those already on file. Course and
// speed go in with up to 15 digits, so a float of 12.3 enters as 12.3000001907349 although the
// entry shows 12.3.
std::string DrLogCheckedText(const DrLogEntry& e) {
  std::string t = DrHeaderLine(e);
  t += DrLatText(e.position.y) + DrLonText(e.position.x);
  t += DrNumberText(e.cogDeg) + DrNumberText(e.sogKn);
  if (DrListsLops(e.kind))
    for (const DrLogLop& l : e.lops) t += DrLatText(l.anchor.y) + DrLonText(l.anchor.x);
  if (e.kind == kDrLogCancelled) t += DrLatText(e.gps.y) + DrLonText(e.gps.x);
  return t;
}

uint32_t DrLogCheckValue(const std::string& checked) {
  uint32_t crc = kDrLogCheckStart;
  // The cast keeps bytes above 127 positive where char is signed.
  for (char ch : checked) crc = util::Crc32Update(static_cast<uint8_t>(ch), crc);
  return crc;
}

std::string FormatDrLogEntry(const DrLogEntry& e) {
  std::string t = DrHeaderLine(e);
  // The course is padded to three whole digits, so 7.5 is written as 007.5.
  t += util::Format("%s      %s   %s   COG:%05.1f\xB0   SOG:%.1fkn\n", e.kind == kDrLogCancelled ? "DR" : "EP",
                    DrLatText(e.position.y).c_str(), DrLonText(e.position.x).c_str(), double(e.cogDeg),
                    double(e.sogKn));
  if (DrListsLops(e.kind))
    for (const DrLogLop& l : e.lops) {
      if (l.lop < 0 || l.lop > 5) continue;
      t += util::Format("%s   %s   %s   %s   age: %s min.\n", kDrLogLopLabels[l.lop], DrLatText(l.anchor.y).c_str(),
                        DrLonText(l.anchor.x).c_str(), l.value.c_str(), l.age.c_str());
    }
  if (e.kind == kDrLogCancelled)
    t += util::Format("GPS     %s   %s\n", DrLatText(e.gps.y).c_str(), DrLonText(e.gps.x).c_str());
  t += util::Format("%X\n\n", DrLogCheckValue(DrLogCheckedText(e)));
  return t;
}

std::string FormatBearingEpEntry(const BearingEpEntry& e) {
  const LocalClock_typ& c = e.observed;
  const std::string header = util::Format("Estimated position (EP) added %02d.%02d.%02d %02d:%02d\n", c.day, c.month,
                                          c.year % 100, c.hour, c.minute);
  std::string t = header;
  // Built alongside the visible text, and the loop below extends it in the order of the listed
  // lines. The header goes in with its line feed.
  std::string checked = header + DrLatText(e.position.y) + DrLonText(e.position.x) + DrNumberText(e.cogDeg) +
                        DrNumberText(e.sogKn);
  t += util::Format("EP      %s   %s\n", DrLatText(e.position.y).c_str(), DrLonText(e.position.x).c_str());
  const size_t listed = std::min<size_t>(e.bearings.size(), 3);
  for (size_t k = 0; k < listed; ++k) {
    const BearingEpLine& b = e.bearings[k];
    const std::string lat = DrLatText(b.observed.y), lon = DrLonText(b.observed.x);
    t += util::Format("EBL %d   %s   %s   %s\n", int(k + 1), lat.c_str(), lon.c_str(),
                      util::Format("%05.1f\xB0", double(b.bearingDeg)).c_str());
    checked += lat + lon;
    // A single bearing also gets a distance line. Its point is added to the checked string a
    // second time, once for each line that shows it.
    if (listed == 1) {
      t += util::Format("VRM 1   %s   %s   %s\n", lat.c_str(), lon.c_str(),
                        util::Format("%.02f NM", double(b.distanceNm)).c_str());
      checked += lat + lon;
    }
  }
  t += util::Format("%X\n\n", DrLogCheckValue(checked));
  return t;
}

namespace {

bool AppendDrLogText(const LocalClock_typ& clock, const std::string& text) {
  const std::string path = util::ProgramPath(DrLogFileName(clock));
  std::error_code ec;
  // An error here is not examined, since a folder that could not be made shows up as a failed
  // append just below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const util::FileResult r = util::AppendFile(path, DrWithCrLf(text));
  if (r.ok()) return true;
  const std::string message = "file 001: " + r.message;
  util::OutputDebugString("<WriteDrLogEntry> " + message);
  // The binding is tested because it is empty when the library is not loaded; the debug output
  // above gets the message either way.
  if (EventLog.tePutMessage) EventLog.tePutMessage(message.c_str());
  return false;
}

}  // namespace

bool WriteDrLogEntry(const DrLogEntry& entry) { return AppendDrLogText(entry.clock, FormatDrLogEntry(entry)); }

bool WriteBearingEpEntry(const BearingEpEntry& entry, const LocalClock_typ& now) {
  // The file follows the time of writing while the header shows the observation time, so a bearing
  // observed at 23:59 and saved at 00:01 goes into the new day's file.
  return AppendDrLogText(now, FormatBearingEpEntry(entry));
}

}  // namespace kovren
