#include "mainwindow/NavigationPanel.h"

#include <cstdio>

namespace kovren {

namespace {

constexpr uint32_t kNoPositionBit = 0x800;
constexpr uint32_t kSecondSensorBit = 0x400;

struct LetterText {
  char letter;
  const char* text;
  bool warning;
};

// The navigation status letters; every one but 'S' lets the status replace
// an "OK" satellite caption.
constexpr LetterText kStatusLetters[] = {
    {'C', "Nav.status: Caution", true},
    {'S', "Nav.status: Safe", false},
    {'U', "Nav.status: Unsafe", true},
    {'V', "Nav.status not valid", true},
};
constexpr LetterText kIntegrityLetters[] = {
    {'D', "Integrity doubtful", true},
    {'F', "Integrity check failed", true},
    {'P', "Integrity check passed", false},
};
constexpr LetterText kPlausibilityLetters[] = {
    {'A', "Plausible", false},
    {'V', "Not plausible", true},
};

constexpr LetterText kSpeedModes[] = {
    {'E', "Estimated", true},
    {'M', "Manual input", true},
    {'W', "Measured", false},
};

void AddLine(StatusHint& h, const std::string& line, bool warning) {
  if (!h.text.empty()) h.text += "\n";
  h.text += line;
  h.warning = h.warning || warning;
}

template <size_t N>
void AddLetter(StatusHint& h, const LetterText (&table)[N], char letter) {
  for (const LetterText& t : table)
    if (t.letter == letter) AddLine(h, t.text, t.warning);
}

struct MarkText {
  char mark;
  const char* course;
  const char* speed;
};
constexpr MarkText kMarks[] = {
    {'B', "(btm)", "(btm)"}, {'M', "(man)", "(man)"}, {'W', "(wtr)", "(wtr)"},
    {'R', "(rdr)", "(rdr)"}, {'D', "(HDG)", "(STW)"}, {'X', "(D.R.)", "(D.R.)"},
};

std::string Mark(char mark, int32_t cogSog1, int32_t cogSog2, bool course) {
  if (mark == 'P') return cogSog1 == -1 && cogSog2 >= 0 ? "2" : "";
  for (const MarkText& m : kMarks)
    if (m.mark == mark) return course ? m.course : m.speed;
  return "---";
}

}  // namespace

SatelliteStatus SatelliteCaption(const PositionStatusSnapshot& s, int32_t position1Counter, uint32_t bits) {
  SatelliteStatus r;
  if (!s.dataSeen || s.quality == 0) {
    r.caption = s.dataSeen ? "error" : "missing";
    r.bits = bits | kNoPositionBit;
  } else if (position1Counter >= 0) {
    r.caption = s.satellites >= 1 ? std::to_string(s.satellites) + " sats" : "OK";
    r.bits = bits & 0x3FF;
    r.sensor1InUse = true;
  } else {
    r.caption = "sens 2";
    r.bits = (bits | kSecondSensorBit) & 0x7FF;
  }
  if (s.hdop > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "hdop: %.1f", s.hdop);
    r.hint = text;
  }
  return r;
}

StatusHint PositionStatusHint(char statusLetter, bool continuous, bool fromIntegratedSystem,
                              const std::string& prefix, char integrity, char plausibility) {
  StatusHint h;
  for (const LetterText& t : kStatusLetters)
    if (t.letter == statusLetter) {
      AddLine(h, t.text, t.warning);
      h.clearSatellites = statusLetter != 'S';
    }
  if (!continuous) AddLine(h, "Non-continuous source", true);
  if (fromIntegratedSystem) {
    if (!prefix.empty()) AddLine(h, prefix, false);
    AddLetter(h, kIntegrityLetters, integrity);
    AddLetter(h, kPlausibilityLetters, plausibility);
  }
  return h;
}

StatusHint ValueStatusHint(bool fromIntegratedSystem, const std::string& prefix, char integrity, char plausibility,
                           char speedMode) {
  StatusHint h;
  if (!fromIntegratedSystem) return h;
  if (!prefix.empty()) AddLine(h, prefix, false);
  AddLetter(h, kSpeedModes, speedMode);
  AddLetter(h, kIntegrityLetters, integrity);
  AddLetter(h, kPlausibilityLetters, plausibility);
  return h;
}

std::string PositionSourceText(int32_t systemType, int32_t quality) {
  static constexpr const char* kByQuality[10] = {"---", "GPS", "DGPS", "PPS", "RTK", "FRTK", "---", "---", "---", "AIS"};
  static constexpr const char* kByType[13] = {"none",   "",       "Loran C:", "Ecs:",  "Ecdis:", "Glonass:", "GNSS:",
                                              "I. Nav:", "I. Inst:", "Pos:",   "AIS",   "D.R.",   "Replay:"};
  if (systemType == 1) return quality >= 0 && quality <= 9 ? kByQuality[quality] : "---";
  if (systemType < 0 || systemType > 12) return "---";
  return kByType[systemType];
}

std::string CourseMarkText(char mark, int32_t cogSog1, int32_t cogSog2) { return Mark(mark, cogSog1, cogSog2, true); }

std::string SpeedMarkText(char mark, int32_t cogSog1, int32_t cogSog2) { return Mark(mark, cogSog1, cogSog2, false); }

}  // namespace kovren
