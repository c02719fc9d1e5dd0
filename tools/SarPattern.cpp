#include "tools/SarPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {

constexpr int kSectorPointLimit = 14;

double NormalisedCourse(double c) {
  if (c >= 360) c -= 360;
  if (c < 0) c += 360;
  return c;
}

// The steps of one point (steps 2 to 4 of the pattern): the running course
// and leg before the move, by type.
struct SarWalk {
  const SarPatternInput& in;
  double L, W;
  GeoPoint p;
  double c, d;
  bool f = true, side = false;
  double along = 0;

  explicit SarWalk(const SarPatternInput& input)
      : in(input), L(input.legTenths * 0.1), W(input.widthTenths * 0.1), p(input.start),
        c(input.courseDeg), d(input.type == SarPatternType::Parallel ? W / 2 : L) {}

  void Square(int i) {
    if (i < 2) return;
    if (f) d += L;
    c += 90;
  }
  void Sector(int i) {
    d = f ? L : 2 * L;
    if (i == 1 || i == 7 || i == kSectorPointLimit) {
      d = L;
      f = false;
    }
    if (i == 8) {
      c += 30;
      f = false;
    } else if (i > 1) {
      c += 120;
    }
  }
  void Parallel() {
    if (f) side = !side;
    else along += L;
    p = DirPosComputation(in.start, deg2rad(in.courseDeg), along, 0);
    c = side ? in.courseDeg - 90 : in.courseDeg + 90;
  }
  void Step(int i) {
    switch (in.type) {
      case SarPatternType::Square: Square(i); break;
      case SarPatternType::Sector: Sector(i); break;
      case SarPatternType::Parallel: Parallel(); break;
      case SarPatternType::Qrs: break;
    }
    c = NormalisedCourse(c);
    p = DirPosComputation(p, deg2rad(c), d, 0);
    f = !f;
  }
};

}  // namespace

std::vector<GeoPoint> ComputeSarPattern(const SarPatternInput& in) {
  std::vector<GeoPoint> points;
  const int k = std::max(1, in.iterations);
  int n = 0;
  switch (in.type) {
    case SarPatternType::Sector: n = std::min(7 * k, kSectorPointLimit); break;
    case SarPatternType::Square: n = 4 * k; break;
    case SarPatternType::Parallel: n = 2 * k + 1; break;
    case SarPatternType::Qrs: return points;
  }
  SarWalk walk(in);
  for (int i = 1; i <= n + 1; ++i) {
    points.push_back(walk.p);
    walk.Step(i);
  }
  return points;
}

std::vector<GeoPoint> QrsGridCorners(GeoPoint reference, int cellTenths, double orientationDeg) {
  std::vector<GeoPoint> corners;
  corners.reserve(size_t((kQrsColumns + 1) * (kQrsRows + 1)));
  const double cell = cellTenths * 0.1;
  const double along = deg2rad(orientationDeg), port = deg2rad(orientationDeg - 90);
  for (int r = 0; r <= kQrsRows; ++r) {
    const GeoPoint rowStart = DirPosComputation(reference, port, r * cell, 0);
    for (int c = 0; c <= kQrsColumns; ++c) corners.push_back(DirPosComputation(rowStart, along, c * cell, 0));
  }
  return corners;
}

SarFieldRange SarFieldLimits(SarField field) {
  switch (field) {
    case SarField::Course: return {0, 350};
    case SarField::Distance: return {1, 100};
    case SarField::Iterations: return {1, 100};
    case SarField::Width: return {1, 110};
  }
  return {0, 0};
}

std::string SarFieldText(SarField field, int value) {
  switch (field) {
    case SarField::Course: return util::Format(" %d \xB0", value);
    case SarField::Distance:
    case SarField::Width: return util::Format(" %.1f NM", value * 0.1);
    case SarField::Iterations: return util::Format(" %d", value);
  }
  return {};
}

namespace {

std::string WithoutAll(std::string s, std::string_view what) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what)) s.erase(at, what.size());
  return s;
}

}  // namespace

std::optional<int> ReadSarField(SarField field, std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto separator = [](char ch) { return ch == '.' || ch == ','; };
  if (separator(text.front()) || separator(text.back())) return std::nullopt;
  std::string s(text);
  s = WithoutAll(s, field == SarField::Course ? "\xB0" : "NM");
  if (field == SarField::Course) s = WithoutAll(s, "\xC2");  // a UTF-8 degree sign's lead byte
  const size_t first = s.find_first_not_of(" \t"), last = s.find_last_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  s = s.substr(first, last - first + 1);
  std::replace(s.begin(), s.end(), ',', '.');
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  double whole = 0;
  if (field == SarField::Course || field == SarField::Iterations) whole = std::floor(v + 0.5);
  else whole = std::floor(v * 10 + 1e-9);
  // Within what an int holds, so that a huge number is refused, not wrapped.
  return static_cast<int>(std::clamp(whole, -1e6, 1e6));
}

}  // namespace kovren
