/*
 * Draws 2-D vector graphics and text with QPainter into images that serve as textures. A context
 * factory makes a context, which creates textures and the render targets that paint on them, and
 * hands out the factories for paths, brushes and stroke styles. Drawing calls go through
 * RenderTarget::Paint, which sets up the transformation and uses either the painter opened by
 * BeginDraw or a temporary one for that call. Textures share a small process-wide pool of images,
 * so a new texture may start with old pixels and is cleared on first use. Arguments arrive as
 * interfaces and are cast back to the classes here; a foreign object is refused where one is
 * required.
 */
#include <mutex>
#include "platform/navtor/Graphics.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/navtor/GeometryPath_p.h"

namespace sdk {

using gfx::I2DGraphicsPath;
using gfx::I2DGraphicsPathEditor;
using gfx::I2DRenderTarget;
using gfx::I2DRenderTargetBitmap;
using gfx::I2DRenderTargetBrush;
using gfx::I2DRenderTargetFactory;
using gfx::I2DRenderTargetStrokeStyle;
using gfx::StrokeStyleRecord;
using vis::scene::IGraphicContext;
using vis::scene::ITexture;

namespace {

// Scales each channel to 0..255 with rounding and clamps it, since QColor takes no values outside
// that range: 0.5 gives 128, 1.2 gives 306 and then 255, -0.1 gives 0.
QColor ToQColor(const ColorF& c) {
  auto channel = [](float v) { return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255); };
  return QColor(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Hands a new object to the caller with one reference taken for it. It writes to out unchecked, so
// callers test out first.
template <class I, class C>
SDKResult Give(I** out, C* made) {
  made->AddRef();
  *out = static_cast<I*>(made);
  return SDK_OK;
}

// The image of the last texture of a frame's size that was released: the
// next texture of that size takes it instead of new pages (the overlay makes
// two frame-sized textures a frame).
class ImagePool {
 public:
  // Only an exact size match is reused. The image keeps its old pixels and its old format, and a
  // new one is uninitialised, so Texture has to settle both; the image is null if the memory could
  // not be had.
  QImage Take(int w, int h) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->width() == w && it->height() == h) {
        QImage i = std::move(*it);
        kept_.erase(it);
        return i;
      }
    return QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  }
  void Keep(QImage&& i) {
    // Small images are cheap to allocate and are not kept: the limit is 1 MiB, which is 512 x 512
    // at 4 bytes a pixel. An image whose pixels are shared is left out as well, because reusing it
    // would force a copy on the first write.
    if (i.isNull() || i.sizeInBytes() < (qsizetype(1) << 20) || !i.isDetached()) return;
    std::lock_guard<std::mutex> guard(lock_);
    // At most two images are held, and the oldest makes room.
    if (kept_.size() >= 2) kept_.erase(kept_.begin());
    kept_.push_back(std::move(i));
  }

