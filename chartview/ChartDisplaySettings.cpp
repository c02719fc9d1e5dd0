/*
 * Turns configuration, viewing groups and ship values into plain records that the caller passes
 * on; nothing is kept between calls. Both record fillers start from the defaults, add the shared
 * entries through FillShared and then set what differs between main view and overview. The setters
 * translate a display parameter number into a word of the record, so the fillers work with
 * parameter numbers alone. The period functions bound their list index before using it on the day
 * tables.
 */
#include "chartview/ChartDisplaySettings.h"

#include <algorithm>

#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"

namespace kovren {

namespace {

// The record's word carrying the view's own flag.
constexpr int kViewFlagWord = 16;

// Days after today that end the date-dependent period, by list index (the
// route and custom entries have none).
constexpr int kDateDependentDays[kPeriodCount - 2] = {0, 1, 2, 3, 4, 5, 7, 14, 30};
// Days before today that start the update-review period (index 0 is off).
constexpr int kUpdateReviewDays[kPeriodCount - 1] = {0, 1, 7, 14, 21, 30, 60, 90, 180, 365};

}  // namespace

// SafetySettingsWord answers a negative word for a parameter the record lacks; nothing is written
// then. The fillers below ignore the result, so a mistyped number would go unnoticed.
bool SetSafetyFloat(SafetySettings* s, int parameter, float value) {
  const int w = SafetySettingsWord(parameter);
  if (!s || w < 0) return false;
  s->SetFloat(w, value);
  return true;
}

bool SetSafetyInt(SafetySettings* s, int parameter, int32_t value) {
  const int w = SafetySettingsWord(parameter);
  if (!s || w < 0) return false;
  s->SetInt(w, value);
  return true;
}

bool SetSafetyDouble(SafetySettings* s, int parameter, double value) {
  const int w = SafetySettingsWord(parameter);
  if (!s || w < 0) return false;
  s->SetDouble(w, value);
  return true;
}

// Writes its word directly, as this flag has no display parameter number to translate.
void SetSafetyViewFlag(SafetySettings* s, int32_t value) {
  if (s) s->SetInt(kViewFlagWord, value);
}

TextParameters TextParametersOf(const TMapViewingGroup& tree) {
  auto on = [&](int g) { return tree.IsOn(g, false); };
  TextParameters t;
  t.p8 = on(1100) ? 1 : 0;
  t.p11 = on(1220) ? 1 : 0;
  t.p74 = on(1232) ? 1 : 0;
  for (int g : {1211, 1212, 1213, 1231, 1233, 1234, 1235})
    if (on(g)) t.p9 = 1;
  // With only 1231 on, p9 is 1 and p22 is 0; with only 1211 on, both are 1.
  t.p22 = (t.p9 == 1 && (on(1212) || on(1231))) ? 0 : 1;
  return t;
}

namespace {

// The entries both views take alike: contours, safety depth and the
// date-dependent viewing period.
void FillShared(const TMapConfig& config, const ChartSafetyValues& v, SafetySettings* out) {
  SetSafetyFloat(out, 0, static_cast<float>(config.GetDouble(kCfgShallowContour)));
  // In standby the harbour contour replaces the safety contour, while the safety depth below stays
  // the ship's own.
  SetSafetyFloat(out, 1, static_cast<float>(v.standby ? v.harbourContour : v.safetyContour));
  SetSafetyFloat(out, 2, static_cast<float>(config.GetDouble(kCfgDeepContour)));
  SetSafetyFloat(out, 7, static_cast<float>(v.safetyDepth));
  SetSafetyInt(out, 50, 1);
  SetSafetyDouble(out, 51, config.GetDouble(kCfgDateDepStart));
  SetSafetyDouble(out, 52, config.GetDouble(kCfgDateDepStop));
  SetSafetyInt(out, 34, 0);
}

}  // namespace

void FillMainSafetySettings(const TMapConfig& config, const TMapViewingGroup& tree, const ChartSafetyValues& v,
                            SafetySettings* out) {
  if (!out) return;
  // Has to come first, since it fills the record that the later calls adjust entry by entry.
  DefaultSafetySettings(out);
  FillShared(config, v, out);
  SetSafetyFloat(out, 31, static_cast<float>(v.connHeight));
  const TextParameters t = TextParametersOf(tree);
  SetSafetyInt(out, 8, t.p8);
  SetSafetyInt(out, 9, t.p9);
  SetSafetyInt(out, 11, t.p11);
  SetSafetyInt(out, 22, t.p22);
  SetSafetyInt(out, 74, t.p74);
  const std::pair<int, int32_t> fixed[] = {{10, 2}, {14, 0}, {19, 0}, {43, 1}, {44, 0}, {54, 1}, {55, 1}};
  for (auto [p, value] : fixed) SetSafetyInt(out, p, value);
  // Index 12 still gives 1, index 13 and the default 17 give 0.
  SetSafetyInt(out, 88, v.scaleLevelIndex < 13 ? 1 : 0);
  SetSafetyViewFlag(out, 1);
}

void FillOverviewSafetySettings(const TMapConfig& config, const ChartSafetyValues& v, SafetySettings* out) {
  if (!out) return;
  DefaultSafetySettings(out);
  FillShared(config, v, out);
  // The overview takes this from the configuration, while the text groups, the conning height and
  // the scale level play no part in its record.
  SetSafetyInt(out, 5, config.GetBool(kCfgSimplifiedSymbols) ? 1 : 0);
  const std::pair<int, int32_t> fixed[] = {{10, 0}, {14, 1}, {19, 1}, {22, 1}, {40, 0}, {41, 0}, {54, 0}, {55, 0}};
  for (auto [p, value] : fixed) SetSafetyInt(out, p, value);
}

DisplayOptionBytes OverviewDisplayOptions() { return {0, 0, 1, 0, 0, 0, 0, 0, 0}; }

// Only options 2 and 5 vary. With `s52` true and `baseChecked` false the bytes are 0, 1, 1, 1, 1,
// 0, 0, 0, 0.
DisplayOptionBytes MainDisplayOptions(bool s52, bool baseChecked) {
  return {0, static_cast<uint8_t>(s52 ? 1 : 0), 1, 1, static_cast<uint8_t>(baseChecked ? 0 : 1), 0, 0, 0, 0};
}

// With group 20000 off the base look stands, whatever 30000 says. Otherwise 30000 decides between
// standard and other display, and the button is down only for preset 1 in the standard look:
// preset 1 with part of 30000 on shows image 1, not pressed.
DisplayModeLook DisplayModeOf(const TMapViewingGroup& tree, int preset) {
  DisplayModeLook look;
  if (!tree.IsOn(20000, false)) return look;
  const bool allOtherOff = tree.IsOff(30000, true);
  look.image = allOtherOff ? 39 : 1;
  look.hintPrefix = allOtherOff ? "Standard display. " : "Other display. ";
  look.down = preset == 1 && allOtherOff;
  return look;
}

bool LightFeaturesOn(const TMapConfig& c) {
  return c.GetBool(kCfgLightsCursor) || c.GetBool(kCfgLightsActive) || c.GetBool(kCfgLightsLeadSectors) ||
         c.GetBool(kCfgFullLightLines);
}

DayRange DateDependentPeriod(int index, double today, std::optional<DayRange> route) {
  // The route entry, index 9, has no day offset and must be handled before the table is used.
  if (index == kPeriodCount - 2) return route ? *route : DayRange{today, today};
  // The table ends at index 8, so a larger index acts as 8 and a negative one as 0. Index 6 on day
  // 45000 gives 45000 to 45007.
  const int i = std::clamp(index, 0, kPeriodCount - 3);
  return {today, today + kDateDependentDays[i]};
}

DayRange UpdateReviewPeriod(int index, double today) {
  // This list has no route entry, so its table reaches index 9. Index 3 on day 45000 gives 44986
  // to 45000; index 0 gives today alone.
  const int i = std::clamp(index, 0, kPeriodCount - 2);
  return {today - kUpdateReviewDays[i], today};
}

}  // namespace kovren
