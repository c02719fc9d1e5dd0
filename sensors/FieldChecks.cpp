#include "sensors/FieldChecks.h"

#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "sensors/FieldParsers_p.h"
#include "sensors/FieldValidators.h"
#include "sensors/SentenceFieldRules.h"
#include "sensors/Sentences.h"

namespace kovren::iec450 {

namespace {

using parsers::DecimalValue;
using parsers::HexValue;
using parsers::IsAngle;
using parsers::IsLooseTimeField;
using parsers::IsOneOf;
using parsers::Len;

// One field (the tokenizer has cut it with a NUL).
using F = std::string_view;

bool Int(F f) { return !FieldNotInteger(f.data(), 0, Len(f), true); }
bool Uint(F f) { return !FieldNotInteger(f.data(), 0, Len(f), false); }
bool IntIn(F f, int32_t lo, int32_t hi) { return !FieldIntegerOutOfRange(f.data(), 0, Len(f), lo, hi); }
bool Dec(F f) { return !FieldNotDecimal(f.data(), 0, Len(f), true); }
bool DecPlus(F f) { return !FieldNotDecimal(f.data(), 0, Len(f), false); }
bool Hex(F f) { return !FieldNotHex(f.data(), 0, Len(f)); }
bool UpperAlnum(F f) { return !FieldNotUpperAlnum(f.data(), 0, Len(f)); }
bool Alnum(F f) { return !FieldNotAlnum(f.data(), 0, Len(f)); }
bool SixBit(F f) { return !FieldNotSixBit(f.data(), Len(f)); }
bool Digit(F f) { return f.size() == 1 && f[0] >= '0' && f[0] <= '9'; }

// The base-10 value of a field that passed an int rule (saturating).
int64_t IntValue(F f) {
  bool negative = !f.empty() && f[0] == '-';
  int64_t v = 0;
  for (size_t i = negative ? 1 : 0; i < f.size(); ++i) {
    if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
    v = v * 10 + (f[i] - '0');
  }
  return negative ? -v : v;
}

// hhmmss[.ss]
bool Time(F f) { return IsLooseTimeField(f); }
// ddmm.mmm or dddmm.mmm: `digits` digits of degrees up to `maxDegrees`.
bool DegreesMinutes(F f, int digits, int32_t maxDegrees) {
  return Len(f) >= digits + 2 && !FieldIntegerOutOfRange(f.data(), 0, digits, 0, maxDegrees) &&
         !FieldIntegerOutOfRange(f.data(), digits, digits + 2, 0, 59) &&
         !FieldDecimalOutOfRange(f.data(), digits, Len(f), 0, 60);
}
bool Lat(F f) { return DegreesMinutes(f, 2, 89); }
bool Lon(F f) { return DegreesMinutes(f, 3, 179); }
// A unit letter (or one of a set) that may be missing only with its value.
bool Unit(F f, const char* set, bool valuePresent) { return f.empty() ? !valuePresent : IsOneOf(f, set); }
bool Mfr(F f) { return f.empty() || (Len(f) == 3 && Alnum(f)); }
bool AlertId(F f, bool mfrPresent) {
  if (f.empty() || Len(f) > 7 || !IntIn(f, 1, 9999999)) return false;
  return IntValue(f) >= 10000 ? mfrPresent : !mfrPresent;
}
bool Instance(F f) { return f.empty() || (Len(f) <= 6 && IntIn(f, 1, 999999)); }
bool Revision(F f) { return Len(f) > 0 && Len(f) <= 2 && IntIn(f, 1, 99); }
// Two hex digits 1..255.
bool HexCount(F f) { return Len(f) == 2 && Hex(f) && HexValue(f) >= 1; }
// A field that may be empty when the message has one sentence only.
bool EmptyIfSingle(F f, const sentence_info& info) { return f.empty() && info.totalSentences <= 1; }

// The numbering fields of multi-sentence formatters. Each writes its value
// into `info` once it is valid; a sentence number may not exceed the total
// read before it.
// Total and number as one digit 1..9 (ABM, BBM, MEB, VDM, VDO).
bool DigitTotal(F f, sentence_info& info) {
  if (!IsOneOf(f, "123456789")) return false;
  info.totalSentences = f[0] - '0';
  return true;
}
bool DigitNumber(F f, sentence_info& info) {
  if (!IsOneOf(f, "123456789") || f[0] - '0' > info.totalSentences) return false;
  info.sentenceNumber = f[0] - '0';
  return true;
}
// Total and number as exactly `width` decimal digits 1..max (ALC, NRX, TXT).
bool DecimalTotal(F f, int width, int32_t max, sentence_info& info) {
  if (Len(f) != width || !IntIn(f, 1, max)) return false;
  info.totalSentences = static_cast<int32_t>(IntValue(f));
  return true;
}
bool DecimalNumber(F f, int width, int32_t max, sentence_info& info) {
  if (Len(f) != width || !IntIn(f, 1, max) || IntValue(f) > info.totalSentences) return false;
  info.sentenceNumber = static_cast<int32_t>(IntValue(f));
  return true;
}
// A sequential identifier of exactly two decimal digits lo..99 (ALC, NRX,
// TXT).
bool TwoDigitSequence(F f, int32_t lo, sentence_info& info) {
  if (Len(f) != 2 || !IntIn(f, lo, 99)) return false;
  info.sequentialId = static_cast<int32_t>(IntValue(f));
  return true;
}
// Total and number as two hex digits 1..255 (TTD, TUT).
bool HexTotal(F f, sentence_info& info) {
  if (!HexCount(f)) return false;
  info.totalSentences = HexValue(f);
  return true;
}
bool HexNumber(F f, sentence_info& info) {
  if (!HexCount(f) || HexValue(f) > info.totalSentences) return false;
  info.sentenceNumber = HexValue(f);
  return true;
}
// "E when the total is 1, otherwise a digit", written.
bool DigitSequence(F f, sentence_info& info) {
  if (EmptyIfSingle(f, info)) return true;
  if (!Digit(f)) return false;
  info.sequentialId = f[0] - '0';
  return true;
}

// The common frame: reads every remaining field, applies `rule` to each
// (n counted from 1) and stops at the first field it refuses. Returns the
// number of fields read, or -1 when a field was refused.
template <class Rule>
int ReadFields(CStrTok& tok, Rule&& rule) {
  int n = 0;
  while (char* p = tok.NextToken(",")) {
    ++n;
    if (!rule(n, F(p))) return -1;
  }
  return n;
}

template <class Rule>
bool Check(CStrTok& tok, int minimum, Rule&& rule) {
  const int n = ReadFields(tok, rule);
  return n >= 0 && n >= minimum;
}

// --- one check per layout ---

bool CheckABK(CStrTok& tok, sentence_info&) {
  bool mmsi = false, channel = false;
  int64_t id = 0;
  return Check(tok, 5, [&](int n, F f) {
    switch (n) {
      case 1: mmsi = !f.empty(); return f.empty() || (Len(f) == 9 && Int(f));
      case 2: channel = !f.empty(); return f.empty() || IsOneOf(f, "AB");
      case 3:
        if (f.empty() || !Int(f)) return false;
        id = IntValue(f);
        if (id != 8 && id != 14 && !mmsi) return false;
        if ((id == 7 || id == 13) && !channel) return false;
        return true;
      case 4:
        if (id == 8 || id == 14) return Digit(f);
        if (id == 6 || id == 7 || id == 12 || id == 13) return IsOneOf(f, "0123");
        if (id == 15) return f.empty();
        return f.empty() || Digit(f);
      case 5: return IsOneOf(f, "012345");
      default: return true;
    }
  });
}

// ABM, BBM and MEB: numbering, then the fill bits in the last field.
bool CheckAbmBbmMeb(CStrTok& tok, sentence_info& info) {
  const int32_t fmt = info.formatterNumber;
  const int minimum = fmt == 3 ? 8 : fmt == 12 ? 7 : 13;
  F last;
  const int n = ReadFields(tok, [&](int n, F f) {
    last = f;
    switch (n) {
      case 1: return DigitTotal(f, info);
      case 2: return DigitNumber(f, info);
      case 3:
        if (EmptyIfSingle(f, info)) return true;
        if (fmt == 12 ? !Digit(f) : !IsOneOf(f, "0123")) return false;
        info.sequentialId = f[0] - '0';
        return true;
      default: return true;
    }
  });
  return n >= minimum && IsOneOf(last, "012345");
}

bool CheckACK(CStrTok& tok, sentence_info&) {
  return Check(tok, 1, [](int n, F f) { return n != 1 || f.empty() || (Len(f) == 3 && Int(f)); });
}

bool CheckAcnArc(CStrTok& tok, bool acn) {
  bool mfr = false;
  return Check(tok, acn ? 6 : 5, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: mfr = !f.empty(); return Mfr(f);
      case 3: return AlertId(f, mfr);
      case 4: return Instance(f);
      case 5: return IsOneOf(f, "AQOS");
      case 6: return !acn || f == "C";
      default: return true;
    }
  });
}

