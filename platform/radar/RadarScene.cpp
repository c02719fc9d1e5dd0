// Scenes, sweeps and target sentences of the radar source (RadarScene.h).
#include "platform/radar/RadarScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kovren::radar {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRangeNm[19] = {0.125, 0.25, 0.5, 0.75, 1,  1.5, 2,  3,  4,  6,
                                 8,     12,   16,  24,   32, 48,  72, 96, 120};

// Flat local coordinates in NM around `origin`: x east, y north.
void Local(ScenePoint origin, ScenePoint p, double* x, double* y) {
  *x = (p.lon - origin.lon) * 60.0 * std::cos(origin.lat * kPi / 180.0);
  *y = (p.lat - origin.lat) * 60.0;
}

bool Number(std::istringstream& in, double* v) { return static_cast<bool>(in >> *v); }

}  // namespace

double RangeCodeNm(int code) { return code >= 0 && code <= 18 ? kRangeNm[code] : 0.0; }

void RangeBearing(ScenePoint a, ScenePoint b, double* nm, double* bearingDeg) {
  double x, y;
  Local(a, b, &x, &y);
  *nm = std::hypot(x, y);
  double brg = std::atan2(x, y) * 180.0 / kPi;
  if (brg < 0) brg += 360.0;
  *bearingDeg = brg;
}

ScenePoint Offset(ScenePoint a, double nm, double bearingDeg) {
  const double b = bearingDeg * kPi / 180.0;
  ScenePoint p;
  p.lat = a.lat + nm * std::cos(b) / 60.0;
  p.lon = a.lon + nm * std::sin(b) / (60.0 * std::cos(a.lat * kPi / 180.0));
  return p;
}

double RaceTrackRoundSeconds(const RaceTrack& track) {
  if (track.speedKn <= 0) return 0;
  return (2 * track.legNm + 2 * kPi * track.radiusNm) / track.speedKn * 3600.0;
}

TrackPosition RaceTrackAt(const RaceTrack& track, double seconds) {
  // Flat local coordinates in NM from the start (x east, y north).
  auto along = [](double bearingDeg, double nm, double* x, double* y) {
    *x += nm * std::sin(bearingDeg * kPi / 180.0);
    *y += nm * std::cos(bearingDeg * kPi / 180.0);
  };
  const double turnSign = track.port ? -1.0 : 1.0;  // bearings grow to starboard
  const double side = track.courseDeg + turnSign * 90.0;  // the turns' centres lie this way
  const double l = std::max(0.0, track.legNm), r = std::max(0.0, track.radiusNm);
  const double half = kPi * r, round = 2 * l + 2 * half;
  double d = round > 0 ? std::fmod(std::max(0.0, track.speedKn) * std::max(0.0, seconds) / 3600.0, round) : 0;
  double x = 0, y = 0, course = track.courseDeg;
  if (d < l) {
    along(track.courseDeg, d, &x, &y);
  } else if ((d -= l) < half) {
    // About the centre beside the first leg's end.
    const double turned = d / r * 180.0 / kPi;
    along(track.courseDeg, l, &x, &y);
    along(side, r, &x, &y);
    along(side + 180.0 + turnSign * turned, r, &x, &y);
    course = track.courseDeg + turnSign * turned;
  } else if ((d -= half) < l) {
    along(side, 2 * r, &x, &y);
    along(track.courseDeg, l - d, &x, &y);
    course = track.courseDeg + 180.0;
  } else {
    // About the centre beside the start.
    const double turned = (d - l) / r * 180.0 / kPi;
    along(side, r, &x, &y);
    along(side + turnSign * turned, r, &x, &y);
    course = track.courseDeg + 180.0 + turnSign * turned;
  }
  course = std::fmod(course, 360.0);
  if (course < 0) course += 360.0;
  double brg = std::atan2(x, y) * 180.0 / kPi;
  return {Offset(track.start, std::hypot(x, y), brg), course};
}

