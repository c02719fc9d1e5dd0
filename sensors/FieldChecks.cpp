#include "sensors/FieldChecks.h"

#include <climits>
#include <cstring>
#include <limits>

#include "sensors/FieldValidators.h"

namespace kovren::iec450 {

namespace {

// One field: the characters p[0..n) (the tokenizer has cut it with a NUL).
struct F {
  const char* p;
  int n;
  bool empty() const { return n == 0; }
  bool is(char c) const { return n == 1 && p[0] == c; }
};

bool Int(F f) { return !FieldNotInteger(f.p, 0, f.n, true); }
bool Uint(F f) { return !FieldNotInteger(f.p, 0, f.n, false); }
bool IntIn(F f, int32_t lo, int32_t hi) { return !FieldIntegerOutOfRange(f.p, 0, f.n, lo, hi); }
bool Dec(F f) { return !FieldNotDecimal(f.p, 0, f.n, true); }
bool DecPlus(F f) { return !FieldNotDecimal(f.p, 0, f.n, false); }
bool Hex(F f) { return !FieldNotHex(f.p, 0, f.n); }
bool UpperAlnum(F f) { return !FieldNotUpperAlnum(f.p, 0, f.n); }
bool Alnum(F f) { return !FieldNotAlnum(f.p, 0, f.n); }
bool SixBit(F f) { return !FieldNotSixBit(f.p, f.n); }
bool OneOf(F f, const char* set) { return f.n == 1 && f.p[0] != 0 && std::strchr(set, f.p[0]) != nullptr; }
bool Digit(F f) { return f.n == 1 && f.p[0] >= '0' && f.p[0] <= '9'; }

// The base-10 value of a field that passed an int rule (saturating).
int64_t IntValue(F f) {
  bool negative = f.n > 0 && f.p[0] == '-';
  int64_t v = 0;
  for (int i = negative ? 1 : 0; i < f.n; ++i) {
    if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
    v = v * 10 + (f.p[i] - '0');
  }
  return negative ? -v : v;
}

// The value of a field that passed a dec rule (digits, one '.', a leading
// '-'), read without the process locale.
double DecValue(F f) {
  bool negative = f.n > 0 && f.p[0] == '-';
  double whole = 0, scale = 1;
  bool fraction = false;
  for (int i = negative ? 1 : 0; i < f.n; ++i) {
    if (f.p[i] == '.') {
      fraction = true;
      continue;
    }
    const int d = f.p[i] - '0';
    if (fraction) {
      scale /= 10;
      whole += d * scale;
    } else {
      whole = whole * 10 + d;
    }
  }
  return negative ? -whole : whole;
}

int HexValue(F f) {
  int v = 0;
  for (int i = 0; i < f.n; ++i) v = v * 16 + (f.p[i] <= '9' ? f.p[i] - '0' : f.p[i] - 'A' + 10);
  return v;
}

// hhmmss[.ss]
bool Time(F f) {
  return f.n >= 6 && !FieldIntegerOutOfRange(f.p, 0, 2, 0, 23) && !FieldIntegerOutOfRange(f.p, 2, 4, 0, 59) &&
         !FieldIntegerOutOfRange(f.p, 4, 6, 0, 59) && !FieldDecimalOutOfRange(f.p, 4, f.n, 0, 60);
}
// ddmm.mmm: degrees stop at 89.
bool Lat(F f) {
  return f.n >= 4 && !FieldIntegerOutOfRange(f.p, 0, 2, 0, 89) && !FieldIntegerOutOfRange(f.p, 2, 4, 0, 59) &&
         !FieldDecimalOutOfRange(f.p, 2, f.n, 0, 60);
}
// dddmm.mmm: degrees stop at 179.
bool Lon(F f) {
  return f.n >= 5 && !FieldIntegerOutOfRange(f.p, 0, 3, 0, 179) && !FieldIntegerOutOfRange(f.p, 3, 5, 0, 59) &&
         !FieldDecimalOutOfRange(f.p, 3, f.n, 0, 60);
}
bool Angle(F f) { return f.empty() || !FieldDecimalOutOfRange(f.p, 0, f.n, 0, 360); }
// A unit letter (or one of a set) that may be missing only with its value.
bool Unit(F f, const char* set, bool valuePresent) { return f.empty() ? !valuePresent : OneOf(f, set); }
bool Mfr(F f) { return f.empty() || (f.n == 3 && Alnum(f)); }
bool AlertId(F f, bool mfrPresent) {
  if (f.empty() || f.n > 7 || !IntIn(f, 1, 9999999)) return false;
  return IntValue(f) >= 10000 ? mfrPresent : !mfrPresent;
}
bool Instance(F f) { return f.empty() || (f.n <= 6 && IntIn(f, 1, 999999)); }
bool Revision(F f) { return f.n > 0 && f.n <= 2 && IntIn(f, 1, 99); }
// Two hex digits 1..255.
bool HexCount(F f) { return f.n == 2 && Hex(f) && HexValue(f) >= 1; }
// A field that may be empty when the message has one sentence only.
bool EmptyIfSingle(F f, const sentence_info& info) { return f.empty() && info.totalSentences <= 1; }

// The numbering fields of multi-sentence formatters. Each writes its value
// into `info` once it is valid; a sentence number may not exceed the total
// read before it.
// Total and number as one digit 1..9 (ABM, BBM, MEB, VDM, VDO).
bool DigitTotal(F f, sentence_info& info) {
  if (!OneOf(f, "123456789")) return false;
  info.totalSentences = f.p[0] - '0';
  return true;
}
bool DigitNumber(F f, sentence_info& info) {
  if (!OneOf(f, "123456789") || f.p[0] - '0' > info.totalSentences) return false;
  info.sentenceNumber = f.p[0] - '0';
  return true;
}
// Total and number as exactly `width` decimal digits 1..max (ALC, NRX, TXT).
bool DecimalTotal(F f, int width, int32_t max, sentence_info& info) {
  if (f.n != width || !IntIn(f, 1, max)) return false;
  info.totalSentences = static_cast<int32_t>(IntValue(f));
  return true;
}
bool DecimalNumber(F f, int width, int32_t max, sentence_info& info) {
  if (f.n != width || !IntIn(f, 1, max) || IntValue(f) > info.totalSentences) return false;
  info.sentenceNumber = static_cast<int32_t>(IntValue(f));
  return true;
}
// A sequential identifier of exactly two decimal digits lo..99 (ALC, NRX,
// TXT).
bool TwoDigitSequence(F f, int32_t lo, sentence_info& info) {
  if (f.n != 2 || !IntIn(f, lo, 99)) return false;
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
  info.sequentialId = f.p[0] - '0';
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
    if (!rule(n, F{p, static_cast<int>(std::strlen(p))})) return -1;
  }
  return n;
}

template <class Rule>
bool Check(CStrTok& tok, int minimum, Rule&& rule) {
  const int n = ReadFields(tok, rule);
  return n >= 0 && n >= minimum;
}

// --- one check per layout ---

bool CheckABK(CStrTok& tok) {
  bool mmsi = false, channel = false;
  int64_t id = 0;
  return Check(tok, 5, [&](int n, F f) {
    switch (n) {
      case 1: mmsi = !f.empty(); return f.empty() || (f.n == 9 && Int(f));
      case 2: channel = !f.empty(); return f.empty() || OneOf(f, "AB");
      case 3:
        if (f.empty() || !Int(f)) return false;
        id = IntValue(f);
        if (id != 8 && id != 14 && !mmsi) return false;
        if ((id == 7 || id == 13) && !channel) return false;
        return true;
      case 4:
        if (id == 8 || id == 14) return Digit(f);
        if (id == 6 || id == 7 || id == 12 || id == 13) return OneOf(f, "0123");
        if (id == 15) return f.empty();
        return f.empty() || Digit(f);
      case 5: return OneOf(f, "012345");
      default: return true;
    }
  });
}

// ABM, BBM and MEB: numbering, then the fill bits in the last field.
bool CheckAbmBbmMeb(CStrTok& tok, sentence_info& info) {
  const int32_t fmt = info.formatterNumber;
  const int minimum = fmt == 3 ? 8 : fmt == 12 ? 7 : 13;
  F last{"", 0};
  const int n = ReadFields(tok, [&](int n, F f) {
    last = f;
    switch (n) {
      case 1: return DigitTotal(f, info);
      case 2: return DigitNumber(f, info);
      case 3:
        if (EmptyIfSingle(f, info)) return true;
        if (fmt == 12 ? !Digit(f) : !OneOf(f, "0123")) return false;
        info.sequentialId = f.p[0] - '0';
        return true;
      default: return true;
    }
  });
  return n >= minimum && OneOf(last, "012345");
}

bool CheckACK(CStrTok& tok) {
  return Check(tok, 1, [](int n, F f) { return n != 1 || f.empty() || (f.n == 3 && Int(f)); });
}

bool CheckAcnArc(CStrTok& tok, bool acn) {
  bool mfr = false;
  return Check(tok, acn ? 6 : 5, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: mfr = !f.empty(); return Mfr(f);
      case 3: return AlertId(f, mfr);
      case 4: return Instance(f);
      case 5: return OneOf(f, "AQOS");
      case 6: return !acn || f.is('C');
      default: return true;
    }
  });
}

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
        if (!OneOf(f, "12")) return false;
        info.totalSentences = f.p[0] - '0';
        return true;
      case 2:
        if (!OneOf(f, "12") || f.p[0] - '0' > info.totalSentences) return false;
        info.sentenceNumber = f.p[0] - '0';
        return true;
      case 3:
        if (!Digit(f)) return false;
        info.sequentialId = f.p[0] - '0';
        return true;
      case 4: return first ? f.empty() || Time(f) : f.empty();
      case 5: return first ? OneOf(f, "ABC") : f.empty();
      case 6: return first ? OneOf(f, "EAWC") : f.empty();
      case 7: return first ? OneOf(f, "VSAOUN") : f.empty();
      case 8: mfr = !f.empty(); return Mfr(f);
      case 9: return AlertId(f, mfr);
      case 10: return Instance(f);
      case 11: return Revision(f);
      case 12: return Digit(f);
      case 13: return first ? f.n >= 1 && f.n <= 16 : f.n >= 1;
      default: return true;
    }
  });
}

