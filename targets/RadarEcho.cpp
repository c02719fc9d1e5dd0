// The radar echo image: the chart captured under the echoes, the echo
// build from the stored sweeps into the level image, and the composition
// of the echoes over the chart into the view's front scene.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/util/Ticks.h"
#include "platform/zeza/Geodesy.h"
#include "targets/RadarManager3.h"
#include "targets/RadarThreads.h"

namespace kovren {

namespace {

constexpr double kStaleDays = 0.0001736111111111115;  // 15 s

// Saves the state of `dc` and clears its clip and mapping, so that its
// coordinates are device pixels from its device origin; returns what
// RestoreDC takes to put the state back.
int AtDeviceOrigin(HDC dc) {
  const int saved = SaveDC(dc);
  SelectClipRgn(dc, nullptr);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  return saved;
}

// Copies the whole client area of `from` into the bitmap selected in `to`,
// device pixel for device pixel, whatever mapping `from` has.
void CopyClient(HDC to, HDC from, int w, int h) {
  const int saved = AtDeviceOrigin(from);
  BitBlt(to, 0, 0, w, h, from, 0, 0, SRCCOPY);
  RestoreDC(from, saved);
}

RadarImage MakeImage(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // rows bottom first, as the level image
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  RadarImage image;
  void* bits = nullptr;
  image.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  image.pixels = static_cast<uint32_t*>(bits);
  return image;
}

int Sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

int Side(RadarPixel a, RadarPixel b, RadarPixel p) {
  return Sign(static_cast<int64_t>(b.x - a.x) * (p.y - a.y) -
              static_cast<int64_t>(b.y - a.y) * (p.x - a.x));
}

bool Inside(RadarPixel p, RadarPixel lo, RadarPixel hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// The bitmap's w x h pixels onto the device context at its device origin,
// whatever mapping and clip the context has.
void CopyToDevice(HDC dc, HBITMAP bitmap, int w, int h) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  const int saved = AtDeviceOrigin(dc);
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace

// --- geometry ---------------------------------------------------------------------------

bool SegmentsCross(RadarPixel p1, RadarPixel p2, RadarPixel q1, RadarPixel q2) {
  const int a = Side(p1, p2, q1), b = Side(p1, p2, q2);
  const int c = Side(q1, q2, p1), d = Side(q1, q2, p2);
  return a != b && c != d && a * b < 0 && c * d < 0;
}

bool SegmentTouchesRect(RadarPixel p1, RadarPixel p2, RadarPixel a, RadarPixel b) {
  const RadarPixel lo{std::min(a.x, b.x), std::min(a.y, b.y)};
  const RadarPixel hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  if (std::max(p1.x, p2.x) < lo.x || std::min(p1.x, p2.x) > hi.x ||
      std::max(p1.y, p2.y) < lo.y || std::min(p1.y, p2.y) > hi.y)
    return false;
  if (Inside(p1, lo, hi) || Inside(p2, lo, hi)) return true;
  return SegmentsCross(p1, p2, lo, hi) || SegmentsCross(p1, p2, {lo.x, hi.y}, {hi.x, lo.y});
}

int SegmentInView(RadarPixel p1, RadarPixel p2, RadarPixel low, RadarPixel high) {
  if (std::max(p1.x, p2.x) < low.x || std::min(p1.x, p2.x) > high.x ||
      std::max(p1.y, p2.y) < low.y || std::min(p1.y, p2.y) > high.y)
    return 0;
  if (p1.x == p2.x && p1.y == p2.y) return Inside(p1, low, high) ? 2 : 0;
  if (Inside(p1, low, high) || Inside(p2, low, high)) return 1;
  return SegmentsCross(p1, p2, low, high) || SegmentsCross(p1, p2, {low.x, high.y}, {high.x, low.y})
             ? 1
             : 0;
}

void PlotLine(std::vector<uint8_t>& image, int w, int h, int x1, int y1, int x2, int y2,
              uint8_t level) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x1 >= 0 && x1 < w && y1 >= 0 && y1 < h) {
      uint8_t& p = image[static_cast<size_t>(y1) * static_cast<size_t>(w) + static_cast<size_t>(x1)];
      if (p < level) p = level;
    }
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

namespace {

// Murphy's thick line: parallel Bresenham runs of the major length, their
// start points stepping perpendicular to the line until the thickness
// error reaches its threshold. The state of one line, in the line's first
// octant (u major, v minor) with the flags that map it back.
struct ThickLine {
  std::vector<uint8_t>* image = nullptr;
  int w = 0, h = 0;
  uint8_t level = 0;
  int u = 0, v = 0;             // major and minor delta
  int ku = 0, kv = 0, kd = 0;   // error changes: square along u, square along v, diagonal
  int kt = 0;                   // the square / diagonal threshold
  bool oct2 = false;            // y is the major axis
  bool quad4 = false;           // y falls as x grows

