// Stored marks and user object points: what the operator places on the
// chart goes straight into the user database (routes/UserDatabase.h):
// event, man-overboard and fix marks (TForm1::AddFixPoint), the points of
// the symbols, lines, areas, routes and search patterns being drawn
// (TForm1::AddUserObjectPoint), and the renumbering of the points, their
// info texts and the objects that refer to them when a waypoint is
// inserted into or removed from a stored route or line
// (TForm1::RenumberStoredWaypoints). The members are in TForm1Marks.cpp.
//
// A new object placed where another of its type already starts is moved
// one database unit (1/600000 degree) east at a time, at most 1000 times;
// any other failure to store it is logged and reported to the caller.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovren {

// The user object being drawn: the id of the object (not a route; a
// route's id is in its route record), and the colour tracks are recoloured
// with. The number its next point takes is the point counter of the
// drawing tools, RouteEdit.editPointIndex (RouteEditing.h): 1 for the
// first point of a new object.
struct ObjectDrawing_typ {
  uint32_t objectId = 0;
  uint8_t trackColour = 3;
};
extern ObjectDrawing_typ ObjectDrawing;

// The symbol dialog's display selection the user-object drawing honours:
// show only the selected colours (bit c - 1 for colour c = 1..6), and
// whether symbols and lines are shown at all.
struct UserObjectSelection_typ {
  bool byColour = false;
  uint8_t colours = 0x3F;
  bool symbolsShown = true;
  bool linesShown = true;
};
extern UserObjectSelection_typ UserObjectSelection;
// A colour or kind that joined the selection above goes to the symbols
// dialog's settings, which the drawing follows.
void StoreUserObjectSelection();

// What the marks need of windows built elsewhere; each is optional.
struct MarkHooks {
  // The calculator runs an automatic fix ("Auto 2xLOP" down with automatic
  // dead reckoning): its fixes open no dialog.
  std::function<bool()> automaticFixRunning;
  // The route generator's value for the first leg field of a generated
  // route point.
  std::function<uint16_t()> generatedLegValue;
};
extern MarkHooks MarkLink;

// Symbol and colour of a man-overboard mark, and of an estimated position
// or position fix of the calculator.
inline constexpr int kMobSymbol = 50;
inline constexpr int kMobColour = 1;
inline constexpr int kFixSymbol = 54;
inline constexpr int kFixColour = 4;
// Attempts at a free place for a new object (one unit east each).
inline constexpr int kMaxMoveEastAttempts = 1000;

// The info text of point `number` of object `id` moves to `newNumber`, or
// is deleted for -1; nothing happens when the point has none. False when a
// text that exists could not be moved (logged).
bool MoveInfoRecord(uint32_t id, int number, int newNumber);
// Point (id, from) becomes point (id, to) with its info text; false when
// it could not be moved (logged; it keeps its number).
bool MoveStoredPoint(uint32_t id, int from, int to);

// The route's extra points (501 onward) refer to waypoint numbers: on
// insert, references at or above n go up by one; on removal, an extra
// point that refers to n loses its reference in the route record (and its
// stored record when it refers to n), and references above n go down.
void RenumberExtraPointRefs(uint32_t id, int n, bool insert);

// The range of ids AllocateUserObjectId takes for an object type.
int IdRangeForType(int type);

}  // namespace kovren