namespace {

// A path's legs and turns in flat local coordinates (NM, x east, y north)
// around its first corner.
struct PathPiece {
  double length = 0;
  double x = 0, y = 0, headingRad = 0;  // where it begins, and the heading there
  double radius = 0, turnSign = 0;      // a turn: its radius, +1 to starboard, -1 to port
};

std::vector<PathPiece> PathPieces(const PathTrack& track) {
  std::vector<PathPiece> pieces;
  const size_t n = track.corners.size();
  if (n < 2) return pieces;
  const ScenePoint origin = track.corners[0];
  std::vector<double> px(n), py(n);
  for (size_t i = 0; i < n; ++i) Local(origin, track.corners[i], &px[i], &py[i]);
  struct Turn {
    double sx, sy, ex, ey, hIn, angle, radius;
  };
  std::vector<Turn> turns(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t a = (i + n - 1) % n, c = (i + 1) % n;
    const double inX = px[i] - px[a], inY = py[i] - py[a], outX = px[c] - px[i], outY = py[c] - py[i];
    const double lenIn = std::hypot(inX, inY), lenOut = std::hypot(outX, outY);
    const double hIn = lenIn > 0 ? std::atan2(inX, inY) : (lenOut > 0 ? std::atan2(outX, outY) : 0);
    const double hOut = lenOut > 0 ? std::atan2(outX, outY) : hIn;
    const double angle = std::remainder(hOut - hIn, 2 * kPi);
    Turn t{px[i], py[i], px[i], py[i], hIn, angle, 0};
    if (std::fabs(angle) > 1e-9 && lenIn > 0 && lenOut > 0) {
      const double tanHalf = std::tan(std::fabs(angle) / 2);
      const double tangent = std::min(std::max(0.0, track.turnRadiusNm) * tanHalf, 0.5 * std::min(lenIn, lenOut));
      t.radius = tangent / tanHalf;
      t.sx = px[i] - std::sin(hIn) * tangent;
      t.sy = py[i] - std::cos(hIn) * tangent;
      t.ex = px[i] + std::sin(hOut) * tangent;
      t.ey = py[i] + std::cos(hOut) * tangent;
    }
    turns[i] = t;
  }
  // From the end of the first corner's turn: the leg to the next corner's
  // turn, that turn, and so on, the first corner's turn last.
  for (size_t k = 0; k < n; ++k) {
    const Turn& from = turns[k];
    const Turn& to = turns[(k + 1) % n];
    PathPiece leg;
    leg.x = from.ex, leg.y = from.ey;
    leg.length = std::hypot(to.sx - from.ex, to.sy - from.ey);
    leg.headingRad = leg.length > 0 ? std::atan2(to.sx - from.ex, to.sy - from.ey) : to.hIn;
    pieces.push_back(leg);
    if (to.radius > 0) {
      PathPiece turn;
      turn.x = to.sx, turn.y = to.sy, turn.headingRad = to.hIn;
      turn.radius = to.radius;
      turn.turnSign = to.angle > 0 ? 1 : -1;
      turn.length = to.radius * std::fabs(to.angle);
      pieces.push_back(turn);
    }
  }
  return pieces;
}

double PiecesLength(const std::vector<PathPiece>& pieces) {
  double total = 0;
  for (const PathPiece& p : pieces) total += p.length;
  return total;
}

}  // namespace

double PathTrackRoundSeconds(const PathTrack& track) {
  if (track.speedKn <= 0) return 0;
  return PiecesLength(PathPieces(track)) / track.speedKn * 3600.0;
}

TrackPosition PathTrackAt(const PathTrack& track, double seconds) {
  if (track.corners.empty()) return {};
  const std::vector<PathPiece> pieces = PathPieces(track);
  const double round = PiecesLength(pieces);
  const ScenePoint origin = track.corners[0];
  double x = 0, y = 0, heading = 0;
  if (round <= 0) {
    return {origin, 0};
  }
  double d = std::fmod(std::max(0.0, track.speedKn) * std::max(0.0, seconds) / 3600.0, round);
  const PathPiece* piece = &pieces.back();
  for (const PathPiece& p : pieces) {
    if (d < p.length) {
      piece = &p;
      break;
    }
    d -= p.length;
  }
  d = std::min(d, piece->length);
  if (piece->radius <= 0) {
    heading = piece->headingRad;
    x = piece->x + std::sin(heading) * d;
    y = piece->y + std::cos(heading) * d;
  } else {
    const double s = piece->turnSign, r = piece->radius, h0 = piece->headingRad;
    heading = h0 + s * d / r;
    x = piece->x + r * s * (std::cos(h0) - std::cos(heading));
    y = piece->y + r * s * (std::sin(heading) - std::sin(h0));
  }
  double course = std::fmod(heading * 180.0 / kPi, 360.0);
  if (course < 0) course += 360.0;
  ScenePoint at;
  at.lat = origin.lat + y / 60.0;
  at.lon = origin.lon + x / (60.0 * std::cos(origin.lat * kPi / 180.0));
  return {at, course};
}

