// The object geometry block of the editable chart object model: how a
// CMetricsEntry is written for the chart kernel and filled from the block a
// kernel object hands out. The byte layout is the kernel's own
// (platform/zeza/GeometryBlock.h), which does the reading and writing; this
// file turns its records into the model's entries and back.
//
// Sizes: a point without attributes takes 36 bytes; a line of one edge of
// two points 72; an area of one face, one ring and one edge of five points
// 156. Attribute records: VT_I4 10 bytes, VT_R8 14, VT_BSTR "abc" 16; an
// empty string is written as VT_EMPTY (6 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "charts/catalogue/IntGeoObject.h"

namespace kovren::catalogue {

// The block of the metrics: 0, the primitive, then the node record, edge
// list or face list (other primitives end after 8 bytes). Edges without
// points and rings left without edges write no record and are not counted.
// Edge and ring bounds are written as the entries hold them.
std::vector<uint8_t> WriteGeometryBlock(const CMetricsEntry& metrics);
// The block's size in bytes (at least 8).
size_t MeasureGeometryBlock(const CMetricsEntry& metrics);

// Fills the metrics from a block: Reset to the block's primitive, then its
// node, edges or faces with their keys, flags, bounds, points and
// attributes. Every read is bounded by the block's size. The bytes read; 0,
// with the metrics unchanged, when the block's first field is not 0. A block
// that runs past its end or is malformed (an edge without points, a count
// beyond the bytes left) leaves the metrics with the primitive and no
// geometry, answers 0 and puts the reason in *error when given.
size_t ReadGeometryBlock(CMetricsEntry& metrics, std::span<const uint8_t> block, std::string* error = nullptr);

}  // namespace kovren::catalogue
