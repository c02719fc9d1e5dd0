// The texts of the object selection form (TDbObj) and the point list
// dialog (TListDlg): the fields of a route's information text, the search
// comparison and the name order of the route list, the list lines, and the
// positions the operator types into the point list.
//
// Texts are Windows-1252, as everywhere in the program: the degree sign is
// 0xB0, å/Å 0xE5/0xC5, æ/Æ 0xE6/0xC6, ø/Ø 0xF8/0xD8.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovren {

// --- route information fields -------------------------------------------------

// The text after the four-character `tag` ("{FR}") up to the next CR or LF
// or the end of the text; empty when the tag is missing.
std::string InfoField(std::string_view text, std::string_view tag);

// The fields the route list uses, from a route's information text (the
// Info record with number 1 of the route).
struct RouteInfoFields {
  std::string from;   // {FR}
  std::string to;     // {TO}
  std::string owner;  // {OW}
  std::string tags;   // {TG}
  std::string sw;     // {SW}
  std::string image;  // {IM}, a picture link
};
RouteInfoFields ParseRouteInfo(std::string_view text);

// --- names, search and list lines --------------------------------------------

// The name a route without a name is listed by: the letter å followed by
// its id right-aligned in 9 characters.
std::string UnnamedRouteName(uint32_t id);

// Orders two route names as the list's name sort does: upper-cased, in the
// Norwegian collation of the program's home (blanks and signs first, then
// digits, then A..Z, Æ, Ø, Å, then the other letters), so a nameless route
// ("å" and its id) comes after every name beginning with A..Z. Negative,
// zero or positive as strcmp.
int CompareRouteNames(std::string_view a, std::string_view b);

// Whether the search text occurs in `field`, ignoring case for a..z and for
// the pairs æ/Æ, ø/Ø, å/Å. An empty text matches every field that is not
// empty; an empty field never matches.
bool SearchFieldMatches(std::string_view field, std::string_view text);

// A route line of the list: name (at least 30 characters), length, waypoint
// count and date text, "%-30s%7.1fNM %3dwp %s". With `markUnnamed` a name
// beginning with å shows "#" in its place.
std::string RouteListLine(std::string_view name, double lengthNm, unsigned wpCount, std::string_view dateText,
                          bool markUnnamed);
// A search hit in another field than the name: "%-30s %s".
std::string RouteFieldLine(std::string_view name, std::string_view field);

// --- positions typed into the point list ---------------------------------------

// What became of a typed position.
enum class TypedPositionResult {
  Value,       // `units` holds it
  Zero,        // degrees, minutes and thousandths all 0: no position typed
  OutOfRange,  // refused: `reason` says why
};
struct TypedPosition {
  TypedPositionResult result = TypedPositionResult::Zero;
  int32_t units = 0;   // 1/600000 degree, south and west negative
  std::string reason;  // OutOfRange: the rule broken, with the text typed
};

// The latitude cell " DD° MM.TTT' H" (14 characters, H = N or S): degrees
// at characters 2-3, minutes 6-7, thousandths 9-11, "S" at 14 makes it
// south; a part that is not a number counts 0. Refused beyond 90 degrees
// and with minutes above 59.
TypedPosition ParseTypedLatitude(std::string_view cell);
// The longitude cell "DDD° MM.TTT' H" (H = E or W): degrees at characters
// 1-3. Degrees above 180 become 179, and 59.999 minutes when the minutes
// were 0.000 (185° 00.000' gives 179° 59.999', 185° 30.000' gives
// 179° 30.000'); 180° with minutes is taken the same way. Refused with
// minutes above 59.
TypedPosition ParseTypedLongitude(std::string_view cell);

}  // namespace kovren
