#include "sensors/SentenceCheck.h"

#include <cstring>

#include "sensors/CStrTok.h"
#include "sensors/FieldChecks.h"
#include "sensors/FieldValidators.h"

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

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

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
  if (!IsUpperHex(buffer[n - 2]) || !IsUpperHex(buffer[n - 1])) {
    ++errors[kNmeaChecksumError];
    return false;
  }
  unsigned char sum = 0;
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(buffer[i]);
  if (sum != HexDigit(buffer[n - 2]) * 16 + HexDigit(buffer[n - 1])) {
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
  switch (f) {
    case 20: case 23: case 26: case 31: case 33: case 34: case 35: case 36: case 37:
    case 38: case 39: case 41: case 42: case 43: case 58: case 59: case 60: case 64:
    case 67: case 68: case 69: case 70: case 71: case 73: case 74: case 79: case 89:
    case 92: case 94: case 95: case 98: case 99: case 106:
      return true;
    default:
      return false;
  }
}

bool IsStateSentence(const nmea_message& message) { return IsStateSentence(message.sentence.formatterNumber); }

int32_t SentenceCategory(int32_t f) {
  switch (f) {
    case 26: case 31: case 33: case 34: case 35: case 36: case 37: case 38: case 39:
    case 40: case 69: case 98: case 106:
      return 1;
    case 42: case 43: case 71: case 79:
      return 2;
    case 89: case 92: case 94:
      return 3;
    case 2: case 3: case 4: case 6: case 7: case 12: case 18: case 50: case 51:
    case 52: case 53: case 54: case 55: case 77: case 90: case 91: case 97:
      return 4;
    case 64: case 74: case 80: case 81: case 84: case 85:
      return 5;
    case 19: case 20: case 23: case 58: case 59: case 60: case 95: case 96:
      return 6;
    case 27: case 32: case 66: case 70: case 72: case 73: case 82: case 83: case 103:
      return 7;
    case kFormatterProprietary:
      return 8;
    case 62: case 63: case 67: case 68: case 75: case 102: case 114: case 115:
      return 9;
    default:
      return 0;
  }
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
