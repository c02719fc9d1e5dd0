// What a radar sees: a scene of echo areas (polygons, such as a coast) and
// moving targets around the antenna, turned into sweeps and into the
// target sentences a radar sends (TTM, TTD, TLB, RSD). RadarSource sends
// them; tests and benchmarks build sweeps from the same scene.
//
// Scene file, one item a line; '#' begins a comment; numbers in degrees
// (latitude north positive, longitude east positive), knots and NM:
//   radar LAT LON [COURSE SPEED [LOOP]]   the antenna's position at time 0,
//                                          moving at course and speed and
//                                          back at the start every LOOP s
//   racetrack LEG RADIUS port|starboard    the antenna (after its radar line
//                                          with course and speed) steams a
//                                          closed track instead: LEG NM on
//                                          the course, a half turn of RADIUS
//                                          NM to that side, LEG NM back and
//                                          a half turn to the start
//   area LEVEL LAT LON LAT LON LAT LON...  a polygon of echo level 1..255,
//                                          at least three corners
//   path RADIUS LAT LON LAT LON ...        the antenna (after its radar line
//                                          with speed) steams a closed path
//                                          through these corners instead,
//                                          from the first, round after round,
//                                          each corner rounded by a turn of at
//                                          most RADIUS NM (at least two corners)
//   target NUMBER LAT LON COURSE SPEED [LABEL]
//                                          a target of number 1..999 at its
//                                          position at time 0, moving at
//                                          course (0..360) and speed (knots)
//   pathtarget NUMBER SECONDS [LABEL]      a target on the antenna's path,
//                                          SECONDS ahead of it at its speed
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kovren::radar {

struct ScenePoint {
  double lat = 0, lon = 0;  // degrees
};

struct EchoArea {
  uint8_t level = 230;
  std::vector<ScenePoint> corners;
};

struct SceneTarget {
  int number = 1;
  ScenePoint start;
  double courseDeg = 0, speedKn = 0;
  std::string label;
  double radiusNm = 0.03;  // the size of its echo
  // A path target: on the antenna's path, this many seconds ahead of it
  // (start, course and speed then come from the path).
  bool onPath = false;
  double pathLeadSeconds = 0;
};

// A closed track of two parallel legs joined by half turns, as a ship
// steams to and fro: from `start` `legNm` on `courseDeg`, a half turn of
// `radiusNm` to port (or starboard), `legNm` back on the reciprocal course
// and a half turn back onto the start, at `speedKn` throughout. Position
// and course change without a jump, also where one round meets the next.
struct RaceTrack {
  ScenePoint start;
  double courseDeg = 0, speedKn = 0, legNm = 0, radiusNm = 0;
  bool port = true;
};

// Where a ship on the track is `seconds` after it left the start, and its
// course over ground (degrees 0..360).
struct TrackPosition {
  ScenePoint at;
  double courseDeg = 0;
};
TrackPosition RaceTrackAt(const RaceTrack& track, double seconds);
// The seconds of one round (0 for a track without speed or length).
double RaceTrackRoundSeconds(const RaceTrack& track);

// A closed path through corners, steamed at one speed round after round
// from the first corner; each corner is rounded by a turn whose radius is
// at most `turnRadiusNm` and small enough that the turns of two corners
// never overlap on the leg between them. Position and course change
// without a jump (but where a corner's legs meet at close to a full turn
// round: there the turn is tight).
struct PathTrack {
  std::vector<ScenePoint> corners;
  double speedKn = 0, turnRadiusNm = 0.2;
};
TrackPosition PathTrackAt(const PathTrack& track, double seconds);
// The seconds of one round (0 for a path without speed or length).
double PathTrackRoundSeconds(const PathTrack& track);

struct Scene {
  bool haveRadar = false;
  ScenePoint radar;
  double radarCourseDeg = 0, radarSpeedKn = 0, radarLoopSeconds = 0;
  // A racetrack line: the antenna steams the track from its radar line's
  // position, course and speed (the loop seconds are then not used).
  bool radarOnTrack = false;
  double radarLegNm = 0, radarRadiusNm = 0;
  bool radarTurnsToPort = true;
  // A path line: the antenna steams the path at the radar line's speed
  // (its corners; the radar line's position and course are then not used).
  bool radarOnPath = false;
  PathTrack radarPath;
  std::vector<EchoArea> areas;
  std::vector<SceneTarget> targets;
};

// Reads a scene file's text; false with "line N: reason" in *error.
bool ParseScene(const std::string& text, Scene* out, std::string* error);

// The range scale in NM of a range code 0..18 (0 for others).
double RangeCodeNm(int code);

// The antenna's position `seconds` after time 0.
ScenePoint AntennaAt(const Scene& scene, double seconds);
// A target's position `seconds` after time 0 (a path target's: use
// TargetTrackAt).
ScenePoint TargetAt(const SceneTarget& t, double seconds);
// A target's position, course and speed `seconds` after time 0.
struct TargetState {
  ScenePoint at;
  double courseDeg = 0, speedKn = 0;
};
TargetState TargetTrackAt(const Scene& scene, const SceneTarget& t, double seconds);
// Distance (NM) and true bearing (degrees 0..360) from a to b, on a flat
// local chart around a (good to a few metres within 50 NM).
void RangeBearing(ScenePoint a, ScenePoint b, double* nm, double* bearingDeg);
// The position at `nm` and bearing `bearingDeg` from a (same model).
ScenePoint Offset(ScenePoint a, double nm, double bearingDeg);

// The echo levels of one sweep: sample j covers distances
// [j, j + 1) × spacingNm from the antenna at true bearing `bearingDeg`;
// each sample gets the highest level of what covers its middle (0: none).
void RenderSweep(const Scene& scene, double seconds, double bearingDeg, double spacingNm,
                 std::span<uint8_t> samples);

// Target sentences at `seconds` (UTC time of day `utcSeconds` in their
// time fields), each with its checksum and "\r\n": one TTM per target, one
// TTD with all targets (several sentences when long), one TLB, one RSD with
// the range scale `rangeNm`.
std::vector<std::string> TargetSentences(const Scene& scene, double seconds, double utcSeconds,
                                         double rangeNm);

// "$BODY*hh\r\n" for "$BODY" (or "!BODY").
std::string WithChecksum(const std::string& body);

}  // namespace kovren::radar
