#include "chartview/LightSectors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovren {

std::array<TSelectedLight, 3> SelectedLights;

namespace {

constexpr uint8_t kRow0[10] = {0x00, 0x08, 0x04, 0x8E, 0x02, 0xCB, 0x0F, 0xEF, 0x1F, 0xFF};
constexpr uint8_t kRow1[15] = {0x00, 0x00, 0x0C, 0x0E, 0x02, 0x02, 0x0E, 0x0F, 0xC7, 0x27, 0xAF, 0x4F, 0x8F, 0x3F, 0xFF};
constexpr uint8_t kRow2[20] = {0x00, 0x00, 0x08, 0x0C, 0x04, 0x06, 0x0A, 0x0A, 0x02, 0x06,
                               0x8F, 0x0F, 0x0F, 0xEF, 0x2F, 0x0F, 0xCF, 0x1F, 0x3F, 0xFF};
constexpr uint8_t kRow3[25] = {0x00, 0x00, 0x08, 0x0C, 0x04, 0x06, 0x0A, 0x0A, 0x02, 0x06, 0x0E, 0x0E, 0x0F,
                               0x0F, 0x0F, 0x8F, 0x0F, 0x0F, 0xEF, 0x2F, 0x1F, 0xDF, 0x1F, 0x3F, 0xFF};
constexpr uint8_t kRow4[30] = {0x00, 0x00, 0x00, 0x08, 0x0C, 0x0C, 0x06, 0x06, 0x02, 0x0A, 0x0A, 0x0A, 0x06, 0x06, 0x06,
                               0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x8F, 0x4F, 0x2F, 0xAF, 0x2F, 0x5F, 0x9F, 0x1F, 0x3F, 0xFF};
constexpr uint8_t kRow5[40] = {0x00, 0x00, 0x00, 0x08, 0x08, 0x0C, 0x04, 0x04, 0x06, 0x0E, 0x0A, 0x0A, 0x02, 0x02,
                               0x02, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x8F, 0x8F, 0x0F, 0x2F, 0x2F, 0x2F, 0xEF, 0xEF,
                               0x2F, 0x0F, 0x0F, 0x0F, 0xCF, 0xDF, 0x1F, 0x3F, 0x3F, 0x3F, 0xFF, 0xFF};
constexpr uint8_t kRow6[50] = {0x00, 0x00, 0x00, 0x00, 0x08, 0x0C, 0x0C, 0x0C, 0x04, 0x06, 0x02, 0x02, 0x0A,
                               0x0A, 0x0A, 0x0E, 0x06, 0x06, 0x06, 0x06, 0x0E, 0x0E, 0x8E, 0x0E, 0x0E, 0x8F,
                               0x0E, 0x0E, 0x8F, 0x0E, 0x0E, 0x8F, 0x0E, 0x0E, 0xAF, 0x2E, 0x6E, 0xEF, 0x2E,
                               0x0E, 0x8F, 0x8E, 0xDE, 0xDF, 0x9E, 0xBE, 0xBF, 0xBE, 0xFE, 0xFF};
constexpr uint8_t kRow7[60] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x08, 0x0C, 0x0C, 0x0E,
                               0x06, 0x06, 0x06, 0x02, 0x02, 0x0A, 0x0A, 0x0A, 0x0A, 0x0E, 0x06, 0x06, 0x06, 0x06, 0x06,
                               0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x6F, 0x6E, 0x6E, 0x6F, 0x6E, 0x8E, 0x8F, 0x0E, 0x0E, 0x0F,
                               0x4E, 0xCE, 0xCF, 0x4E, 0x4E, 0x3F, 0x3E, 0xBE, 0xBF, 0x3E, 0x7E, 0x7F, 0x7E, 0xFE, 0xFF};
constexpr uint8_t kRow8[75] = {
    0x30, 0x30, 0x09, 0x06, 0x06, 0x09, 0x30, 0x30, 0x1F, 0x16, 0x10, 0x19, 0x30, 0x26, 0x27, 0x20, 0x20, 0x29, 0x22,
    0x02, 0x09, 0x00, 0x04, 0x0F, 0x02, 0x80, 0x89, 0x04, 0x06, 0x43, 0x40, 0x80, 0x8D, 0x06, 0x02, 0x49, 0x40, 0xB0,
    0xBB, 0x02, 0x00, 0x4D, 0x44, 0xB2, 0xB3, 0x10, 0x14, 0x5D, 0x52, 0xB2, 0xA9, 0x24, 0x24, 0x6B, 0x62, 0xA0, 0x89,
    0x00, 0x02, 0x43, 0x44, 0x84, 0x89, 0x02, 0x02, 0x4D, 0x44, 0xC0, 0xCB, 0x42, 0x44, 0x4D, 0x40, 0xC2, 0xC3};
constexpr const uint8_t* kRows[9] = {kRow0, kRow1, kRow2, kRow3, kRow4, kRow5, kRow6, kRow7, kRow8};

}  // namespace

const uint8_t* LightPhaseRow(int rhythmClass) {
  return rhythmClass >= 0 && rhythmClass < 9 ? kRows[rhythmClass] : nullptr;
}

bool IsLeadSector(const LightSectorRecord& r) {
  const int w = std::abs(r.limit1 - r.limit2);
  return r.colourIndex == 4 && ((w > 0 && w <= 200) || w >= 3400);
}

