#include "sensors/NmeaSentenceCheck.h"

#include <array>
#include <cstdio>
#include <vector>

#include "sensors/FieldValidators.h"

namespace {

constexpr std::array<const char*, 65> kTalkers = {
    "AG", "AP", "AI", "BI", "BN", "CD", "CR", "CS", "CT", "CV", "CX", "DF", "DU", "EC", "EI", "EP", "ER",
    "FD", "FE", "FR", "FS", "GA", "GP", "GL", "GN", "HC", "HE", "HF", "HN", "HD", "HS", "II", "IN", "LC",
    "NL", "RA", "RC", "SD", "SG", "SN", "SS", "TI", "UP", "U0", "U1", "U2", "U3", "U4", "U5", "U6", "U7",
    "U8", "U9", "VD", "VM", "VW", "VR", "WD", "WL", "YX", "ZA", "ZC", "ZQ", "ZV", "WI"};

// The formatter table; "!" marks the six encapsulation sentences matched
// only behind "!".
constexpr std::array<const char*, 115> kFormatters = {
    "AAM",  "ABK", "!ABM", "ACA", "ACK", "ACS", "AIR", "AKD",  "ALA",  "ALR",  "APB", "!BBM", "BEC",
    "BOD",  "BWC", "BWR",  "BWW", "CBR", "CUR", "DBT", "DDC",  "DOR",  "DPT",  "DSC", "DSE",  "DTM",
    "ETL",  "EVE", "FIR",  "FSI", "GBS", "GEN", "GFA", "GGA",  "GLL",  "GNS",  "GRS", "GSA",  "GST",
    "GSV",  "HBT", "HDG",  "HDT", "HMR", "HMS", "HSC", "HSS",  "HTC",  "HTD",  "LR1", "LR2",  "LR3",
    "LRF",  "LRI", "!MEB", "MSK", "MSS", "MTW", "MWD", "MWV",  "NAK",  "NRM",  "NRX", "OSD",  "POS",
    "PRC",  "RMA", "RMB",  "RMC", "ROR", "ROT", "RPM", "RSA",  "RSD",  "RTE",  "SFI", "SSD",  "STN",
    "THS",  "TLB", "TLL",  "TRC", "TRD", "!TTD", "TTM", "TUT", "TXT",  "UID",  "VBW", "!VDM", "!VDO",
    "VDR",  "VER", "VHW",  "VLW", "VPW", "VSD", "VTG", "WAT",  "WCV",  "WNC",  "WPL", "XDR",  "XTE",
    "XTR",  "ZDA", "ZDL",  "ZFO", "ZTG", "ACN", "ALC", "ALF",  "ARC",  "NSR",  "RRT"};

constexpr int32_t kStateSentences[] = {20, 23, 26, 31, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 58, 59, 60,
                                       64, 67, 68, 69, 70, 71, 73, 74, 79, 89, 92, 94, 95, 98, 99, 106};

// Minimum field count and group size of the field-count rule.
struct CountRule {
  int32_t formatter;
  int minimum;
  int group;
};
constexpr CountRule kCountRules[] = {
    {1, 5, 0},   {4, 19, 0},  {6, 6, 0},   {7, 12, 0},  {8, 8, 0},   {9, 8, 0},   {11, 15, 0}, {13, 12, 0},
    {14, 6, 0},  {15, 13, 0}, {16, 13, 0}, {17, 6, 0},  {18, 13, 0}, {19, 11, 0}, {21, 4, 0},  {22, 9, 0},
    {24, 11, 0}, {25, 4, 2},  {27, 6, 0},  {28, 3, 0},  {29, 9, 0},  {30, 5, 0},  {31, 8, 0},  {33, 9, 0},
    {37, 16, 0}, {38, 18, 0}, {39, 8, 0},  {40, 8, 4},  {42, 5, 0},  {44, 17, 0}, {45, 3, 0},  {46, 5, 0},
    {47, 3, 0},  {48, 14, 0}, {49, 17, 0}, {50, 6, 0},  {51, 12, 0}, {52, 11, 0}, {53, 5, 0},  {54, 12, 0},
    {56, 7, 0},  {57, 5, 0},  {59, 8, 0},  {61, 5, 0},  {65, 10, 0}, {66, 8, 0},  {67, 12, 0}, {68, 14, 0},
    {70, 5, 0},  {72, 5, 0},  {76, 4, 2},  {77, 8, 0},  {78, 1, 0},  {81, 9, 0},  {88, 2, 0},  {95, 8, 0},
    {96, 4, 0},  {97, 9, 0},  {99, 9, 0},  {100, 4, 0}, {101, 6, 0}, {104, 6, 0}, {105, 3, 0}, {107, 3, 0},
    {108, 3, 0}, {109, 3, 0},
};

bool IsHexUpper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

bool CountRuleHolds(int32_t formatter, size_t fields) {
  for (const CountRule& r : kCountRules) {
    if (r.formatter != formatter) continue;
    const int k = static_cast<int>(fields);
    if (r.minimum != 0 && k < r.minimum) return false;
    if (r.group != 0 && (k - r.minimum) % r.group != 0) return false;
    return true;
  }
  return true;
}

bool OneOf(std::string_view f, const char* set) {
  return f.size() == 1 && std::string_view(set).find(f[0]) != std::string_view::npos;
}
bool EmptyOr(std::string_view f, bool ok) { return f.empty() || ok; }
bool UnsignedDecimal(std::string_view f) {
  const std::string s(f);
  return !kovren::FieldNotDecimal(s.c_str(), 0, static_cast<int>(s.size()), false);
}

// HBT: repeat interval, status, sequential identifier.
bool CheckHbt(const std::vector<std::string_view>& fields) {
  for (size_t n = 1; n <= fields.size() && n <= 3; ++n) {
    const std::string_view f = fields[n - 1];
    bool ok = true;
    if (n == 1) ok = EmptyOr(f, UnsignedDecimal(f));
    if (n == 2) ok = EmptyOr(f, OneOf(f, "AV"));
    if (n == 3) ok = EmptyOr(f, f.size() == 1 && f[0] >= '0' && f[0] <= '9');
    if (!ok) return false;
  }
  return fields.size() >= 3;
}

// RRT: report type, route name, version, waypoint id, transfer status,
// acceptance status.
bool CheckRrt(const std::vector<std::string_view>& fields) {
  for (size_t n = 1; n <= fields.size() && n <= 6; ++n) {
    const std::string_view f = fields[n - 1];
    bool ok = true;
    switch (n) {
      case 1: ok = OneOf(f, "MAQ"); break;
      case 2: ok = f.size() <= 30; break;
      case 3: ok = f.size() <= 20; break;
      case 4: ok = f.size() <= 10 && (fields[0] != "A" || f.empty()); break;
      case 5: ok = EmptyOr(f, OneOf(f, "AE")); break;
      case 6: ok = EmptyOr(f, OneOf(f, "AVPN")); break;
    }
    if (!ok) return false;
  }
  return fields.size() >= 6;
}

}  // namespace