bool CheckALR(CStrTok& tok) {
  return Check(tok, 5, [](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: return f.empty() || (f.n == 3 && Int(f));
      case 3:
      case 4: return OneOf(f, "AV");
      default: return true;
    }
  });
}

bool CheckDBT(CStrTok& tok) {
  bool value = false;
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1:
      case 3:
      case 5: value = !f.empty(); return f.empty() || Dec(f);
      case 2: return Unit(f, "f", value);
      case 4: return Unit(f, "M", value);
      case 6: return Unit(f, "F", value);
      default: return true;
    }
  });
}

bool CheckDPT(CStrTok& tok) {
  return Check(tok, 3, [](int n, F f) { return n > 3 || f.empty() || Dec(f); });
}

bool CheckDTM(CStrTok& tok) {
  bool user = false, offset = false;
  return Check(tok, 8, [&](int n, F f) {
    switch (n) {
      case 1:
        user = f.n == 3 && std::memcmp(f.p, "999", 3) == 0;
        return f.empty() || (f.n == 3 && UpperAlnum(f));
      case 2: return f.empty() || (f.n == 1 && UpperAlnum(f));
      case 3:
      case 5: offset = !f.empty(); return f.empty() ? !user : DecPlus(f);
      case 4: return f.empty() ? !offset && !user : OneOf(f, "NS");
      case 6: return f.empty() ? !offset && !user : OneOf(f, "EW");
      case 7: return f.empty() ? !user : Dec(f);
      case 8: return f.empty() || f.n == 3;
      default: return true;
    }
  });
}