  void Plot(int x, int y) const {
    if (x < 0 || x >= w || y < 0 || y >= h) return;
    uint8_t& p = (*image)[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    if (p < level) p = level;
  }
  // One run parallel to the line from (x, y), with its error term.
  void Run(int x, int y, int d1) const {
    d1 = -d1;
    for (int p = 0; p <= u; ++p) {
      Plot(x, y);
      if (d1 <= kt) {  // square move
        if (!oct2)
          ++x;
        else
          y += quad4 ? -1 : 1;
        d1 += kv;
      } else {  // diagonal move
        ++x;
        y += quad4 ? -1 : 1;
        d1 += kd;
      }
    }
  }
};

}  // namespace

void PlotThickLine(std::vector<uint8_t>& image, int w, int h, int x1, int y1, int x2, int y2,
                   uint8_t level, int width) {
  if (width <= 1) {
    PlotLine(image, w, h, x1, y1, x2, y2, level);
    return;
  }
  ThickLine t;
  t.image = &image;
  t.w = w;
  t.h = h;
  t.level = level;
  if (x2 < x1) {  // x grows along the line
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  t.u = x2 - x1;
  t.v = y2 - y1;
  if (t.v < 0) {
    t.v = -t.v;
    t.quad4 = true;
  }
  if (t.v > t.u) {
    std::swap(t.u, t.v);
    t.oct2 = true;
  }
  if (t.u == 0) {  // a single point
    t.Plot(x1, y1);
    return;
  }
  t.ku = t.u + t.u;
  t.kv = t.v + t.v;
  t.kd = t.kv - t.ku;
  t.kt = t.u - t.kv;
  // The start moved by half the width perpendicular to the line, so that
  // the runs lie on both sides of it.
  const double offset = width * 0.5;
  const double angle = std::atan(static_cast<double>(t.v) / t.u);
  const int along = static_cast<int>(offset * std::sin(angle) + 0.5);
  const int across = static_cast<int>(offset * std::cos(angle) + 0.5);
  int x, y;
  if (!t.oct2) {
    x = x1 + along;
    y = t.quad4 ? y1 + across : y1 - across;
  } else {
    x = x1 - across;
    y = t.quad4 ? y1 - along : y1 + along;
  }
  const double threshold = 4.0 * std::hypot(x - x1, y - y1) * std::hypot(t.u, t.v);
  int d0 = 0, d1 = 0;
  double dd = 0;
  auto stepAcross = [&] {  // one square step perpendicular to the line
    if (!t.oct2)
      y += t.quad4 ? -1 : 1;
    else
      ++x;
  };
  while (dd <= threshold) {
    t.Run(x, y, d1);
    if (d0 < t.kt) {
      stepAcross();
    } else {
      dd += t.kv;
      d0 -= t.ku;
      if (d1 < t.kt) {  // a diagonal step
        if (!t.oct2) {
          --x;
          y += t.quad4 ? -1 : 1;
        } else {
          ++x;
          y += t.quad4 ? 1 : -1;
        }
        d1 += t.kv;
      } else {  // two square steps with a run between them
        if (!t.oct2)
          --x;
        else
          y += t.quad4 ? 1 : -1;
        d1 += t.kd;
        if (dd > threshold) {
          t.Run(x, y, d1);
          return;
        }
        t.Run(x, y, d1);
        stepAcross();
      }
    }
    dd += t.ku;
    d0 += t.kv;
  }
}

// --- images -------------------------------------------------------------------------------

void RadarManager3::FreeImages() {
  for (RadarImage* i : {&BackgroundImage, &FrameImage, &OutputImage}) {
    if (i->bitmap) DeleteObject(i->bitmap);
    *i = {};
  }
  ImageWidth = ImageHeight = 0;
}

bool RadarManager3::CreateImages(int w, int h) {
  FreeImages();
  LevelImage.clear();
  if (w <= 0 || h <= 0) return false;
  BackgroundImage = MakeImage(w, h);
  FrameImage = MakeImage(w, h);
  OutputImage = MakeImage(w, h);
  if (!BackgroundImage.pixels || !FrameImage.pixels || !OutputImage.pixels) {
    FreeImages();
    return false;
  }
  ImageWidth = w;
  ImageHeight = h;
  LevelImage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  return true;
}

void RadarManager3::DrawOverlay(HDC dc) {
  if (!dc) return;
  std::lock_guard<util::CritSection> lock(ImageLock);
  FrameCaptured = false;
  if (static_cast<uint32_t>(LastBuildMs.load()) > static_cast<uint32_t>(MapFirstDrawTimeLimit))
    SkipNextBuild = true;
  int w = 0, h = 0;
  if (!view_.clientSize || !view_.clientSize(&w, &h)) return;
  if ((w != ImageWidth || h != ImageHeight) && !CreateImages(w, h)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, BackgroundImage.bitmap);
  CopyClient(mem, dc, w, h);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void RadarManager3::PaintOverlay(HDC dc) {
  if (!dc) return;
  AbortBuild = true;  // a running build gives up ImageLock soon
  {
    std::lock_guard<util::CritSection> lock(ImageLock);
    int w = 0, h = 0;
    if (!view_.clientSize || !view_.clientSize(&w, &h) || w != ImageWidth || h != ImageHeight ||
        !FrameImage.bitmap)
      return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, FrameImage.bitmap);
    CopyClient(mem, dc, w, h);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  FrameCaptured = true;
  if (drawing_) drawing_->Wake();
}

// --- the echo build -------------------------------------------------------------------------

void RadarManager3::DrawSegment(const EchoGeometry& g, double W, double X, uint8_t Y, bool far, double beta,
                                double s, double c, double Ky) {
  const GeoPoint& P = g.P;
  const double Kx = g.Kx, Dx = g.Dx, Dy = g.Dy;
  const int cx = g.cx, cy = g.cy;
  RadarPixel p1, p2;
  bool placed = false;
  if (far && PrevFarEchoCount < MaxGpEchoesCount && view_.geoToPixel) {
    const GeoPoint g1 = DirPosComputation(P, beta, W);
    const GeoPoint g2 = DirPosComputation(P, beta, W + X);
    double x1, y1, x2, y2;
    if (view_.geoToPixel(g1, &x1, &y1) && view_.geoToPixel(g2, &x2, &y2)) {
      p1 = {static_cast<int>(x1), static_cast<int>(y1)};
      p2 = {static_cast<int>(x2), static_cast<int>(y2)};
      placed = true;
    }
  }
  if (!placed) {
    p1 = {static_cast<int>(Dx + s * W * Kx), static_cast<int>(Dy + c * W * Ky)};
    p2 = {static_cast<int>(Dx + s * (W + X) * Kx), static_cast<int>(Dy + c * (W + X) * Ky)};
  }
  const int w = ImageWidth, h = ImageHeight;
  switch (SegmentInView(p1, p2, {-cx, -cy}, {cx, cy})) {
    case 0: return;
    case 2: {
      const int col = cx + p1.x, row = cy + p1.y;
      if (col >= 0 && col < w && row >= 0 && row < h) {
        uint8_t& v = LevelImage[static_cast<size_t>(row) * static_cast<size_t>(w) +
                                static_cast<size_t>(col)];
        if (v < Y) v = Y;
      }
      return;
    }
    default: {
      const int width = W + X > g.thresholdDist
                            ? std::max(1, static_cast<int>(std::ceil(3 * (W + X) * g.arcStep)))
                            : g.minWidth;
      PlotThickLine(LevelImage, w, h, cx + p1.x, cy + p1.y, cx + p2.x, cy + p2.y, Y, width);
    }
  }
}

// The radar position (own ship or the view centre when unset), its pixel
// and the view's scales around it. False when the echo area lies off the
// view or the view cannot project.
bool RadarManager3::ProjectEchoGeometry(EchoGeometry& g) {
  GeoPoint P = RadarPosition;
  if (P.x == 0 && P.y == 0) {
    if (!(view_.ownShip && view_.ownShip(&P))) P = view_.centre ? view_.centre() : GeoPoint{};
  }
  g.P = P;
  const GeoPoint sw = DirPosComputation(P, 3.92699, 2.5 * RangeNm);
  const GeoPoint ne = DirPosComputation(P, 0.785398, 2.5 * RangeNm);
  GeoRect visible;
  if (view_.visibleArea && view_.visibleArea(&visible)) {
    const GeoRect echoes{sw.x, sw.y, ne.x, ne.y};
    if (!cross__GeoRect_GeoRect(&visible, &echoes)) return false;
  }
  g.theta = view_.rotationRad ? view_.rotationRad() : 0.0;
  const double thetaDeg = rad2deg(g.theta);
  g.R = static_cast<int16_t>(std::floor(g.theta * StepsPerRad));
  if (!view_.geoToPixel || !view_.geoToPixel(P, &g.Dx, &g.Dy)) return false;
  g.Dx = std::trunc(g.Dx);
  g.Dy = std::trunc(g.Dy);
  double Qx, Qy;
  const GeoPoint Q = DirPosComputation(P, 0.0, RangeNm);
  if (!view_.geoToPixel(Q, &Qx, &Qy)) return false;
  const double J = std::clamp(std::fabs(Qy - g.Dy), 10.0, 50000.0);
  auto scaleTo = [&](double x, double y) {
    GeoPoint p;
    if (!view_.pixelToGeo || !view_.pixelToGeo(x, y, &p)) return 0.0;
    const double d = InvPosComputation(P, p);
    return d > 0 ? J / d : 0.0;
  };
  g.Kx = scaleTo(g.Dx + J, g.Dy);
  g.Kup = g.Kdown = g.Kx;
  if (std::fabs(thetaDeg) < 10 || std::fabs(thetaDeg) > 350) {
    g.Kup = scaleTo(g.Dx, g.Dy + J);
    g.Kdown = scaleTo(g.Dx, g.Dy - J);
  }
  g.arcStep = g.Kx * AngleStepRad;
  return true;
}

// A record of another range or sample count sets the sample spacing and
// distances again (and clears the level image); the first record also
// sets the constant-width threshold.
void RadarManager3::TakeSweepRange(const SweepRecord& r, EchoGeometry& g) {
  if (r.RangeCode != LastRangeCode) {
    RangeNm = RadarRangeNm(r.RangeCode, r.SampleCount, RangeNm);
    SampleSpacingNm = r.SamplesPerRange ? RangeNm / r.SamplesPerRange : RangeNm * 0.0020161290322580645;
    HalfSpacingNm = SampleSpacingNm * 0.5;
  }
  if (DistancesDirty || r.RangeCode != LastRangeCode || r.SampleCount != LastSampleCount) {
    DistancesDirty = false;
    SampleDistance.resize(r.SampleCount);
    for (size_t j = 0; j < r.SampleCount; ++j)
      SampleDistance[j] = std::max(0.0, static_cast<double>(j) * SampleSpacingNm + RangeTrimNm[0] - HalfSpacingNm);
    std::fill(LevelImage.begin(), LevelImage.end(), 0);
  }
  LastRangeCode = static_cast<int16_t>(r.RangeCode);
  LastSampleCount = static_cast<int16_t>(r.SampleCount);
  if (g.thresholdSet) return;
  g.thresholdSet = true;
  // The threshold index stays below the record's own sample count.
  int T = ConstWidthThreshold == -1
              ? r.SamplesPerRange
              : std::min<int>(r.SampleCount - 1,
                              static_cast<int>(std::floor(r.SampleCount * ConstWidthThreshold * 0.01)));
  T = std::min<int>(T, static_cast<int>(r.SampleCount) - 1);
  g.thresholdDist = T >= 0 ? SampleDistance[static_cast<size_t>(T)] : 0.0;
  g.minWidth = std::max(1, static_cast<int>(std::ceil(g.thresholdDist * 3 * g.arcStep)));
}

// One spoke: runs of samples above the lower level, split where the level
// leaves its sixteenth band, each drawn as one segment.
void RadarManager3::DrawSweepRecord(const SweepRecord& r, const EchoGeometry& g) {
  int i = r.Angle + r.AngleOffset + HeadingTrimSteps[0] - g.R;
  while (i < 0) i += 8192;
  while (i >= 8192) i -= 8192;
  const double s = SinTable[i], c = CosTable[i];
  double beta = (r.Angle + r.AngleOffset) * AngleStepRad + HeadingTrimRad[0];
  while (beta < 0) beta += 2 * M_PI;
  while (beta > 2 * M_PI) beta -= 2 * M_PI;
  double delta = std::fmod(rad2deg(beta - g.theta), 360.0);
  if (delta < 0) delta += 360.0;
  const double Ky = delta > 90 && delta < 270 ? g.Kdown : g.Kup;

  bool open = false;
  double W = 0, X = 0;
  uint8_t Y = 0;
  bool far = false;
  auto draw = [&] { DrawSegment(g, W, X, Y, far, beta, s, c, Ky); };
  for (size_t j = 0; j < r.SampleCount && !AbortBuild; ++j) {
    const uint8_t v = r.Samples[j];
    if (v <= LowerLevel) {
      if (open) draw();  // a gap ends the segment
      open = false;
      continue;
    }
    if (open && (v >> 4) == (Y >> 4)) {
      // Levels of one sixteenth band merge into one segment, drawn with
      // the level of its first sample.
      X += SampleSpacingNm;
      continue;
    }
    if (open) draw();
    open = true;
    W = SampleDistance[j];
    X = SampleSpacingNm;
    Y = v;
    far = W > GpThresholdNm;
    if (far) ++FarEchoCount;
  }
  if (open) draw();
}

bool RadarManager3::BuildEchoImage(HDC dc) {
  const uint32_t started = util::GetTickCount();
  if (FarEchoCount != 0) PrevFarEchoCount = FarEchoCount;
  FarEchoCount = 0;
  AbortBuild = false;
  if (!dc || !viewAttached_ || !view_.ready || !view_.ready() || !FrameCaptured) return false;
  if (SkipNextBuild.exchange(false)) {
    if (drawing_) drawing_->Wake();
    return false;
  }
  if (Stopped || SlotCount != 1) return false;
  {
    std::lock_guard<util::CritSection> lock(SweepLock);
    *SweepSnapshot = *LiveSweeps;
  }
  std::lock_guard<util::CritSection> lock(ImageLock);
  int w = 0, h = 0;
  if (!view_.clientSize || !view_.clientSize(&w, &h) || w != ImageWidth || h != ImageHeight ||
      !OutputImage.pixels)
    return false;
  std::fill(LevelImage.begin(), LevelImage.end(), 0);
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (BackgroundImage.pixels)
    std::memcpy(OutputImage.pixels, BackgroundImage.pixels, n * 4);
  if (util::Now() - LastRotationTime.load() > kStaleDays) {
    // Stale echoes are not drawn, and those an earlier build left in the
    // front scene go: the frame as the view presented it is put back.
    if (FrameImage.bitmap) {
      CopyToDevice(dc, FrameImage.bitmap, w, h);
    }
    return false;
  }

  EchoGeometry g;
  g.cx = (w + 1) / 2;
  g.cy = h / 2;
  if (!ProjectEchoGeometry(g)) return false;
  for (int k = 0; k < kSweepRecords && !AbortBuild; ++k) {
    const SweepRecord& r = (*SweepSnapshot)[static_cast<size_t>(k)];
    TakeSweepRange(r, g);
    if (r.SampleCount == 0) continue;
    DrawSweepRecord(r, g);
  }
  bool result = !AbortBuild;
  if (result) {
    Compose();
    CopyToDevice(dc, OutputImage.bitmap, w, h);
    LastBuildMs = static_cast<int>(util::GetTickCount() - started);
  }
  AbortBuild = false;
  return result;
}

void RadarManager3::Compose() {
  const int w = ImageWidth, h = ImageHeight;
  if (w < 3 || h < 3) return;
  uint32_t* out = OutputImage.pixels;
  const uint32_t* frame = FrameImage.pixels;
  const uint32_t* chart = BackgroundImage.pixels;
  const bool compare = frame && chart;
  const uint8_t upper = UpperLevel;
  const uint32_t opaque = static_cast<uint32_t>(GetRValue(OpaqueColour)) << 16 |
                          static_cast<uint32_t>(GetGValue(OpaqueColour)) << 8 |
                          GetBValue(OpaqueColour);
  const bool full = Transparency >= 1.0f;
  uint8_t* level = LevelImage.data();
  auto compose = [&](size_t k) {
    const uint8_t v = level[k];
    if (compare && ((frame[k] ^ chart[k]) & 0xFFFFFF) != 0) {
      out[k] = frame[k];  // drawn over the chart after the capture: stays on top
    } else if (full && v >= upper) {
      out[k] = opaque;
    } else if (v > LowerLevel) {
      const uint32_t p = out[k];
      out[k] = static_cast<uint32_t>(BlendRed[((p >> 16) & 0xFF) * 256 + v]) << 16 |
               static_cast<uint32_t>(BlendGreen[((p >> 8) & 0xFF) * 256 + v]) << 8 |
               BlendBlue[(p & 0xFF) * 256 + v];
    }
  };
  // The passes by pixel index (rows bottom first): the inner indexes with
  // the fill rule (a pixel among more than four full-level pixels of its
  // nine becomes full), then the bottom row, the two top rows, the first
  // and the last column. The columns' pixels were composed by an earlier
  // pass already and are blended once more.
  const size_t W = static_cast<size_t>(w), H = static_cast<size_t>(h);
  for (size_t k = W + 1; k <= (H - 2) * W - 2; ++k) {
    int full255 = 0;
    for (size_t r = k - W; r <= k + W; r += W)
      full255 += (level[r - 1] == 255) + (level[r] == 255) + (level[r + 1] == 255);
    if (full255 > 4) level[k] = 255;
    compose(k);
  }
  for (size_t k = 0; k < W; ++k) compose(k);
  for (size_t k = (H - 2) * W; k < W * H; ++k) compose(k);
  for (size_t k = 0; k < W * H; k += W) compose(k);
  for (size_t k = W - 1; k < W * H; k += W) compose(k);
}

}  // namespace kovren
