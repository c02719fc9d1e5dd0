// Draws the presentation's instructions into a device context: projection
// of a frame, clipping, pens, brushes, patterns, symbols, soundings, lights
// and text placement. Private to platform/zeza.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/Mercator_p.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/S52Colours.h"

namespace kovren::zeza::detail {

// Geographic to logical (device-context) coordinates for one frame: the
// projection, then the view rotation. Immutable once made.
class FrameTransform {
 public:
  FrameTransform(const TGeoProjectionInit& init, double rotationRad, const RECT& viewRect);

  // Unrounded logical coordinates.
  void Project(const GeoPoint& g, double* x, double* y) const {
    double mx = mercator_.X(g.x), my = lat_.Y(g.y);
    *x = mx * cos_ - my * sin_;
    *y = mx * sin_ + my * cos_;
  }
  POINT ProjectRounded(const GeoPoint& g) const {
    double x, y;
    Project(g, &x, &y);
    return POINT{ClampRound(x), ClampRound(y)};
  }
  // The geographic position of a logical point.
  GeoPoint Unproject(double x, double y) const {
    return mercator_.Inverse(x * cos_ + y * sin_, -x * sin_ + y * cos_);
  }
  // A true direction (degrees clockwise from north) as a unit vector in
  // logical coordinates (y up).
  void Direction(double bearingDeg, double* dx, double* dy) const;
  double rotationRad() const { return rotation_; }
  // The geographic rectangle around the view rectangle (any rotation).
  const GeoRect& viewBounds() const { return viewBounds_; }
  const TGeoProjectionInit& init() const { return init_; }

 private:
  TGeoProjectionInit init_;
  Mercator mercator_;
  FastLatitude lat_;
  double rotation_ = 0, cos_ = 1, sin_ = 0;
  GeoRect viewBounds_;
};

// Colour tokens to the colours drawn: PALETTEINDEX entries of the palette
// selected into the device context when the symbology has a colour-index
// table, else RGB.
struct ColourSet {
  std::array<COLORREF, s52::kColourCount> draw{};  // what pens and brushes take
  std::array<COLORREF, s52::kColourCount> rgb{};   // the colour itself
};

// The projected outlines of a frame's features: each feature's points and
// part sizes (rings or line parts) as ranges of shared point and count
// arrays, so that projecting a frame allocates no arrays per feature. A
// drawing object keeps one from frame to frame: while the projection, the
// rotation and the view rectangle stay exactly the same, the next frame
// takes the outlines from it instead of projecting them again. Each entry
// holds its feature, so that no feature freed meanwhile can hand its
// address to another.
struct ProjectedOutlines {
  struct Projected {
    uint32_t ptOffset = 0, ptCount = 0;
    uint32_t countOffset = 0, countCount = 0;
    RECT box{};
    const ProjectedOutlines* store = nullptr;
  };
  struct Entry {
    std::shared_ptr<const ChartFeature> feature;  // null in a renderer's own store
    Projected projected;
  };
  std::unordered_map<const ChartFeature*, Entry> byFeature;
  std::vector<POINT> points;
  std::vector<int> counts;
  // The view the outlines were projected for.
  TGeoProjectionInit init{};
  double rotationRad = 0;
  RECT rect{};
  bool valid = false;

  void Clear() {
    byFeature.clear();
    points.clear();
    counts.clear();
    valid = false;
  }
  // Keeps the outlines when the view is exactly the one they were
  // projected for, else empties the store for the new view.
  void Begin(const TGeoProjectionInit& view, double rotation, const RECT& r) {
    if (valid && view == init && rotation == rotationRad && r.left == rect.left && r.top == rect.top &&
        r.right == rect.right && r.bottom == rect.bottom)
      return;
    Clear();
    init = view;
    rotationRad = rotation;
    rect = r;
    valid = true;
  }
};

class Renderer {
 public:
  // `dc` must have the view's mapping; `clip` is the logical rectangle to
  // draw (centre origin, y up). pixelsPerMetre sizes symbols and text.
  Renderer(HDC dc, const FrameTransform& frame, const RECT& clip, const ColourSet& colours,
           int32_t pixelsPerMetre, const DisplaySettings& settings);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Device pixels where text and symbols must not go (null: none); the
  // region is borrowed for the renderer's life.
  void SetKeepClear(HRGN region) { keepClear_ = region; }
  // The origin of area patterns in device pixels.
  void SetPatternOrigin(POINT p) { patternOrigin_ = p; }
  // The safety depth the soundings are split by.
  void SetSafetyDepth(double metres) { safetyDepth_ = metres; }

