#include "platform/gdi/Region_p.h"

#include <algorithm>
#include <climits>

#include "platform/gdi/GdiTypes.h"

namespace kovren::gdi {

namespace {

using Span = Region::Span;

// Boolean combination of two sorted span lists of one band.
void CombineSpans(const Span* a, size_t na, const Span* b, size_t nb, int op,
                  std::vector<Span>& out) {
  out.clear();
  if (op == RGN_AND && (na == 0 || nb == 0)) return;
  size_t i = 0, j = 0;
  bool inA = false, inB = false;
  bool inside = false;
  int start = 0;
  auto result = [op](bool x, bool y) {
    switch (op) {
      case RGN_AND: return x && y;
      case RGN_OR: return x || y;
      case RGN_XOR: return x != y;
      default: return x && !y;  // RGN_DIFF
    }
  };
  // Walk the span edges of both lists in x order.
  while (i < na * 2 || j < nb * 2) {
    int xa = i < na * 2 ? ((i & 1) ? a[i / 2].x1 : a[i / 2].x0) : INT_MAX;
    int xb = j < nb * 2 ? ((j & 1) ? b[j / 2].x1 : b[j / 2].x0) : INT_MAX;
    int x = std::min(xa, xb);
    while (i < na * 2 && ((i & 1) ? a[i / 2].x1 : a[i / 2].x0) == x) {
      inA = !inA;
      ++i;
    }
    while (j < nb * 2 && ((j & 1) ? b[j / 2].x1 : b[j / 2].x0) == x) {
      inB = !inB;
      ++j;
    }
    bool now = result(inA, inB);
    if (now && !inside) {
      start = x;
      inside = true;
    } else if (!now && inside) {
      if (!out.empty() && out.back().x1 == start)
        out.back().x1 = x;
      else if (x > start)
        out.push_back({start, x});
      inside = false;
    }
  }
}

}  // namespace

Region Region::FromRect(int left, int top, int right, int bottom) {
  Region r;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return r;
  r.spans_.push_back({left, right});
  r.bands_.push_back({top, bottom, 0, 1});
  return r;
}

Region Region::FromRects(const std::vector<RECT>& rects) {
  // Sweep the distinct rows boundaries; each interval takes the union of the
  // rectangles covering it.
  std::vector<RECT> rs;
  rs.reserve(rects.size());
  for (RECT r : rects) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left < r.right && r.top < r.bottom) rs.push_back(r);
  }
  Region out;
  if (rs.empty()) return out;
  std::vector<int> ys;
  ys.reserve(rs.size() * 2);
  for (const RECT& r : rs) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::sort(rs.begin(), rs.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::vector<const RECT*> active;
  size_t next = 0;
  std::vector<Span> row, merged;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    while (next < rs.size() && rs[next].top <= y0) active.push_back(&rs[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y0](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    row.clear();
    for (const RECT* r : active) row.push_back({r->left, r->right});
    std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    merged.clear();
    for (const Span& s : row) {
      if (!merged.empty() && s.x0 <= merged.back().x1)
        merged.back().x1 = std::max(merged.back().x1, s.x1);
      else
        merged.push_back(s);
    }
    out.append(y0, y1, merged);
  }
  return out;
}

void Region::append(int top, int bottom, const std::vector<Span>& spans) {
  if (spans.empty() || top >= bottom) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    if (last.bottom == top && last.count == spans.size() &&
        std::equal(spans.begin(), spans.end(), spans_.begin() + last.first)) {
      last.bottom = bottom;
      return;
    }
  }
  Band b{top, bottom, static_cast<uint32_t>(spans_.size()), static_cast<uint32_t>(spans.size())};
  spans_.insert(spans_.end(), spans.begin(), spans.end());
  bands_.push_back(b);
}

void Region::Builder::addRow(int y, const Span* spans, size_t n) {
  if (haveRow_ && y != rowY_) flushRow();
  if (!haveRow_ || y != rowY_) {
    row_.clear();
    rowY_ = y;
    haveRow_ = true;
  }
  for (size_t i = 0; i < n; ++i) {
    if (spans[i].x1 <= spans[i].x0) continue;
    if (!row_.empty() && spans[i].x0 <= row_.back().x1)
      row_.back().x1 = std::max(row_.back().x1, spans[i].x1);
    else
      row_.push_back(spans[i]);
  }
}

void Region::Builder::flushRow() {
  if (!haveRow_ || row_.empty()) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    if (last.bottom == rowY_ && last.count == row_.size() &&
        std::equal(row_.begin(), row_.end(), spans_.begin() + last.first)) {
      last.bottom = rowY_ + 1;
      row_.clear();
      return;
    }
  }
  bands_.push_back({rowY_, rowY_ + 1, static_cast<uint32_t>(spans_.size()),
                    static_cast<uint32_t>(row_.size())});
  spans_.insert(spans_.end(), row_.begin(), row_.end());
  row_.clear();
}

Region Region::Builder::finish() {
  flushRow();
  haveRow_ = false;
  Region r;
  r.bands_ = std::move(bands_);
  r.spans_ = std::move(spans_);
  bands_.clear();
  spans_.clear();
  return r;
}