bool CheckACN(CStrTok& tok, sentence_info&) { return CheckAcnArc(tok, true); }
bool CheckARC(CStrTok& tok, sentence_info&) { return CheckAcnArc(tok, false); }

bool CheckALC(CStrTok& tok, sentence_info& info) {
  int64_t announced = 0, counted = 0;
  bool mfr = false;
  const int n = ReadFields(tok, [&](int n, F f) {
    switch (n) {
      case 1: return DecimalTotal(f, 2, 99, info);
      case 2: return DecimalNumber(f, 2, 99, info);
      case 3: return TwoDigitSequence(f, 0, info);
      case 4:
        if (f.empty() || !Uint(f)) return false;
        announced = IntValue(f);
        return true;
      default:
        switch ((n - 5) % 4) {
          case 0: mfr = !f.empty(); return Mfr(f);
          case 1: return AlertId(f, mfr);
          case 2: return Instance(f);
          default:
            if (!Revision(f)) return false;
            ++counted;
            return true;
        }
    }
  });
  return n >= 4 && n % 4 == 0 && counted == announced && (announced == 0 || n >= 8);
}

bool CheckALF(CStrTok& tok, sentence_info& info) {
  bool mfr = false;
  return Check(tok, 13, [&](int n, F f) {
    const bool first = info.sentenceNumber == 1;
    switch (n) {
      case 1:
        if (!IsOneOf(f, "12")) return false;
        info.totalSentences = f[0] - '0';
        return true;
      case 2:
        if (!IsOneOf(f, "12") || f[0] - '0' > info.totalSentences) return false;
        info.sentenceNumber = f[0] - '0';
        return true;
      case 3:
        if (!Digit(f)) return false;
        info.sequentialId = f[0] - '0';
        return true;
      case 4: return first ? f.empty() || Time(f) : f.empty();
      case 5: return first ? IsOneOf(f, "ABC") : f.empty();
      case 6: return first ? IsOneOf(f, "EAWC") : f.empty();
      case 7: return first ? IsOneOf(f, "VSAOUN") : f.empty();
      case 8: mfr = !f.empty(); return Mfr(f);
      case 9: return AlertId(f, mfr);
      case 10: return Instance(f);
      case 11: return Revision(f);
      case 12: return Digit(f);
      case 13: return first ? Len(f) >= 1 && Len(f) <= 16 : Len(f) >= 1;
      default: return true;
    }
  });
}

