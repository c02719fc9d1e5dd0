#include "platform/zeza/TMapMetrics.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// Replaces v by count value-initialised entries; false (v empty) when memory
// runs out.
template <typename T>
bool fresh(std::vector<T>& v, uint32_t count) {
  v.clear();
  v.shrink_to_fit();
  try {
    v.resize(count);
    return true;
  } catch (const std::bad_alloc&) {
    v.clear();
    return false;
  } catch (const std::length_error&) {
    v.clear();
    return false;
  }
}

template <typename T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

template <typename P>
void growTo(TMapRect& box, bool& any, const P& p) {
  if (!any) {
    box = TMapRect{p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  box.x0 = std::min(box.x0, p.x);
  box.y0 = std::min(box.y0, p.y);
  box.x1 = std::max(box.x1, p.x);
  box.y1 = std::max(box.y1, p.y);
}

}  // namespace

void TMapMetrics__init(TMapMetrics* m) {
  if (m) *m = TMapMetrics{};
}

void TMapMetrics__clear(TMapMetrics* m) { TMapMetrics__init(m); }

bool TMapMetrics__realloc(TMapMetrics* m, uint32_t count) {
  if (!m) return false;
  try {
    if (m->primitive == PMM_3DPOINTS) {
      m->points3D.resize(count);
      m->points3D.shrink_to_fit();
    } else {
      m->polyPoints.resize(count);
      m->polyPoints.shrink_to_fit();
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  m->polyCount = count;
  return true;
}

void TMapMetrics__calcCover(TMapMetrics* m) {
  if (!m) return;
  TMapRect box;
  bool any = false;
  if (m->primitive == PMM_POINT) {
    growTo(box, any, m->point);
  } else if (m->primitive == PMM_3DPOINTS) {
    for (const TMap3DPoint& p : m->points3D) growTo(box, any, p);
  } else {
    for (const TMapPoint& p : m->points) growTo(box, any, p);
  }
  m->cover = any ? box : TMapRect{};
}

bool new_PMM_Points(TMapMetrics* m, uint32_t count) { return m && fresh(m->points, count); }

void del_PMM_Points(TMapMetrics* m) {
  if (m) release(m->points);
}

bool new_PMM_PolyPoints(TMapMetrics* m, uint32_t count) {
  if (!m) return false;
  const bool ok = fresh(m->polyPoints, count);
  m->polyCount = ok ? count : 0;
  return ok;
}

bool new_PMM_PolyChains(TMapMetrics* m, uint32_t chainCount) {
  if (!m) return false;
  if (fresh(m->polygons, m->polyCount) && fresh(m->chains, chainCount)) return true;
  del_PMM_PolyChains(m);
  return false;
}

void del_PMM_PolyChains(TMapMetrics* m) {
  if (!m) return;
  release(m->polygons);
  release(m->chains);
}

bool new_PMM_3DPoints(TMapMetrics* m, uint32_t count) {
  if (!m) return false;
  const bool ok = fresh(m->points3D, count);
  m->polyCount = ok ? count : 0;
  return ok;
}

void del_PMM_3DPoints(TMapMetrics* m) {
  if (!m) return;
  release(m->points3D);
  m->polyCount = 0;
}

TMSLink* new__TMSLink() { return new (std::nothrow) TMSLink{}; }

void del__TMSLink(TMSLink* link) { delete link; }