bool CheckGEN(CStrTok& tok) {
  return Check(tok, 3, [](int n, F f) {
    if (n == 1) return f.n == 4 && Hex(f);
    if (n == 2) return f.empty() || Time(f);
    return f.empty() || (f.n == 4 && Hex(f));
  });
}

bool CheckGGA(CStrTok& tok) {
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
        if (!OneOf(f, "012345678")) return false;
        quality = f.p[0] - '0';
        return quality == 0 || (lat && lon);
      case 7: return f.empty() || (f.n <= 2 && IntIn(f, 0, 12));
      case 8: return f.empty() || DecPlus(f);
      case 9: alt = !f.empty(); return f.empty() || Dec(f);
      case 10: return Unit(f, "M", alt);
      case 11: sep = !f.empty(); return f.empty() || Dec(f);
      case 12: return Unit(f, "M", sep);
      case 13: return f.empty() || (DecPlus(f) && quality == 2);
      case 14: return f.empty() || (f.n <= 4 && IntIn(f, 0, 1023));
      default: return true;
    }
  });
}

bool CheckGLL(CStrTok& tok) {
  bool lat = false, lon = false;
  return Check(tok, 7, [&](int n, F f) {
    switch (n) {
      case 1: lat = !f.empty(); return f.empty() || Lat(f);
      case 2: return Unit(f, "NS", lat);
      case 3: lon = !f.empty(); return f.empty() || Lon(f);
      case 4: return Unit(f, "EW", lon);
      case 5: return f.empty() || Time(f);
      case 6: return OneOf(f, "AV");
      case 7: return OneOf(f, "ADEMSN") && (f.p[0] == 'N' || (lat && lon));
      default: return true;
    }
  });
}