  // Draws one instruction of an object. Text is collected and drawn by
  // FlushText, which the caller runs where the text step begins.
  void Draw(const ChartFeature& f, const Instr& in);
  // The same for a feature held by the caller: its outline goes into the
  // kept store (when one is given) for the frames after.
  void Draw(const std::shared_ptr<const ChartFeature>& f, const Instr& in) {
    owner_ = &f;
    Draw(*f, in);
    owner_ = nullptr;
  }
  // Outlines projected for an earlier frame of the same view are taken
  // from `store`, and this frame's are added to it. `store` must have been
  // begun for this renderer's view (ProjectedOutlines::Begin).
  void KeepOutlinesIn(ProjectedOutlines* store) { kept_ = store; }
  // Projects into the kept store what Draw(f, in) would project, so that
  // renderers of the frame's bands (below) only read it.
  void Prepare(const std::shared_ptr<const ChartFeature>& f, const Instr& in);
  // A renderer of one band of a frame: its device context draws into the
  // frame's bitmap clipped to the band as well as to what `shape` tells.
  // `shape` is the clip the frame would have without the band (kept up to
  // date by the caller): whether text and soundings go straight into the
  // bitmap is decided by it, as one renderer over the whole frame decides.
  struct ClipShape {
    bool has = false;    // a clip region is selected
    bool rect = true;    // ... and it is one rectangle
    RECT box{};          // its device bounds
    RECT band{};         // the band's device rows (whole bitmap width)
  };
  // What lies wholly outside the band (with a margin around its reach) is
  // not drawn by the band's renderer.
  void SetBandClip(const ClipShape* shape);
  void FlushText();
  // Fills logical polygons (already projected) with a colour or a pattern.
  void FillPolygons(std::span<const POINT> pts, std::span<const int> counts, uint16_t colour,
                    uint16_t pattern);
  // Outlines of logical polygons (chart scale boundaries).
  void StrokePolygons(std::span<const POINT> pts, std::span<const int> counts, uint16_t colour,
                      uint8_t style, uint8_t width);

  // Pixels per millimetre of the screen.
  double pxPerMm() const { return pxPerMm_; }

 private:
  using Projected = ProjectedOutlines::Projected;
  const Projected& Geometry(const ChartFeature& f);
  static std::span<const POINT> Points(const Projected& p) {
    return {p.store->points.data() + p.ptOffset, p.ptCount};
  }
  static std::span<const int> Counts(const Projected& p) {
    return {p.store->counts.data() + p.countOffset, p.countCount};
  }
  void DrawArea(const ChartFeature& f, const Instr& in);
  void DrawLine(const ChartFeature& f, const Instr& in);
  void DrawComplexLine(const ChartFeature& f, const Instr& in);
  template <class Part>
  void ForEachPart(std::span<const POINT> pts, std::span<const int> counts, int least, Part&& part);
  void DrawPointSymbol(const ChartFeature& f, const Instr& in);
  void DrawSymbol(uint16_t id, double x, double y, double rotationDeg);
  void DrawSoundings(const ChartFeature& f, const Instr& in);
  void DrawLightSectors(const ChartFeature& f, const Instr& in);
  void DrawFlare(const ChartFeature& f, const Instr& in);
  void DrawBuoy(const ChartFeature&, const Instr& in) { DrawBuoyOrBeacon(in, false); }
  void DrawBeacon(const ChartFeature&, const Instr& in) { DrawBuoyOrBeacon(in, true); }
  void DrawBuoyOrBeacon(const Instr& in, bool beacon);
  void FillBanded(const std::vector<POINT>& shape, const Instr& in);
  void DrawTopmark(const ChartFeature& f, const Instr& in);
  void QueueText(const ChartFeature& f, const Instr& in);