bool LightIsLit(const LightSectorRecord& r, const LightPhaseCounters& phases, bool activeLights) {
  if (!activeLights) return true;
  const uint8_t* row = LightPhaseRow(r.rhythmClass);
  if (!row) return r.state2 != 0;
  return (row[phases.value[r.rhythmClass]] & r.rhythmPattern) != 0;
}

int ObserverBearingTenths(int ox, int oy, int lx, int ly, double rotationDeg) {
  double bearing = std::atan2(double(ox - lx), double(ly - oy)) * 180.0 / M_PI + rotationDeg;
  bearing = std::fmod(bearing, 360.0);
  if (bearing < 0) bearing += 360.0;
  if (bearing >= 360.0) bearing -= 360.0;
  return static_cast<int>(bearing * 10.0);
}

bool BearingInSector(int b, int l1, int l2) {
  if (l2 < l1) {
    l2 += 3600;
    if (b < l1) b += 3600;
  }
  return l1 <= b && b < l2;
}

bool UpdateSectors(LightSectorRecord* records, int count, int ox, int oy, double rotationDeg, bool leadTest) {
  bool leadChanged = false;
  for (int i = 0; i < count; ++i) {
    LightSectorRecord& r = records[i];
    if (IsAllRound(r)) {
      r.state1 = 0;
      continue;
    }
    if ((ox == r.screenX && oy == r.screenY) || (ox == 0 && oy == 0)) continue;
    const bool in = BearingInSector(ObserverBearingTenths(ox, oy, r.screenX, r.screenY, rotationDeg), r.limit1, r.limit2);
    if (in != (r.state1 != 0) && leadTest && IsLeadSector(r)) leadChanged = true;
    r.state1 = in ? 1 : 0;
    if (!in) r.state2 = 0;
  }
  return leadChanged;
}

int LimitOffsetIndex(int limitTenths, double rotationDeg) {
  double a = std::fmod(limitTenths / 10.0 - rotationDeg, 360.0);
  if (a < 0) a += 360.0;
  return std::clamp(static_cast<int>(a / 22.5), 0, 16);
}

namespace {

bool SamePosition(const GeoPoint& a, const GeoPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

bool ClickLight(std::array<TSelectedLight, 3>& s, const LightSectorRecord* records, int count, int mode, int x, int y,
                int scaleBandIndex) {
  if (scaleBandIndex > 13 || !records || count <= 0) return false;
  int hit = -1;
  for (int i = 0; i < count && hit < 0; ++i)
    if (std::abs(x - records[i].screenX) < 20 && std::abs(y - records[i].screenY) < 20) hit = i;
  if (hit < 0) return false;
  const LightSectorRecord& h = records[hit];
  auto at = [&](int k) { return s[static_cast<size_t>(k)].on && SamePosition(s[static_cast<size_t>(k)].position, h.pos); };
  if (at(0)) {
    if (s[0].mode != mode)
      s[0].mode = static_cast<uint8_t>(mode);
    else
      s[0].on = false;
  } else if (at(1)) {
    if (s[1].mode != mode) {
      s[1].mode = static_cast<uint8_t>(mode);
    } else {
      s[1] = s[0];
      s[0].on = false;
    }
  } else if (at(2)) {
    if (s[2].mode != mode) {
      s[2].mode = static_cast<uint8_t>(mode);
    } else {
      s[2] = s[1];
      s[1] = s[0];
      s[0].on = false;
    }
  } else {
    s[0] = s[1];
    s[1] = s[2];
    TSelectedLight n;
    n.on = true;
    n.mode = static_cast<uint8_t>(mode);
    n.position = h.pos;
    n.x = h.screenX;
    n.y = h.screenY;
    n.height = h.heightTenths;
    size_t k = 0;
    for (int i = hit; i < count && k < n.entries.size(); ++i)
      if (records[i].screenX == h.screenX && records[i].screenY == h.screenY) {
        n.entries[k] = records[i];
        n.entries[k].state2 = 1;
        ++k;
      }
    for (; k < n.entries.size(); ++k) n.entries[k].state2 = 0;
    s[2] = n;
  }
  return true;
}

int ChooseHoverLight(const LightSectorRecord* records, int count, int hx, int hy, int* second) {
  int best = -1, next = -1, width = 9999;
  for (int i = 0; i < count; ++i) {
    const LightSectorRecord& r = records[i];
    if (std::abs(hx - r.screenX) >= 20 || std::abs(hy - r.screenY) >= 20) continue;
    if (r.limit1 == 1800 && r.limit2 == 1800) {
      if (width < 3600) continue;
      next = best;
      width = 3600;
      best = i;
      continue;
    }
    if (!r.state1) continue;
    int w = r.limit2 - r.limit1;
    if (w < 0) w += 3600;
    if (w >= width) continue;
    next = best;
    width = w;
    best = i;
  }
  if (second) *second = next;
  return best;
}

int RangeCircleRadius(double pixelsPerNm, int heightTenths, int connHeight) {
  return static_cast<int>(pixelsPerNm * 2.08 *
                          (std::sqrt(std::max(0, heightTenths) / 10.0) + std::sqrt(double(std::max(0, connHeight)))));
}

}  // namespace kovren