bool CheckGNS(CStrTok& tok, const sentence_info& info) {
  bool present[14] = {};
  F mode{"", 0};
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
        for (int i = 0; i < f.n; ++i)
          if (!std::strchr("ADEFMNPRS", f.p[i])) return false;
        return true;
      case 7: return f.empty() || (f.n <= 2 && IntIn(f, 0, 99));
      case 8: return f.empty() || DecPlus(f);
      case 9:
      case 10: return f.empty() || Dec(f);
      case 11:
      case 12: return f.empty() || DecPlus(f);
      case 13: {
        if (!f.empty() && !OneOf(f, "SCUV")) return false;
        bool fix = info.talkerNumber == 25;
        for (int i : {2, 3, 4, 5, 6, 8, 9, 10}) fix = fix || present[i];
        if (!fix) return present[1] && (present[7] || present[11] || present[12]);
        if (!present[6] || !present[13]) return false;
        int others = 0, d = 0;
        for (int i = 0; i < mode.n; ++i) {
          if (mode.p[i] != 'N') ++others;
          if (mode.p[i] == 'D') ++d;
        }
        if (others > 0 && !(present[2] && present[4])) return false;
        if (d != 1 && (present[11] || present[12])) return false;
        return true;
      }
      default: return true;
    }
  });
}

bool CheckHBT(CStrTok& tok) {
  return Check(tok, 3, [](int n, F f) {
    switch (n) {
      case 1: return f.empty() || DecPlus(f);
      case 2: return f.empty() || OneOf(f, "AV");
      case 3: return f.empty() || Digit(f);
      default: return true;
    }
  });
}

bool CheckHDT(CStrTok& tok) {
  bool heading = false;
  return Check(tok, 2, [&](int n, F f) {
    if (n == 1) {
      heading = !f.empty();
      return Angle(f);
    }
    return n != 2 || Unit(f, "T", heading);
  });
}

bool CheckMTW(CStrTok& tok) {
  bool value = false;
  return Check(tok, 2, [&](int n, F f) {
    if (n == 1) {
      value = !f.empty();
      return f.empty() || Dec(f);
    }
    return n != 2 || Unit(f, "C", value);
  });
}

bool CheckMWV(CStrTok& tok) {
  bool angle = false, speed = false;
  return Check(tok, 5, [&](int n, F f) {
    switch (n) {
      case 1: angle = !f.empty(); return Angle(f);
      case 2: return Unit(f, "RT", angle);
      case 3: speed = !f.empty(); return f.empty() || DecPlus(f);
      case 4: return Unit(f, "KMN", speed);
      case 5: return OneOf(f, "AV");
      default: return true;
    }
  });
}

bool CheckNRM(CStrTok& tok) {
  return Check(tok, 5, [](int n, F f) {
    switch (n) {
      case 1: return Digit(f);
      case 2: return OneOf(f, "123456789");
      case 3:
      case 4: return f.n == 8 && Hex(f);
      case 5: return OneOf(f, "RC");
      default: return true;
    }
  });
}

bool CheckNRX(CStrTok& tok, sentence_info& info) {
  bool day = false, month = false;
  return Check(tok, 13, [&](int n, F f) {
    const bool first = info.sentenceNumber == 1;
    switch (n) {
      case 1: return DecimalTotal(f, 3, 999, info);
      case 2: return DecimalNumber(f, 3, 999, info);
      case 3: return TwoDigitSequence(f, 0, info);
      case 4:
        if (f.empty()) return !first;
        return f.n == 4 && !FieldNotUpperAlpha(f.p, 0, 2) && !FieldNotInteger(f.p, 2, 4, true);
      case 5: return f.empty() ? !first : Digit(f);
      case 6: return f.empty() ? !first : Time(f);
      case 7:
        day = !f.empty();
        return f.empty() ? !first : f.n == 2 && IntIn(f, 1, 31);
      case 8:
        month = !f.empty();
        return f.empty() ? !first : f.n == 2 && IntIn(f, 1, 12);
      case 9: {
        const bool year = !f.empty();
        if (f.empty() ? first : !(f.n == 4 && Uint(f))) return false;
        return day == month && month == year;
      }
      case 10:
      case 11: return f.empty() || DecPlus(f);
      case 12: return f.empty() ? !first : OneOf(f, "AV");
      default: return true;
    }
  });
}

bool CheckNSR(CStrTok& tok) {
  return Check(tok, 13, [](int n, F f) {
    switch (n) {
      case 1: case 3: case 5: case 7: case 9: case 12: return OneOf(f, "PFDN");
      case 2: case 4: case 6: case 8: case 10: case 13: return OneOf(f, "AVN");
      case 11: return OneOf(f, "WEMN");
      default: return true;
    }
  });
}

