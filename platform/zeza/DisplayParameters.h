// The display parameters of the chart presentation: what each numbered
// parameter in the keyed VARIANT lists the views hand to the drawing calls
// (QueryDrawExt, Play, DrawObject, GetVisibleObjectsExt) means to this
// kernel, and their defaults.
//
// A list is a com::DISPPARAMS whose keys are the parameter numbers. Values
// are converted as VARIANTs convert (a VT_R4 or VT_I4 depth, a VT_I4 or
// VT_UI4 flag); a missing parameter, or one whose value does not convert,
// takes its default. Numbers not in the table are accepted and ignored.
//
//  no.  meaning                                                  type    default
//   0   shallow contour, metres (four-shade depth colouring)     real    2.0
//   1   safety contour, metres: the depth contour drawn as the   real    30.0
//       safety contour is the shallowest one charted at or
//       deeper than this; depth areas shallower than it are
//       shaded as unsafe; an underwater danger shallower than it
//       lying in water at least this deep is an isolated danger
//   2   deep contour, metres (four-shade depth colouring)        real    30.0
//   3   two depth shades (1) instead of four (0)                 int     0
//   4   shallow pattern: dotted fill of the water shallower       int     0
//       than the safety contour (1)
//   5   simplified point symbols for buoys and beacons (1)       int     0
//   6   plain area boundaries (1) instead of symbolised ones (0) int     0
//   7   safety depth, metres: soundings at or above it are shown  real    30.0
//       black and bold, deeper ones grey
//   8   important text (S-52 text group 11) on (1)               int     1
//   9   other text (S-52 text groups 20-49 not named here) (1)   int     0
//  11   light description text (group 23) (1)                    int     0
//  50   date-dependent objects: hide objects whose period of     int     0
//       validity (DATSTA/DATEND) lies outside 51..52 (1)
//  51   first day of the viewing period, OLE date                real    0
//  52   last day of the viewing period, OLE date                 real    0
//  60   national language names (NOBJNM) where present (1)       int     0
//  65   show objects regardless of their SCAMIN (1)              int     0
//  74   nature of seabed text (group 25) (1)                     int     0
//  75   isolated dangers also in water shallower than the        int     0
//       safety contour (1)
// 119   'd' mark on objects valid only for a period (1)          int     0
// 127   update review (1): objects whose last update date lies    int     0
//       within 128..129 (both included) get the update mark: an
//       orange (CHCOR) double ring at their position, and their
//       lines or area boundaries dashed in CHCOR over the rest;
//       the date is the dataset's update date for objects an
//       imported update added or changed, the commit date for
//       objects a manual correction added or changed
// 128   first day of the update review period, OLE date          real    0
// 129   end of the update review period, OLE date                real    0
// 120   update review, single-object drawing only (1): the        int     0
//       object's update marks are drawn, not the object itself:
//       the mark of an object an update added or changed (as 127
//       gives it); with 121 the mark of one a later update
//       superseded (a single orange ring, lines dotted)
// 121   update review, single-object drawing only (1): without    int     0
//       120, the object as it stood before an update: its lines
//       and area boundaries dotted in CHCOR and an orange cross at
//       its position
//  85   palette: 0 day bright, 1 day black background, 2 day     int     0
//       white background, 3 dusk, 4 night
// 131   text group mask (bit 0 set: the mask rules text; then    int     0
//       0x2 important text, 0x4 names for position reporting,
//       0x8 other text not listed here, 0x10 light descriptions,
//       0x20 notes, 0x40 nature of seabed, 0x80 geographic names,
//       0x100 magnetic variation and swept depth, 0x200 heights,
//       0x400 berth numbers, 0x800 current velocity); without
//       bit 0 parameters 8, 9, 11 and 74 decide
// 200   display category when the queries carry no viewing-group int     1
//       filter: 0 display base, 1 standard display, 2 all
// 201   viewing groups switched off (VT_ARRAY | VT_I4 of group   array   none
//       numbers), as a viewing-group filter hands them over
// 202   pixels per metre of the screen for symbol and text sizes int     the
//       when the projection's density is not wanted              projection's
//
// The views also pass 10, 12-14, 16-27, 31-34, 37, 39-44, 46, 49, 54, 55,
// 57, 58, 62-64, 66, 69, 70, 72, 76-84, 86-88, 90, 91, 92, 99-102, 108,
// 110-116, 118, 122-125, 130 and others; this presentation does
// not use them.
//
// The safety search's contour object takes its own parameters 1 to 6
// (soundings by point, safety depth, date dependency with its period,
// dangers of unknown depth); they are listed in ISafetyNavigation.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/DispParams.h"

