// The periodic output: every 100 ms ComOutThread runs one round of
// WritePeriodicOutput, which builds the sentences the ship's other
// equipment expects from the chart system and writes each block to the
// port of its role (BNWAS, the NP5500's position input, the RMC/RMB/APB and
// WPL/RTE repeater ports of the transmit masks, the autopilot, the conning
// clients and the maker's serial port, the radar's route socket, the
// NAVTEX receiver, a thermal camera, an optical bearing device).
//
// The round never reads the main thread's tables: the main thread copies
// everything the round needs into PeriodicOutputInputs
// (PublishPeriodicOutputInputs, before it signals the thread each tick),
// and the round takes that copy under its lock. One-shot requests (BNWAS
// report, NAVTEX query, optical bearing reply) stay in the published copy
// until a round takes them, so none is lost when a tick publishes twice
// before a round runs. The few values the round itself changes are atomics:
// the WPL/RTE countdown and the Track button's hold-off and enable request.
//
// Threads: Publish*, Request*, SendHeadingToClients, CountDownRouteSentences,
// ApplyTrackButtonRequest and SetOutputSockets on the main thread;
// WritePeriodicOutput on ComOutThread (tests may call it directly).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/util/DateTime.h"
#include "sensors/RouteLink.h"

namespace kovren {
namespace win {
class TWSocket;
class TWSocketServer;
}  // namespace win

// The target an optical bearing request names: the one nearest the
// requested bearing.
struct OpticalBearingTarget {
  int32_t number = 0;       // the target's identifier number
  std::string identity1;    // its two 8-character identity texts
  std::string identity2;
  std::string name;         // cut to 15 characters when sent
  double rangeNm = 0;
};

// Everything one round reads, copied on the main thread.
struct PeriodicOutputInputs {
  // Time: the ship's time (ShipTimeNow) and the computer's local date.
  util::TDateTime shipTime = 0;
  int32_t localYear = 2000, localMonth = 1, localDay = 1;

  // Own ship.
  int32_t utcHour = 0, utcMinute = 0, utcSecond = 0;
  int32_t sensorYear = 0, sensorMonth = 0, sensorDay = 0;  // from ZDA
  std::string positionText;     // "ddmm.mmm,N,dddmm.mmm,E"
  float cog = 0, sog = 0, heading = 0;
  int32_t fixQuality = 0;       // the primary sensor's GGA fix quality
  int32_t satellites = 0;
  bool deadReckoning = false;   // the own position is dead reckoned
  bool simulator = false;
  bool replay = false;
  float speedThroughWater = 0;
  float groundSpeedLong = 0, groundSpeedTrans = 0, groundSpeedSternTrans = 0;
  float rateOfTurn = 0, rudderAngle = 0, depth = 0;
  float trueWindDirection = 0, trueWindSpeed = 0;        // m/s
  float relativeWindAngle = 0, relativeWindSpeed = 0;    // m/s
  int32_t paletteIndex = 0;
  int32_t conningStatus = 0;
  int32_t sensorTimeouts[24] = {};
  int32_t operatorInactivity = 0;

  // Roles and settings.
  int32_t bnwasPort = 0;        // fitness_alarm_port, 1-based
  int32_t bnwasMode = 0;        // fitness_alarm_mode: 0 contact, 1 EVE
  bool bnwasTagInEve = false;
  int32_t np5500PositionPort = 0;  // sensor entry 20
  int32_t autopilotPort = 0;       // sensor entry 29
  int32_t navtexPort = 0;          // sensor entry 26
  int32_t cameraPort = 0;          // sensor entry 27
  int32_t cameraId = 0;            // its device identifier (35 = thermal camera)
  int32_t portXmit[13] = {};       // transmit masks of COM1..COM12 (index 1..12)
  int32_t autopilotType = 0;
  bool emriSendPessdSog = false;
  bool ntSendZdaRmc = false;
  int32_t routeToRadarPort = 15003;
  int32_t draught = 0;             // tenths of a metre
  int32_t timeZone = 0;            // units of 10 minutes
  int32_t serialPkvrPort = -1;     // 0-based, -1 none
  bool conningIp = false;
  int32_t unitNumber = 0;
  int32_t navtexHeardPort = -1;    // where the input heard a NAVTEX receiver

  // Autopilot.
  char apMode = '-';
  int32_t apTrackCounter = 0, apRequestCounter = 0;
  float apSetHeading = 0, apSecondHeading = 0;
  char apReferenceLetter = ' ';
  int32_t trackModeSensorFaults = 0;
  // The autopilot panel is shown: RMB carries its bearing instead of the
  // course to steer.
  bool apPanelShown = false;
  double apPanelBearing = 0;

  // The top alert as the alert box shows it.
  int32_t alertBoxState = 0;
  int32_t alertNumber = 0;
  std::string alertText;

