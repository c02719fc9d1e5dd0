// Geometry paths of the SDK: figures of float points (window coordinates of
// a drawing), built through an editor, combined by union and intersection,
// tested for points and emptiness, made from Windows region data, and the
// infinite path (the whole plane).
//
// Closed figures are areas (even-odd rule); open figures are lines. An
// intersection clips the lines of each path to the other's areas and
// intersects the areas; a union puts both together. The infinite path is
// neutral for intersection and absorbing for union.
//
// Threads: a path may be read from any thread; it is edited by one.
#pragma once

#include <cstdint>

#include "platform/navtor/SdkBase.h"

namespace sdk {

struct PointF {
  float x = 0;
  float y = 0;
};
using PointF2D = PointF;

struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

namespace geometry {

constexpr uint32_t kCombineUnion = 0;
constexpr uint32_t kCombineIntersection = 1;

class I2DGeometryPathEditor : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGeometryPathEditor";
  // mode 0 (the only one): a figure to be filled when closed.
  virtual SDKResult BeginFigure(const PointF* start, uint32_t mode) = 0;
  virtual SDKResult AddLines(const PointF* points, const uint32_t* count) = 0;
  // *closed 1: the figure is an area; 0: a line.
  virtual SDKResult EndFigure(const uint32_t* closed) = 0;
};

class I2DGeometryPath : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGeometryPath";
  // One editor at a time; 0x80000023 while another edit is open.
  virtual SDKResult BeginEdit(I2DGeometryPathEditor** out) = 0;
  virtual SDKResult EndEdit() = 0;
};

// Answered by paths.
class I2DGeometryPathTransform : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGeometryPathTransform";
  // A new path: this path combined (mode 0 union, 1 intersection) with
  // `other` transformed by matrix (m11, m12, m21, m22, dx, dy; null:
  // identity).
  virtual SDKResult Combine(I2DGeometryPath* other, const float* matrix, uint32_t mode,
                            I2DGeometryPath** out) = 0;
};

// Answered by paths.
class I2DGeometryPathUtils : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGeometryPathUtils";
  // Inside an area, or within half a unit of a line.
  virtual SDKResult IsPointInPath(const PointF* point, bool* inside) = 0;
  virtual SDKResult IsEmpty(bool* empty) = 0;
  // The infinite path reports +-1e30.
  virtual SDKResult GetBounds(RectF* out) = 0;
};

class I2DGeometryPathFactory : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGeometryPathFactory";
  virtual SDKResult CreatePath(I2DGeometryPath** out) = 0;
  virtual SDKResult CreateInfinitePath(I2DGeometryPath** out) = 0;
};

// Answered by path factories.
class I2DGeometryPathFactoryWin : public ISDKComponent {
 public:
  static constexpr const char* kName = "I2DGeometryPathFactoryWin";
  // A path of the rectangles of a Windows region data block: a 32-byte
  // header (header size 32, type 1, rectangle count, region size, bounding
  // rectangle) and then the rectangles (left, top, right, bottom as 32-bit
  // integers). 0x80000004 when `size` does not hold the header and every
  // rectangle the count names.
  virtual SDKResult CreatePathFromRegionData(const void* data, uint32_t size,
                                             I2DGeometryPath** out) = 0;
};

SDKRefPtr<I2DGeometryPathFactory> CreateGeometryPathFactory();

}  // namespace geometry
}  // namespace sdk