ScenePoint AntennaAt(const Scene& scene, double seconds) {
  if (scene.radarOnPath) {
    PathTrack path = scene.radarPath;
    path.speedKn = scene.radarSpeedKn;
    return PathTrackAt(path, seconds).at;
  }
  if (scene.radarOnTrack)
    return RaceTrackAt({scene.radar, scene.radarCourseDeg, scene.radarSpeedKn, scene.radarLegNm,
                        scene.radarRadiusNm, scene.radarTurnsToPort},
                       seconds)
        .at;
  if (scene.radarLoopSeconds > 0) seconds = std::fmod(seconds, scene.radarLoopSeconds);
  return Offset(scene.radar, scene.radarSpeedKn * seconds / 3600.0, scene.radarCourseDeg);
}

ScenePoint TargetAt(const SceneTarget& t, double seconds) {
  return Offset(t.start, t.speedKn * seconds / 3600.0, t.courseDeg);
}

TargetState TargetTrackAt(const Scene& scene, const SceneTarget& t, double seconds) {
  if (t.onPath && scene.radarOnPath) {
    PathTrack path = scene.radarPath;
    path.speedKn = scene.radarSpeedKn;
    const TrackPosition p = PathTrackAt(path, seconds + t.pathLeadSeconds);
    return {p.at, p.courseDeg, scene.radarSpeedKn};
  }
  return {TargetAt(t, seconds), t.courseDeg, t.speedKn};
}

bool ParseScene(const std::string& text, Scene* out, std::string* error) {
  Scene scene;
  std::istringstream lines(text);
  std::string line;
  int n = 0, racetrackLine = 0, pathLine = 0, pathTargetLine = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  auto latLon = [](double lat, double lon) {
    return lat >= -85 && lat <= 85 && lon >= -180 && lon <= 180;
  };
  while (std::getline(lines, line)) {
    ++n;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "radar") {
      double lat, lon;
      if (!Number(in, &lat) || !Number(in, &lon) || !latLon(lat, lon))
        return fail("radar needs a latitude and a longitude");
      scene.haveRadar = true;
      scene.radar = {lat, lon};
      double course, speed, loop;
      if (Number(in, &course)) {
        if (!Number(in, &speed) || course < 0 || course > 360 || speed < 0 || speed > 100)
          return fail("radar course and speed out of range");
        scene.radarCourseDeg = course;
        scene.radarSpeedKn = speed;
        if (Number(in, &loop)) {
          if (loop < 0) return fail("radar loop seconds out of range");
          scene.radarLoopSeconds = loop;
        }
      }
    } else if (word == "racetrack") {
      double leg, radius;
      std::string side;
      if (!Number(in, &leg) || !Number(in, &radius) || !(in >> side) || (side != "port" && side != "starboard"))
        return fail("racetrack needs a leg and a radius (NM) and port or starboard");
      if (leg < 0 || leg > 100 || radius <= 0 || radius > 100) return fail("racetrack leg or radius out of range");
      scene.radarOnTrack = true;
      racetrackLine = n;
      scene.radarLegNm = leg;
      scene.radarRadiusNm = radius;
      scene.radarTurnsToPort = side == "port";
    } else if (word == "path") {
      double radius;
      if (!Number(in, &radius) || radius < 0 || radius > 10) return fail("path needs a turn radius 0..10 NM");
      PathTrack path;
      path.turnRadiusNm = radius;
      double lat, lon;
      while (Number(in, &lat)) {
        if (!Number(in, &lon)) return fail("path corner without longitude");
        if (!latLon(lat, lon)) return fail("path corner out of range");
        path.corners.push_back({lat, lon});
      }
      if (!in.eof()) return fail("path corner is not a number");
      if (path.corners.size() < 2) return fail("path needs two corners or more");
      scene.radarOnPath = true;
      scene.radarPath = std::move(path);
      pathLine = n;
    } else if (word == "pathtarget") {
      double number, lead;
      if (!Number(in, &number) || !Number(in, &lead)) return fail("pathtarget needs number and seconds ahead");
      if (number < 1 || number > 999 || number != std::floor(number) || !std::isfinite(lead))
        return fail("pathtarget value out of range");
      SceneTarget t;
      t.number = static_cast<int>(number);
      t.onPath = true;
      t.pathLeadSeconds = lead;
      in >> t.label;
      scene.targets.push_back(std::move(t));
      if (!pathTargetLine) pathTargetLine = n;
    } else if (word == "area") {
      double level;
      if (!Number(in, &level) || level < 1 || level > 255 || level != std::floor(level))
        return fail("area needs a level 1..255");
      EchoArea a;
      a.level = static_cast<uint8_t>(level);
      double lat, lon;
      while (Number(in, &lat)) {
        if (!Number(in, &lon)) return fail("area corner without longitude");
        if (!latLon(lat, lon)) return fail("area corner out of range");
        a.corners.push_back({lat, lon});
      }
      if (!in.eof()) return fail("area corner is not a number");
      if (a.corners.size() < 3) return fail("area needs three corners or more");
      scene.areas.push_back(std::move(a));
    } else if (word == "target") {
      double number, lat, lon, course, speed;
      if (!Number(in, &number) || !Number(in, &lat) || !Number(in, &lon) ||
          !Number(in, &course) || !Number(in, &speed))
        return fail("target needs number, latitude, longitude, course and speed");
      if (number < 1 || number > 999 || number != std::floor(number) || !latLon(lat, lon) ||
          course < 0 || course > 360 || speed < 0 || speed > 100)
        return fail("target value out of range");
      SceneTarget t;
      t.number = static_cast<int>(number);
      t.start = {lat, lon};
      t.courseDeg = course;
      t.speedKn = speed;
      in >> t.label;
      scene.targets.push_back(std::move(t));
    } else {
      return fail("unknown item '" + word + "'");
    }
  }
  if (!scene.haveRadar) return fail("no radar line");
  if (scene.radarOnTrack && scene.radarSpeedKn <= 0) {
    n = racetrackLine;
    return fail("racetrack without the radar line's course and speed");
  }
  if (scene.radarOnPath && scene.radarOnTrack) {
    n = std::max(pathLine, racetrackLine);
    return fail("a path and a racetrack: the antenna follows one of them");
  }
  if (scene.radarOnPath && scene.radarSpeedKn <= 0) {
    n = pathLine;
    return fail("path without the radar line's course and speed");
  }
  if (pathTargetLine && !scene.radarOnPath) {
    n = pathTargetLine;
    return fail("pathtarget without a path line");
  }
  *out = std::move(scene);
  return true;
}

