// The per-object state of the user-object walk, shared by its drawing
// (TDbObjDraw.cpp) and picking (TDbObjPick.cpp) halves.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectWalk.h"

namespace kovren {

class TDbObj;
namespace vcl {
class TCanvas;
}  // namespace vcl

// One point kept for drawing and picking.
struct KeptPoint {
  POINT pt{};
  GeoPoint geo{};
  int index = 0;  // batch index + 500 x batch number
  uint16_t number = 0;
  int16_t cog = 0;  // 0.1 degree
  uint16_t mark = 0;
  float depth = 0;  // metres
  uint32_t time = 0;
  uint8_t legType = 0;
};

// The object being walked.
struct ObjectWalk {
  vcl::TCanvas* canvas = nullptr;
  int code = 0;      // the full mode code
  int typeCode = 0;  // the code reduced below 100 (with code 2 for loads)
  WalkCode mode;
  bool hide = false;
  IdRecord rec;
  UserObjectView view;
  std::vector<KeptPoint> kept;  // the current batch
  int batch = 0;
  bool finished = false;      // a hit ended the object
  bool tableRoute = false;    // the route in ActiveRoute
  // A route with a leg beyond the leg threshold is drawn leg by leg in
  // rhumb-line pieces (DrawnLegPieces), and picked on them.
  bool greatCircle = false;
  double legThreshold = 0;    // NM
  double pieceLength = 0;     // pixels, what a leg's first piece is held to
};

// Records of one type in ascending id order (key 1), read before they are
// worked on, so that a walk may read and rewrite other Id records.
std::vector<IdRecord> IdRecordsOfType(uint16_t type, uint32_t fromId = 0);
// Rewrites the stored Id record of `rec` (found by key 1) with `rec`.
int RewriteIdRecord(const IdRecord& rec);
// Positions from database units.
GeoPoint GeoFromUnits(int32_t lat, int32_t lon);
// The main view through the program's hook; scale 0 when there is none.
UserObjectView TakeView();

// The screen pieces of the leg from `from` to `to` as a great-circle
// object draws them: rhumb-line pieces of `stepNm`, one whose screen length
// is twice the one before or more left out (the first is held to
// `pieceLength`, pixels).
std::vector<std::pair<POINT, POINT>> DrawnLegPieces(const GeoPoint& from, const GeoPoint& to, double stepNm,
                                                    double pieceLength);

// Picking, per kept point and after each batch (TDbObjPick.cpp).
void PointHit(TDbObj& form, ObjectWalk& w, const KeptPoint& p);
void SegmentHits(TDbObj& form, ObjectWalk& w);
// Types 5..10 at the pointer in the delete and select codes: true when the
// walk ends.
bool SmallObjectHit(const ObjectWalk& w, POINT first, POINT second);

}  // namespace kovren
