// MapView: what the danger workers read from the view (the own-ship and
// anti-grounding snapshot, the databases) and the hand-over of the
// anti-grounding results.
#include "chartview/MapView.h"

namespace kovren {

MapView::AntiGroundingValues MapView::AntiGroundingSnapshot() const {
  std::lock_guard values(agValuesLock_);
  AntiGroundingValues v;
  v.ownShipSet = ownShipSet_;
  v.ownShip = ownShip_;
  v.heading = heading_;
  v.speed = speed_;
  v.minimumSpeed = minimumSpeed_;
  v.corridorHalfWidth = corridorHalfWidth_;
  v.lookAheadSeconds = dangerWorker_ ? dangerWorker_->parameter.load() : 0.0;
  v.safetyHeight = safetyHeight_;
  v.resultHold = resultHold_;
  v.excludeOverview = excludeOverview_;
  return v;
}

std::vector<MapView::CheckedDatabase> MapView::CheckedDatabases() const {
  std::lock_guard lock(databasesLock_);
  std::vector<CheckedDatabase> out;
  out.reserve(databases_.size());
  for (const TMapViewDatabase& d : databases_) out.push_back({d.name, d.database});
  return out;
}

int MapView::TakeDangerObjects(std::vector<TDangerObject>* contour,
                               std::vector<TDangerObject>* hazard) {
  if (!initialised_ || !contour || !hazard || !dangerLock_) return 1;
  contour->clear();
  hazard->clear();
  util::AutoLockCritSection lock(*dangerLock_);
  contour->swap(ContourDangerList);
  hazard->swap(HazardDangerList);
  return 0;
}

}  // namespace kovren