  HPEN Pen(uint16_t colour, uint8_t width, uint8_t style);
  HBRUSH Brush(uint16_t colour);
  HBRUSH PatternBrush(uint16_t pattern);
  HFONT Font(int heightPx, bool bold);
  void Select(HPEN pen, HBRUSH brush);
  bool PointVisible(double x, double y, double marginPx) const;
  // Whether drawing within `marginPx` of logical rows [y0, y1] may reach
  // the band (always without one).
  bool ReachesBand(double y0, double y1, double marginPx) const;
  bool BlockedByKeepClear(double x, double y, double radiusPx) const;
  // Polylines clipped to the clip rectangle, drawn with one call.
  // With `thick`, two pixels wide.
  void Polylines(std::span<const POINT> pts, std::span<const int> counts, bool closed,
                 bool thick = false);
  // Labels blended straight into the frame's bitmap when it is a 32-bit
  // DIB section (false: the caller draws with TextOut).
  bool BlendText(const std::string& text, LONG left, LONG top, COLORREF colour, int height);
  void PrepareTextTarget();
  struct TextTarget {
    uint8_t* bits = nullptr;
    LONG stride = 0;
    LONG height = 0;
    bool bottomUp = true;
    RECT clip{};  // device pixels that may be written
  };
  std::optional<TextTarget> textTarget_;
  // The box of a label in the label font, from advances measured once.
  SIZE TextExtent(const std::string& text, int height);
  void FillShape(const std::vector<POINT>& shape, uint16_t fill, uint16_t outline);

  HDC dc_;
  const FrameTransform& frame_;
  RECT clip_;        // the view rectangle
  RECT clipWide_;    // with a margin, for cutting geometry
  ColourSet colours_;
  const DisplaySettings& settings_;
  double pxPerMm_;
  double safetyDepth_ = 30.0;
  HRGN keepClear_ = nullptr;
  const ClipShape* bandShape_ = nullptr;
  double bandLow_ = 0, bandHigh_ = 0;  // the band's logical rows
  POINT patternOrigin_{0, 0};
  int savedDc_ = 0;
  int simplifyLevel_ = 0;

  ProjectedOutlines own_;
  // The drawing object's store kept between frames (null: none), and the
  // owner of the feature being drawn, which an entry there holds.
  ProjectedOutlines* kept_ = nullptr;
  const std::shared_ptr<const ChartFeature>* owner_ = nullptr;
  std::unordered_map<uint32_t, HPEN> pens_;
  std::unordered_map<uint32_t, HBRUSH> brushes_;
  std::unordered_map<uint32_t, HBRUSH> patterns_;
  std::unordered_map<uint32_t, HFONT> fonts_;
  HPEN currentPen_ = nullptr;
  HBRUSH currentBrush_ = nullptr;

  struct PendingText {
    std::string text;
    double x, y;      // logical anchor
    float dxMm, dyMm;
    int8_t align;
    uint16_t colour;
    int order;
  };
  std::vector<PendingText> texts_;
  std::vector<RECT> placed_;  // device boxes of texts drawn

  // Scratch buffers.
  std::vector<POINT> scratch_;
  std::vector<int> scratchCounts_;
};

// Clips a closed polygon (first point not repeated) to a rectangle
// (Sutherland-Hodgman); the result may be empty.
void ClipPolygon(const POINT* pts, size_t n, const RECT& r, std::vector<POINT>& out);
// Clips a polyline to a rectangle; the pieces are appended to out/counts.
void ClipPolyline(const POINT* pts, size_t n, const RECT& r, std::vector<POINT>& out,
                  std::vector<int>& counts);

}  // namespace kovren::zeza::detail