bool CheckALR(CStrTok& tok, sentence_info&) {
  return Check(tok, 5, [](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: return f.empty() || (Len(f) == 3 && Int(f));
      case 3:
      case 4: return IsOneOf(f, "AV");
      default: return true;
    }
  });
}

bool CheckDTM(CStrTok& tok, sentence_info&) {
  bool user = false, offset = false;
  return Check(tok, 8, [&](int n, F f) {
    switch (n) {
      case 1:
        user = Len(f) == 3 && f == "999";
        return f.empty() || (Len(f) == 3 && UpperAlnum(f));
      case 2: return f.empty() || (Len(f) == 1 && UpperAlnum(f));
      case 3:
      case 5: offset = !f.empty(); return f.empty() ? !user : DecPlus(f);
      case 4: return f.empty() ? !offset && !user : IsOneOf(f, "NS");
      case 6: return f.empty() ? !offset && !user : IsOneOf(f, "EW");
      case 7: return f.empty() ? !user : Dec(f);
      case 8: return f.empty() || Len(f) == 3;
      default: return true;
    }
  });
}

bool CheckGEN(CStrTok& tok, sentence_info&) {
  return Check(tok, 3, [](int n, F f) {
    if (n == 1) return Len(f) == 4 && Hex(f);
    if (n == 2) return f.empty() || Time(f);
    return f.empty() || (Len(f) == 4 && Hex(f));
  });
}