 private:
  std::mutex lock_;
  std::vector<QImage> kept_;
};

ImagePool& Pool() {
  // Never destroyed, so a texture released while static objects are being torn down still finds
  // the pool.
  static ImagePool* pool = new ImagePool;  // kept to the end of the process
  return *pool;
}

// A texture's image is premultiplied ARGB while it is drawn on from transparent, or RGB32 once
// SetUp has stored an opaque picture. While blank is set the pixels are leftovers, so code that
// reads or draws on them goes through Pixels(); image is used directly just for its size and
// format or when the content is replaced.
class Texture final : public SDKObject<ITexture> {
 public:
  Texture(uint32_t w, uint32_t h) : image(Pool().Take(static_cast<int>(w), static_cast<int>(h))) {
    // A pooled image may still be RGB32 from an earlier SetUp. Both formats have 32 bits, so
    // relabelling is enough; the pixels need no conversion because they are cleared before use.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
      image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // The pixels, transparent until set up or drawn on (the clearing waits
  // for the first use: a texture set up from a picture never needs it).
  QImage& Pixels() {
    if (blank) {
      image.fill(Qt::transparent);
      blank = false;
    }
    return image;
  }
  ~Texture() override { Pool().Keep(std::move(image)); }
  SDKResult GetSize(uint32_t* w, uint32_t* h) override {
    if (!w || !h) return SDK_E_ARGUMENT;
    *w = static_cast<uint32_t>(image.width());
    *h = static_cast<uint32_t>(image.height());
    return SDK_OK;
  }
  SDKResult SetUp(const SDKArray* pixels, uint32_t w, uint32_t h, uint32_t format,
                  uint32_t stride, uint32_t count) override {
    if (!pixels || !pixels->data) return SDK_E_POINTER;
    if (format != vis::scene::kPixelFormatBgra || count != 1) return SDK_E_NOT_SUPPORTED;
    // The picture must fit the texture exactly; there is no scaling or partial update.
    if (w != static_cast<uint32_t>(image.width()) || h != static_cast<uint32_t>(image.height()) ||
        stride < w * 4)
      return SDK_E_ARGUMENT;
    // The product is taken in 64 bits so that a large stride cannot wrap past the check. The last
    // row must be held at full stride too: 100 x 50 with stride 512 needs 25600 bytes.
    if (pixels->elementSize != 1 || uint64_t(pixels->count) < uint64_t(stride) * h)
      return SDK_E_BUFFER;
    // The picture is opaque: its alpha bytes are not used. The texture's
    // own pixels take it (same size and depth: no new image).
    if (!image.reinterpretAsFormat(QImage::Format_RGB32))
      image = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    // Opaque as RGB32 keeps its pixels: alpha 0xFF, set as the rows are copied.
    const auto* src = static_cast<const uint8_t*>(pixels->data);
    // Rows are copied one by one because the source stride may be wider than the image's own rows.
    for (uint32_t y = 0; y < h; ++y) {
      auto* to = reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(y)));
      std::memcpy(to, src + size_t(y) * stride, size_t(w) * 4);
      for (uint32_t x = 0; x < w; ++x) to[x] |= 0xFF000000u;
    }
    // Without this the next Pixels() call would wipe the picture just stored.
    blank = false;
    return SDK_OK;
  }
  SDKResult CopyOut(const RectI* rect, uint32_t format, uint32_t stride, uint32_t count,
                    uint64_t byteCount, void* dst) override {
    if (!rect || !dst) return SDK_E_POINTER;
    if (format != vis::scene::kPixelFormatBgra || count != 1) return SDK_E_NOT_SUPPORTED;
    // Clears a texture that was never drawn on, so that old pixels from the pool are not copied
    // out.
    Pixels();
    // RectI's right and bottom are exclusive while QRect's corner points are inclusive, hence the
    // -1: 0, 0, 10, 10 becomes a 10 x 10 rectangle.
    QRect r(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    if (r.isEmpty() || !image.rect().contains(r)) return static_cast<SDKResult>(0x80000022u);
    uint64_t row = uint64_t(r.width()) * 4;
    // The last row needs just its pixels, not a full stride: 100 x 50 with stride 512 takes 512 *
    // 49 + 400 = 25488 bytes.
    if (stride < row || uint64_t(stride) * (r.height() - 1) + row > byteCount) return SDK_E_BUFFER;
    // Converting to ARGB32 undoes the premultiplied alpha, so callers get straight colour values.
    // An RGB32 image is opaque and is used as it stands.
    QImage out = image.format() == QImage::Format_RGB32
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32);
    auto* d = static_cast<uint8_t*>(dst);
    for (int y = 0; y < r.height(); ++y) {
      const uint8_t* line = out.constScanLine(r.top() + y) + size_t(r.left()) * 4;
      uint8_t* to = d + size_t(y) * stride;
      std::memcpy(to, line, row);  // RGB32 pixels carry alpha 0xFF already
    }
    return SDK_OK;
  }
  QImage image;
  bool blank = true;
};

class Brush final : public SDKObject<I2DRenderTargetBrush> {
 public:
  explicit Brush(QBrush b) : brush(std::move(b)) {}
  QBrush brush;
};

