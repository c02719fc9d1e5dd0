#include "routes/LegTableRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "shell/TextFormats.h"

namespace kovren {

std::string LegPositionText(int32_t nrm, bool latitude) {
  const double deg = std::fabs(nrm2deg(nrm));
  int whole = static_cast<int>(deg);
  int thousandths = static_cast<int>(std::lround((deg - whole) * 60000));
  if (thousandths >= 60000) {
    ++whole;
    thousandths -= 60000;
  }
  const char h = latitude ? (nrm < 0 ? 'S' : 'N') : (nrm < 0 ? 'W' : 'E');
  return util::Format(latitude ? " %02d\xB0 %02d.%03d' %c" : "%03d\xB0 %02d.%03d' %c", whole, thousandths / 1000,
                      thousandths % 1000, h);
}

namespace {

// CR LF and lone CR become LF.
std::string NoteText(const std::string& note) {
  std::string out;
  out.reserve(note.size());
  for (size_t i = 0; i < note.size(); ++i) {
    if (note[i] == '\r') {
      out += '\n';
      if (i + 1 < note.size() && note[i + 1] == '\n') ++i;
    } else {
      out += note[i];
    }
  }
  return out;
}

// Column 9 for waypoint i: the turn rate at the incoming leg's speed.
std::string RateText(const R_typ& r, int i) {
  const double v = (i > 0 && r.wp[i - 1].speed != 0 ? r.wp[i - 1].speed : r.stdSpeed) * 0.1;
  const double radius = (r.wp[i].turn != 0 ? r.wp[i].turn : r.stdTurn) / 100.0;
  if (!(radius > 0)) return "---";
  const double rate = v / radius * 57.29577951308232 / 60;
  if (std::trunc(rate * 10) > 9999) return "---";
  return util::Format("%d\xB0/min", static_cast<int>(rate + 0.5));
}

}  // namespace

int LegIconCode(const R_typ& r, const WP_typ& wp) {
  int base = 3;
  if (wp.legKind == 0) base = 0;
  else if (wp.legKind == 1) base = r.state == 1 ? 2 : 1;
  if (wp.dangerFlags & 0x04) return base + 48;
  if (wp.dangerFlags & 0x01) return base + 32;
  if (wp.dangerFlags & 0x10) return base + 16;
  return base;
}

std::vector<LegTableRow> LegTableRows(const LegTimesResult& times) {
  const R_typ& r = *ActiveRoute;
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  const int rows = std::min(count + (r.state == 2 ? 1 : 0), kMaxRouteWaypoints);
  std::vector<LegTableRow> out(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    const WP_typ& wp = r.wp[i];
    LegTableRow& row = out[static_cast<size_t>(i)];
    row[0] = std::to_string(i + 1);
    row[2] = LegPositionText(wp.pos.y, true);
    row[3] = LegPositionText(wp.pos.x, false);
    row[4] = util::Format("%.1f NM", wp.arcLength + wp.straight);
    row[5] = util::Format("%05.1f\xB0", wp.course);
    row[6] = util::Format("%.1f kn", (wp.speed != 0 ? wp.speed : r.stdSpeed) * 0.1);
    row[7] = util::Format("%.2f NM", (wp.lane != 0 ? wp.lane : r.stdLane) * 0.01);
    row[8] = util::Format("%.2f NM", (wp.turn != 0 ? wp.turn : r.stdTurn) * 0.01);
    row[9] = RateText(r, i);
    row[10] = i < static_cast<int>(times.etaTexts.size()) ? times.etaTexts[static_cast<size_t>(i)] : "---";
    row[11] = wp.delay != 0 ? util::Format("%d min", wp.delay) : "---";
    if (wp.ixLinked) {
      if (wp.forward) row[12] = "IX ";
      else if (i > 0) out[static_cast<size_t>(i - 1)][12].insert(0, "IX ");
    }
    if (wp.cpKind > 0) row[12] += "CP ";
    row[12] += NoteText(wp.notes);
    row[13] = std::to_string(LegIconCode(r, wp));
  }
  if (rows > 0) out[0][8] = out[0][9] = "---";
  if (r.state != 2 && count > 0) {
    LegTableRow& last = out[static_cast<size_t>(count - 1)];
    for (int c = 4; c <= 9; ++c) last[static_cast<size_t>(c)] = "---";
    last[1] = "---";
  }
  return out;
}

std::string LegTableCaption(const LegTimesResult& times) {
  const R_typ& r = *ActiveRoute;
  const std::string name(r.name, strnlen(r.name, sizeof r.name));
  const std::string name2(r.nameExt, strnlen(r.nameExt, sizeof r.nameExt));
  std::string text;
  if (!name.empty() || !name2.empty()) text = name;
  if (!name2.empty()) text += " /--/ " + name2;
  text += util::Format("    %d wp     %.1f NM     %s", r.count, times.totalDistance,
                       FormatDuration(static_cast<float>(times.totalHours), 1.0f, false).c_str());
  return text;
}

}  // namespace kovren