bool CheckGGA(CStrTok& tok, sentence_info&) {
  bool lat = false, lon = false, alt = false, sep = false;
  int quality = -1;
  return Check(tok, 14, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: lat = !f.empty(); return f.empty() || Lat(f);
      case 3: return Unit(f, "NS", lat);
      case 4: lon = !f.empty(); return f.empty() || Lon(f);
      case 5: return Unit(f, "EW", lon);
      case 6:
        if (!IsOneOf(f, "012345678")) return false;
        quality = f[0] - '0';
        return quality == 0 || (lat && lon);
      case 7: return f.empty() || (Len(f) <= 2 && IntIn(f, 0, 12));
      case 8: return f.empty() || DecPlus(f);
      case 9: alt = !f.empty(); return f.empty() || Dec(f);
      case 10: return Unit(f, "M", alt);
      case 11: sep = !f.empty(); return f.empty() || Dec(f);
      case 12: return Unit(f, "M", sep);
      case 13: return f.empty() || (DecPlus(f) && quality == 2);
      case 14: return f.empty() || (Len(f) <= 4 && IntIn(f, 0, 1023));
      default: return true;
    }
  });
}

bool CheckGLL(CStrTok& tok, sentence_info&) {
  bool lat = false, lon = false;
  return Check(tok, 7, [&](int n, F f) {
    switch (n) {
      case 1: lat = !f.empty(); return f.empty() || Lat(f);
      case 2: return Unit(f, "NS", lat);
      case 3: lon = !f.empty(); return f.empty() || Lon(f);
      case 4: return Unit(f, "EW", lon);
      case 5: return f.empty() || Time(f);
      case 6: return IsOneOf(f, "AV");
      case 7: return IsOneOf(f, "ADEMSN") && (f[0] == 'N' || (lat && lon));
      default: return true;
    }
  });
}

bool CheckGNS(CStrTok& tok, sentence_info& info) {
  bool present[14] = {};
  F mode;
  return Check(tok, 13, [&](int n, F f) {
    if (n <= 13) present[n] = !f.empty();
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: return f.empty() || Lat(f);
      case 3: return Unit(f, "NS", present[2]);
      case 4: return f.empty() || Lon(f);
      case 5: return Unit(f, "EW", present[4]);
      case 6:
        mode = f;
        for (int i = 0; i < Len(f); ++i)
          if (!std::strchr("ADEFMNPRS", f[i])) return false;
        return true;
      case 7: return f.empty() || (Len(f) <= 2 && IntIn(f, 0, 99));
      case 8: return f.empty() || DecPlus(f);
      case 9:
      case 10: return f.empty() || Dec(f);
      case 11:
      case 12: return f.empty() || DecPlus(f);
      case 13: {
        if (!f.empty() && !IsOneOf(f, "SCUV")) return false;
        bool fix = info.talkerNumber == 25;
        for (int i : {2, 3, 4, 5, 6, 8, 9, 10}) fix = fix || present[i];
        if (!fix) return present[1] && (present[7] || present[11] || present[12]);
        if (!present[6] || !present[13]) return false;
        int others = 0, d = 0;
        for (int i = 0; i < Len(mode); ++i) {
          if (mode[i] != 'N') ++others;
          if (mode[i] == 'D') ++d;
        }
        if (others > 0 && !(present[2] && present[4])) return false;
        if (d != 1 && (present[11] || present[12])) return false;
        return true;
      }
      default: return true;
    }
  });
}

bool CheckRMC(CStrTok& tok, sentence_info&) {
  bool lat = false, lon = false, variation = false;
  return Check(tok, 13, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: return IsOneOf(f, "AV");
      case 3: lat = !f.empty(); return f.empty() || Lat(f);
      case 4: return Unit(f, "NS", lat);
      case 5: lon = !f.empty(); return f.empty() || Lon(f);
      case 6: return Unit(f, "EW", lon);
      case 7: return f.empty() || DecPlus(f);
      case 8: return IsAngle(f);
      case 9:
        return f.empty() || (Len(f) == 6 && !FieldIntegerOutOfRange(f.data(), 0, 2, 1, 31) &&
                             !FieldIntegerOutOfRange(f.data(), 2, 4, 1, 12) && !FieldNotInteger(f.data(), 4, 6, true));
      case 10: variation = !f.empty(); return f.empty() || DecPlus(f);
      case 11: return Unit(f, "EW", variation);
      case 12: return IsOneOf(f, "ADEFMNPRS") && (f[0] == 'N' || (lat && lon));
      case 13: return IsOneOf(f, "SCUV");
      default: return true;
    }
  });
}