class Bitmap final : public SDKObject<I2DRenderTargetBitmap> {
 public:
  // Holds a picture independent of the texture it came from, as CreateBitmapFromTexture passes in
  // a deep copy.
  explicit Bitmap(QImage i) : image(std::move(i)) {}
  QImage image;
};

// Keeps the record and its dashes until a stroke is drawn, when Apply turns them into settings of
// a QPen.
class StrokeStyle final : public SDKObject<I2DRenderTargetStrokeStyle> {
 public:
  StrokeStyle(const StrokeStyleRecord& r, std::vector<qreal> dashes) : r(r), dashes(std::move(dashes)) {}
  void Apply(QPen& pen) const {
    static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin};
    static const Qt::PenStyle dash[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine};
    // QPen has one cap style for both ends and the dashes, and it is taken from startCap.
    pen.setCapStyle(caps[std::min<uint32_t>(r.startCap, 2)]);
    pen.setJoinStyle(joins[std::min<uint32_t>(r.lineJoin, 2)]);
    pen.setMiterLimit(r.miterLimit);
    // Style 5 uses the caller's own dashes, which QPen measures in pen widths. Without dashes, 5
    // is limited to table entry 4, dash-dot-dot.
    if (r.dashStyle == 5 && !dashes.empty()) pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    else pen.setStyle(dash[std::min<uint32_t>(r.dashStyle, 4)]);
    // Set after the style, because QPen::setStyle resets the offset when the style changes.
    pen.setDashOffset(r.dashOffset);
  }
  StrokeStyleRecord r;
  std::vector<qreal> dashes;
};

// Shared by the factory and the render target. Null dashes are accepted when n is 0; the enum
// values are checked here, before a style object exists.
SDKResult MakeStrokeStyle(const StrokeStyleRecord* style, const float* dashes, uint32_t n,
                          I2DRenderTargetStrokeStyle** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  if (!style || (n && !dashes)) return SDK_E_POINTER;
  if (style->startCap > 2 || style->endCap > 2 || style->dashCap > 2 || style->lineJoin > 2 ||
      style->dashStyle > 5 || n > 64)
    return SDK_E_ARGUMENT;
  return Give(out, new StrokeStyle(*style, std::vector<qreal>(dashes, dashes + n)));
}

class GraphicsPath;

class GraphicsPathEditor final : public SDKObject<I2DGraphicsPathEditor> {
 public:
  explicit GraphicsPathEditor(GraphicsPath* p);
  SDKResult BeginFigure(const PointF* start, uint32_t mode) override;
  SDKResult AddLines(const PointF* points, const uint32_t* count) override;
  SDKResult EndFigure(uint32_t mode) override;

 private:
  // Keeps the path alive while the editor exists, since path_ is a raw pointer.
  SDKRefPtr<I2DGraphicsPath> keep_;
  GraphicsPath* path_;
  bool open_ = false;
};

// Ended areas collect in path and open figures in lines. editing admits one editor at a time and
// is cleared by Close.
class GraphicsPath final : public SDKObject<I2DGraphicsPath> {
 public:
  GraphicsPath() { path.setFillRule(Qt::OddEvenFill); }
  SDKResult Open(I2DGraphicsPathEditor** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (editing) return static_cast<SDKResult>(0x80000023u);
    editing = true;
    return Give(out, new GraphicsPathEditor(this));
  }
  SDKResult Close() override {
    editing = false;
    return SDK_OK;
  }
  QPainterPath path;
  std::vector<QPolygonF> lines;
  bool editing = false;
};

GraphicsPathEditor::GraphicsPathEditor(GraphicsPath* p)
    : keep_(static_cast<I2DGraphicsPath*>(p)), path_(p) {}
