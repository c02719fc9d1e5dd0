// The 128-bit identifier of COM classes and interfaces, and the form in which
// the chart kernel's 16-byte object keys are written as text.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/HResult.h"
#include "platform/util/Result.h"
#include "platform/util/SharedTypes.h"

namespace kovren::com {

// A GUID as Windows lays it out: Data1 to Data3 are numbers, Data4 raw bytes.
// Text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" where the groups are
// Data1, Data2, Data3, Data4[0..1] and Data4[2..7] in hexadecimal.
// Byte form (16 bytes, as a GUID is stored and as ObjectKey holds it):
// Data1, Data2 and Data3 little-endian, then Data4 as it is. So the text
// {3FC20122-B784-11D1-8E21-00A024133A16} is the bytes
// 22 01 C2 3F 84 B7 D1 11 8E 21 00 A0 24 13 3A 16.
// A plain value: immutable in use, every thread may share one.
struct Guid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

  constexpr bool isNull() const { return *this == Guid{}; }

  // Reads the text form: 32 hexadecimal digits of either case grouped
  // 8-4-4-4-12 by hyphens, with both braces or with none. Nothing else is
  // allowed (no spaces, no other separators). The error quotes the text and
  // the rule it broke: "GUID text '{12}': expected 36 characters, or 38
  // with braces".
  static util::Result<Guid> Parse(std::string_view text);
  // A GUID written in code: Guid::Literal("{3FC20122-B784-11D1-8E21-00A024133A16}").
  // A malformed literal does not compile.
  static consteval Guid Literal(std::string_view text) {
    std::optional<Guid> g = TryParse(text, nullptr);
    if (!g) throw "malformed GUID literal";
    return *g;
  }

  // The text form with braces and upper-case digits.
  std::string ToString() const;

  std::array<uint8_t, 16> ToBytes() const;
  static Guid FromBytes(const std::array<uint8_t, 16>& bytes);

  ObjectKey ToKey() const { return ObjectKey{ToBytes()}; }
  static Guid FromKey(const ObjectKey& key) { return FromBytes(key.bytes); }

 private:
  // Parse's work, usable at compile time; `why` receives the broken rule.
  static constexpr std::optional<Guid> TryParse(std::string_view text,
                                                std::string_view* why) noexcept;
};

// A new random GUID (version 4, RFC 4122 variant) from the system's
// random source: S_OK, or E_FAIL when none could be read.
HRESULT CoCreateGuid(Guid* out);

// Interface identifiers are GUIDs.
using IID = Guid;
using CLSID = Guid;

constexpr std::optional<Guid> Guid::TryParse(std::string_view text,
                                             std::string_view* why) noexcept {
  auto fail = [why](std::string_view rule) -> std::optional<Guid> {
    if (why) *why = rule;
    return std::nullopt;
  };
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}')
      return fail("38 characters must be enclosed in braces");
    text = text.substr(1, 36);
  } else if (text.size() != 36) {
    return fail("expected 36 characters, or 38 with braces");
  }
  // Hyphens after the 8th, 12th, 16th and 20th digit.
  uint8_t digits[32] = {};
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return fail("groups must be 8-4-4-4-12 digits separated by '-'");
      continue;
    }
    if (c >= '0' && c <= '9') digits[n++] = static_cast<uint8_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digits[n++] = static_cast<uint8_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digits[n++] = static_cast<uint8_t>(c - 'a' + 10);
    else return fail("not a hexadecimal digit");
  }
  auto number = [&digits](int first, int count) {
    uint32_t v = 0;
    for (int i = first; i < first + count; ++i) v = (v << 4) | digits[i];
    return v;
  };
  Guid g;
  g.Data1 = number(0, 8);
  g.Data2 = static_cast<uint16_t>(number(8, 4));
  g.Data3 = static_cast<uint16_t>(number(12, 4));
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<uint8_t>(number(16 + 2 * i, 2));
  return g;
}

}  // namespace kovren::com