bool CheckROT(CStrTok& tok, sentence_info&) {
  bool rate = false;
  return Check(tok, 2, [&](int n, F f) {
    if (n == 1) {
      rate = !f.empty();
      return f.empty() || Dec(f);
    }
    return n != 2 || (IsOneOf(f, "AV") && (f[0] != 'A' || rate));
  });
}

bool CheckRSA(CStrTok& tok, sentence_info&) {
  bool angle = false;
  return Check(tok, 4, [&](int n, F f) {
    switch (n) {
      case 1:
      case 3: angle = !f.empty(); return f.empty() || Dec(f);
      case 2:
      case 4: return IsOneOf(f, "AV") && (f[0] != 'A' || angle);
      default: return true;
    }
  });
}

bool CheckRSD(CStrTok& tok, sentence_info&) {
  bool present[12] = {};
  return Check(tok, 13, [&](int n, F f) {
    if (n <= 11) present[n] = !f.empty();
    switch (n) {
      case 1: case 3: case 5: case 7: case 9: case 11: return f.empty() || DecPlus(f);
      case 2: case 6: case 10: return IsAngle(f) && present[n] == present[n - 1];
      case 4: case 8: return IsAngle(f);
      case 12:
        if (!f.empty()) return IsOneOf(f, "KNS");
        return !present[1] && !present[3] && !present[5] && !present[7] && !present[9] && !present[11];
      case 13: return f.empty() || IsOneOf(f, "CHN");
      default: return true;
    }
  });
}

bool CheckRTE(CStrTok& tok, sentence_info& info) {
  return Check(tok, 5, [&](int n, F f) {
    switch (n) {
      case 1:
        if (f.empty() || !IntIn(f, 1, INT32_MAX)) return false;
        info.totalSentences = static_cast<int32_t>(IntValue(f));
        return true;
      case 2:
        if (f.empty() || !IntIn(f, 1, INT32_MAX) || IntValue(f) > info.totalSentences) return false;
        info.sentenceNumber = static_cast<int32_t>(IntValue(f));
        return true;
      case 3: return f.empty() ? info.sentenceNumber != 1 : IsOneOf(f, "cw");
      case 4: return true;
      default: return !f.empty();
    }
  });
}

bool CheckTHS(CStrTok& tok, sentence_info&) {
  bool heading = false;
  return Check(tok, 2, [&](int n, F f) {
    if (n == 1) {
      heading = !f.empty();
      return IsAngle(f);
    }
    if (n != 2) return true;
    if (f.empty()) return !heading;
    return IsOneOf(f, "AEMSV") && (f[0] == 'V' || heading);
  });
}

bool CheckTrcTrd(CStrTok& tok, bool trc) {
  bool rpm = false, pitch = false;
  double rpmValue = 0, pitchValue = 0;
  return Check(tok, trc ? 8 : 6, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Digit(f);
      case 2:
        rpm = !f.empty();
        if (rpm && !Dec(f)) return false;
        if (rpm) rpmValue = DecimalValue(f);
        return true;
      case 3:
        if (!IsOneOf(f, "PRV")) return false;
        return !(f[0] == 'P' && rpm) || (rpmValue >= -100 && rpmValue <= 100);
      case 4:
        pitch = !f.empty();
        if (pitch && !Dec(f)) return false;
        if (pitch) pitchValue = DecimalValue(f);
        return true;
      case 5:
        if (!IsOneOf(f, "PDV")) return false;
        if (!pitch) return true;
        if (f[0] == 'P') return pitchValue >= -100 && pitchValue <= 100;
        if (f[0] == 'D') return pitchValue > -360 && pitchValue < 360;
        return true;
      case 6: return IsAngle(f);
      case 7: return !trc || IsOneOf(f, "BPSCEW");
      case 8: return !trc || IsOneOf(f, "RC");
      default: return true;
    }
  });
}

bool CheckTRC(CStrTok& tok, sentence_info&) { return CheckTrcTrd(tok, true); }
bool CheckTRD(CStrTok& tok, sentence_info&) { return CheckTrcTrd(tok, false); }