SDKResult GraphicsPathEditor::BeginFigure(const PointF* start, uint32_t) {
  if (!start) return SDK_E_POINTER;
  if (open_) return SDK_E_CANNOT;
  open_ = true;
  // The figure is built in place as the last entry of lines, where AddLines extends it. The mode
  // is not read; EndFigure decides between area and line.
  path_->lines.push_back(QPolygonF{QPointF(start->x, start->y)});
  return SDK_OK;
}
SDKResult GraphicsPathEditor::AddLines(const PointF* points, const uint32_t* count) {
  if (!points || !count) return SDK_E_POINTER;
  if (!open_) return SDK_E_CANNOT;
  for (uint32_t i = 0; i < *count; ++i) path_->lines.back() << QPointF(points[i].x, points[i].y);
  return SDK_OK;
}
SDKResult GraphicsPathEditor::EndFigure(uint32_t mode) {
  if (!open_) return SDK_E_CANNOT;
  open_ = false;
  // Mode 1 turns the figure into an area: it is closed, added to path and taken out of lines. Any
  // other mode leaves it where it is, as an open line.
  if (mode == 1) {
    path_->path.addPolygon(path_->lines.back());
    path_->path.closeSubpath();
    path_->lines.pop_back();
  }
  return SDK_OK;
}

// The areas and lines of either kind of path.
bool Content(ISDKComponent* p, QPainterPath& areas, std::vector<QPolygonF>& lines, bool& infinite) {
  infinite = false;
  // A graphics path is tried first; what does not answer that interface, a null pointer included,
  // goes on to the geometry path reader, which gives false if it cannot use it.
  SDKRefPtr<I2DGraphicsPath> gp;
  if (p && SDKSucceeded(SDKQuery(p, gp))) {
    auto* g = dynamic_cast<GraphicsPath*>(gp.Get());
    if (!g) return false;
    areas = g->path;
    lines = g->lines;
    return true;
  }
  return geometry::detail::PathContent(p, areas, lines, infinite);
}

class RenderTargetFactory final : public SDKObject<I2DRenderTargetFactory> {
 public:
  SDKResult CreateGraphicsPath(I2DGraphicsPath** out) override {
    if (!out) return SDK_E_ARGUMENT;
    return Give(out, new GraphicsPath);
  }
  // Copies the geometry's content, so later edits of the source do not reach the new path. The
  // infinite path is refused because a graphics path has no way to express it.
  SDKResult CreateGraphicsPathFromGeometry(geometry::I2DGeometryPath* path,
                                           I2DGraphicsPath** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    QPainterPath areas;
    std::vector<QPolygonF> lines;
    bool infinite = false;
    if (!geometry::detail::PathContent(path, areas, lines, infinite)) return SDK_E_POINTER;
    if (infinite) return SDK_E_NOT_SUPPORTED;
    auto* g = new GraphicsPath;
    // The assignment brings the source's fill rule along and replaces the even-odd rule set by the
    // constructor.
    g->path = areas;
    g->lines = lines;
    return Give(out, g);
  }
  SDKResult CreateSolidColorBrush(const ColorF* colour, I2DRenderTargetBrush** out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (!colour) return SDK_E_POINTER;
    return Give(out, new Brush(QBrush(ToQColor(*colour))));
  }
  SDKResult CreateStrokeStyle(const StrokeStyleRecord* style, const float* dashes, uint32_t n,
                              I2DRenderTargetStrokeStyle** out) override {
    return MakeStrokeStyle(style, dashes, n, out);
  }
};

// Paints on one texture. Coordinates have their origin at the centre with y upwards; world_ is
// applied to them before the mapping to pixels. Drawing also works outside BeginDraw and EndDraw,
// at the cost of a painter for each call.
class RenderTarget final : public SDKObject<I2DRenderTarget> {
 public:
  RenderTarget(SDKRefPtr<ITexture> texture, Texture* t, SDKRefPtr<I2DRenderTargetFactory> f)
      : keep_(std::move(texture)), tex_(t), factory_(std::move(f)) {}
  // The painter has to end before the texture reference goes, as the image may then be destroyed
  // or passed to the pool.
  ~RenderTarget() override { painter_.reset(); }

