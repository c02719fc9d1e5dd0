#include "mainwindow/MainTick.h"

#include "shell/SettingsBlock.h"

namespace kovren {

NetworkDropLog NetworkInputDrops;

bool OwnShipCadence::Tick(bool newSensorData, double ownLat) {
  if (countdown_ > kFloor) --countdown_;
  if (ownLat >= 90.0) return false;
  if (!((newSensorData && countdown_ <= 0) || countdown_ < kOverdue)) return false;
  countdown_ = kPeriod;
  return true;
}

NetworkPollResult PollNetworkInput(int bufferCount, const std::function<bool(int)>& read,
                                   const std::function<uint64_t(int)>& unread,
                                   const std::function<void(int)>& empty) {
  NetworkPollResult r;
  int budget = 0;
  for (int n = 0; n < bufferCount; ++n) {
    bool more = read(n);
    ++r.reads;
    while (more && budget < kNetworkReadBudget) {
      ++budget;
      more = read(n);
      ++r.reads;
    }
    if (const uint64_t left = unread(n); left > 0) {
      r.droppedChars += left;
      ++r.droppedBuffers;
    }
    empty(n);
  }
  return r;
}

bool NetworkDropLog::Note(const NetworkPollResult& r) {
  if (ticksSinceLine < kDropLogTicks) ++ticksSinceLine;
  if (r.droppedChars == 0) return false;
  totalChars += r.droppedChars;
  ++totalTicks;
  unloggedChars += r.droppedChars;
  return ticksSinceLine >= kDropLogTicks;
}

int32_t ClampPastTrackIndex(int32_t index) { return index >= 0 && index < kPastTrackPoints ? index : 0; }

GeoPoint PastTrackStartPosition(int32_t clampedIndex) {
  return SettingsBlock.pastTrack[clampedIndex > 0 ? clampedIndex - 1 : 0].pos;
}

}  // namespace kovren
