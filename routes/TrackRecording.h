// Own-ship track recording: the track of each day is its own track object
// (the 10 s tick's day change closes the recorded track at the present
// position and starts the next), and the past-track recording of the
// overlay pass stores a point once a minute while the ship is under way
// (above 0.5 kn with a known position) or at once for an event mark, which
// the point carries. Every point is written to the Point file
// as it is taken, so a program that is stopped or killed loses none of the
// points stored so far; after a restart the first check starts a new track.
//
// Threads: main thread only.
#pragma once

namespace kovren {

struct TrackRecorderState {
  int trackDay = -1;     // day of the year of the recorded track; -1 none yet
  int minuteStamp = -1;  // local minute of the last recording check
};
extern TrackRecorderState TrackRecorder;

// The day change: when `dayOfYear` differs from the track day and own
// ship's position is known (and the user database is open), the track day
// becomes that day, the recorded track is closed (UpdateTrackEnd) and a new
// one started (StartTrack). True when a track was started.
bool CheckTrackDay(int dayOfYear);

// The minute rule: when `minute` differs from the stamp or an event mark
// waits, and own ship is under way at a known position, the distance from
// the last stored point (when below 10 NM) is added to the track length and
// a point is stored. The event mark is cleared and the stamp set. True when
// a point was stored.
bool CheckTrackPoint(int minute);

// The program's end: the recorded track is closed at the present position.
void EndTrackRecording();

}  // namespace kovren