void RenderSweep(const Scene& scene, double seconds, double bearingDeg, double spacingNm,
                 std::span<uint8_t> samples) {
  std::fill(samples.begin(), samples.end(), 0);
  if (samples.empty() || spacingNm <= 0) return;
  const double b = bearingDeg * kPi / 180.0;
  const double dx = std::sin(b), dy = std::cos(b);
  const double maxT = spacingNm * static_cast<double>(samples.size());
  auto paint = [&](double t0, double t1, uint8_t level) {
    // Samples whose middle lies within [t0, t1].
    const double first = std::ceil(t0 / spacingNm - 0.5);
    const double last = std::floor(t1 / spacingNm - 0.5);
    for (double j = std::max(0.0, first); j <= last && j < static_cast<double>(samples.size());
         ++j) {
      uint8_t& s = samples[static_cast<size_t>(j)];
      s = std::max(s, level);
    }
  };
  const ScenePoint antenna = AntennaAt(scene, seconds);
  std::vector<double> hits;
  for (const EchoArea& a : scene.areas) {
    // Where the ray crosses the polygon's edges; inside between pairs.
    hits.clear();
    const size_t n = a.corners.size();
    for (size_t i = 0; i < n; ++i) {
      double x1, y1, x2, y2;
      Local(antenna, a.corners[i], &x1, &y1);
      Local(antenna, a.corners[(i + 1) % n], &x2, &y2);
      const double ex = x2 - x1, ey = y2 - y1;
      const double den = dx * ey - dy * ex;
      if (den == 0) continue;
      const double t = (x1 * ey - y1 * ex) / den;  // along the ray
      const double u = (x1 * dy - y1 * dx) / den;  // along the edge
      if (t >= 0 && u >= 0 && u < 1) hits.push_back(t);
    }
    std::sort(hits.begin(), hits.end());
    const bool startsInside = hits.size() % 2 == 1;
    double from = 0;
    bool inside = startsInside;
    for (double t : hits) {
      if (inside) paint(from, std::min(t, maxT), a.level);
      inside = !inside;
      from = t;
      if (t > maxT) break;
    }
  }
  for (const SceneTarget& t : scene.targets) {
    double x, y;
    Local(antenna, TargetTrackAt(scene, t, seconds).at, &x, &y);
    const double along = x * dx + y * dy;
    const double across = x * dy - y * dx;
    if (along <= 0 || std::fabs(across) > t.radiusNm) continue;
    const double half = std::sqrt(t.radiusNm * t.radiusNm - across * across);
    paint(along - half, along + half, 255);
  }
}

