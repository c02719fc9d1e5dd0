// The SDK's geometry: integer geographic points, geometries by type code,
// point collections, geometry collections and envelopes.
//
// Coordinates are 32-bit signed integers with 2^31 units = 180 degrees
// (x longitude, y latitude; 2^32 units = 360 degrees, so +180 and -180 are
// the same value -2^31). A 3-D point's z is a depth in millimetres.
//
// Geometry type codes (IGeometry::GetType):
//   0  empty
//   1  point                      answers "IPoint"
//   2  multipoint                 a point collection
//   3  polyline                   a collection of paths (type 8)
//   4  polygon                    a collection of rings (type 15); closed
//   8  path                       a point collection (one open line)
//   12 multipolygon               a collection of polygons (type 4); closed
//   15 ring                       a point collection (first point not repeated)
//   16 multipoint with depths     a point collection (soundings)
// Collections answer "IGeometryCollection"; types 2, 8, 15 and 16 hand out
// their points through GetPointCollection.
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/navtor/SdkBase.h"

namespace sdk {

struct GeoIntPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const GeoIntPoint&, const GeoIntPoint&) = default;
};
struct GeoIntPoint3D {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  friend bool operator==(const GeoIntPoint3D&, const GeoIntPoint3D&) = default;
};

// Degrees <-> SDK units: fmod(deg, 360) * 2^32 / 360, halves rounded away
// from zero, low 32 bits kept (so 180 gives -2^31).
int32_t SDKAngleFromDegrees(double degrees);
double SDKAngleToDegrees(int32_t units);  // units * 180 / 2^31

namespace geometry {

constexpr int32_t kGeomEmpty = 0;
constexpr int32_t kGeomPoint = 1;
constexpr int32_t kGeomMultiPoint = 2;
constexpr int32_t kGeomPolyline = 3;
constexpr int32_t kGeomPolygon = 4;
constexpr int32_t kGeomPath = 8;
constexpr int32_t kGeomMultiPolygon = 12;
constexpr int32_t kGeomRing = 15;
constexpr int32_t kGeomMultiPointZ = 16;

constexpr uint32_t kCoordInt = 8;       // IPoint/IEnvelope: 32-bit integers
constexpr uint32_t kPointFormat2D = 0;  // IPointCollection: GeoIntPoint
constexpr uint32_t kPointFormat3D = 1;  // IPointCollection: GeoIntPoint3D

class IEnvelope : public ISDKComponent {
 public:
  static constexpr const char* kName = "IEnvelope";
  // format 8: out[4] = west, south, east, north. West > east when the
  // envelope crosses 180 degrees.
  virtual SDKResult GetBounds(uint32_t format, int32_t* out) = 0;
};

class IPointCollection : public ISDKComponent {
 public:
  static constexpr const char* kName = "IPointCollection";
  virtual SDKResult GetCount(uint32_t* count) = 0;
  // `count` points from `first` in format 0 (GeoIntPoint) or 1
  // (GeoIntPoint3D); 0x80000022 when the range is outside the collection.
  virtual SDKResult GetPoints(uint32_t first, uint32_t count, uint32_t format, void* out) = 0;
};

class IGeometry : public ISDKComponent {
 public:
  static constexpr const char* kName = "IGeometry";
  virtual SDKResult GetType(int32_t* type) = 0;
  virtual SDKResult GetEnvelope(IEnvelope** out) = 0;
  // The geometry's points (argument 0); 0x80000008 for types without a
  // point list of their own.
  virtual SDKResult GetPointCollection(uint32_t arg, IPointCollection** out) = 0;
};

class IPoint : public ISDKComponent {
 public:
  static constexpr const char* kName = "IPoint";
  // kind 8: out[2] = x, y.
  virtual SDKResult GetCoords(uint32_t kind, int32_t* out) = 0;
};

class IGeometryCollection : public ISDKComponent {
 public:
  static constexpr const char* kName = "IGeometryCollection";
  virtual SDKResult GetCount(uint32_t* count) = 0;
  virtual SDKResult GetGeometry(uint32_t index, IGeometry** out) = 0;
};

// A geometry as a value: the type with its points or members.
struct GeometryData {
  int32_t type = kGeomEmpty;
  std::vector<GeoIntPoint3D> points;   // types 1, 2, 8, 15, 16
  std::vector<GeometryData> members;   // types 3, 4, 12
  friend bool operator==(const GeometryData&, const GeometryData&) = default;
};

// Envelope bounds (west, south, east, north); the west-east span is the
// shortest arc holding every longitude, so it crosses 180 degrees when that
// is shorter. nullopt for a geometry without points.
std::optional<std::array<int32_t, 4>> EnvelopeOf(const GeometryData& g);

// A component over the value. `bounds` (optional) fixes the envelope, as
// for the rectangle filters of IWorkspaceFactoryUtil.
SDKRefPtr<IGeometry> MakeGeometry(GeometryData g,
                                  std::optional<std::array<int32_t, 4>> bounds = {});
SDKRefPtr<IEnvelope> MakeEnvelope(const std::array<int32_t, 4>& bounds);

// The value back from a component (through the interfaces only).
SDKResult ReadGeometry(IGeometry* g, GeometryData& out);

// The stored form: little-endian, type then points (count, x y z each) or
// members (count, each member). Decoding checks every length against the
// bytes held and caps nesting and counts, and takes only what MakeGeometry
// and ReadGeometry give back unchanged: an empty geometry without points, a
// point with exactly one point whose z is 0.
std::vector<uint8_t> EncodeGeometry(const GeometryData& g);
std::optional<GeometryData> DecodeGeometry(std::span<const uint8_t> bytes);

}  // namespace geometry
}  // namespace sdk
