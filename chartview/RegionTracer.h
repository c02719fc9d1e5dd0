// CRastrTool: turns the banded rectangles of a region into closed outline
// polygons, one for every outer boundary and one for every hole, so a
// region can be stroked as a poly-polyline, filled as a poly-polygon or
// made into a polygon region again. The danger highlight outlines the part
// of an area inside a zone with it; the coverage clipping turns a
// dataset's coverage rectangles into a region.
//
// A span is a half-open interval [x0, x1) on a row; a rectangle gives a
// span on its top row and one on its bottom row. Consecutive rows are
// merged by horizontal overlap, which links the span ends into closed
// chains; the chains are walked into vertex lists. With y downwards the
// region lies left of the direction of travel: outer outlines run along
// their bottom edges towards increasing x, holes the other way.
//
// One tool serves one conversion, on one thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/WinDefs.h"

namespace kovren {

class CRastrTool {
 public:
  // False without storing for x0 >= x1; within a row the spans must come in
  // increasing order with a gap (false otherwise: not region data).
  bool AddSpan(int32_t row, int32_t x0, int32_t x1);
  // The next span starts a new row even on the same row value.
  void SetNewRow() { newRow_ = true; }
  // Only while later rows are filled (false otherwise): completes the
  // group of rows; the next span starts a separate group.
  bool CloseRows();
  // Completes the last row and walks every chain: the outline count, the
  // vertex count of each outline and all vertices one outline after the
  // other (each outline ends with its first point again). The arrays stay
  // valid until Clear.
  bool TraceOutlines(int* outlineCount, const int32_t** counts, const POINT** points,
                     int* pointCount);
  void Clear();

 private:
  struct End {
    int32_t next = -1;
    bool toRight = false;  // the following end is a right end
    bool visited = false;
  };
  struct Span {
    int32_t row = 0, x0 = 0, x1 = 0;
    End left, right;
  };
  void Link(int32_t from, bool fromRight, int32_t to, bool toRight);
  void TopCap(int32_t s) { Link(s, true, s, false); }
  void BottomCap(int32_t s);
  void Merge(int32_t upperBegin, int32_t upperEnd, int32_t lowerBegin, int32_t lowerEnd);
  void CompleteLastRow();
  void Walk(int32_t start);

  int state_ = 0;
  bool newRow_ = true;
  std::vector<Span> spans_;
  int32_t prevRowStart_ = -1, rowStart_ = -1, openRowStart_ = 0;
  std::vector<int32_t> starts_;
  std::vector<POINT> points_;
  std::vector<int32_t> counts_;
};

// Feeds the rectangles of a region data block (32-byte header, the
// rectangle count at byte 8, then left, top, right, bottom of each) band
// by band: bands that touch join, bands with a gap between them never do.
// False for no tool, a block shorter than its count says, no rectangle, or
// a refused span.
bool RegionDataToSpans(std::span<const uint8_t> regionData, CRastrTool* tool);
// A polygon region (alternate filling) of the outlines of the rectangles
// of a region data block; null when there is none or the data is refused.
// The caller deletes it.
HRGN PolygonRegionFromRects(std::span<const uint8_t> regionData);

}  // namespace kovren
