// The IEC 61162-1 field validators. Each answers true when the field is
// NOT acceptable, so a parser rejects the field whenever its validator
// returns true. A field is the characters of `text` from index `first` up
// to but not including `end`; the validators never read at or past `end`
// and need no NUL inside the range. A null text is always rejected, and so
// is a range with end < first or a negative first.
//
// Pure functions: any thread.
#pragma once

#include <cstdint>

namespace kovren {

// Any character outside '0'-'9', except a '-' at index `first` when
// `allowMinus`. An empty range passes.
bool FieldNotInteger(const char* text, int first, int end, bool allowMinus);
// FieldNotInteger (minus allowed) rejects it, or its base-10 value lies
// outside lo..hi (both inclusive). An empty range or a lone '-' reads as 0.
// Values beyond 64 bits saturate and are then out of any 32-bit range.
bool FieldIntegerOutOfRange(const char* text, int first, int end, int32_t lo, int32_t hi);
// A second '.', or any other character outside '0'-'9' except a '-' at
// index `first` when `allowMinus`. A '.' may stand first or last.
bool FieldNotDecimal(const char* text, int first, int end, bool allowMinus);
// FieldNotDecimal (minus allowed) rejects it, or its value is below lo or
// equal to or above hi (half-open: lo accepted, hi not). An empty range, a
// lone '-' or a lone '.' reads as 0.
bool FieldDecimalOutOfRange(const char* text, int first, int end, double lo, double hi);
// Any character outside '0'-'9', 'A'-'F' (lower case is rejected).
bool FieldNotHex(const char* text, int first, int end);
// Any character outside 'A'-'Z'.
bool FieldNotUpperAlpha(const char* text, int first, int end);
// Any character outside '0'-'9', 'A'-'Z'.
bool FieldNotUpperAlnum(const char* text, int first, int end);
// Any character outside '0'-'9', 'A'-'Z', 'a'-'z'.
bool FieldNotAlnum(const char* text, int first, int end);
// Any character below 0x20 or above 0x7D, or '!', '$', '*', '\'; or a '^'
// not followed inside the range by two characters of '0'-'9'/'A'-'F'.
// Commas and '^' escapes pass, so a whole sentence body (without its start
// character and checksum) can be checked at once.
bool FieldHasReservedChars(const char* text, int first, int end);
// Count 0, or any of the first `count` characters outside '0'..'W' and
// '`'..'w': the character set of six-bit armoured payloads.
bool FieldNotSixBit(const char* text, int count);

}  // namespace kovren