// The sentences whose fields follow a rule table shared with their field
// parser (SentenceFieldRules.h), read loosely; the numbering fields write
// `info` as each passes.
bool CheckByRules(const fieldrules::SentenceRules& rules, CStrTok& tok, sentence_info& info) {
  std::array<std::string_view, 128> fields{};
  int n = 0;
  while (char* p = tok.NextToken(",")) {
    if (n + 1 >= static_cast<int>(fields.size())) return false;
    fields[static_cast<size_t>(++n)] = p;
  }
  const std::span<const std::string_view> read(fields.data(), static_cast<size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    if (!fieldrules::Refusal(rules, i, read, false).empty()) return false;
    const fieldrules::FieldRule* rule = fieldrules::RuleOfField(rules, i);
    if (!rule) continue;
    const std::string_view f = read[static_cast<size_t>(i)];
    if (rule->numbering == fieldrules::Numbering::None || f.empty()) continue;
    const int32_t value = rule->kind == fieldrules::Kind::HexCount ? HexValue(f) : parsers::IntegerValue(f);
    switch (rule->numbering) {
      case fieldrules::Numbering::Total: info.totalSentences = value; break;
      case fieldrules::Numbering::Number: info.sentenceNumber = value; break;
      case fieldrules::Numbering::Sequence: info.sequentialId = value; break;
      case fieldrules::Numbering::None: break;
    }
  }
  return n >= rules.minFields && (rules.group == 0 || n % rules.group == 0);
}

bool CheckTUT(CStrTok& tok, sentence_info& info) {
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || (Len(f) == 2 && UpperAlnum(f));
      case 2: return HexTotal(f, info);
      case 3: return HexNumber(f, info);
      case 4: return DigitSequence(f, info);
      case 5:
        if (f.empty()) return info.sentenceNumber != 1;
        if (f[0] == 'U' || f[0] == 'A') return Len(f) == 1;
        if (f[0] == 'P') return Len(f) == 4 && UpperAlnum(f);
        return Len(f) <= 2 && IntIn(f, 1, 16);
      case 6: return f.empty() || Hex(f);
      default: return true;
    }
  });
}

bool CheckTXT(CStrTok& tok, sentence_info& info) {
  return Check(tok, 4, [&](int n, F f) {
    switch (n) {
      case 1: return DecimalTotal(f, 2, 99, info);
      case 2: return DecimalNumber(f, 2, 99, info);
      case 3: return EmptyIfSingle(f, info) || TwoDigitSequence(f, 1, info);
      default: return true;
    }
  });
}

bool CheckVdmVdo(CStrTok& tok, sentence_info& info) {
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1: return DigitTotal(f, info);
      case 2: return DigitNumber(f, info);
      case 3: return DigitSequence(f, info);
      case 4: return f.empty() || IsOneOf(f, "AB");
      case 5: return !f.empty() && SixBit(f);
      case 6: return IsOneOf(f, "012345");
      default: return true;
    }
  });
}

bool CheckVER(CStrTok& tok, sentence_info& info) {
  return Check(tok, 10, [&](int n, F f) {
    switch (n) {
      case 1: return DigitTotal(f, info);
      case 2:
        // The sentence number is not compared with the total here.
        if (!IsOneOf(f, "123456789")) return false;
        info.sentenceNumber = f[0] - '0';
        return true;
      case 3: return f.empty() || (Len(f) == 2 && UpperAlnum(f));
      case 4: return f.empty() || (Len(f) <= 5 && Alnum(f));
      case 5: return Len(f) <= 15;
      case 6: case 7: case 8: case 9: return Len(f) <= 32;
      case 10: return DigitSequence(f, info);
      default: return true;
    }
  });
}

bool CheckWPL(CStrTok& tok, sentence_info&) {
  return Check(tok, 5, [](int n, F f) {
    switch (n) {
      case 1: return !f.empty() && Lat(f);
      case 2: return IsOneOf(f, "NS");
      case 3: return !f.empty() && Lon(f);
      case 4: return IsOneOf(f, "EW");
      case 5: return !f.empty();
      default: return true;
    }
  });
}

// The unit letter of each transducer type, in the order of the types; G
// and S have none.
constexpr std::string_view kXdrTypes = "ABCDFHILNPRTUV";
constexpr std::string_view kXdrUnits = "DKCMHPASNPlRVM";
static_assert(kXdrTypes.size() == kXdrUnits.size());
char XdrUnitOf(char type) {
  const size_t at = kXdrTypes.find(type);
  return at == std::string_view::npos ? 0 : kXdrUnits[at];
}