bool CheckOSD(CStrTok& tok) {
  bool heading = false, course = false, speed = false, drift = false;
  return Check(tok, 9, [&](int n, F f) {
    switch (n) {
      case 1: heading = !f.empty(); return Angle(f);
      case 2: return Unit(f, "AV", heading);
      case 3: course = !f.empty(); return Angle(f);
      case 4: return Unit(f, "BMWRP", course);
      case 5: speed = !f.empty(); return f.empty() || DecPlus(f);
      case 6: return Unit(f, "BMWRP", speed);
      case 7: return Angle(f);
      case 8: drift = !f.empty(); return f.empty() || DecPlus(f);
      case 9: return f.empty() ? !speed && !drift : OneOf(f, "KNS");
      default: return true;
    }
  });
}

bool CheckRMC(CStrTok& tok) {
  bool lat = false, lon = false, variation = false;
  return Check(tok, 13, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || Time(f);
      case 2: return OneOf(f, "AV");
      case 3: lat = !f.empty(); return f.empty() || Lat(f);
      case 4: return Unit(f, "NS", lat);
      case 5: lon = !f.empty(); return f.empty() || Lon(f);
      case 6: return Unit(f, "EW", lon);
      case 7: return f.empty() || DecPlus(f);
      case 8: return Angle(f);
      case 9:
        return f.empty() || (f.n == 6 && !FieldIntegerOutOfRange(f.p, 0, 2, 1, 31) &&
                             !FieldIntegerOutOfRange(f.p, 2, 4, 1, 12) && !FieldNotInteger(f.p, 4, 6, true));
      case 10: variation = !f.empty(); return f.empty() || DecPlus(f);
      case 11: return Unit(f, "EW", variation);
      case 12: return OneOf(f, "ADEFMNPRS") && (f.p[0] == 'N' || (lat && lon));
      case 13: return OneOf(f, "SCUV");
      default: return true;
    }
  });
}

bool CheckROT(CStrTok& tok) {
  bool rate = false;
  return Check(tok, 2, [&](int n, F f) {
    if (n == 1) {
      rate = !f.empty();
      return f.empty() || Dec(f);
    }
    return n != 2 || (OneOf(f, "AV") && (f.p[0] != 'A' || rate));
  });
}

bool CheckRRT(CStrTok& tok) {
  char type = 0;
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1:
        if (!OneOf(f, "MAQ")) return false;
        type = f.p[0];
        return true;
      case 2: return f.n <= 30;
      case 3: return f.n <= 20;
      case 4: return f.n <= 10 && (type != 'A' || f.empty());
      case 5: return f.empty() || OneOf(f, "AE");
      case 6: return f.empty() || OneOf(f, "AVPN");
      default: return true;
    }
  });
}

bool CheckRSA(CStrTok& tok) {
  bool angle = false;
  return Check(tok, 4, [&](int n, F f) {
    switch (n) {
      case 1:
      case 3: angle = !f.empty(); return f.empty() || Dec(f);
      case 2:
      case 4: return OneOf(f, "AV") && (f.p[0] != 'A' || angle);
      default: return true;
    }
  });
}

bool CheckRSD(CStrTok& tok) {
  bool present[12] = {};
  return Check(tok, 13, [&](int n, F f) {
    if (n <= 11) present[n] = !f.empty();
    switch (n) {
      case 1: case 3: case 5: case 7: case 9: case 11: return f.empty() || DecPlus(f);
      case 2: case 6: case 10: return Angle(f) && present[n] == present[n - 1];
      case 4: case 8: return Angle(f);
      case 12:
        if (!f.empty()) return OneOf(f, "KNS");
        return !present[1] && !present[3] && !present[5] && !present[7] && !present[9] && !present[11];
      case 13: return f.empty() || OneOf(f, "CHN");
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
      case 3: return f.empty() ? info.sentenceNumber != 1 : OneOf(f, "cw");
      case 4: return true;
      default: return !f.empty();
    }
  });
}

bool CheckTHS(CStrTok& tok) {
  bool heading = false;
  return Check(tok, 2, [&](int n, F f) {
    if (n == 1) {
      heading = !f.empty();
      return Angle(f);
    }
    if (n != 2) return true;
    if (f.empty()) return !heading;
    return OneOf(f, "AEMSV") && (f.p[0] == 'V' || heading);
  });
}

bool CheckTLB(CStrTok& tok) {
  const int n = ReadFields(tok, [](int n, F f) { return n % 2 == 0 || (!f.empty() && Uint(f)); });
  return n >= 2 && n % 2 == 0;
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
        if (rpm) rpmValue = DecValue(f);
        return true;
      case 3:
        if (!OneOf(f, "PRV")) return false;
        return !(f.p[0] == 'P' && rpm) || (rpmValue >= -100 && rpmValue <= 100);
      case 4:
        pitch = !f.empty();
        if (pitch && !Dec(f)) return false;
        if (pitch) pitchValue = DecValue(f);
        return true;
      case 5:
        if (!OneOf(f, "PDV")) return false;
        if (!pitch) return true;
        if (f.p[0] == 'P') return pitchValue >= -100 && pitchValue <= 100;
        if (f.p[0] == 'D') return pitchValue > -360 && pitchValue < 360;
        return true;
      case 6: return Angle(f);
      case 7: return !trc || OneOf(f, "BPSCEW");
      case 8: return !trc || OneOf(f, "RC");
      default: return true;
    }
  });
}