std::string WithChecksum(const std::string& body) {
  uint8_t sum = 0;
  for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<uint8_t>(body[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

namespace {

// Six-bit armour of a bit string (IEC 61162-1 encapsulation).
std::string Armour(const std::vector<bool>& bits, int* fill) {
  std::string s;
  for (size_t i = 0; i < bits.size(); i += 6) {
    int v = 0;
    for (size_t k = 0; k < 6; ++k) v = v << 1 | (i + k < bits.size() && bits[i + k] ? 1 : 0);
    s.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
  }
  *fill = static_cast<int>((6 - bits.size() % 6) % 6);
  return s;
}

void PutBits(std::vector<bool>& bits, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
}

}  // namespace

std::vector<std::string> TargetSentences(const Scene& scene, double seconds, double utcSeconds,
                                         double rangeNm) {
  std::vector<std::string> out;
  const int day = static_cast<int>(std::fmod(std::max(0.0, utcSeconds), 86400.0) * 100);
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d.%02d", day / 360000, day / 6000 % 60,
                day / 100 % 60, day % 100);
  std::vector<bool> ttd;
  std::string tlb = "$RATLB";
  for (const SceneTarget& t : scene.targets) {
    double nm, brg;
    const TargetState state = TargetTrackAt(scene, t, seconds);
    RangeBearing(AntennaAt(scene, seconds), state.at, &nm, &brg);
    char body[160];
    std::snprintf(body, sizeof body, "$RATTM,%02d,%.2f,%.1f,T,%.1f,%.1f,T,,,N,%s,T,,%s,A",
                  t.number % 100, nm, brg, state.speedKn, state.courseDeg, t.label.c_str(), time);
    out.push_back(WithChecksum(body));
    PutBits(ttd, 0, 2);
    PutBits(ttd, static_cast<uint32_t>(t.number), 10);
    PutBits(ttd, static_cast<uint32_t>(std::lround(brg * 10)) % 3600, 12);
    PutBits(ttd, static_cast<uint32_t>(std::lround(state.speedKn * 10)), 12);
    PutBits(ttd, static_cast<uint32_t>(std::lround(state.courseDeg * 10)) % 3600, 12);
    PutBits(ttd, 4095, 12);  // heading not available
    PutBits(ttd, 3, 3);      // tracking
    PutBits(ttd, 0, 1);      // operation mode: autonomous
    PutBits(ttd, static_cast<uint32_t>(std::min(16382.0, std::round(nm * 100))), 14);
    PutBits(ttd, 0, 1);  // true speed and course
    PutBits(ttd, 0, 1);  // over ground
    PutBits(ttd, 0, 2);
    PutBits(ttd, 0, 8);  // no correlation
    if (!t.label.empty()) tlb += "," + std::to_string(t.number) + "," + t.label;
  }
  if (!scene.targets.empty()) {
    // 90 bits (15 characters) a target, at most 4 targets a sentence.
    const size_t perSentence = 4 * 90;
    const size_t parts = (ttd.size() + perSentence - 1) / perSentence;
    for (size_t p = 0; p < parts; ++p) {
      std::vector<bool> part(ttd.begin() + static_cast<std::ptrdiff_t>(p * perSentence),
                             ttd.begin() + static_cast<std::ptrdiff_t>(
                                               std::min(ttd.size(), (p + 1) * perSentence)));
      int fill = 0;
      const std::string payload = Armour(part, &fill);
      char body[120];
      std::snprintf(body, sizeof body, "!RATTD,%02X,%02X,%s,%s,%d", static_cast<unsigned>(parts),
                    static_cast<unsigned>(p + 1), parts > 1 ? "1" : "", payload.c_str(), fill);
      out.push_back(WithChecksum(body));
    }
    if (tlb.size() > 6) out.push_back(WithChecksum(tlb));
  }
  char rsd[120];
  std::snprintf(rsd, sizeof rsd, "$RARSD,,,,,,,,,,,%.3g,N,N", rangeNm);
  out.push_back(WithChecksum(rsd));
  return out;
}

}  // namespace kovren::radar
