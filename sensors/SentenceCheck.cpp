#include "sensors/SentenceCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "sensors/CStrTok.h"
#include "sensors/FieldChecks.h"
#include "sensors/FieldValidators.h"
#include "sensors/NmeaChecksum.h"

namespace kovren::iec450 {

namespace {

// The talker list: the talker number is the place (1-based).
constexpr const char* kTalkers[kTalkerCount] = {
    "AG", "AP", "AI", "BI", "BN", "CD", "CR", "CS", "CT", "CV", "CX", "DF", "DU",
    "EC", "EI", "EP", "ER", "FD", "FE", "FR", "FS", "GA", "GP", "GL", "GN", "HC",
    "HE", "HF", "HN", "HD", "HS", "II", "IN", "LC", "NL", "RA", "RC", "SD", "SG",
    "SN", "SS", "TI", "UP", "U0", "U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8",
    "U9", "VD", "VM", "VW", "VR", "WD", "WL", "YX", "ZA", "ZC", "ZQ", "ZV", "WI"};

// The formatter table: start character and three letters; the formatter
// number is the place (1-based). The alphabetical run ends at 109; ACN to
// RRT were added later and keep their numbers.
constexpr const char* kFormatters[kFormatterCount] = {
    "$AAM", "$ABK", "!ABM", "$ACA", "$ACK", "$ACS", "$AIR", "$AKD", "$ALA", "$ALR",
    "$APB", "!BBM", "$BEC", "$BOD", "$BWC", "$BWR", "$BWW", "$CBR", "$CUR", "$DBT",
    "$DDC", "$DOR", "$DPT", "$DSC", "$DSE", "$DTM", "$ETL", "$EVE", "$FIR", "$FSI",
    "$GBS", "$GEN", "$GFA", "$GGA", "$GLL", "$GNS", "$GRS", "$GSA", "$GST", "$GSV",
    "$HBT", "$HDG", "$HDT", "$HMR", "$HMS", "$HSC", "$HSS", "$HTC", "$HTD", "$LR1",
    "$LR2", "$LR3", "$LRF", "$LRI", "!MEB", "$MSK", "$MSS", "$MTW", "$MWD", "$MWV",
    "$NAK", "$NRM", "$NRX", "$OSD", "$POS", "$PRC", "$RMA", "$RMB", "$RMC", "$ROR",
    "$ROT", "$RPM", "$RSA", "$RSD", "$RTE", "$SFI", "$SSD", "$STN", "$THS", "$TLB",
    "$TLL", "$TRC", "$TRD", "!TTD", "$TTM", "$TUT", "$TXT", "$UID", "$VBW", "!VDM",
    "!VDO", "$VDR", "$VER", "$VHW", "$VLW", "$VPW", "$VSD", "$VTG", "$WAT", "$WCV",
    "$WNC", "$WPL", "$XDR", "$XTE", "$XTR", "$ZDA", "$ZDL", "$ZFO", "$ZTG", "$ACN",
    "$ALC", "$ALF", "$ARC", "$NSR", "$RRT"};

// Formatters whose newest sentence replaces a pending one (DBT, GGA, ...).
constexpr int32_t kStateFormatters[] = {20, 23, 26, 31, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 58, 59, 60,
                                        64, 67, 68, 69, 70, 71, 73, 74, 79, 89, 92, 94, 95, 98, 99, 106};

// The data category of every formatter of the table (0 none); the
// proprietary sentences have category 8.
constexpr std::array<int8_t, kFormatterCount + 1> kCategoryOf = [] {
  std::array<int8_t, kFormatterCount + 1> t{};
  const auto category = [&t](int8_t c, std::initializer_list<int32_t> formatters) {
    for (int32_t f : formatters) t[static_cast<size_t>(f)] = c;
  };
  category(1, {26, 31, 33, 34, 35, 36, 37, 38, 39, 40, 69, 98, 106});
  category(2, {42, 43, 71, 79});
  category(3, {89, 92, 94});
  category(4, {2, 3, 4, 6, 7, 12, 18, 50, 51, 52, 53, 54, 55, 77, 90, 91, 97});
  category(5, {64, 74, 80, 81, 84, 85});
  category(6, {19, 20, 23, 58, 59, 60, 95, 96});
  category(7, {27, 32, 66, 70, 72, 73, 82, 83, 103});
  category(9, {62, 63, 67, 68, 75, 102, 114, 115});
  return t;
}();
constexpr int32_t kProprietaryCategory = 8;


void CopyLetters(char* to, size_t size, const char* from, size_t n) {
  if (n >= size) n = size - 1;
  std::memcpy(to, from, n);
  to[n] = 0;
}

}  // namespace

int32_t TalkerNumberOf(std::string_view letters) {
  if (letters.size() != 2) return 0;
  for (int i = 0; i < kTalkerCount; ++i)
    if (letters == kTalkers[i]) return i + 1;
  return 0;
}

int32_t FormatterNumberOf(char startChar, std::string_view letters, ProgramVariant variant) {
  if (letters.size() != 3) return 0;
  const int count = variant == ProgramVariant::Setup ? kSetupFormatterCount : kFormatterCount;
  for (int i = 0; i < count; ++i)
    if (kFormatters[i][0] == startChar && letters == std::string_view(kFormatters[i] + 1, 3)) return i + 1;
  return 0;
}

std::string_view FormatterLettersOf(int32_t formatterNumber) {
  if (formatterNumber < 1 || formatterNumber > kFormatterCount) return {};
  return std::string_view(kFormatters[formatterNumber - 1] + 1, 3);
}

bool CheckNmeaSentence(const char* line, char* buffer, sentence_info& info, error_counters& errors,
                       ProgramVariant variant) {
  if (!line || !buffer) {
    ++errors[kNmeaSyntaxError];
    return false;
  }
  const size_t n = std::strlen(line);
  if (buffer != line) std::memmove(buffer, line, n + 1);

  if (n < 8 || n > 80 || (buffer[0] != '$' && buffer[0] != '!')) {
    ++errors[kNmeaSyntaxError];
    return false;
  }
  const size_t star = n - 3;
  if (buffer[star] != '*') {
    ++errors[kNmeaChecksumError];
    return false;
  }
  if (!NmeaChecksumMatches(std::string_view(buffer + 1, star - 1), buffer[n - 2], buffer[n - 1])) {
    ++errors[kNmeaChecksumError];
    return false;
  }

  const int L = static_cast<int>(star);
  buffer[star] = 0;
  // Characters below 32, from '~' up, '$', '!', '\' and '*' are reserved; a
  // '^' must introduce two upper-case hex digits inside the data.
  if (FieldHasReservedChars(buffer, 1, L)) {
    ++errors[kNmeaSyntaxError];
    return false;
  }

  CStrTok tok;
  tok.keepEmptyFields = true;
  const char* address = tok.FirstToken(buffer, ",");
  const size_t addressLength = address ? std::strlen(address) : 0;
  bool ok = addressLength >= 2;
  if (ok && buffer[1] == 'P') {
    // Proprietary: "$P" and the maker's address, at most 9 characters.
    ok = addressLength <= 9;
    if (ok) {
      CopyLetters(info.talker, sizeof info.talker, "P", 1);
      CopyLetters(info.formatter, sizeof info.formatter, address + 1, addressLength - 1);
      info.formatterNumber = kFormatterProprietary;
      info.talkerNumber = kTalkerProprietary;
    }
  } else if (ok) {
    const bool n2s = addressLength == 7 && address[1] == 'N' && address[2] == '2' && address[3] == 'S';
    ok = addressLength == 6 || n2s;
    if (ok) {
      const char* letters = address + (n2s ? 4 : 3);
      CopyLetters(info.talker, sizeof info.talker, address + 1, 2);
      CopyLetters(info.formatter, sizeof info.formatter, letters, 3);
      info.talkerNumber = TalkerNumberOf(info.talker);
      info.formatterNumber = letters[2] == 'Q' ? kFormatterQuery
                                               : FormatterNumberOf(buffer[0], info.formatter, variant);
    }
  }
  if (ok) ok = CheckSentenceFields(info.formatterNumber, tok, info, variant);
  tok.Stop();
  if (!ok) {
    ++errors[kNmeaSyntaxError];
    return false;
  }
  buffer[star] = '*';
  return errors[kNmeaSyntaxError] == 0 && errors[kNmeaChecksumError] == 0;
}

bool IsStateSentence(int32_t f) {
  return std::find(std::begin(kStateFormatters), std::end(kStateFormatters), f) != std::end(kStateFormatters);
}

bool IsStateSentence(const nmea_message& message) { return IsStateSentence(message.sentence.formatterNumber); }

int32_t SentenceCategory(int32_t f) {
  if (f == kFormatterProprietary) return kProprietaryCategory;
  return f >= 0 && f <= kFormatterCount ? kCategoryOf[static_cast<size_t>(f)] : 0;
}

int32_t SentenceCategory(const nmea_message& message) { return SentenceCategory(message.sentence.formatterNumber); }

const char* PortKeyText(int32_t port) {
  static constexpr const char* kTexts[16] = {"60001", "60002", "60003", "60004", "60005", "60006",
                                             "60007", "60008", "60009", "60010", "60011", "60012",
                                             "60013", "60014", "60015", "60016"};
  if (port >= 60001 && port <= 60016) return kTexts[port - 60001];
  if (port == 999) return "99999";
  return "00000";
}

}  // namespace kovren::iec450