  // Routes.
  RouteMonitorValues monitor;
  OutputRoute primary;  // route 1
  OutputRoute active;   // the route the route bar works on

  // Thermal camera: distance (NM) and true bearing from own ship to the
  // target point chosen on the chart, while camera mode is on.
  bool cameraTarget = false;
  double cameraDistanceNm = 0, cameraBearingDeg = 0;

  // One-shot requests.
  bool bnwasDue = false;
  bool navtexQuery = false;
  bool opticalPending = false;
  int32_t opticalPort = -1;       // 0-based
  int32_t opticalNumber = 0;
  bool opticalFound = false;
  OpticalBearingTarget opticalTarget;
};

// Where the main program supplies the values that do not live in the shell
// tables. Each is optional.
struct PeriodicOutputHooks {
  // The alert box: state code (3 an alarm waiting for an answer, 2 another
  // alarm or a summary, 1 any other alert, 0 none), the top alert's number
  // and text.
  std::function<void(int32_t& state, int32_t& number, std::string& text)> alertBox;
  // The autopilot panel is shown, and the bearing it shows.
  std::function<bool(double& bearingDeg)> autopilotPanelBearing;
  // Camera mode is on and a target point is chosen: its distance (NM) and
  // true bearing (degrees) from own ship.
  std::function<bool(double& distanceNm, double& bearingDeg)> cameraTarget;
  // Replaces FindTargetOnBearing (tests).
  std::function<bool(double bearingDeg, OpticalBearingTarget& target)> findTargetOnBearing;
};
extern PeriodicOutputHooks PeriodicOutputSources;

// Among the targets in use (TargetTable slots 0..1999), the one whose true
// bearing from own ship differs least from `bearingDeg`, by less than 5
// degrees (differences folded into 0..180). Its identity texts are the AIS
// call sign and IMO number, its name the AIS name (the target's text when
// there is none). Main thread.
bool FindTargetOnBearing(double bearingDeg, OpticalBearingTarget& target);

// Copies the main thread's values into the published inputs, adding the
// pending one-shot requests (the BNWAS report flag of the own-ship state is
// consumed here). The 100 ms tick calls it before SignalComOut.
void PublishPeriodicOutputInputs();
// The same with values the caller made (tests, replay tools); the one-shot
// requests in `in` are added to those still pending.
void PublishPeriodicOutputInputs(const PeriodicOutputInputs& in);
// Takes a copy of the published inputs and clears their one-shot requests.
PeriodicOutputInputs TakePeriodicOutputInputs();

// One-shot requests (main thread): a NAVTEX query ("$EICRQ,NRM") in the
// next round; a reply to an optical bearing request from port `port`
// (0-based) with its request number and bearing; the target is looked up at
// the next publication.
void RequestNavtexQuery();
void RequestOpticalBearingReply(int port, int number, double bearingDeg);

// The WPL/RTE repeat countdown, seconds: -1 no route announced; set to 0 by
// route activation so the route goes out in the next round, then 60 by the
// round; counted down by the 1 s tick.
extern std::atomic<int32_t> RouteSentenceCountdown;
// The 1 s tick's step: a countdown above 0 loses one.
void CountDownRouteSentences();

// The Track button's hold-off, set by the autopilot buttons: while it is
// not 0 the round leaves the button alone, and a hold-off of 1 or 2 loses
// one each round.
extern std::atomic<int32_t> TrackButtonHoldOff;
// The round's wish for the Track button: -1 none, 0 disable, 1 enable.
extern std::atomic<int32_t> TrackButtonRequest;
// Applies (and clears) the round's wish to Autopilot.trackButtonEnabled;
// true when there was one. Main thread.
bool ApplyTrackButtonRequest();

// The main window's conning server (its clients get the conning sentences
// and the heading) and its UDP socket towards the radar's route input;
// either may be null.
void SetOutputSockets(std::shared_ptr<win::TWSocketServer> conningServer,
                      std::shared_ptr<win::TWSocket> radarRouteSocket);

// One round. ComOutThread.
void WritePeriodicOutput();

// Sends "$EIHDT,%05.1f,T" with the own heading to every connected conning
// client, under the output lock; a failure closes the conning server. Main
// thread (the sentence input, after a heading arrived).
void SendHeadingToClients();

// Text of a sentence field that came from elsewhere (an alert text): every
// character that may not stand in a sentence (control characters, the
// reserved ',', '*', '$', '!', '\', '^', '~', and bytes above 0x7E) becomes
// a blank.
std::string SentenceSafeText(std::string_view text);

// Connects the sentence input's hooks to the output side: the heading to
// the conning clients and the display port input. Called by
// StartOutputThreads.
void InstallOutputHooks();

}  // namespace kovren
