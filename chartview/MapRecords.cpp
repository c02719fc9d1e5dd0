#include "chartview/MapRecords.h"

#include <cstring>

#include "chartview/TMapUpdateListCache.h"

namespace kovren {

TMapGeoDatabase::TMapGeoDatabase() = default;
TMapGeoDatabase::~TMapGeoDatabase() = default;
TMapGeoDatabase::TMapGeoDatabase(TMapGeoDatabase&&) noexcept = default;
TMapGeoDatabase& TMapGeoDatabase::operator=(TMapGeoDatabase&&) noexcept = default;

bool ScaleLevelLess(const TMapViewScaleLevel& a, const TMapViewScaleLevel& b) {
  if (a.first != b.first) return a.first < b.first;
  if (a.scale != b.scale) return a.scale < b.scale;
  if (b.ownDataSets && !a.ownDataSets) return true;
  if (b.vendorFamily && !a.vendorFamily) return true;
  return false;
}

float SafetySettings::Float(int i) const {
  float v;
  std::memcpy(&v, &words[static_cast<size_t>(i)], 4);
  return v;
}

void SafetySettings::SetFloat(int i, float v) { std::memcpy(&words[static_cast<size_t>(i)], &v, 4); }

double SafetySettings::Double(int i) const {
  double v;
  std::memcpy(&v, &words[static_cast<size_t>(i)], 8);
  return v;
}

void SafetySettings::SetDouble(int i, double v) {
  std::memcpy(&words[static_cast<size_t>(i)], &v, 8);
}

void DefaultSafetySettings(SafetySettings* out) {
  if (!out) return;
  *out = SafetySettings{};
  for (int i = 0; i < 4; ++i) out->SetFloat(i, 30.0f);
  out->SetFloat(4, 2.0f);
  for (int i : {10, 24, 34, 35, 43, 64}) out->SetInt(i, 1);
  out->SetInt(12, 2);
  out->SetDouble(46, 2.0);
  out->SetDouble(48, 401769.0);
}

TMapViewInitialValues::TMapViewInitialValues() {
  const float firstSix[6] = {2.0f, 30.0f, 30.0f, 30.0f, 1.0f, 5.0f};
  for (int i = 0; i < 6; ++i) safety.SetFloat(i, firstSix[i]);
}

}  // namespace kovren
