// CRastrTool: region rectangles to outline polygons (see RegionTracer.h).
#include "chartview/RegionTracer.h"

#include <cstring>

#include "platform/gdi/Regions.h"
#include "platform/util/DebugOutput.h"

namespace kovren {

void CRastrTool::Link(int32_t from, bool fromRight, int32_t to, bool toRight) {
  End& e = fromRight ? spans_[static_cast<size_t>(from)].right : spans_[static_cast<size_t>(from)].left;
  e.next = to;
  e.toRight = toRight;
}

void CRastrTool::BottomCap(int32_t s) {
  Link(s, false, s, true);
  starts_.push_back(s);
}

bool CRastrTool::AddSpan(int32_t row, int32_t x0, int32_t x1) {
  if (x0 >= x1) return false;
  const bool rowChange =
      newRow_ || (state_ != 0 && spans_[static_cast<size_t>(openRowStart_)].row != row);
  if (state_ != 0 && !rowChange && !(spans_.back().x1 < x0)) return false;
  spans_.push_back(Span{row, x0, x1, {}, {}});
  const auto index = static_cast<int32_t>(spans_.size() - 1);
  newRow_ = false;
  if (state_ == 0) {
    prevRowStart_ = rowStart_ = -1;
    openRowStart_ = index;
    state_ = 1;
  } else if (rowChange && state_ == 1) {
    for (int32_t s = openRowStart_; s < index; ++s) TopCap(s);
    prevRowStart_ = rowStart_;
    rowStart_ = openRowStart_;
    openRowStart_ = index;
    state_ = 2;
  } else if (rowChange) {
    prevRowStart_ = rowStart_;
    rowStart_ = openRowStart_;
    openRowStart_ = index;
    Merge(prevRowStart_, rowStart_, rowStart_, openRowStart_);
  }
  return true;
}

// The lower row L is linked to the upper row U by horizontal overlap; `a`
// is a span of L and `b` a span of U whose right end waits for its
// successor.
void CRastrTool::Merge(int32_t ub, int32_t ue, int32_t lb, int32_t le) {
  int32_t i = ub, j = lb, a = -1, b = -1;
  auto bridgeOrJoin = [&](int32_t p, int32_t c) {
    if (b >= 0) {
      Link(p, false, b, true);  // bottom bridge
      starts_.push_back(p);
      b = -1;
    } else {
      Link(p, false, c, false);
    }
  };
  while (i < ue && j < le) {
    const Span& P = spans_[static_cast<size_t>(i)];
    const Span& C = spans_[static_cast<size_t>(j)];
    if (C.x1 <= P.x0) {  // C left of P
      if (b >= 0) {
        Link(j, true, b, true);
        b = -1;
      } else {
        TopCap(j);
      }
      ++j;
    } else if (C.x0 >= P.x1) {  // C right of P
      if (a >= 0) {
        Link(a, true, i, true);
        a = -1;
      } else {
        BottomCap(i);
      }
      ++i;
    } else if (C.x0 < P.x0 && C.x1 <= P.x1) {  // C overlaps P's left end
      bridgeOrJoin(i, j);
      a = j++;
    } else if (C.x0 < P.x0) {  // C covers P
      bridgeOrJoin(i, j);
      b = i++;
    } else if (C.x1 > P.x1) {  // C overlaps P's right end
      if (a >= 0) {
        Link(a, true, j, false);
        a = -1;
      } else {
        Link(i, false, j, false);
      }
      b = i++;
    } else {  // C inside P
      if (a >= 0)
        Link(a, true, j, false);
      else
        Link(i, false, j, false);
      a = j++;
    }
  }
  if (b >= 0 && j < le) Link(j++, true, b, true);
  if (a >= 0 && i < ue) Link(a, true, i++, true);
  for (; i < ue; ++i) BottomCap(i);
  for (; j < le; ++j) TopCap(j);
}

void CRastrTool::CompleteLastRow() {
  prevRowStart_ = rowStart_;
  rowStart_ = openRowStart_;
  openRowStart_ = static_cast<int32_t>(spans_.size());
  if (prevRowStart_ >= 0) Merge(prevRowStart_, rowStart_, rowStart_, openRowStart_);
  for (int32_t s = rowStart_; s < openRowStart_; ++s) BottomCap(s);
}

bool CRastrTool::CloseRows() {
  if (state_ != 2) return false;
  CompleteLastRow();
  state_ = 0;
  newRow_ = true;
  return true;
}

void CRastrTool::Walk(int32_t start) {
  int32_t count = 0;
  int32_t s = start;
  bool right = false;
  // Every end is visited once; a broken chain cannot loop.
  size_t guard = 2 * spans_.size() + 2;
  while (s >= 0 && static_cast<size_t>(s) < spans_.size() && guard-- > 0) {
    Span& span = spans_[static_cast<size_t>(s)];
    End& e = right ? span.right : span.left;
    const POINT p{right ? span.x1 : span.x0, span.row};
    const bool visited = e.visited;
    e.visited = true;
    if (count == 0 || points_.back().x != p.x || points_.back().y != p.y) {
      points_.push_back(p);
      ++count;
    }
    s = e.next;
    right = e.toRight;
    if (visited) break;
  }
  counts_.push_back(count);
}

bool CRastrTool::TraceOutlines(int* outlineCount, const int32_t** counts, const POINT** points,
                               int* pointCount) {
  if (outlineCount) *outlineCount = 0;
  if (pointCount) *pointCount = 0;
  if (state_ != 0) CompleteLastRow();
  state_ = 0;
  points_.clear();
  counts_.clear();
  for (int32_t s : starts_)
    if (!spans_[static_cast<size_t>(s)].left.visited) Walk(s);
  if (outlineCount) *outlineCount = static_cast<int>(counts_.size());
  if (counts) *counts = counts_.data();
  if (points) *points = points_.data();
  if (pointCount) *pointCount = static_cast<int>(points_.size());
  return true;
}

void CRastrTool::Clear() {
  *this = CRastrTool();
}

bool RegionDataToSpans(std::span<const uint8_t> data, CRastrTool* tool) {
  if (!tool || data.size() < 32) return false;
  try {
    int32_t count = 0;
    std::memcpy(&count, data.data() + 8, 4);
    if (count <= 0) return false;
    // The count against the bytes held.
    if ((data.size() - 32) / 16 < static_cast<size_t>(count)) {
      util::OutputDebugString("<RegionDataToSpans> Rectangle count " + std::to_string(count) +
                              " exceeds the " + std::to_string(data.size()) + " bytes held");
      return false;
    }
    std::vector<RECT> rects(static_cast<size_t>(count));
    std::memcpy(rects.data(), data.data() + 32, rects.size() * sizeof(RECT));
    bool first = true;
    int32_t prevBottom = 0;
    for (size_t k = 0; k < rects.size();) {
      size_t m = k;
      while (m < rects.size() && rects[m].top == rects[k].top && rects[m].bottom == rects[k].bottom) ++m;
      if (!first && rects[k].top != prevBottom) tool->CloseRows();
      for (bool bottom : {false, true}) {
        tool->SetNewRow();
        for (size_t r = k; r < m; ++r)
          if (!tool->AddSpan(bottom ? rects[r].bottom : rects[r].top, rects[r].left, rects[r].right))
            return false;
      }
      prevBottom = rects[k].bottom;
      first = false;
      k = m;
    }
    return true;
  } catch (...) {
    return false;
  }
}

HRGN PolygonRegionFromRects(std::span<const uint8_t> regionData) {
  CRastrTool tool;
  if (!RegionDataToSpans(regionData, &tool)) return nullptr;
  int outlines = 0, pointCount = 0;
  const int32_t* counts = nullptr;
  const POINT* points = nullptr;
  if (!tool.TraceOutlines(&outlines, &counts, &points, &pointCount) || outlines == 0) return nullptr;
  return CreatePolyPolygonRgn(points, counts, outlines, ALTERNATE);
}

}  // namespace kovren