bool CheckTTD(CStrTok& tok, sentence_info& info) {
  return Check(tok, 5, [&](int n, F f) {
    switch (n) {
      case 1: return HexTotal(f, info);
      case 2: return HexNumber(f, info);
      case 3: return DigitSequence(f, info);
      case 4: return f.n >= 1 && f.n <= 60 && SixBit(f);
      case 5: return OneOf(f, "012345");
      default: return true;
    }
  });
}

bool CheckTTM(CStrTok& tok) {
  bool distance = false, course = false, speed = false, cpa = false, bearing = false;
  return Check(tok, 15, [&](int n, F f) {
    switch (n) {
      case 1: return !f.empty() && f.n <= 3 && Uint(f);
      case 2: distance = !f.empty(); return f.empty() || DecPlus(f);
      case 3: bearing = !f.empty(); return Angle(f) && bearing == distance;
      case 4: return Unit(f, "RT", bearing);
      case 5: speed = !f.empty(); return f.empty() || DecPlus(f);
      case 6: course = !f.empty(); return Angle(f);
      case 7: return Unit(f, "RT", course);
      case 8: cpa = !f.empty(); return f.empty() || DecPlus(f);
      case 9: return f.empty() || Dec(f);
      case 10: return f.empty() ? !distance && !speed && !cpa : OneOf(f, "KNS");
      case 11: return true;
      case 12: return OneOf(f, "LQT");
      case 13: return f.empty() || f.is('R');
      case 14: return f.empty() || Time(f);
      case 15: return f.empty() || OneOf(f, "AMR");
      default: return true;
    }
  });
}

bool CheckTUT(CStrTok& tok, sentence_info& info) {
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1: return f.empty() || (f.n == 2 && UpperAlnum(f));
      case 2: return HexTotal(f, info);
      case 3: return HexNumber(f, info);
      case 4: return DigitSequence(f, info);
      case 5:
        if (f.empty()) return info.sentenceNumber != 1;
        if (f.p[0] == 'U' || f.p[0] == 'A') return f.n == 1;
        if (f.p[0] == 'P') return f.n == 4 && UpperAlnum(f);
        return f.n <= 2 && IntIn(f, 1, 16);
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

bool CheckVBW(CStrTok& tok) {
  return Check(tok, 10, [](int n, F f) {
    switch (n) {
      case 3: case 6: case 8: case 10: return OneOf(f, "AV");
      case 1: case 2: case 4: case 5: case 7: case 9: return f.empty() || Dec(f);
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
      case 4: return f.empty() || OneOf(f, "AB");
      case 5: return !f.empty() && SixBit(f);
      case 6: return OneOf(f, "012345");
      default: return true;
    }
  });
}

bool CheckVDR(CStrTok& tok) {
  bool value = false;
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1:
      case 3: value = !f.empty(); return Angle(f);
      case 2: return Unit(f, "T", value);
      case 4: return Unit(f, "M", value);
      case 5: value = !f.empty(); return f.empty() || DecPlus(f);
      case 6: return Unit(f, "N", value);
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
        if (!OneOf(f, "123456789")) return false;
        info.sentenceNumber = f.p[0] - '0';
        return true;
      case 3: return f.empty() || (f.n == 2 && UpperAlnum(f));
      case 4: return f.empty() || (f.n <= 5 && Alnum(f));
      case 5: return f.n <= 15;
      case 6: case 7: case 8: case 9: return f.n <= 32;
      case 10: return DigitSequence(f, info);
      default: return true;
    }
  });
}

bool CheckVHW(CStrTok& tok) {
  bool value = false;
  return Check(tok, 8, [&](int n, F f) {
    switch (n) {
      case 1:
      case 3: value = !f.empty(); return Angle(f);
      case 5:
      case 7: value = !f.empty(); return f.empty() || Dec(f);
      case 2: return Unit(f, "T", value);
      case 4: return Unit(f, "M", value);
      case 6: return Unit(f, "N", value);
      case 8: return Unit(f, "K", value);
      default: return true;
    }
  });
}

