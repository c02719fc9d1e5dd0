// The SDK's 2-D graphics: graphic contexts, textures, render targets on
// textures, graphics paths, brushes and stroke styles, drawn with Qt's
// raster engine.
//
// Pixel format 2 is the layout of a 32-bit DIB: 4 bytes per pixel in the
// order blue, green, red, alpha, rows from the top, `stride` bytes apart. A
// texture set up from pixels is opaque (its alpha bytes are ignored and
// copied out as 255); a new texture starts transparent.
//
// A render target's space has its origin at the texture's centre with y up:
// after the target's transformation a point (x, y) lands on the pixel
// (x + W/2, H/2 - y). Measurement unit 1 is the pixel; the resolution (dots
// per inch) is kept for symbol sizes. Drawing between BeginDraw and EndDraw
// uses one painter; a drawing call outside them paints on its own.
//
// Threads: a graphic context and what it makes are used by one thread at a
// time (the drawing thread).
#pragma once

#include <cstdint>

#include "platform/navtor/GeometryPath.h"
#include "platform/navtor/SdkBase.h"

namespace sdk {

struct ColorF {
  float r = 0, g = 0, b = 0, a = 0;
};
struct RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

namespace gfx {

class I2DRenderTargetFactory;

class I2DRenderTargetBrush : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DRenderTargetBrush";
};
class I2DRenderTargetBitmap : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DRenderTargetBitmap";
};

// Seven 32-bit fields: start cap, end cap, dash cap (0 flat, 1 square,
// 2 round), line join (0 miter, 1 bevel, 2 round), dash style (0 solid,
// 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 the given dashes), miter
// limit, dash offset.
struct StrokeStyleRecord {
  uint32_t startCap = 0, endCap = 0, dashCap = 0, lineJoin = 0, dashStyle = 0;
  float miterLimit = 10.0f;
  float dashOffset = 0.0f;
};
static_assert(sizeof(StrokeStyleRecord) == 28);

class I2DRenderTargetStrokeStyle : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DRenderTargetStrokeStyle";
};

class I2DGraphicsPathEditor : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGraphicsPathEditor";
  virtual SDKResult BeginFigure(const PointF* start, uint32_t mode) = 0;
  virtual SDKResult AddLines(const PointF* points, const uint32_t* count) = 0;
  // mode 1 closed, 0 open.
  virtual SDKResult EndFigure(uint32_t mode) = 0;
};

class I2DGraphicsPath : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGraphicsPath";
  virtual SDKResult Open(I2DGraphicsPathEditor** out) = 0;
  virtual SDKResult Close() = 0;
};

// Paths given to StrokePath and FillPath may be graphics paths or geometry
// paths (an infinite geometry path fills the whole target).
class I2DRenderTarget : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DRenderTarget";
  virtual SDKResult SetUnit(const uint32_t* unit) = 0;             // 1: pixels
  virtual SDKResult SetAntiAliasMode(const uint32_t* mode) = 0;    // 0 off, 1 on
  virtual SDKResult SetResolution(const float* dpi) = 0;
  virtual SDKResult GetResolution(float* dpi) = 0;
  virtual SDKResult GetSize(uint32_t* width, uint32_t* height) = 0;
  virtual SDKResult BeginDraw() = 0;
  virtual SDKResult EndDraw() = 0;
  // (m11, m12, m21, m22, dx, dy).
  virtual SDKResult SetTransform(const float* matrix) = 0;
  // Saves the transformation and applies `matrix` before it (a text
  // anchor's translation); PopTransform restores the saved one.
  virtual SDKResult PushTransform(const float* matrix) = 0;
  virtual SDKResult PopTransform() = 0;
  virtual SDKResult Clear(const ColorF* colour) = 0;
  virtual SDKResult StrokePath(ISDKComponent* path, float width, I2DRenderTargetBrush* brush,
                               I2DRenderTargetStrokeStyle* style) = 0;
  virtual SDKResult FillPath(ISDKComponent* path, I2DRenderTargetBrush* brush) = 0;
  virtual SDKResult CreateSolidColorBrush(const ColorF* colour, I2DRenderTargetBrush** out) = 0;
  virtual SDKResult CreateStrokeStyle(const StrokeStyleRecord* style, const float* dashes,
                                      uint32_t dashCount, I2DRenderTargetStrokeStyle** out) = 0;
  virtual SDKResult CreateBitmapFromTexture(ISDKComponent* texture, I2DRenderTargetBitmap** out) = 0;
  // extend mode 1 (repeat) in both directions; others 0x80000008.
  virtual SDKResult CreateBitmapBrush(I2DRenderTargetBitmap* bitmap, uint32_t extendX,
                                      uint32_t extendY, I2DRenderTargetBrush** out) = 0;
  virtual SDKResult GetFactory(I2DRenderTargetFactory** out) = 0;
  // Text centred on `at` (target space), `pixelSize` pixels high, in the
  // brush's colour, upright whatever the transformation's y direction.
  virtual SDKResult DrawText(const SDKString* text, float pixelSize, const PointF* at,
                             I2DRenderTargetBrush* brush) = 0;
};

