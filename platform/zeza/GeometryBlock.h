// The object geometry block: how a chart object's geometry is handed out as
// bytes (IGeoObject::GetGeometryBlock) and how the chart database stores it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/util/Result.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/AttributeList.h"

namespace kovren::zeza {

// Block layout: little-endian fields, no padding; counts and codes uint32,
// keys 16 bytes, coordinates int32 normalised (longitude, latitude).
//
//   form  0 (4)    kind (4): 1 point, 2 line, 3 area, 6 multipoint
//   kind 1: node     = key, x, y, attribute list
//   kind 2: edge list = count, edges
//   kind 3: face list = count, faces
//   kind 6: multipoint = key, bounds (west, south, east, north), count,
//           points of 16 bytes (x, y, depth in metres as a double),
//           attribute list
//   edge  = key, flags (bit 0: the edge runs backwards in its line or
//           ring), bounds (16), point count n >= 2, n points (x, y),
//           attribute list
//   face  = key, ring count, rings
//   ring  = key, flags (1 exterior, 2 interior), bounds (16), edge list
//   attribute list: see AttributeList.h
//
// So, as 32-bit words: word 0 is the form, word 1 the kind; a point's x, y
// are words 6 and 7; a line's first edge's bounds are words 8 to 11; an
// area's first ring's bounds words 13 to 16; a multipoint's bounds words 6
// to 9.
//
// The blocks this kernel writes carry the lines and rings of the object as
// the S-57 reader assembled them from the cell's edges: one edge per line
// part and per ring, holding all its points (a ring's first point repeated
// at its end), keys of edges, rings and faces zero, the node's and the
// multipoint's key the object's key, attribute lists of nodes and edges
// empty. The cell's own edge topology is not kept.

struct GeoEdge {
  ObjectKey key;
  uint32_t flags = 0;
  std::vector<GeoPoint> points;
  std::vector<GeoAttributeValue> attributes;
  // The bounds the block holds: set by the reader; the writer writes them
  // when set and computes them from the points otherwise.
  std::optional<GeoRect> bounds;
};

struct GeoRing {
  ObjectKey key;
  uint32_t flags = 0;  // 1 exterior, 2 interior
  std::vector<GeoEdge> edges;
  std::optional<GeoRect> bounds;  // as GeoEdge::bounds
};

struct GeoFace {
  ObjectKey key;
  std::vector<GeoRing> rings;
};

struct GeoSounding {
  GeoPoint position;
  double depthM = 0;
};

// A geometry as the block holds it. Only the members of `kind` are used.
struct GeoGeometry {
  int32_t kind = 0;                           // GeoGeometryKind
  ObjectKey key;                              // kinds 1 and 6
  GeoPoint point;                             // kind 1
  std::vector<GeoEdge> edges;                 // kind 2
  std::vector<GeoFace> faces;                 // kind 3
  std::vector<GeoSounding> soundings;         // kind 6
  std::vector<GeoAttributeValue> attributes;  // of the node (1) or multipoint (6)
};

// The block of a geometry (kind 0 or another kind: the 8-byte block of form
// and kind alone). Bounds of edges, rings and multipoints are computed.
std::vector<uint8_t> WriteGeometryBlock(const GeoGeometry& geometry);

// Reads a block. Errors say where and what ("edge 2 of ring 1 of face 1:
// point count 70000 needs 560000 bytes, 24 left"). A block whose form is not
// 0 is an error. Counts are capped (points per edge and in total 10
// million, rings and edges 1 million) before anything is reserved. Every
// read is bounded by the block's size. Edges need `minEdgePoints` points
// (this kernel writes at least 2; the editable object model takes 1).
util::Result<GeoGeometry> ReadGeometryBlock(std::span<const uint8_t> block, uint32_t minEdgePoints = 2);

// Every position of the geometry in block order (edges' points, rings'
// points, soundings' positions).
std::vector<GeoPoint> GeometryPoints(const GeoGeometry& geometry);

// The bounding rectangle of the geometry's positions (west > east when it
// crosses 180 degrees; spans wider than 180 degrees are not supported);
// all zero for no positions.
GeoRect GeometryBounds(const GeoGeometry& geometry);

}  // namespace kovren::zeza
