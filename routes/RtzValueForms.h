// The value forms that RTZ validation checks attribute texts against.
//
// The Is* checkers take a whole attribute text and answer true when it is
// VALID; the Field* checkers take a range [start, end) or a length and
// answer true when it is NOT valid, in the manner of the sentence field
// checks. No form accepts blanks, a "+" sign or an exponent; an empty text
// passes the four plain number forms (a decimal in range reads it as 0)
// and fails the time and date forms.
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

bool IsUnsignedInteger(std::string_view text);
bool IsSignedInteger(std::string_view text);
bool IsUnsignedDecimal(std::string_view text);
bool IsSignedDecimal(std::string_view text);
// A signed decimal within [lower, upper], each end included or not.
bool IsDecimalWithin(std::string_view text, double lower, double upper, bool lowerInclusive,
                     bool upperInclusive);
// hh:mm:ss with an optional fraction: hh 0..23, mm 0..59, the seconds a
// decimal in [0, 60).
bool IsClockTime(std::string_view text);
// DD.HH:MM, exactly 8 characters: "." or ":" at 2 and 5, DD two digits,
// HH 0..23, MM 0..59.
bool IsStayTime(std::string_view text);
// yyyy-mm-ddThh:mm:ss with an optional zone (Z, +hh:mm, -hh:mm) and, with a
// zone only, a fraction of a second; the date must exist.
bool IsDateTime(std::string_view text);

bool FieldIntegerOutOfBounds(std::string_view text, size_t start, size_t end, long lower,
                             long upper, bool lowerInclusive, bool upperInclusive);
bool FieldDecimalOutOfBounds(std::string_view text, size_t start, size_t end, double lower,
                             double upper, bool lowerInclusive, bool upperInclusive);
bool FieldNotClockTime(std::string_view text, size_t length);
bool FieldNotStayTime(std::string_view text, size_t length);
bool FieldNotDateTime(std::string_view text, size_t length);

// An XML Schema duration: an optional "-", "P", then years, months and
// days ("nY", "nM", "nD"), then "T" with hours, minutes and seconds ("nH",
// "nM", "n.nS"); at least one part, and at least one after a "T".
bool IsDuration(std::string_view text);
// The duration in seconds (a year taken as 365 days, a month as 30);
// -1 when the text is no duration or the value exceeds 100 years.
int64_t DurationSeconds(std::string_view text);

// The integer of the range, 0 when it is not a signed integer.
int FieldToInteger(std::string_view text, size_t start, size_t end);

// Days since 1899-12-30 with the time of day as the fraction, from
// yyyy-mm-ddThh:mm:ss (zone and fraction ignored); 0 for a text shorter
// than 19 characters or a field at its fallback (year 1899, month 13, day
// 32, hour 25, minute 61, second 61; a field that is no number takes its
// fallback). Throws kovren::util::EConvertError for a date or time that
// does not exist.
double ParseRtzDateTime(std::string_view text);