bool CheckXDR(CStrTok& tok, sentence_info&) {
  char type = 0;
  const int n = ReadFields(tok, [&](int n, F f) {
    switch ((n - 1) % 4) {
      case 0:
        if (f.empty()) {
          type = 0;
          return true;
        }
        if (!IsOneOf(f, "ABCDFGHILNPRSTUV")) return false;
        type = f[0];
        return true;
      case 1:
        if (f.empty()) return true;
        return type == 'S' ? IsOneOf(f, "01") : Dec(f);
      case 2: {
        if (f.empty()) return true;
        if (type == 'G' || type == 'S') return f == " ";
        if (type == 0) return IsOneOf(f, "CDKMHSNPlRVA");
        return (f.size() == 1 && f[0] == XdrUnitOf(type));
      }
      default: return true;
    }
  });
  return n >= 4 && n % 4 == 0;
}

bool CheckZDA(CStrTok& tok, sentence_info&) {
  bool day = false, month = false;
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1: return !f.empty() && Time(f);
      case 2: day = !f.empty(); return f.empty() || (Len(f) == 2 && IntIn(f, 1, 31));
      case 3: month = !f.empty(); return f.empty() || (Len(f) == 2 && IntIn(f, 1, 12));
      case 4: {
        const bool year = !f.empty();
        if (year && !(Len(f) == 4 && Uint(f))) return false;
        return day == month && month == year;
      }
      case 5:
        if (f.empty()) return true;
        if (f[0] == '-') return Len(f) == 3 && IntIn(f, -13, 0);
        return Len(f) == 2 && IntIn(f, 0, 13);
      case 6: return f.empty() || (Len(f) == 2 && IntIn(f, 0, 59));
      default: return true;
    }
  });
}

bool DefaultRule(CStrTok& tok, DefaultFieldRule rule) {
  int k = 0;
  while (tok.NextToken(",")) ++k;
  return (rule.minimum == 0 || k >= rule.minimum) && (rule.group == 0 || (k - rule.minimum) % rule.group == 0);
}


struct FieldCheck {
  bool (*check)(CStrTok&, sentence_info&) = nullptr;  // null: by the sentence's rule table
  bool mainOnly = false;  // the setup program's table checks it by the default rule
};
struct FieldCheckRow {
  Sentence sentence;
  FieldCheck check;
};

using S = Sentence;
constexpr FieldCheckRow kFieldCheckRows[] = {
    {S::Abk, {CheckABK}}, {S::Abm, {CheckAbmBbmMeb}}, {S::Bbm, {CheckAbmBbmMeb}}, {S::Meb, {CheckAbmBbmMeb}},
    {S::Ack, {CheckACK}}, {S::Alr, {CheckALR}}, {S::Dbt, {}}, {S::Dpt, {}},
    {S::Dtm, {CheckDTM}}, {S::Gen, {CheckGEN}}, {S::Gga, {CheckGGA}}, {S::Gll, {CheckGLL}},
    {S::Gns, {CheckGNS}}, {S::Hbt, {}}, {S::Hdt, {}}, {S::Mtw, {}},
    {S::Mwv, {}}, {S::Nrm, {nullptr, true}}, {S::Nrx, {}}, {S::Osd, {}},
    {S::Rmc, {CheckRMC}}, {S::Rot, {CheckROT}}, {S::Rsa, {CheckRSA}}, {S::Rsd, {CheckRSD}},
    {S::Rte, {CheckRTE}}, {S::Ths, {CheckTHS}}, {S::Tlb, {}}, {S::Trc, {CheckTRC}},
    {S::Trd, {CheckTRD}}, {S::Ttd, {}}, {S::Ttm, {}}, {S::Tut, {CheckTUT}},
    {S::Txt, {CheckTXT}}, {S::Vbw, {}}, {S::Vdm, {CheckVdmVdo}}, {S::Vdo, {CheckVdmVdo}},
    {S::Vdr, {}}, {S::Ver, {CheckVER}}, {S::Vhw, {}}, {S::Vtg, {}},
    {S::Wpl, {CheckWPL}}, {S::Xdr, {CheckXDR}}, {S::Zda, {CheckZDA}}, {S::Acn, {CheckACN}},
    {S::Arc, {CheckARC}}, {S::Alc, {CheckALC}}, {S::Alf, {CheckALF}}, {S::Nsr, {}},
    {S::Rrt, {nullptr, true}},
};

// Sentence -> check, built from the rows.
const std::array<FieldCheck, kSentenceCount> kFieldChecks = [] {
  std::array<FieldCheck, kSentenceCount> t{};
  for (const FieldCheckRow& row : kFieldCheckRows) t[static_cast<size_t>(row.sentence)] = row.check;
  return t;
}();

}  // namespace