int Region::kind() const {
  if (bands_.empty()) return NULLREGION;
  return spans_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::box() const {
  RECT r{};
  if (bands_.empty()) return r;
  r.top = bands_.front().top;
  r.bottom = bands_.back().bottom;
  r.left = INT_MAX;
  r.right = INT_MIN;
  for (const Band& b : bands_) {
    r.left = std::min(r.left, spans_[b.first].x0);
    r.right = std::max(r.right, spans_[b.first + b.count - 1].x1);
  }
  return r;
}

std::vector<RECT> Region::rects() const {
  std::vector<RECT> out;
  out.reserve(spans_.size());
  for (const Band& b : bands_)
    for (uint32_t i = 0; i < b.count; ++i) {
      const Span& s = spans_[b.first + i];
      out.push_back({s.x0, b.top, s.x1, b.bottom});
    }
  return out;
}

int Region::bandAt(int y, int hint) const {
  int n = static_cast<int>(bands_.size());
  if (n == 0) return -1;
  if (hint >= 0 && hint < n) {
    // Common case: scanning rows downwards. A row above the hinted band
    // (a line drawn upwards) is searched for below.
    for (int i = hint; i < n && i < hint + 4; ++i) {
      if (bands_[i].top > y) {
        if (i > hint) return -1;  // in the gap after band i - 1
        break;
      }
      if (y < bands_[i].bottom) return i;
    }
  }
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || it->top > y) return -1;
  return static_cast<int>(it - bands_.begin());
}

bool Region::contains(int x, int y) const {
  int b = bandAt(y);
  if (b < 0) return false;
  const Band& band = bands_[b];
  auto first = spans_.begin() + band.first;
  auto last = first + band.count;
  auto it = std::upper_bound(first, last, x, [](int v, const Span& s) { return v < s.x1; });
  return it != last && it->x0 <= x;
}

bool Region::intersects(const RECT& r) const {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  for (const Band& b : bands_) {
    if (b.bottom <= r.top) continue;
    if (b.top >= r.bottom) break;
    for (uint32_t i = 0; i < b.count; ++i) {
      const Span& s = spans_[b.first + i];
      if (s.x0 < r.right && s.x1 > r.left) return true;
    }
  }
  return false;
}

void Region::offset(int dx, int dy) {
  for (Band& b : bands_) {
    b.top += dy;
    b.bottom += dy;
  }
  for (Span& s : spans_) {
    s.x0 += dx;
    s.x1 += dx;
  }
}

Region Region::Combine(const Region& a, const Region& b, int op) {
  Region out;
  if (op == RGN_AND && (a.empty() || b.empty())) return out;
  if (op == RGN_DIFF && b.empty()) return a;
  if ((op == RGN_OR || op == RGN_XOR) && b.empty()) return a;
  if ((op == RGN_OR || op == RGN_XOR) && a.empty()) return b;
  if (op == RGN_DIFF && a.empty()) return out;

  std::vector<int> ys;
  ys.reserve((a.bands_.size() + b.bands_.size()) * 2);
  for (const Band& x : a.bands_) {
    ys.push_back(x.top);
    ys.push_back(x.bottom);
  }
  for (const Band& x : b.bands_) {
    ys.push_back(x.top);
    ys.push_back(x.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  size_t ia = 0, ib = 0;
  std::vector<Span> spans;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) ++ia;
    while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) ++ib;
    const Span* sa = nullptr;
    size_t na = 0;
    if (ia < a.bands_.size() && a.bands_[ia].top <= y0) {
      sa = a.spans_.data() + a.bands_[ia].first;
      na = a.bands_[ia].count;
    }
    const Span* sb = nullptr;
    size_t nb = 0;
    if (ib < b.bands_.size() && b.bands_[ib].top <= y0) {
      sb = b.spans_.data() + b.bands_[ib].first;
      nb = b.bands_[ib].count;
    }
    if (na == 0 && nb == 0) continue;
    CombineSpans(sa, na, sb, nb, op, spans);
    out.append(y0, y1, spans);
  }
  return out;
}

Region Region::eroded(int w, int h) const {
  Region r = *this;
  for (int i = 0; i < w; ++i) {
    Region left = r, right = r;
    left.offset(-1, 0);
    right.offset(1, 0);
    r = Combine(Combine(r, left, RGN_AND), right, RGN_AND);
  }
  for (int i = 0; i < h; ++i) {
    Region up = r, down = r;
    up.offset(0, -1);
    down.offset(0, 1);
    r = Combine(Combine(r, up, RGN_AND), down, RGN_AND);
  }
  return r;
}

bool operator==(const Region& a, const Region& b) {
  if (a.bands_.size() != b.bands_.size() || a.spans_.size() != b.spans_.size()) return false;
  for (size_t i = 0; i < a.bands_.size(); ++i) {
    if (a.bands_[i].top != b.bands_[i].top || a.bands_[i].bottom != b.bands_[i].bottom ||
        a.bands_[i].count != b.bands_[i].count)
      return false;
  }
  return a.spans_ == b.spans_;
}

}  // namespace kovren::gdi