  SDKResult SetUnit(const uint32_t* unit) override {
    if (!unit) return SDK_E_POINTER;
    return *unit == 1 ? SDK_OK : SDK_E_NOT_SUPPORTED;
  }
  SDKResult SetAntiAliasMode(const uint32_t* mode) override {
    if (!mode) return SDK_E_POINTER;
    if (*mode > 1) return SDK_E_ARGUMENT;
    antiAlias_ = *mode == 1;
    return SDK_OK;
  }
  SDKResult SetResolution(const float* dpi) override {
    if (!dpi) return SDK_E_POINTER;
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values.
    if (!(*dpi > 0)) return SDK_E_ARGUMENT;
    dpi_ = *dpi;
    return SDK_OK;
  }
  SDKResult GetResolution(float* dpi) override {
    if (!dpi) return SDK_E_POINTER;
    *dpi = dpi_;
    return SDK_OK;
  }
  SDKResult GetSize(uint32_t* w, uint32_t* h) override { return tex_->GetSize(w, h); }
  SDKResult BeginDraw() override {
    if (painter_) return SDK_E_CANNOT;
    // Pixels() clears a blank texture before the painter opens on it.
    painter_ = std::make_unique<QPainter>(&tex_->Pixels());
    // A painter that could not start is dropped again, so painter_ is set only while drawing is
    // possible.
    return painter_->isActive() ? SDK_OK : (painter_.reset(), SDK_E_INTERNAL);
  }
  SDKResult EndDraw() override {
    if (!painter_) return SDK_E_NOT_INITIALIZED;
    painter_.reset();
    return SDK_OK;
  }
  SDKResult SetTransform(const float* m) override {
    if (!m) return SDK_E_POINTER;
    world_ = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    return SDK_OK;
  }
  SDKResult PushTransform(const float* m) override {
    if (!m) return SDK_E_POINTER;
    stack_.push_back(world_);
    // QTransform products apply the left factor first, so the new matrix acts inside the current
    // one: pushing a shift by 10 under a scale of 2 moves the drawing by 20.
    world_ = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * world_;
    return SDK_OK;
  }
  SDKResult PopTransform() override {
    if (stack_.empty()) return SDK_E_CANNOT;
    // Restores the matrix saved by the matching push, also when SetTransform replaced it in
    // between.
    world_ = stack_.back();
    stack_.pop_back();
    return SDK_OK;
  }
  SDKResult Clear(const ColorF* c) override {
    if (!c) return SDK_E_POINTER;
    // Source mode overwrites the pixels instead of blending, so a transparent colour really
    // clears. The reset transform lets the rectangle cover the whole image in pixels.
    return Paint([&](QPainter& p) {
      p.resetTransform();
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(tex_->Pixels().rect(), ToQColor(*c));
      return SDK_OK;
    });
  }
  SDKResult StrokePath(ISDKComponent* path, float width, I2DRenderTargetBrush* brush,
                       I2DRenderTargetStrokeStyle* style) override {
    auto* b = dynamic_cast<Brush*>(brush);
    if (!path || !b) return SDK_E_POINTER;
    QPainterPath areas;
    std::vector<QPolygonF> lines;
    bool infinite = false;
    if (!Content(path, areas, lines, infinite)) return SDK_E_POINTER;
    if (infinite) return SDK_OK;  // no outline
    return Paint([&](QPainter& p) {
      // The width is in drawing units and scales with the transformation; in Qt a width of 0 draws
      // a line one pixel wide at any scale.
      QPen pen(b->brush, width);
      // A null style is allowed and leaves QPen's defaults: solid, square caps, bevel joins.
      if (auto* s = dynamic_cast<StrokeStyle*>(style)) s->Apply(pen);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(areas);
      for (const QPolygonF& l : lines) p.drawPolyline(l);
      return SDK_OK;
    });
  }
  SDKResult FillPath(ISDKComponent* path, I2DRenderTargetBrush* brush) override {
    auto* b = dynamic_cast<Brush*>(brush);
    if (!path || !b) return SDK_E_POINTER;
    QPainterPath areas;
    std::vector<QPolygonF> lines;
    bool infinite = false;
    if (!Content(path, areas, lines, infinite)) return SDK_E_POINTER;
    return Paint([&](QPainter& p) {
      // The whole plane covers the entire image, so it is filled in pixel coordinates whatever the
      // transformation is.
      if (infinite) {
        p.resetTransform();
        p.fillRect(tex_->Pixels().rect(), b->brush);
      } else {
        // Open lines enclose no area and are left out of a fill.
        p.fillPath(areas, b->brush);
      }
      return SDK_OK;
    });
  }
  SDKResult CreateSolidColorBrush(const ColorF* colour, I2DRenderTargetBrush** out) override {
    return factory_->CreateSolidColorBrush(colour, out);
  }
  SDKResult CreateStrokeStyle(const StrokeStyleRecord* style, const float* dashes, uint32_t n,
                              I2DRenderTargetStrokeStyle** out) override {
    return MakeStrokeStyle(style, dashes, n, out);
  }
  SDKResult CreateBitmapFromTexture(ISDKComponent* texture, I2DRenderTargetBitmap** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    SDKRefPtr<ITexture> t;
    if (!texture || SDKFailed(SDKQuery(texture, t))) return SDK_E_POINTER;
    auto* impl = dynamic_cast<Texture*>(t.Get());
    if (!impl) return SDK_E_POINTER;
    // A deep copy freezes the picture at this moment; later drawing on the texture does not change
    // the bitmap.
    return Give(out, new Bitmap(impl->Pixels().copy()));
  }
  SDKResult CreateBitmapBrush(I2DRenderTargetBitmap* bitmap, uint32_t extendX, uint32_t extendY,
                              I2DRenderTargetBrush** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    auto* b = dynamic_cast<Bitmap*>(bitmap);
    if (!b) return SDK_E_POINTER;
    // A QBrush made from an image repeats it in both directions, and that single behaviour is
    // offered, for extend value 1.
    if (extendX != 1 || extendY != 1) return SDK_E_NOT_SUPPORTED;
    return Give(out, new Brush(QBrush(b->image)));
  }
  // The caller gets a reference of its own through a temporary pointer, so factory_ stays held by
  // the target.
  SDKResult GetFactory(I2DRenderTargetFactory** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKRefPtr<I2DRenderTargetFactory>(factory_).Detach();
    return SDK_OK;
  }
  SDKResult DrawText(const SDKString* text, float pixelSize, const PointF* at,
                     I2DRenderTargetBrush* brush) override {
    auto* b = dynamic_cast<Brush*>(brush);
    if (!text || !at || !b) return SDK_E_POINTER;
    if (!(pixelSize > 0) || pixelSize > 1000) return SDK_E_ARGUMENT;
    if (!qGuiApp) return SDK_E_NOT_INITIALIZED;  // fonts need the GUI application
    QString t = QString::fromUtf16(SDKStringText(text).data(), static_cast<qsizetype>(text->length));
    return Paint([&](QPainter& p) {
      // The anchor is mapped to pixels first and the transformation dropped afterwards. Drawn
      // under the y-up mapping the letters would be upside down; this way they stay upright and
      // keep their pixel size at any scale.
      QPointF centre = p.transform().map(QPointF(at->x, at->y));
      p.resetTransform();
      QFont font;
      // Rounded to whole pixels and never below 1, since QFont needs a positive size: 12.5 gives
      // 13, and 0.3 would give 0.
      font.setPixelSize(std::max(1, static_cast<int>(pixelSize + 0.5f)));
      p.setFont(font);
      p.setPen(QPen(b->brush, 1));
      QRectF box = p.fontMetrics().boundingRect(t);
      // Centres the text on the anchor. drawText takes the baseline, which lies half the ascent
      // below the centre, less one pixel: for centre (400, 300), width 40 and ascent 12 it starts
      // at (380, 305).
      p.drawText(QPointF(centre.x() - box.width() / 2, centre.y() + p.fontMetrics().ascent() / 2.0 - 1), t);
      return SDK_OK;
    });
  }