bool CheckVTG(CStrTok& tok) {
  bool value = false;
  return Check(tok, 9, [&](int n, F f) {
    switch (n) {
      case 1:
      case 3: value = !f.empty(); return Angle(f);
      case 5:
      case 7: value = !f.empty(); return f.empty() || DecPlus(f);
      case 2: return Unit(f, "T", value);
      case 4: return Unit(f, "M", value);
      case 6: return Unit(f, "N", value);
      case 8: return Unit(f, "K", value);
      case 9: return OneOf(f, "ADEMPSN");
      default: return true;
    }
  });
}

bool CheckWPL(CStrTok& tok) {
  return Check(tok, 5, [](int n, F f) {
    switch (n) {
      case 1: return !f.empty() && Lat(f);
      case 2: return OneOf(f, "NS");
      case 3: return !f.empty() && Lon(f);
      case 4: return OneOf(f, "EW");
      case 5: return !f.empty();
      default: return true;
    }
  });
}

// The unit letter of each transducer type; G and S have none.
char XdrUnitOf(char type) {
  switch (type) {
    case 'A': return 'D';
    case 'B': return 'K';
    case 'C': return 'C';
    case 'D': return 'M';
    case 'F': return 'H';
    case 'H': return 'P';
    case 'I': return 'A';
    case 'L': return 'S';
    case 'N': return 'N';
    case 'P': return 'P';
    case 'R': return 'l';
    case 'T': return 'R';
    case 'U': return 'V';
    case 'V': return 'M';
    default: return 0;
  }
}

bool CheckXDR(CStrTok& tok) {
  char type = 0;
  const int n = ReadFields(tok, [&](int n, F f) {
    switch ((n - 1) % 4) {
      case 0:
        if (f.empty()) {
          type = 0;
          return true;
        }
        if (!OneOf(f, "ABCDFGHILNPRSTUV")) return false;
        type = f.p[0];
        return true;
      case 1:
        if (f.empty()) return true;
        return type == 'S' ? OneOf(f, "01") : Dec(f);
      case 2: {
        if (f.empty()) return true;
        if (type == 'G' || type == 'S') return f.is(' ');
        if (type == 0) return OneOf(f, "CDKMHSNPlRVA");
        return f.is(XdrUnitOf(type));
      }
      default: return true;
    }
  });
  return n >= 4 && n % 4 == 0;
}

bool CheckZDA(CStrTok& tok) {
  bool day = false, month = false;
  return Check(tok, 6, [&](int n, F f) {
    switch (n) {
      case 1: return !f.empty() && Time(f);
      case 2: day = !f.empty(); return f.empty() || (f.n == 2 && IntIn(f, 1, 31));
      case 3: month = !f.empty(); return f.empty() || (f.n == 2 && IntIn(f, 1, 12));
      case 4: {
        const bool year = !f.empty();
        if (year && !(f.n == 4 && Uint(f))) return false;
        return day == month && month == year;
      }
      case 5:
        if (f.empty()) return true;
        if (f.p[0] == '-') return f.n == 3 && IntIn(f, -13, 0);
        return f.n == 2 && IntIn(f, 0, 13);
      case 6: return f.empty() || (f.n == 2 && IntIn(f, 0, 59));
      default: return true;
    }
  });
}

bool DefaultRule(CStrTok& tok, DefaultFieldRule rule) {
  int k = 0;
  while (tok.NextToken(",")) ++k;
  return (rule.minimum == 0 || k >= rule.minimum) && (rule.group == 0 || (k - rule.minimum) % rule.group == 0);
}

}  // namespace

