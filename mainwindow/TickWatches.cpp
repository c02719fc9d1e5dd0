#include "mainwindow/TickWatches.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/util/Text.h"
#include "shell/GlobalTables.h"
#include "targets/table/TargetTable.h"

namespace kovren {

SensorDifferenceWatch::Action SensorDifferenceWatch::Tick(bool bothFresh, bool eitherJustLost, double difference,
                                                          double limit) {
  if (bothFresh) {
    if (difference > limit)
      ++count;
    else if (difference < kClearFraction * limit)
      count = 0;
  }
  if (eitherJustLost) count = 0;
  if (count == kRaiseAtTicks) return Action::Raise;
  if (count == 0) return Action::Clear;
  return Action::None;
}

double HeadingDifferenceDeg(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  if (d > 180.0) d = 360.0 - d;
  return d;
}

std::optional<std::string> TrackControlSensorWatch::Minute(bool watching,
                                                           const int32_t (&counters)[kTrackControlWatchedSensors]) {
  static constexpr const char* kTexts[kTrackControlWatchedSensors] = {
      "Position1 error", "Position2 error", "Heading1 error", "Heading2 error", "Log error", "Monitor error"};
  int firstLost = -1;
  for (int i = 0; i < kTrackControlWatchedSensors && firstLost < 0; ++i)
    if (counters[i] < 0) firstLost = i;
  minutes = watching && firstLost >= 0 ? minutes + 1 : 0;
  if (minutes != kMinutes) return std::nullopt;
  return firstLost >= 0 ? kTexts[firstLost] : "10 min. missing sensor data timeout";
}

bool CameraErrorEpisode::Report(int state) {
  constexpr int kLastGoodState = 16;
  if (state <= kLastGoodState) {
    open = false;
    return false;
  }
  if (open) return false;
  open = true;
  return true;
}

namespace {

// The first `parts` dot-separated numbers 0..255 of `text`; nullopt when
// one is missing or not such a number. Parts after them are not looked at.
std::optional<std::array<int, 4>> LeadingOctets(std::string_view text, int parts) {
  std::array<int, 4> out{};
  size_t pos = 0;
  for (int i = 0; i < parts; ++i) {
    const size_t dot = text.find('.', pos);
    const size_t end = dot == std::string_view::npos ? text.size() : dot;
    if (end == pos || (i + 1 < parts && dot == std::string_view::npos)) return std::nullopt;
    const std::string_view part = text.substr(pos, end - pos);
    int v = -1;
    const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || p != part.data() + part.size() || v < 0 || v > 255) return std::nullopt;
    out[static_cast<size_t>(i)] = v;
    pos = end + 1;
  }
  return out;
}

}  // namespace

std::optional<int> PartnerSubnetCount(std::string_view partner, const std::vector<std::string>& ownAddresses) {
  size_t dots = 0;
  for (char c : partner) dots += c == '.';
  if (dots < 3) return std::nullopt;
  const auto subnet = LeadingOctets(partner, 3);
  int count = 0;
  for (const std::string& text : ownAddresses) {
    const auto own = LeadingOctets(text, 4);
    if (!own) continue;
    constexpr int kLoopbackNet = 127;
    if ((*own)[0] == kLoopbackNet) {
      --count;
      continue;
    }
    if (subnet && (*own)[0] == (*subnet)[0] && (*own)[1] == (*subnet)[1] && (*own)[2] == (*subnet)[2]) ++count;
  }
  return count;
}

MediumOfferText ComposeMediumOffer(const std::string& description, const std::string& database, bool databaseOpen) {
  MediumOfferText t;
  t.first = description.size() > kMediumDescriptionShortMax
                ? util::Format("%s found.", description.c_str())
                : util::Format("%s found for %s.", description.c_str(), database.c_str());
  t.warning = databaseOpen;
  t.second = databaseOpen ? util::Format("WARNING: %s will be unavailable while loading!", database.c_str())
                          : util::Format("Load charts to %s now?", database.c_str());
  return t;
}

bool StoreTargetHistoryPoint(Arpa_typ& t, int minute, int skipMinutes, ScreenPoint screen, int64_t unixNow) {
  constexpr int kKept = kHistoryPoints - 1;  // 119
  constexpr float kNotAvailable = 1023;
  const int n = std::clamp<int>(t.histCount, 0, kKept);
  if (!(n < 1 || minute < t.histMinute || t.histMinute + skipMinutes < minute)) return false;
  const size_t i = static_cast<size_t>(n);
  t.histMinute = static_cast<int8_t>(minute);
  t.histScreen[i] = screen;
  t.history[i] = t.pos;
  t.histCog10[i] = t.cog >= kNotAvailable ? int16_t{0} : static_cast<int16_t>(std::trunc(t.cog * 10));
  t.histSog10[i] = t.sog >= kNotAvailable ? int16_t{0} : static_cast<int16_t>(std::trunc(t.sog * 10));
  t.histTime[i] = static_cast<int32_t>(unixNow);
  if (n < kKept) {
    t.histCount = static_cast<int16_t>(n + 1);
    return true;
  }
  // Full: the oldest point leaves, the 119 newest stay.
  std::copy(t.histScreen + 1, t.histScreen + kHistoryPoints, t.histScreen);
  std::copy(t.history + 1, t.history + kHistoryPoints, t.history);
  std::copy(t.histCog10 + 1, t.histCog10 + kHistoryPoints, t.histCog10);
  std::copy(t.histSog10 + 1, t.histSog10 + kHistoryPoints, t.histSog10);
  std::copy(t.histTime + 1, t.histTime + kHistoryPoints, t.histTime);
  t.histCount = static_cast<int16_t>(kKept);
  return true;
}

}  // namespace kovren