 private:
  // Runs a drawing step with the target's painter, or its own one outside
  // BeginDraw/EndDraw; the transformation maps the target's centred, y-up
  // space onto the pixels.
  template <class F>
  SDKResult Paint(F&& draw) {
    std::unique_ptr<QPainter> own;
    QPainter* p = painter_.get();
    if (!p) {
      own = std::make_unique<QPainter>(&tex_->Pixels());
      // Qt allows one active painter on an image, so this fails while another target has a drawing
      // open on the same texture.
      if (!own->isActive()) return SDK_E_INTERNAL;
      p = own.get();
    }
    // Brackets the step so that the pen, composition mode and transform it sets do not leak into
    // the next call on a painter that stays open.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, antiAlias_);
    // Flips y and moves the origin to the middle. On an 800 x 600 texture (0, 0) lands on pixel
    // (400, 300) and (100, 50) on (500, 250).
    QTransform base(1, 0, 0, -1, tex_->Pixels().width() / 2.0, tex_->Pixels().height() / 2.0);
    p->setTransform(world_ * base);
    SDKResult r = draw(*p);
    p->restore();
    return r;
  }

  // Owns the reference that keeps tex_ valid; tex_ is the same object as its concrete class.
  SDKRefPtr<ITexture> keep_;
  Texture* tex_;
  SDKRefPtr<I2DRenderTargetFactory> factory_;
  std::unique_ptr<QPainter> painter_;
  QTransform world_;
  std::vector<QTransform> stack_;
  bool antiAlias_ = false;
  float dpi_ = 96.0f;
};

