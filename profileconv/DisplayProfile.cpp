#include "profileconv/DisplayProfile.h"

#include <array>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <system_error>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/win/DisplayAdapters.h"
#include "profileconv/AutoPalettes.h"
#include "profileconv/DisplayModels.h"

namespace kovren::profileconv {

namespace {

namespace fs = std::filesystem;

bool HasText(std::string_view text, std::string_view part) {
  return util::AnsiFindText(text, part) != std::string::npos;
}

// `text` with every occurrence of `part` taken out, regardless of case.
std::string WithoutText(std::string text, std::string_view part) {
  for (size_t at; !part.empty() && (at = util::AnsiFindText(text, part)) != std::string::npos;)
    text.erase(at, part.size());
  return text;
}

std::optional<int32_t> DecimalValue(std::string_view text) { return util::ParseInt32(util::Trim(text)); }

bool ByteValue(std::string_view text) {
  const auto v = DecimalValue(text);
  return v && *v >= 0 && *v <= 255;
}

// "R;G;B": three decimal values 0..255, each separator followed by text.
bool ValidColourLine(std::string_view line) {
  const size_t first = line.find(';');
  if (first == std::string_view::npos || first + 1 >= line.size()) return false;
  const std::string_view rest = line.substr(first + 1);
  const size_t second = rest.find(';');
  if (second == std::string_view::npos || second + 1 >= rest.size()) return false;
  return ByteValue(line.substr(0, first)) && ByteValue(rest.substr(0, second)) && ByteValue(rest.substr(second + 1));
}

using Lines = std::vector<std::string>;

// A section's lines with their line numbers in the profile (from 1).
struct Section {
  std::string header;
  size_t headerLine = 0;
  Lines lines;
  std::vector<size_t> numbers;
};

// What a broken rule says: the line, the section and the rule.
std::string At(const Section& s, size_t i, const std::string& rule) {
  return util::Format("line %zu, %s: \"%s\" %s", s.numbers[i], s.header.c_str(), s.lines[i].c_str(), rule.c_str());
}
std::string Count(const Section& s, const char* wanted) {
  return util::Format("line %zu, %s: %zu line(s), %s", s.headerLine, s.header.c_str(), s.lines.size(), wanted);
}

std::string SingleLine(const Section& s, std::string& into) {
  if (s.lines.size() != 1) return Count(s, "exactly 1 wanted");
  into = s.lines[0];
  return {};
}

// The on-screen display keys in matching order: an integer key fails on a
// value that is not a number or is its own default.
struct OsdKey {
  const char* text;
  int32_t ConversionRecord::*integer;  // null: the colour temperature
  int32_t absent;
};
constexpr std::array<OsdKey, 6> kOsdKeys = {{
    {"BRT=", &ConversionRecord::brightness, -1},
    {"CNT=", &ConversionRecord::contrast, -1},
    {"COLTEMP=", nullptr, 0},
    {"R=", &ConversionRecord::redLevel, -9999},
    {"G=", &ConversionRecord::greenLevel, -9999},
    {"B=", &ConversionRecord::blueLevel, -9999},
}};

std::string OsdSection(const Section& s, ConversionRecord& r) {
  if (s.lines.size() < 6) return Count(s, "at least 6 wanted");
  for (size_t i = 0; i < s.lines.size(); ++i) {
    const std::string& line = s.lines[i];
    for (const OsdKey& key : kOsdKeys) {
      if (!HasText(line, key.text)) continue;
      const std::string value = util::Trim(WithoutText(line, key.text));
      if (!key.integer) {
        if (value.empty()) return At(s, i, "has no colour temperature");
        r.colourTemperature = value;
      } else {
        const auto v = DecimalValue(value);
        if (!v || *v == key.absent) return At(s, i, util::Format("is no number other than %d", key.absent));
        r.*key.integer = *v;
      }
      break;
    }
  }
  return {};
}

std::string ColourSection(const Section& s, std::vector<std::string>& colours) {
  if (s.lines.size() < static_cast<size_t>(kPaletteTokens)) return Count(s, "at least 63 colour lines wanted");
  for (size_t k = 0; k < static_cast<size_t>(kPaletteTokens); ++k) {
    if (!ValidColourLine(s.lines[k]))
      return At(s, k, util::Format("(colour %s) is not R;G;B of three values 0..255",
                                   PaletteTokens()[k].token));
    colours.push_back(s.lines[k]);
  }
  return {};
}

std::string BacklightSection(const Section& s, ConversionRecord& r) {
  if (s.lines.size() < 3) return Count(s, "at least 3 wanted");
  constexpr std::array<const char*, 3> kPrefixes = {"DAY;", "DUSK;", "NIGHT;"};
  int32_t ConversionRecord::*const fields[3] = {&ConversionRecord::backDay, &ConversionRecord::backDusk,
                                                 &ConversionRecord::backNight};
  for (size_t i = 0; i < 3; ++i) {
    const std::string value = util::Trim(WithoutText(s.lines[i], kPrefixes[i]));
    const auto v = DecimalValue(value);
    if (value.empty() || !v || *v < 0 || *v > 255)
      return At(s, i, std::string("is not ") + kPrefixes[i] + " and a level 0..255");
    r.*fields[i] = *v;
  }
  return {};
}

// The sections by the text their header holds, tried in this order.
struct SectionRule {
  const char* header;
  std::function<std::string(const Section&, ConversionRecord&)> evaluate;
};
const std::array<SectionRule, 7>& SectionRules() {
  static const std::array<SectionRule, 7> rules = {{
      {"[Graphical Interface]", [](const Section& l, ConversionRecord& r) { return SingleLine(l, r.graphicsInterface); }},
      {"[Presentation Lib", [](const Section& l, ConversionRecord& r) { return SingleLine(l, r.presentationLibrary); }},
      {"[OSD]", OsdSection},
      {"[DAY]", [](const Section& l, ConversionRecord& r) { return ColourSection(l, r.colours[0]); }},
      {"[DUSK]", [](const Section& l, ConversionRecord& r) { return ColourSection(l, r.colours[1]); }},
      {"[NIGHT]", [](const Section& l, ConversionRecord& r) { return ColourSection(l, r.colours[2]); }},
      {"[BRT]", BacklightSection},
  }};
  return rules;
}

std::string EvaluateSection(const Section& s, ConversionRecord& r) {
  for (const SectionRule& rule : SectionRules())
    if (HasText(s.header, rule.header)) return rule.evaluate(s, r);
  return {};  // a section the converter does not know
}

// Line 1: at least ten characters, its last ten and the rest before them
// each holding text; line 2: the type designation.
std::string HeaderLinesFault(const Lines& lines, ConversionRecord& r) {
  const std::string& first = lines[0];
  if (first.size() < 10 || util::Trim(first.substr(first.size() - 10)).empty() ||
      util::Trim(first.substr(0, first.size() - 10)).empty())
    return "line 1: \"" + first + "\" is no header (a text, then ten characters such as the date)";
  r.type = util::Trim(lines[1]);
  if (r.type.empty()) return "line 2: no type designation of the display";
  return {};
}

Lines SplitProfileLines(const std::string& text) {
  Lines lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return lines;
}

std::string FileText(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Saves the four files in order; after a failure removes the ones already
// saved and reports the failure (the file and why) in `why`.
bool SaveAll(const std::array<std::string, 4>& paths, const std::array<const Lines*, 4>& contents, std::string& why) {
  size_t saved = 0;
  bool ok = true;
  try {
    for (; saved < paths.size(); ++saved)
      if (auto r = util::WriteFileAtomic(paths[saved], FileText(*contents[saved])); !r) {
        why = paths[saved] + " cannot be written: " + r.message;
        ok = false;
        break;
      }
  } catch (const std::exception& e) {
    why = std::string("saving failed: ") + e.what();
    ok = false;
  }
  if (ok) return true;
  std::error_code ec;
  for (size_t i = 0; i < saved; ++i) fs::remove(paths[i], ec);
  return false;
}

std::string CardList(const std::vector<std::string>& cards) {
  std::string list;
  for (const std::string& c : cards) list += (list.empty() ? "" : ", ") + c;
  return list;
}

int32_t Convert(const std::string& profilePath, bool acceptAnyCard, const std::array<std::string, 4>& outputs,
                std::string& why) {
  // 3. The working lists.
  Lines monitor, palettes[3];
  std::vector<std::string> cards;
  ConversionRecord record;
  try {
    monitor.reserve(20);
    for (Lines& p : palettes) p.reserve(5 + kPaletteTokens);
  } catch (const std::bad_alloc&) {
    return kMemoryError;
  }
  // 4.
  std::string text;
  if (auto r = util::ReadFileString(profilePath, text); !r) {
    why = profilePath + " cannot be read: " + r.message;
    return kConversionException;
  }
  const Lines lines = SplitProfileLines(text);
  // 5.-7.
  if (const int32_t parsed = ParseDisplayProfile(lines, record, &why); parsed != kConverted) return parsed;
  // 8.
  if (!HasText(record.presentationLibrary, "Pslb03_4.dai") && !HasText(record.presentationLibrary, "Pslb04_0.dai")) {
    why = record.presentationLibrary.empty()
              ? std::string("no [Presentation Library] section")
              : "presentation library \"" + record.presentationLibrary + "\", not Pslb03_4.dai or Pslb04_0.dai";
    return kWrongPresentationLibrary;
  }
  // 9.
  if (!QueryGraphicsCards(&cards)) {
    why = "the computer reports no graphics card (" + win::DisplayAdapterSource() + ")";
    return kNoCardCalibration;
  }
  bool matching = false;
  for (const std::string& card : cards) matching = matching || HasText(card, record.graphicsInterface);
  if (!matching && !acceptAnyCard) {
    why = "the profile is for \"" + record.graphicsInterface + "\", the computer has " + CardList(cards);
    return kNoCardCalibration;
  }
  // 10., 11.
  monitor = MonitorFileLines(record);
  for (int mode = 0; mode < 3; ++mode)
    if (!WriteAutoPalettes(mode, &record.colours[mode], &palettes[mode])) {
      why = "the palettes cannot be built";
      return kConversionException;
    }
  // 12.
  return SaveAll(outputs, {&monitor, &palettes[0], &palettes[1], &palettes[2]}, why) ? kConverted
                                                                                      : kConversionException;
}

}  // namespace

int32_t ParseDisplayProfile(const std::vector<std::string>& lines, ConversionRecord& record, std::string* detail) {
  auto fail = [&](int32_t result, std::string why) {
    if (detail) *detail = std::move(why);
    return result;
  };
  if (lines.size() < 2) return fail(kEmptyProfile, util::Format("%zu line(s), at least 2 wanted", lines.size()));
  if (std::string why = HeaderLinesFault(lines, record); !why.empty()) return fail(kFormatError, why);
  Section section;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string line = util::Trim(lines[i]);
    const bool last = i + 1 == lines.size();
    if (!line.empty() && line[0] == '[') {
      // Lines of an unfinished section before it are dropped.
      section = Section{line, i + 1, {}, {}};
      continue;
    }
    if (section.header.empty()) continue;  // between sections
    if (!line.empty()) {
      section.lines.push_back(line);
      section.numbers.push_back(i + 1);
    }
    if (section.lines.empty() || !(line.empty() || last)) continue;
    if (std::string why = EvaluateSection(section, record); !why.empty()) return fail(kFormatError, why);
    section = Section{};
  }
  static constexpr const char* kModes[3] = {"[DAY]", "[DUSK]", "[NIGHT]"};
  for (int m = 0; m < 3; ++m)
    if (record.colours[m].size() < static_cast<size_t>(kPaletteTokens))
      return fail(kFormatError, std::string("no ") + kModes[m] + " section of 63 colour lines");
  return kConverted;
}

int32_t ColourTemperatureIndex(const std::string& text) {
  constexpr std::array<const char*, 4> kTemperatures = {"9500", "8000", "6500", "5000"};
  for (size_t i = 0; i < kTemperatures.size(); ++i)
    if (HasText(text, kTemperatures[i])) return static_cast<int32_t>(i);
  return 4;
}

std::vector<std::string> MonitorFileLines(const ConversionRecord& r) {
  std::vector<std::string> lines = {
      "[Monitor]",
      "Screentype=0",
      "Type=" + r.type,
      util::Format("BackDay=%d", r.backDay),
      util::Format("BackDusk=%d", r.backDusk),
      util::Format("BackNight=%d", r.backNight),
      util::Format("Brightness=%d", r.brightness),
      util::Format("Contrast=%d", r.contrast),
      util::Format("Coltemp=%d", ColourTemperatureIndex(r.colourTemperature)),
      util::Format("RedLevel=%d", r.redLevel),
      util::Format("GreenLevel=%d", r.greenLevel),
      util::Format("BlueLevel=%d", r.blueLevel),
  };
  for (std::string& line : DisplayModelLines(r.type)) lines.push_back(std::move(line));
  return lines;
}

bool QueryGraphicsCards(std::vector<std::string>* cards) {
  if (!cards) return false;
  for (win::DisplayAdapter& a : win::DisplayAdapters()) {
    std::string name = std::move(a.name);
    if (HasText(name, "Matrox MP-PCIe-2364")) name = "Matrox Parhelia LX";
    if (!name.empty()) cards->push_back(std::move(name));
  }
  return !cards->empty();
}

int32_t ConvertDisplayProfile(const std::string& profilePath, bool acceptAnyCard, std::string* detail) {
  std::string why;
  int32_t result = kConversionException;
  try {
    // 1. The old outputs go first, whatever follows.
    const fs::path folder = fs::path(profilePath).parent_path();
    std::array<std::string, 4> outputs;
    std::error_code ec;
    for (size_t i = 0; i < outputs.size(); ++i) {
      outputs[i] = (folder / kOutputNames[i]).string();
      fs::remove(outputs[i], ec);
    }
    // 2.
    if (!fs::is_regular_file(profilePath, ec)) {
      why = "no profile " + profilePath;
      result = kNoProfile;
    } else {
      result = Convert(profilePath, acceptAnyCard, outputs, why);
    }
  } catch (const std::exception& e) {
    why = e.what();
    result = kConversionException;
  } catch (...) {
    result = kConversionException;
  }
  if (detail) *detail = std::move(why);
  return result;
}

const char* ConversionMessage(int32_t result) {
  switch (result) {
    case kNoCardCalibration: return "Monitor does not contain calibration for the graphics card used in this computer.";
    case kWrongPresentationLibrary: return "Monitor does not contain calibration for the correct presentation library.";
    case kEmptyProfile: return "Monitor contains an empty calibration profile!";
    case kFormatError: return "Format error reading monitor calibration.";
    case kMemoryError: return "Memory allocation error.";
    case kConversionException: return "Exception occurred while parsing monitor calibration.";
    default: return "";
  }
}

}  // namespace kovren::profileconv
