/*
 * Decides when own ship's track is opened, extended and closed, and leaves the writing to
 * UpdateTrackEnd, StartTrack and StoreTrackPoint. CheckTrackPoint stores nothing while
 * CurrentTrackId is 0, so a track has to be started first.
 */
#include "routes/TrackRecording.h"

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"

namespace kovren {

TrackRecorderState TrackRecorder;

namespace {

bool PositionKnownForTrack() { return OwnShipState.ownLat != 0 && OwnShipState.ownLon != 0; }

}  // namespace

bool CheckTrackDay(int dayOfYear) {
  // A refused check leaves trackDay as it was, so a later call tries again once the position and
  // the database are there.
  if (dayOfYear == TrackRecorder.trackDay || !PositionKnownForTrack() || !UserDb.id.isOpen()) return false;
  TrackRecorder.trackDay = dayOfYear;
  UpdateTrackEnd();
  StartTrack();
  util::OutputDebugString(util::Format("track recording: track %u started on day %d with %u point(s)", CurrentTrackId,
                                       dayOfYear, static_cast<unsigned>(TrackPointCounter)));
  return true;
}

bool CheckTrackPoint(int minute) {
  bool stored = false;
  if ((minute != TrackRecorder.minuteStamp || TrackEventMark) && OwnShipState.ownSog > 0.5f &&
      PositionKnownForTrack() && UserDb.point.isOpen() && CurrentTrackId != 0) {
    const GeoPoint here = OwnShipPosition();
    if (LastStoredOwnPosition.x != 0 || LastStoredOwnPosition.y != 0) {
      float distance = 0;
      float course = 0;
      RhumbBearingDistance(distance, course, LastStoredOwnPosition, here);
      // A jump of 10 NM or more adds no length, but its point is still stored.
      if (distance < 10) TrackLength += distance;
    }
    stored = StoreTrackPoint();
  }
  TrackEventMark = false;
  TrackRecorder.minuteStamp = minute;
  return stored;
}

void EndTrackRecording() {
  if (CurrentTrackId != 0 && UserDb.id.isOpen()) UpdateTrackEnd();
}

}  // namespace kovren