namespace {

struct DefaultRuleRow {
  int32_t formatterNumber;
  DefaultFieldRule rule;
};

// Formatters without a check of their own: minimum field count and group.
constexpr DefaultRuleRow kDefaultRules[] = {
    {1, {5, 0}},  // AAM
    {4, {19, 0}},  // ACA
    {6, {6, 0}},  // ACS
    {7, {12, 0}},  // AIR
    {8, {8, 0}},  // AKD
    {9, {8, 0}},  // ALA
    {11, {15, 0}},  // APB
    {13, {12, 0}},  // BEC
    {14, {6, 0}},  // BOD
    {15, {13, 0}},  // BWC
    {16, {13, 0}},  // BWR
    {17, {6, 0}},  // BWW
    {18, {13, 0}},  // CBR
    {19, {11, 0}},  // CUR
    {21, {4, 0}},  // DDC
    {22, {9, 0}},  // DOR
    {24, {11, 0}},  // DSC
    {25, {4, 2}},  // DSE
    {27, {6, 0}},  // ETL
    {28, {3, 0}},  // EVE
    {29, {9, 0}},  // FIR
    {30, {5, 0}},  // FSI
    {31, {8, 0}},  // GBS
    {33, {9, 0}},  // GFA
    {37, {16, 0}},  // GRS
    {38, {18, 0}},  // GSA
    {39, {8, 0}},  // GST
    {40, {8, 4}},  // GSV
    {42, {5, 0}},  // HDG
    {44, {17, 0}},  // HMR
    {45, {3, 0}},  // HMS
    {46, {5, 0}},  // HSC
    {47, {3, 0}},  // HSS
    {48, {14, 0}},  // HTC
    {49, {17, 0}},  // HTD
    {50, {6, 0}},  // LR1
    {51, {12, 0}},  // LR2
    {52, {11, 0}},  // LR3
    {53, {5, 0}},  // LRF
    {54, {12, 0}},  // LRI
    {56, {7, 0}},  // MSK
    {57, {5, 0}},  // MSS
    {59, {8, 0}},  // MWD
    {61, {5, 0}},  // NAK
    {65, {10, 0}},  // POS
    {66, {8, 0}},  // PRC
    {67, {12, 0}},  // RMA
    {68, {14, 0}},  // RMB
    {70, {5, 0}},  // ROR
    {72, {5, 0}},  // RPM
    {76, {4, 2}},  // SFI
    {77, {8, 0}},  // SSD
    {78, {1, 0}},  // STN
    {81, {9, 0}},  // TLL
    {88, {2, 0}},  // UID
    {95, {8, 0}},  // VLW
    {96, {4, 0}},  // VPW
    {97, {9, 0}},  // VSD
    {99, {9, 0}},  // WAT
    {100, {4, 0}},  // WCV
    {101, {6, 0}},  // WNC
    {104, {6, 0}},  // XTE
    {105, {3, 0}},  // XTR
    {107, {3, 0}},  // ZDL
    {108, {3, 0}},  // ZFO
    {109, {3, 0}},  // ZTG
};

// NRM has a check of its own in the main program only.
constexpr DefaultFieldRule kSetupNrmRule{5, 0};

}  // namespace

DefaultFieldRule DefaultFieldRuleOf(int32_t formatterNumber, ProgramVariant variant) {
  if (formatterNumber == NumbersOf(Sentence::Nrm).checkNumber)
    return variant == ProgramVariant::Setup ? kSetupNrmRule : DefaultFieldRule{};
  for (const DefaultRuleRow& row : kDefaultRules)
    if (row.formatterNumber == formatterNumber) return row.rule;
  return {};
}

bool CheckSentenceFields(int32_t formatterNumber, CStrTok& tok, sentence_info& info, ProgramVariant variant) {
  const Sentence sentence = SentenceOfCheckNumber(formatterNumber);
  const FieldCheck& check = kFieldChecks[static_cast<size_t>(sentence)];
  if (variant == ProgramVariant::Main || !check.mainOnly) {
    if (check.check) return check.check(tok, info);
    if (const fieldrules::SentenceRules* rules = fieldrules::RulesOf(sentence)) return CheckByRules(*rules, tok, info);
  }
  return DefaultRule(tok, DefaultFieldRuleOf(formatterNumber, variant));
}

}  // namespace kovren::iec450