namespace kovren::zeza {

enum GeoDisplayParam : int32_t {
  GEODP_SHALLOW_CONTOUR = 0,
  GEODP_SAFETY_CONTOUR = 1,
  GEODP_DEEP_CONTOUR = 2,
  GEODP_TWO_SHADES = 3,
  GEODP_SHALLOW_PATTERN = 4,
  GEODP_SIMPLIFIED_POINTS = 5,
  GEODP_PLAIN_BOUNDARIES = 6,
  GEODP_SAFETY_DEPTH = 7,
  GEODP_IMPORTANT_TEXT = 8,
  GEODP_OTHER_TEXT = 9,
  GEODP_LIGHT_TEXT = 11,
  GEODP_DATE_DEPENDENT = 50,
  GEODP_DATE_FIRST = 51,
  GEODP_DATE_LAST = 52,
  GEODP_NATIONAL_TEXT = 60,
  GEODP_IGNORE_SCAMIN = 65,
  GEODP_SEABED_TEXT = 74,
  GEODP_SHALLOW_DANGERS = 75,
  GEODP_DATE_HIGHLIGHT = 119,  // 'd' mark on date-dependent objects
  GEODP_UPDATE_REVIEW = 127,
  GEODP_REVIEW_FIRST = 128,
  GEODP_REVIEW_LAST = 129,
  GEODP_REVIEW_CURRENT = 120,
  GEODP_REVIEW_SUPERSEDED = 121,
  GEODP_PALETTE = 85,
  GEODP_TEXT_GROUPS = 131,
  GEODP_DISPLAY_CATEGORY = 200,
  GEODP_GROUPS_OFF = 201,
  GEODP_PIXELS_PER_METRE = 202,
};

// Display categories (parameter 200).
enum GeoDisplayCategory : int32_t {
  GEOCAT_BASE = 0,
  GEOCAT_STANDARD = 1,
  GEOCAT_ALL = 2,
};

// The parameters as the presentation uses them; a plain value.
struct DisplaySettings {
  double shallowContourM = 2.0;
  double safetyDepthM = 30.0;
  double deepContourM = 30.0;
  double safetyContourM = 30.0;
  bool twoShades = false;
  bool shallowPattern = false;
  bool simplifiedPoints = false;
  bool plainBoundaries = false;
  bool importantText = true;
  bool otherText = false;
  bool lightText = false;
  bool seabedText = false;
  bool nationalText = false;
  bool ignoreScamin = false;
  bool shallowDangers = false;
  bool dateDependent = false;
  double dateFirst = 0;
  double dateLast = 0;
  bool dateHighlight = false;   // parameter 119: 'd' mark on date-dependent objects
  bool updateReview = false;    // parameter 127: mark objects updated within 128..129
  double reviewFirst = 0;
  double reviewLast = 0;        // 0: no end
  bool reviewCurrent = false;     // parameter 120: only the update marks of a single object
  bool reviewSuperseded = false;  // parameter 121: superseded (with 120) or a state before
  int32_t palette = 0;          // 0..4
  uint32_t textMask = 0;        // parameter 131; bit 0 set when given
  int32_t displayCategory = GEOCAT_STANDARD;
  std::vector<int32_t> groupsOff;  // sorted
  int32_t pixelsPerMetre = 0;   // 0: the projection's

  // The settings of a parameter list (null: all defaults).
  static DisplaySettings From(const com::DISPPARAMS* params);
  // Whether S-52 text group `group` (11, 20 .. 49) is shown.
  bool TextGroupOn(int32_t group) const;
  // Whether viewing group `group` is switched off by parameter 201.
  bool GroupOff(int32_t group) const;
};

}  // namespace kovren::zeza