bool IsStateSentence(int32_t formatter) {
  for (int32_t f : kStateSentences)
    if (f == formatter) return true;
  return false;
}

std::string PortKeyText(int32_t port) {
  if (port >= 60001 && port <= 60016) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05d", port);
    return buf;
  }
  return port == 999 ? "99999" : "00000";
}

bool CheckNmeaSentence(std::string_view line, sentence_info& info, error_counters& errors) {
  auto fail = [&](Iec450Counter c) {
    ++errors[c];
    return false;
  };
  const size_t n = line.size();
  if (n < 8 || n > 80 || (line[0] != '$' && line[0] != '!')) return fail(kNmeaSyntaxError);
  if (line[n - 3] != '*') return fail(kNmeaChecksumError);
  if (!IsHexUpper(line[n - 2]) || !IsHexUpper(line[n - 1])) return fail(kNmeaChecksumError);
  uint8_t sum = 0;
  for (size_t i = 1; i < n - 3; ++i) sum ^= static_cast<uint8_t>(line[i]);
  if (sum != HexValue(line[n - 2]) * 16 + HexValue(line[n - 1])) return fail(kNmeaChecksumError);
  const std::string_view data = line.substr(0, n - 3);
  const size_t l = data.size();
  for (size_t i = 1; i < l; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (c < 32 || c >= 126 || c == '$' || c == '!' || c == '\\' || c == '*') return fail(kNmeaSyntaxError);
    if (c == '^' && (i + 3 > l || !IsHexUpper(data[i + 1]) || !IsHexUpper(data[i + 2])))
      return fail(kNmeaSyntaxError);
  }
  std::vector<std::string_view> tokens;
  for (size_t start = 0;;) {
    const size_t p = data.find(',', start);
    tokens.push_back(data.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  const std::string_view address = tokens[0];
  if (address.size() < 2) return fail(kNmeaSyntaxError);
  if (address[1] == 'P') {
    if (address.size() > 9) return fail(kNmeaSyntaxError);
    info.talkerLetters = "P";
    info.formatterLetters.assign(address.begin() + 1, address.end());
    info.formatter = kFormatterProprietary;
    info.talker = kFormatterProprietary;
  } else {
    size_t at;
    if (address.size() == 6)
      at = 3;
    else if (address.size() == 7 && address.substr(1, 3) == "N2S")
      at = 4;
    else
      return fail(kNmeaSyntaxError);
    info.talkerLetters = std::string(address.substr(1, 2));
    info.talker = 0;
    for (size_t i = 0; i < kTalkers.size(); ++i)
      if (info.talkerLetters == kTalkers[i]) info.talker = static_cast<int32_t>(i + 1);
    info.formatterLetters = std::string(address.substr(at, 3));
    if (info.formatterLetters[2] == 'Q') {
      info.formatter = kFormatterQuery;
    } else {
      info.formatter = 0;
      for (size_t i = 0; i < kFormatters.size(); ++i) {
        const std::string_view f = kFormatters[i];
        const bool bang = f[0] == '!';
        if ((line[0] == '!') == bang && f.substr(bang ? 1 : 0) == info.formatterLetters)
          info.formatter = static_cast<int32_t>(i + 1);
      }
    }
  }
  const std::vector<std::string_view> fields(tokens.begin() + 1, tokens.end());
  bool fieldsOk;
  switch (info.formatter) {
    case kFormatterHBT: fieldsOk = CheckHbt(fields); break;
    case kFormatterRRT: fieldsOk = CheckRrt(fields); break;
    default: fieldsOk = CountRuleHolds(info.formatter, fields.size()); break;
  }
  if (!fieldsOk) return fail(kNmeaSyntaxError);
  return errors[kNmeaSyntaxError] == 0 && errors[kNmeaChecksumError] == 0;
}