// The entry point for drawing resources. One path factory and one render target factory are made
// with the context and shared by its callers, and render targets refer to the latter.
class GraphicContext final : public SDKObject<IGraphicContext> {
 public:
  GraphicContext()
      : paths_(geometry::CreateGeometryPathFactory()),
        targets_(SDKRefPtr<I2DRenderTargetFactory>(new RenderTargetFactory)) {}
  SDKResult CreateTexture(uint32_t kind, uint32_t w, uint32_t h, ITexture** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (kind != vis::scene::kTexture2D) return SDK_E_NOT_SUPPORTED;
    // The limit also keeps sizes well inside int: 16384 x 16384 at 4 bytes a pixel is 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return SDK_E_ARGUMENT;
    auto* t = new Texture(w, h);
    // The image is null when its memory could not be allocated. No reference has been taken yet,
    // so the object is deleted directly.
    if (t->image.isNull()) {
      delete t;
      return SDK_E_MEMORY;
    }
    return Give(out, t);
  }
  SDKResult CreateRenderTarget(ITexture* texture, I2DRenderTarget** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    auto* t = dynamic_cast<Texture*>(texture);
    if (!t) return SDK_E_POINTER;
    // The target gets a counted reference to the texture along with the plain pointer, so it can
    // outlive the caller's own reference.
    return Give(out, new RenderTarget(SDKRefPtr<ITexture>(texture), t, targets_));
  }
  SDKResult GetGeometryPathFactory(geometry::I2DGeometryPathFactory** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKRefPtr<geometry::I2DGeometryPathFactory>(paths_).Detach();
    return SDK_OK;
  }
  SDKResult GetRenderTargetFactory(I2DRenderTargetFactory** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKRefPtr<I2DRenderTargetFactory>(targets_).Detach();
    return SDK_OK;
  }

 private:
  SDKRefPtr<geometry::I2DGeometryPathFactory> paths_;
  SDKRefPtr<I2DRenderTargetFactory> targets_;
};

class GraphicContextFactory final : public SDKObject<vis::scene::IGraphicContextFactory> {
 public:
  // Each call gives a new, independent context; the initial parameters are not read.
  SDKResult CreateGraphicContext(vis::scene::IGraphicContextInitialParameters*,
                                 IGraphicContext** out) override {
    if (!out) return SDK_E_ARGUMENT;
    return Give(out, new GraphicContext);
  }
};

}  // namespace

namespace vis::scene {
SDKResult CreateGraphicContextFactory(ISDKComponent** out) {
  if (!out) return SDK_E_ARGUMENT;
  return Give(out, static_cast<IGraphicContextFactory*>(new GraphicContextFactory));
}
}  // namespace vis::scene

}  // namespace sdk