DefaultFieldRule DefaultFieldRuleOf(int32_t formatterNumber, ProgramVariant variant) {
  switch (formatterNumber) {
    case 1: return {5, 0};    // AAM
    case 4: return {19, 0};   // ACA
    case 6: return {6, 0};    // ACS
    case 7: return {12, 0};   // AIR
    case 8: return {8, 0};    // AKD
    case 9: return {8, 0};    // ALA
    case 11: return {15, 0};  // APB
    case 13: return {12, 0};  // BEC
    case 14: return {6, 0};   // BOD
    case 15: return {13, 0};  // BWC
    case 16: return {13, 0};  // BWR
    case 17: return {6, 0};   // BWW
    case 18: return {13, 0};  // CBR
    case 19: return {11, 0};  // CUR
    case 21: return {4, 0};   // DDC
    case 22: return {9, 0};   // DOR
    case 24: return {11, 0};  // DSC
    case 25: return {4, 2};   // DSE
    case 27: return {6, 0};   // ETL
    case 28: return {3, 0};   // EVE
    case 29: return {9, 0};   // FIR
    case 30: return {5, 0};   // FSI
    case 31: return {8, 0};   // GBS
    case 33: return {9, 0};   // GFA
    case 37: return {16, 0};  // GRS
    case 38: return {18, 0};  // GSA
    case 39: return {8, 0};   // GST
    case 40: return {8, 4};   // GSV
    case 42: return {5, 0};   // HDG
    case 44: return {17, 0};  // HMR
    case 45: return {3, 0};   // HMS
    case 46: return {5, 0};   // HSC
    case 47: return {3, 0};   // HSS
    case 48: return {14, 0};  // HTC
    case 49: return {17, 0};  // HTD
    case 50: return {6, 0};   // LR1
    case 51: return {12, 0};  // LR2
    case 52: return {11, 0};  // LR3
    case 53: return {5, 0};   // LRF
    case 54: return {12, 0};  // LRI
    case 56: return {7, 0};   // MSK
    case 57: return {5, 0};   // MSS
    case 59: return {8, 0};   // MWD
    case 61: return {5, 0};   // NAK
    case 62: return variant == ProgramVariant::Setup ? DefaultFieldRule{5, 0} : DefaultFieldRule{};  // NRM
    case 65: return {10, 0};  // POS
    case 66: return {8, 0};   // PRC
    case 67: return {12, 0};  // RMA
    case 68: return {14, 0};  // RMB
    case 70: return {5, 0};   // ROR
    case 72: return {5, 0};   // RPM
    case 76: return {4, 2};   // SFI
    case 77: return {8, 0};   // SSD
    case 78: return {1, 0};   // STN
    case 81: return {9, 0};   // TLL
    case 88: return {2, 0};   // UID
    case 95: return {8, 0};   // VLW
    case 96: return {4, 0};   // VPW
    case 97: return {9, 0};   // VSD
    case 99: return {9, 0};   // WAT
    case 100: return {4, 0};  // WCV
    case 101: return {6, 0};  // WNC
    case 104: return {6, 0};  // XTE
    case 105: return {3, 0};  // XTR
    case 107: return {3, 0};  // ZDL
    case 108: return {3, 0};  // ZFO
    case 109: return {3, 0};  // ZTG
    default: return {};
  }
}

bool CheckSentenceFields(int32_t formatterNumber, CStrTok& tok, sentence_info& info, ProgramVariant variant) {
  switch (formatterNumber) {
    case 2: return CheckABK(tok);
    case 3:
    case 12:
    case 55: return CheckAbmBbmMeb(tok, info);
    case 5: return CheckACK(tok);
    case 10: return CheckALR(tok);
    case 20: return CheckDBT(tok);
    case 23: return CheckDPT(tok);
    case 26: return CheckDTM(tok);
    case 32: return CheckGEN(tok);
    case 34: return CheckGGA(tok);
    case 35: return CheckGLL(tok);
    case 36: return CheckGNS(tok, info);
    case 41: return CheckHBT(tok);
    case 43: return CheckHDT(tok);
    case 58: return CheckMTW(tok);
    case 60: return CheckMWV(tok);
    case 62:
      if (variant == ProgramVariant::Setup) break;
      return CheckNRM(tok);
    case 63: return CheckNRX(tok, info);
    case 64: return CheckOSD(tok);
    case 69: return CheckRMC(tok);
    case 71: return CheckROT(tok);
    case 73: return CheckRSA(tok);
    case 74: return CheckRSD(tok);
    case 75: return CheckRTE(tok, info);
    case 79: return CheckTHS(tok);
    case 80: return CheckTLB(tok);
    case 82: return CheckTrcTrd(tok, true);
    case 83: return CheckTrcTrd(tok, false);
    case 84: return CheckTTD(tok, info);
    case 85: return CheckTTM(tok);
    case 86: return CheckTUT(tok, info);
    case 87: return CheckTXT(tok, info);
    case 89: return CheckVBW(tok);
    case 90:
    case 91: return CheckVdmVdo(tok, info);
    case 92: return CheckVDR(tok);
    case 93: return CheckVER(tok, info);
    case 94: return CheckVHW(tok);
    case 98: return CheckVTG(tok);
    case 102: return CheckWPL(tok);
    case 103: return CheckXDR(tok);
    case 106: return CheckZDA(tok);
    case 110: return CheckAcnArc(tok, true);
    case 113: return CheckAcnArc(tok, false);
    case 111: return CheckALC(tok, info);
    case 112: return CheckALF(tok, info);
    case 114: return CheckNSR(tok);
    case 115:
      if (variant == ProgramVariant::Setup) break;  // no RRT in that table
      return CheckRRT(tok);
    default: break;
  }
  return DefaultRule(tok, DefaultFieldRuleOf(formatterNumber, variant));
}

}  // namespace kovren::iec450