class I2DRenderTargetFactory : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DRenderTargetFactory";
  virtual SDKResult CreateGraphicsPath(I2DGraphicsPath** out) = 0;
  virtual SDKResult CreateGraphicsPathFromGeometry(geometry::I2DGeometryPath* path,
                                                   I2DGraphicsPath** out) = 0;
  virtual SDKResult CreateSolidColorBrush(const ColorF* colour, I2DRenderTargetBrush** out) = 0;
  virtual SDKResult CreateStrokeStyle(const StrokeStyleRecord* style, const float* dashes,
                                      uint32_t dashCount, I2DRenderTargetStrokeStyle** out) = 0;
};

}  // namespace gfx

namespace vis::scene {

constexpr const char* kGraphicContextFactoryCID = "GraphicContextFactoryCID";
constexpr uint32_t kPixelFormatBgra = 2;
constexpr uint32_t kTexture2D = 1;

class ITexture : public ISDKComponent {
 public:
  static constexpr const char* kName = "ITexture";
  virtual SDKResult GetSize(uint32_t* width, uint32_t* height) = 0;
  // The texture's pixels from an array of element type 2 holding at least
  // stride * height bytes; format 2, count 1. The size must be the
  // texture's.
  virtual SDKResult SetUp(const SDKArray* pixels, uint32_t width, uint32_t height,
                          uint32_t format, uint32_t stride, uint32_t count) = 0;
  // Copies the rectangle out into `dst` (rows `stride` bytes apart, at most
  // `byteCount` bytes; 0x80000025 when they do not fit).
  virtual SDKResult CopyOut(const RectI* rect, uint32_t format, uint32_t stride, uint32_t count,
                            uint64_t byteCount, void* dst) = 0;
};

class IGraphicContextInitialParameters : public ISDKComponent {
 public:
  static constexpr const char* kName = "IGraphicContextInitialParameters";
};

class IGraphicContext : public ISDKComponent {
 public:
  static constexpr const char* kName = "IGraphicContext";
  // kind 1; width and height 1 to 16384.
  virtual SDKResult CreateTexture(uint32_t kind, uint32_t width, uint32_t height,
                                  ITexture** out) = 0;
  virtual SDKResult CreateRenderTarget(ITexture* texture, gfx::I2DRenderTarget** out) = 0;
  virtual SDKResult GetGeometryPathFactory(geometry::I2DGeometryPathFactory** out) = 0;
  virtual SDKResult GetRenderTargetFactory(gfx::I2DRenderTargetFactory** out) = 0;
};

class IGraphicContextFactory : public ISDKComponent {
 public:
  static constexpr const char* kName = "IGraphicContextFactory";
  virtual SDKResult CreateGraphicContext(IGraphicContextInitialParameters* params,
                                         IGraphicContext** out) = 0;
};

// The empty initial parameters of a graphic context.
class GraphicContextInitParametersHelper final
    : public SDKObject<IGraphicContextInitialParameters> {};

SDKResult CreateGraphicContextFactory(ISDKComponent** out);

}  // namespace vis::scene
}  // namespace sdk
