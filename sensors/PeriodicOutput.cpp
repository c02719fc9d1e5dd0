/*
 * Builds and sends one round of outgoing sentences from a snapshot of the program's state.
 * CaptureInputs fills the snapshot from the shell tables and hooks, PublishPeriodicOutputInputs
 * merges it into a lock-guarded global, and WritePeriodicOutput takes a copy and runs a
 * PeriodicRound on it, which sends through a RoundWriter. One-shot requests travel the same path:
 * they are cleared at the source when captured and in the global when a round takes them. Within a
 * round the order matters, because fix quality, status and the RMC text are settled before the
 * builders that reuse them.
 */
#include "sensors/PeriodicOutput.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "alerts/AlarmManager.h"
#include "platform/util/CritSection.h"
#include "platform/util/Text.h"
#include "platform/win/WSocket.h"
#include "platform/win/WSocketServer.h"
#include "sensors/DisplayPortInput.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/OutputFormat_p.h"
#include "sensors/OutputThreads.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "sensors/TrackControlSentences.h"
#include "shell/AutopilotState.h"
#include "shell/DisplayState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "shell/SimulatorState.h"
#include "shell/TextFormats.h"

namespace kovren {

PeriodicOutputHooks PeriodicOutputSources;
// Starts at -1, so RouteCleared stays silent until a route has been announced.
std::atomic<int32_t> RouteSentenceCountdown{-1};
std::atomic<int32_t> TrackButtonHoldOff{0};
std::atomic<int32_t> TrackButtonRequest{-1};

namespace {

// Guards g_inputs, the hand-over point between the publishing thread and the round. It is held
// just for copying, not while sentences are built or sent.
util::CritSection g_inputsLock;
PeriodicOutputInputs g_inputs;

// Guards the two pointers below, not the sockets themselves. Users copy the shared_ptr under the
// lock and send after releasing it.
util::CritSection g_socketsLock;
std::shared_ptr<win::TWSocketServer> g_conningServer;
std::shared_ptr<win::TWSocket> g_radarSocket;

// Requests of the main thread, moved into the inputs at the next publication.
bool g_navtexQueryRequested = false;
// A single slot: a second request before the next publication overwrites the first.
struct OpticalRequest {
  bool pending = false;
  int port = -1;
  int number = 0;
  double bearingDeg = 0;
};
// Has no lock, so it may be touched just by the thread that makes requests and runs CaptureInputs.
OpticalRequest g_opticalRequest;

constexpr int kThermalCameraId = 35;
constexpr double kDegreesPerRadian = 57.2957795130823209;

// A 1-based role port that is 1..12 and open.
bool RolePortOpen(int port) { return port >= 1 && IsSerialPortOpen(port - 1); }

struct ShipClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
};

ShipClock Split(util::TDateTime t) {
  ShipClock c;
  util::DecodeDate(t, c.year, c.month, c.day);
  util::DecodeTime(t, c.hour, c.minute, c.second, c.ms);
  return c;
}

// One round's writing targets.
class RoundWriter {
 public:
  RoundWriter(const PeriodicOutputInputs& in, std::shared_ptr<win::TWSocketServer> conning,
              std::shared_ptr<win::TWSocket> radar)
      : in_(in), conning_(std::move(conning)), radar_(std::move(radar)) {}

  // One block to a 1-based role port (nothing for a port outside 1..12).
  void ToPort(int port, const std::string& block) const {
    if (port < 1 || port > kSerialPortCount || block.empty()) return;
    WriteSerialPort(port - 1, block);
  }
  // One write to every port whose transmit mask has `bit`.
  void ToMask(int bit, const std::string& block) const {
    // Bits used by this file: 0 for APB, 1 for RMB, 2 for RMC, 3 for the waypoint, route, PAESW
    // and PAESC sentences.
    if (block.empty()) return;
    for (int port = 1; port <= kSerialPortCount; ++port)
      if ((in_.portXmit[port] >> bit) & 1) WriteSerialPort(port - 1, block);
  }
  // The radar's route socket: the sentence as it is on the plain port, else
  // behind eight zero bytes.
  void ToRadar(const std::string& sentence) const {
    // Without a connected socket the sentence is dropped, not queued.
    if (!radar_ || radar_->State() != win::wsConnected) return;
    if (in_.routeToRadarPort == 15003) {
      radar_->SendStr(sentence);
    } else {
      std::string framed(8, '\0');
      framed += sentence;
      // The length is passed explicitly because the block starts with zero bytes, which would end
      // a C string at once.
      radar_->Send(framed.data(), static_cast<int>(framed.size()));
    }
  }
  // Connected conning clients (none unless `conning_ip` is set).
  int ConnectedClients() const {
    if (!in_.conningIp || !conning_) return 0;
    int n = 0;
    for (int i = 0; i < conning_->ClientCount(); ++i) {
      auto c = conning_->Client(i);
      if (c && c->State() == win::wsConnected) ++n;
    }
    return n;
  }
  void ToClients(const std::string& text) const {
    if (!in_.conningIp || !conning_) return;
    for (int i = 0; i < conning_->ClientCount(); ++i) {
      auto c = conning_->Client(i);
      if (c && c->State() == win::wsConnected) c->SendStr(text);
    }
  }

 private:
  // A reference, so the inputs must outlive the writer.
  const PeriodicOutputInputs& in_;
  // Shared ownership keeps the server and the radar socket alive to the end of the round, even if
  // SetOutputSockets replaces them meanwhile.
  std::shared_ptr<win::TWSocketServer> conning_;
  std::shared_ptr<win::TWSocket> radar_;
};

std::string C(const std::string& body) { return WithNmeaChecksum(body); }

// The cross-track text of RMB and APB: "%5.3f,%s".
std::string CrossTrackText(const RouteMonitorValues& m) {
  // With no waypoint before the active one there is no leg to be off, so the deviation reads zero.
  // Otherwise the sign becomes the letter: -0.25 gives "0.250,L", and exactly 0 counts as R.
  if (m.activeIndex < 1) return "0.000,R";
  return util::Format("%5.3f,%s", std::fabs(m.crossTrack), m.crossTrack >= 0 ? "R" : "L");
}


// State and builders of one round. It is made fresh for a single Run call and keeps nothing for
// the next round; what must last between rounds lives in the atomics and in the alarm manager's
// latch.
class PeriodicRound {
 public:
  PeriodicRound(const PeriodicOutputInputs& in, RoundWriter& out) : in_(in), out_(out) {}

  void Run() {
    // Runs before the replay test, so the bridge watch output goes on during replay while
    // everything after it stops.
    Bnwas();
    if (in_.replay) return;
    quality_ = in_.fixQuality;
    // Simulator takes precedence over dead reckoning, and both replace the sensor's quality. The
    // values are the GGA codes 8 (simulator) and 6 (estimated), so in either mode the status below
    // is "A" even when the sensor reports 0.
    if (in_.simulator)
      quality_ = 8;
    else if (in_.deadReckoning)
      quality_ = 6;
    status_ = quality_ != 0 ? "A" : "V";
    AutopilotPositionInput();
    // Kept in a member because Conning sends the same text to its clients later in the round.
    rmc_ = Rmc(false);
    out_.ToMask(2, rmc_);
    Conning();
    RouteOutput();
    RadarCourse();
    RouteCleared();
    Navtex();
    ThermalCamera();
    OpticalBearingReply();
  }

 private:
  const RouteMonitorValues& M() const { return in_.monitor; }
  const OutputRoute& R1() const { return in_.primary; }
  // The type must be 0..23, the size of the copied table; there is no check here.
  int32_t Counter(int type) const { return in_.sensorTimeouts[type]; }

  // The back-up navigator call as last latched, and the latch taken now;
  // true when the call changed since the last report.
  static bool BackupNavigatorCallChanged(AlarmManager& manager, bool& on) {
    // The old latch must be read first, because latching overwrites it and the change could no
    // longer be seen.
    const bool before = manager.GetLatchedBackupNavigatorAlarm();
    on = manager.LatchBackupNavigatorAlarm();
    return on != before;
  }

  void Bnwas() {
    if (!in_.bnwasDue) return;
    // Tested before the latch is touched: with the port closed this round does not latch the call,
    // so it uses up no change that could not be reported.
    if (!RolePortOpen(in_.bnwasPort)) return;
    AlarmManager* manager = AlarmManagerInstance;
    // In this mode the result is text. The activity sentence goes out for an inactivity of 0 to 9,
    // the alarm sentence when the call changed; if neither applies the block is empty and ToPort
    // drops it.
    if (in_.bnwasMode == 1) {
      std::string block;
      if (in_.operatorInactivity >= 0 && in_.operatorInactivity <= 9)
        block += C(in_.bnwasTagInEve ? "$EIEVE,,BNWAS,Operator activity" : "$EIEVE,,,Operator activity");
      bool on = false;
      if (manager && BackupNavigatorCallChanged(*manager, on))
        block += C(on ? "$TCALR,,260,A,V,Emergency Call" : "$TCALR,,260,A,A,Emergency Call");
      out_.ToPort(in_.bnwasPort, block);
    } else if (in_.bnwasMode == 0) {
      bool on = false;
      // In this mode the port's DTR line is the contact: set while the call is on, cleared when it
      // ends. It is switched on a change, not in each due round.
      if (manager && BackupNavigatorCallChanged(*manager, on)) {
        SerialPortEntry_typ& p = SerialPorts[in_.bnwasPort - 1];
        util::AutoLockCritSection lock(p.lock);
        // The handle is tested again under the port's lock, since the port could have been closed
        // after the RolePortOpen test.
        if (p.handle.IsOpen()) p.handle.EscapeCommFunction(on ? win::SETDTR : win::CLRDTR);
      }
    }
  }

  // Feeds the position input of autopilot type 2. ZDA goes out in any case once the port is open;
  // GGA needs a live position sensor, and VTG additionally a live course and speed sensor. Times
  // come from shipTime, not from the UTC fields that RMC uses.
  void AutopilotPositionInput() {
    if (in_.autopilotType != 2 || !RolePortOpen(in_.np5500PositionPort)) return;
    const ShipClock t = Split(in_.shipTime);
    std::string block;
    const bool positionAlive = Counter(kSensorPosition1) > 2 || Counter(kSensorPosition2) > 2;
    // Limits GGA and VTG to real fixes. The simulator (8) and dead reckoning (6) fall outside
    // 1..3, so in those modes the device receives the time alone.
    if (quality_ >= 1 && quality_ <= 3 && positionAlive) {
      block += C(util::Format("$EIGGA,%02d%02d%02d,%s,%d,,,,,,,,", t.hour, t.minute, t.second,
                              in_.positionText.c_str(), quality_));
      if (Counter(kSensorCogSog1) > 8 || Counter(kSensorCogSog2) > 8) {
        // Quality is already known to be 1..3 here, so 'A' stands for quality 1 alone.
        const char mode = quality_ == 3 ? 'P' : quality_ == 2 ? 'D' : 'A';
        block += C(util::Format("$IIVTG,%.1f,T,,,%.1f,N,,,%c", in_.cog, in_.sog, mode));
      }
    }
    block += C(util::Format("$EIZDA,%02d%02d%02d.%03d,%02d,%02d,%d,,", t.hour, t.minute, t.second,
                            t.ms, t.day, t.month, t.year));
    out_.ToPort(in_.np5500PositionPort, block);
  }

  // RMC with the sensor's date when ZDA keeps it, else (or with
  // `localDate`) the computer's local date.
  std::string Rmc(bool localDate) const {
    // RMC carries a two-digit year, hence the remainder here and the subtraction of 2000 below: 5
    // March 2024 is sent as 050324. The sensor date is taken as a whole or not at all, so the two
    // sources are never mixed.
    int day = in_.localDay, month = in_.localMonth, year = in_.localYear % 100;
    if (!localDate && Counter(kSensorTime) > 0 && in_.sensorYear >= 2000 && in_.sensorMonth != 0 &&
        in_.sensorDay != 0) {
      day = in_.sensorDay;
      month = in_.sensorMonth;
      year = in_.sensorYear - 2000;
    }
    return C(util::Format("$EIRMC,%02d%02d%02d,%1s,%s,%.1f,%.1f,%02d%02d%02d,,,A", in_.utcHour,
                          in_.utcMinute, in_.utcSecond, status_, in_.positionText.c_str(), in_.sog,
                          in_.cog, day, month, year));
  }

  std::string Pkvrc() const {
    // The draught in whole metres, rounded up when more than 0.1 m over;
    // decided in tenths, so 6.1 m stays 6 (6.1 - 6 is not above 0.1, though
    // its binary value would be).
    const double d = in_.draught * 0.1;
    // Works on the integer tenths. Draught 61 gives n = 6 with remainder 1, so n stays 6; draught
    // 62 leaves 2, so n becomes 7.
    int32_t n = static_cast<int32_t>(std::floor(in_.draught / 10.0));
    if (in_.draught - n * 10 > 1) n += 1;
    // The depth field is shifted by the rounding of the draught, so that depth minus the
    // whole-metre draught still equals the true depth minus the true draught. With draught 6.2 m
    // sent as 7, a depth of 20.0 m goes out as 20.8, and 20.8 - 7 = 20.0 - 6.2.
    return C(util::Format("$PKVRC,%d,%d,%.1f,%.1f,%d,%.1f,%.1f,%.1f,%d,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f",
                          in_.paletteIndex, in_.conningStatus, in_.speedThroughWater,
                          in_.depth - (d - n), in_.unitNumber, in_.trueWindDirection,
                          in_.trueWindSpeed, in_.rateOfTurn, n, in_.relativeWindAngle,
                          in_.relativeWindSpeed, in_.groundSpeedTrans, in_.groundSpeedSternTrans,
                          in_.groundSpeedLong, in_.rudderAngle));
  }

  // The leg reported depends on the mode. With activeIndex 3, track mode gives the length of the
  // leg starting at wp[2] and number 3; otherwise it is the leg starting at wp[3] and number 4.
  // Outside track mode -1.0 marks that no leg follows the last waypoint, while 0 stands for an
  // index the route does not hold.
  std::string Pkvrw() const {
    const auto& m = M();
    double legLength;
    if (m.trackMode)
      legLength = R1().Has(m.activeIndex - 1) ? R1().wp[m.activeIndex - 1].legLength : 0;
    else if (m.activeIndex >= R1().count - 1)
      legLength = -1.0;
    else
      legLength = R1().Has(m.activeIndex) ? R1().wp[m.activeIndex].legLength : 0;
    const int number = m.trackMode ? m.activeIndex : m.activeIndex + 1;
    return C(util::Format("$PKVRW,%.1f,%.1f,%.2f,%.6f,%.3f,N,%.2f,%.1f,%.1f,%.1f,%d",
                          m.courseToSteer, m.nextLegCourse, m.distanceToWheelOver, m.timeToGo,
                          m.crossTrack, m.offTrackLimit, m.courseDeviation, legLength,
                          m.distanceToEnd, number));
  }

  std::string Dozez() const {
    const auto& m = M();
    // Both stay at -1.0 when no route is monitored, which keeps the fields filled and
    // distinguishable from real values.
    double speed = -1.0, radius = -1.0;
    if (m.monitoring) {
      speed = R1().SpeedKn(m.activeIndex);
      radius = R1().TurnRadiusNm(m.trackMode ? m.activeIndex : m.activeIndex + 1);
    }
    // The alert text is blanked of reserved characters first, because a comma in it would add a
    // field and a '*' would look like the start of the checksum.
    return C(util::Format("$DOZEZ,1,%.1f,%.1f,%.1f,%.2f,%c,%d,%d,%s", in_.apSetHeading,
                          in_.apSecondHeading, speed, radius, in_.apMode, in_.alertBoxState,
                          in_.alertNumber, SentenceSafeText(in_.alertText).c_str()));
  }

  void Conning() {
    const bool pkvrPort = in_.serialPkvrPort >= 0 && in_.serialPkvrPort < kSerialPortCount;
    if (out_.ConnectedClients() == 0 && !pkvrPort) return;
    // The same lock is taken by SendHeadingToClients on another thread, so a heading sentence
    // cannot fall between the sentences of this group. It is taken after the early return, so a
    // round with no receiver does not wait for it.
    util::cLock lock(OutputLock);
    auto both = [&](const std::string& s) {
      out_.ToClients(s);
      if (pkvrPort) WriteSerialPort(in_.serialPkvrPort, s);
    };
    // RMC goes to the network clients alone; the serial port gets the sentences passed to `both`.
    out_.ToClients(rmc_);
    both(Pkvrc());
    if (M().monitoring) both(Pkvrw());
    if (in_.autopilotType <= 2) both(Dozez());
  }

  // activeIndex counts from 0 but waypoints are numbered from 1 in the sentences. With activeIndex
  // 3 the origin is 3, the destination 4 and the position that of wp[3]. The speed is looked up at
  // the waypoint before the destination, or at the destination itself when it is the first.
  std::string Rmb() const {
    const auto& m = M();
    const int dest = m.activeIndex;
    const GeoPoint p = R1().Has(dest) ? R1().wp[dest].pos : GeoPoint{};
    const double bearing = in_.apPanelShown ? in_.apPanelBearing : m.courseToSteer;
    const double speed = R1().SpeedKn(dest >= 1 ? dest - 1 : dest);
    const bool arrived = m.arrivalCircle || m.perpendicularPassed;
    return C(util::Format("$EIRMB,%1s,%s,%d,%d,", status_, CrossTrackText(m).c_str(), dest, dest + 1) +
             detail::PositionFields(p) +
             util::Format(",%.2f,%.1f,%.1f,%s,A", m.distanceToWaypoint, bearing, speed,
                          arrived ? "A" : "V"));
  }

  std::string Apb() const {
    const auto& m = M();
    // A leg's course is stored with the waypoint it starts from, so the leg leading to the active
    // waypoint is found one index earlier.
    const int leg = m.activeIndex >= 1 ? m.activeIndex - 1 : 0;
    double course = R1().Has(leg) ? R1().wp[leg].legCourse : 0;
    // Printed with one decimal, a course such as 359.96 would round to 360.0; it is sent as 000.0
    // instead.
    if (course > 359.9) course = 0;
    return C(util::Format("$EIAPB,%1s,A,%s,N,%s,%s,", status_, CrossTrackText(m).c_str(),
                          m.arrivalCircle ? "A" : "V", m.perpendicularPassed ? "A" : "V") +
             util::Format("%05.1f,T,%d,%05.1f,T,,", course, m.activeIndex + 1, m.courseToSteer));
  }

  // Decides the wish for the Track button and leaves it in TrackButtonRequest for
  // ApplyTrackButtonRequest. A later round overwrites a wish not yet applied, so the newest one
  // counts. Autopilot type 1 can get a disable wish but no enable wish.
  void TrackButton() {
    int32_t holdOff = TrackButtonHoldOff.load();
    if (holdOff != 0) {
      // A hold-off of 2 skips two rounds: 2 to 1, then 1 to 0, returning both times. Other
      // non-zero values stay until changed elsewhere. The exchange fails if a button set a new
      // value since the load, so that value is not overwritten.
      if (holdOff == 1 || holdOff == 2) TrackButtonHoldOff.compare_exchange_strong(holdOff, holdOff - 1);
      return;
    }
    const char mode = in_.apMode;
    if (M().trackMode) {
      TrackButtonRequest.store(0);
    } else if (in_.autopilotType == 0 || in_.autopilotType == 2) {
      if (!parsers::IsOneOf(mode, "VTHED-")) TrackButtonRequest.store(1);
    } else if (in_.autopilotType == 3) {
      if (!parsers::IsOneOf(mode, "TNS-")) TrackButtonRequest.store(1);
    }
  }

  // Speaks the dialect of autopilot types 0, 1 and 2. Type 3 returns here, as RouteOutput has
  // already given it RMB. The APB text is passed in so that the autopilot and the repeater ports
  // get the same sentence.
  void Autopilot(const std::string& apb) {
    if (in_.autopilotType > 2 || !RolePortOpen(in_.autopilotPort)) return;
    const auto& m = M();
    double radius = R1().TurnRadiusNm(m.activeIndex);
    // A route without any turn radius is steered with the smallest standard
    // radius, as route monitoring does, instead of dividing by zero.
    if (!(radius > 0)) radius = 0.1;
    // Rate of turn on a circle: knots divided by nautical miles gives radians per hour, turned
    // here into degrees per minute. At 12 knots on 0.5 NM it is 24 rad/h, or about 22.9 degrees
    // per minute.
    const double rot = in_.sog * kDegreesPerRadian / radius / 60.0;
    switch (in_.autopilotType) {
      case 0:
        out_.ToPort(in_.autopilotPort, apb);
        out_.ToPort(in_.autopilotPort,
                    C(util::Format("$PANZXTD,%s,%s,N", status_, CrossTrackText(m).c_str())));
        if (m.trackMode) SendTrackControlSentence(4, ' ', static_cast<float>(rot));
        if (in_.trackModeSensorFaults < 2 && quality_ > 0)
          out_.ToPort(in_.autopilotPort,
                      C(util::Format("$EIGGA,%02d%02d%02d,%s,%d,%d", in_.utcHour, in_.utcMinute,
                                     in_.utcSecond, in_.positionText.c_str(), quality_,
                                     in_.satellites)));
        break;
      case 2:
        SendTrackControlSentence(6, ' ', 0);
        // The cross-track error is passed with its sign here, without the R or L letter used in
        // the text sentences.
        SendTrackControlSentence(7, 'A', static_cast<float>(m.crossTrack));
        break;
      case 1: {
        // Leaves the switch, so type 1 gets nothing while its track counter is not above 0.
        if (in_.apTrackCounter <= 0) break;
        out_.ToPort(in_.autopilotPort, C(util::Format("$PESSA,,%05.1f,,,,,,,,,", m.emriHeadingCommand)));
        const char ref = in_.apReferenceLetter == 'R' && in_.apRequestCounter == 0 ? 'T' : 'C';
        const char track = m.trackMode ? '4' : '0';
        std::string pessd;
        // Both forms have the same number of commas; without a usable speed those fields are left
        // empty so that later ones keep their places.
        if (in_.emriSendPessdSog && quality_ != 0)
          pessd = util::Format("$PESSD,,,%.2f,N,,,%.2f,N,,R,%c,I,%c,2000,,%c000", radius, in_.sog,
                               'G', ref, track);
        else
          pessd = util::Format("$PESSD,,,%.2f,N,,,,,,R,%c,I,%c,2000,,%c000", radius, 'G', ref, track);
        out_.ToPort(in_.autopilotPort, C(pessd));
        const std::string xte =
            util::Format("%.1f,%s", std::fabs(m.crossTrack) * 1852.0, m.crossTrack >= 0 ? "R" : "L");
        double course;
        if (m.trackMode)
          course = R1().Has(m.activeIndex - 1) ? R1().wp[m.activeIndex - 1].legCourse : 0;
        else
          course = m.nextLegCourse;
        out_.ToPort(in_.autopilotPort, C(util::Format("$PESSX,%s,%05.1f,", xte.c_str(), course)));
        break;
      }
      default:
        break;
    }
  }

  // One of the six numbered slots of a route window. An index the route does not hold yields an
  // empty slot marked V, so the set is always complete. With four waypoints and a window starting
  // at index 1, slots 1 to 3 carry waypoints 2, 3 and 4 marked A, A, L, and slots 4 to 6 are
  // empty.
  std::string Paesw(const OutputRoute& route, int index, int sequence) const {
    if (!route.Has(index)) return C(util::Format("$PAESW,,,,,,%d,,,V", sequence));
    const GeoPoint p = route.wp[index].pos;
    // Slot 6 closes the window even when the route goes on.
    const bool last = index == route.count - 1 || sequence == 6;
    return C("$PAESW," + detail::PositionFields(p) +
             util::Format(",%d,%d,%.2f,%.2f,%c", index + 1, sequence, route.TurnRadiusNm(index),
                          route.LaneNm(index - 1), last ? 'L' : 'A'));
  }

  void WaypointsAndRoute() {
    const auto& m = M();
    if (m.trackMode) return;
    int32_t zero = 0;
    // Test and restart in one atomic step: it succeeds when the countdown is exactly 0 and sets
    // 60, so the route goes out once per period. At -1 or while still counting, nothing is sent
    // and the value stays.
    if (!RouteSentenceCountdown.compare_exchange_strong(zero, 60)) return;
    const int first = m.activeIndex >= 1 ? m.activeIndex - 1 : 0;
    std::string block;
    std::string rte = "$EIRTE,1,1,w,Rt,";
    // At most ten waypoints, beginning with the one before the active waypoint. WPL and RTE are
    // built in the same loop so that the route sentence names exactly the waypoints sent with it.
    for (int i = first; i < first + 10 && i < R1().count && R1().Has(i); ++i) {
      const GeoPoint p = R1().wp[i].pos;
      block += C("$EIWPL," + detail::PositionFields(p) + util::Format(",%d", i + 1));
      rte += util::Format("%d,", i + 1);
    }
    block += C(rte);
    out_.ToMask(3, block);
    // A received route is described to the radar by RadarCourse with PAESC instead of the six
    // slots.
    if (in_.active.received) return;
    for (int k = 0; k < 6; ++k) {
      const std::string s = Paesw(in_.active, first + k, k + 1);
      out_.ToMask(3, s);
      out_.ToRadar(s);
    }
  }

  void RouteOutput() {
    const auto& m = M();
    if (!m.activated || m.fromReceivedRte || !m.holdOffOver) return;
    // Monitoring is normally required; autopilot type 3 also gets route output while a request is
    // running, before monitoring has begun.
    if (!m.monitoring && !(in_.autopilotType == 3 && in_.apRequestCounter > 0)) return;
    const std::string rmb = Rmb();
    out_.ToMask(1, rmb);
    if (in_.autopilotType == 3 && (in_.apTrackCounter > 0 || in_.apMode == 'T'))
      out_.ToPort(in_.autopilotPort, rmb);
    TrackButton();
    const std::string apb = Apb();
    out_.ToMask(0, apb);
    Autopilot(apb);
    WaypointsAndRoute();
  }

  void RadarCourse() {
    const OutputRoute& a = in_.active;
    if (!a.received) return;
    // Reads the countdown without restarting it. State 3 sends in each round whatever the
    // countdown says.
    if (RouteSentenceCountdown.load() != 0 && a.state != 3) return;
    const double course0 = a.Has(0) ? a.wp[0].legCourse : 0;
    const double length0 = a.Has(0) ? a.wp[0].legLength : 0;
    const double course1 = a.Has(1) ? a.wp[1].legCourse : 0;
    const std::string s = C(util::Format("$PAESC,%s,%.1f,%.2f,%.2f,%.1f,L", in_.positionText.c_str(),
                                         course0, a.TurnRadiusNm(1), length0, course1));
    out_.ToMask(3, s);
    out_.ToRadar(s);
  }

  void RouteCleared() {
    const auto& m = M();
    if (m.trackMode || m.activated) return;
    int32_t c = RouteSentenceCountdown.load();
    // Setting -1 makes the clearing sentences go out once. If the countdown changed after the
    // load, by the 1 s step or a new activation, the exchange fails and nothing is sent; a later
    // round decides again, so a fresh 0 is not wiped out.
    if (c < 0 || !RouteSentenceCountdown.compare_exchange_strong(c, -1)) return;
    out_.ToMask(3, C("$EIRTE,1,1,w,,"));
    // Empties the same six slots that WaypointsAndRoute fills, so none keeps an old waypoint.
    for (int k = 1; k <= 6; ++k) {
      const std::string s = C(util::Format("$PAESW,,,,,,%d,,,V", k));
      out_.ToMask(3, s);
      out_.ToRadar(s);
    }
    const std::string s = C("$PAESC,,,,,,,,,N");
    out_.ToMask(3, s);
    out_.ToRadar(s);
  }

  void Navtex() {
    if (in_.navtexPort < 1 || in_.navtexPort > kSerialPortCount) return;
    std::string block;
    if (in_.navtexQuery) block += C("$EICRQ,NRM");
    if (in_.ntSendZdaRmc && in_.navtexHeardPort >= 0) {
      block += C(util::Format("$EIZDA,%02d%02d%02d.00,%02d,%02d,%d,%d", in_.utcHour, in_.utcMinute,
                              in_.utcSecond, in_.localDay, in_.localMonth, in_.localYear,
                              in_.timeZone / 6));
      // Forced to the local date so that RMC and the ZDA before it carry the same day.
      block += Rmc(true);
    }
    out_.ToPort(in_.navtexPort, block);
  }

  void ThermalCamera() {
    if (in_.cameraId != kThermalCameraId || !in_.cameraTarget || !RolePortOpen(in_.cameraPort)) return;
    double relative = in_.cameraBearingDeg - in_.heading;
    // Folds the difference into 0..360: a target at 10 degrees with heading 350 gives -340, then
    // 20. One addition is enough while both angles lie within 0..360.
    if (relative < 0) relative += 360;
    out_.ToPort(in_.cameraPort, C(util::Format("$EITTM,00,%.2f,%.1f,R,,,,,,,FLIR,T,,,",
                                               in_.cameraDistanceNm, relative)));
  }

  void OpticalBearingReply() {
    // A request with no target found gets no reply, and it is not tried again, because taking the
    // inputs has already cleared it.
    if (!in_.opticalPending || !in_.opticalFound) return;
    const OpticalBearingTarget& t = in_.opticalTarget;
    const std::string name = t.name.substr(0, 15);
    // The stored port counts from 0 while ToPort expects it from 1.
    out_.ToPort(in_.opticalPort + 1,
                C(util::Format("$POAIS,%2d,M,%d,%s,%s,%s,%.1f", in_.opticalNumber, t.number,
                               SentenceSafeText(t.identity1).c_str(),
                               SentenceSafeText(t.identity2).c_str(),
                               SentenceSafeText(name).c_str(), t.rangeNm)));
  }

  const PeriodicOutputInputs& in_;
  RoundWriter& out_;
  int quality_ = 0;
  const char* status_ = "V";
  std::string rmc_;
};

// Reads the live tables and also consumes the one-shot requests at their source. The result must
// therefore be published; calling this and dropping the result would lose those requests.
PeriodicOutputInputs CaptureInputs() {
  PeriodicOutputInputs in;
  in.shipTime = ShipTimeNow();
  {
    int y, m, d;
    util::DecodeDate(util::Now(), y, m, d);
    in.localYear = y;
    in.localMonth = m;
    in.localDay = d;
  }
  const OwnShip_typ& o = OwnShipState;
  in.utcHour = o.utcHour;
  in.utcMinute = o.utcMinute;
  in.utcSecond = o.utcSecond;
  in.sensorYear = o.sensorYear;
  in.sensorMonth = o.sensorMonth;
  in.sensorDay = o.sensorDay;
  in.positionText = o.positionText;
  in.cog = o.ownCog;
  in.sog = o.ownSog;
  in.heading = o.heading;
  in.fixQuality = o.ownFixQuality;
  in.satellites = o.ownFixByte2;
  // The dead-reckoning record carries the talker number 11 while dead
  // reckoning is shown.
  in.deadReckoning = o.ownFixWord == 11;
  in.simulator = SimulatorMode;
  in.replay = ReplayMode;
  in.speedThroughWater = o.speedThroughWater;
  in.groundSpeedLong = o.groundSpeedLong;
  in.groundSpeedTrans = o.groundSpeedTrans;
  in.groundSpeedSternTrans = o.groundSpeedSternTrans;
  in.rateOfTurn = o.rateOfTurn;
  in.rudderAngle = o.rudderAngle;
  in.depth = o.depthBelowSurface;
  in.trueWindDirection = o.trueWindDirection;
  in.trueWindSpeed = o.trueWindSpeed;
  in.relativeWindAngle = o.relativeWindAngle;
  in.relativeWindSpeed = o.relativeWindSpeed;
  in.paletteIndex = PaletteIndex;
  // Bits 2..9 of the mode are cleared and then filled from the movement bits; the others pass
  // through.
  in.conningStatus = static_cast<int32_t>((o.conningMode & ~0x3FCu) | o.conningMovementBits);
  // The size is that of the destination, 24 counters, so the source table must hold at least as
  // many.
  std::memcpy(in.sensorTimeouts, o.sensorTimeouts, sizeof in.sensorTimeouts);
  in.operatorInactivity = o.operatorInactivity;

  const Settings_typ& s = Settings;
  in.bnwasPort = s.fitness_alarm_port;
  in.bnwasMode = s.fitness_alarm_mode;
  in.bnwasTagInEve = s.bnwas_tag_in_eve;
  in.np5500PositionPort = s.sensor[kEntryNp5500Position].port;
  in.autopilotPort = s.sensor[kEntryTrackControl].port;
  in.navtexPort = s.sensor[kEntryNavtex].port;
  in.cameraPort = s.sensor[kEntryCamera].port;
  in.cameraId = s.sensor[kEntryCamera].id;
  for (int i = 1; i <= 12; ++i) in.portXmit[i] = s.port_xmit[i];
  in.autopilotType = s.tc_ap_type;
  in.emriSendPessdSog = s.emri_send_pessd_sog;
  in.ntSendZdaRmc = s.nt_send_zda_rmc;
  in.routeToRadarPort = s.route_to_radar_port;
  in.draught = s.draught;
  in.timeZone = s.time_zone;
  in.serialPkvrPort = s.serial_PKVR_port;
  in.conningIp = s.conning_ip;
  in.unitNumber = s.installation_unit;
  in.navtexHeardPort = NavtexHeardPort;

  in.apMode = Autopilot.state;
  in.apTrackCounter = Autopilot.trackCounter;
  in.apRequestCounter = Autopilot.requestCounter;
  in.apSetHeading = Autopilot.setCourse;
  in.apSecondHeading = Autopilot.secondHeading;
  in.apReferenceLetter = Autopilot.referenceLetter;
  in.trackModeSensorFaults = Autopilot.trackModeSensorFaults;

  // A hook that is not installed leaves the defaults in place, here a panel that is not shown.
  if (PeriodicOutputSources.autopilotPanelBearing)
    in.apPanelShown = PeriodicOutputSources.autopilotPanelBearing(in.apPanelBearing);
  if (PeriodicOutputSources.alertBox)
    PeriodicOutputSources.alertBox(in.alertBoxState, in.alertNumber, in.alertText);
  in.monitor = CurrentRouteMonitorValues();
  in.primary = CurrentPrimaryRoute();
  in.active = CurrentActiveRoute();
  if (PeriodicOutputSources.cameraTarget)
    in.cameraTarget = PeriodicOutputSources.cameraTarget(in.cameraDistanceNm, in.cameraBearingDeg);

  in.bnwasDue = o.bnwasReport;
  OwnShipState.bnwasReport = false;
  in.navtexQuery = g_navtexQueryRequested;
  g_navtexQueryRequested = false;
  if (g_opticalRequest.pending) {
    in.opticalPending = true;
    in.opticalPort = g_opticalRequest.port;
    in.opticalNumber = g_opticalRequest.number;
    // The target is looked up now, on the publishing thread, because the target table must not be
    // read from the round. The installed hook, if any, replaces the search.
    in.opticalFound =
        PeriodicOutputSources.findTargetOnBearing
            ? PeriodicOutputSources.findTargetOnBearing(g_opticalRequest.bearingDeg, in.opticalTarget)
            : FindTargetOnBearing(g_opticalRequest.bearingDeg, in.opticalTarget);
    g_opticalRequest = OpticalRequest{};
  }
  return in;
}

}  // namespace

// Replaces the published values but carries over requests that no round has taken yet. The two
// flags are ORed, so repeated requests merge into one; a new optical request replaces an older
// one, and the older is kept when the new inputs bring none.
void PublishPeriodicOutputInputs(const PeriodicOutputInputs& in) {
  util::AutoLockCritSection lock(g_inputsLock);
  const bool bnwas = g_inputs.bnwasDue;
  const bool navtex = g_inputs.navtexQuery;
  const bool keepOptical = g_inputs.opticalPending && !in.opticalPending;
  PeriodicOutputInputs old;
  // Saved before the assignment below, which overwrites the pending request.
  if (keepOptical) old = g_inputs;
  g_inputs = in;
  g_inputs.bnwasDue = in.bnwasDue || bnwas;
  g_inputs.navtexQuery = in.navtexQuery || navtex;
  if (keepOptical) {
    g_inputs.opticalPending = true;
    g_inputs.opticalPort = old.opticalPort;
    g_inputs.opticalNumber = old.opticalNumber;
    g_inputs.opticalFound = old.opticalFound;
    g_inputs.opticalTarget = old.opticalTarget;
  }
}

// The argument is evaluated before the call, so tables, hooks and target search run without
// holding the inputs lock.
void PublishPeriodicOutputInputs() { PublishPeriodicOutputInputs(CaptureInputs()); }

// Copy and clearing happen under one lock, so a request published in between cannot be wiped
// unseen. Everything else stays, and a round that comes before a new publication works with the
// previous values again.
PeriodicOutputInputs TakePeriodicOutputInputs() {
  util::AutoLockCritSection lock(g_inputsLock);
  PeriodicOutputInputs copy = g_inputs;
  g_inputs.bnwasDue = false;
  g_inputs.navtexQuery = false;
  g_inputs.opticalPending = false;
  g_inputs.opticalFound = false;
  return copy;
}

bool FindTargetOnBearing(double bearingDeg, OpticalBearingTarget& target) {
  int best = -1;
  // The limit doubles as the first best value. The comparison is strict, so a difference of
  // exactly 5 is rejected and the lower slot wins a tie.
  double bestDiff = 5.0;
  for (int i = 0; i < kTargetSlotCount; ++i) {
    const Arpa_typ& t = TargetTable[i];
    if (t.number == -1) continue;
    double d = std::fmod(std::fabs(t.bearing - bearingDeg), 360.0);
    // Takes the short way round: bearings 2 and 358 differ by 356, which becomes 4 and is
    // accepted.
    if (d > 180) d = 360 - d;
    if (d < bestDiff) {
      bestDiff = d;
      best = i;
    }
  }
  // The caller's target is left untouched when nothing is near enough.
  if (best < 0) return false;
  const Arpa_typ& t = TargetTable[best];
  const AisStaticBlock& s = t.aisStatic;
  target.number = t.number;
  // The length is bounded by the array size, because a text that fills its array need not have a
  // terminator.
  target.identity1.assign(s.callSign, strnlen(s.callSign, sizeof s.callSign));
  target.identity2 = s.imo > 0 ? std::to_string(s.imo) : std::string();
  target.name.assign(s.name, strnlen(s.name, sizeof s.name));
  if (target.name.empty()) target.name.assign(t.text, strnlen(t.text, sizeof t.text));
  target.rangeNm = t.range;
  return true;
}

void RequestNavtexQuery() { g_navtexQueryRequested = true; }

void RequestOpticalBearingReply(int port, int number, double bearingDeg) {
  g_opticalRequest.pending = true;
  g_opticalRequest.port = port;
  g_opticalRequest.number = number;
  g_opticalRequest.bearingDeg = bearingDeg;
}

void CountDownRouteSentences() {
  int32_t c = RouteSentenceCountdown.load();
  // A failed exchange reloads c and the condition is tested again. A value the round set to -1 or
  // 60 meanwhile is respected, and 0 is never counted on to -1, which would mean that no route is
  // announced.
  while (c > 0 && !RouteSentenceCountdown.compare_exchange_weak(c, c - 1)) {
  }
}

bool ApplyTrackButtonRequest() {
  // Reads and clears in one step, so a wish the round stores at the same moment is either taken
  // now or left for the next call.
  const int32_t r = TrackButtonRequest.exchange(-1);
  if (r < 0) return false;
  Autopilot.trackButtonEnabled = r == 1;
  return true;
}

void SetOutputSockets(std::shared_ptr<win::TWSocketServer> conningServer,
                      std::shared_ptr<win::TWSocket> radarRouteSocket) {
  util::AutoLockCritSection lock(g_socketsLock);
  g_conningServer = std::move(conningServer);
  g_radarSocket = std::move(radarRouteSocket);
}

void WritePeriodicOutput() {
  // Declared first because the writer and the round keep references to it.
  const PeriodicOutputInputs in = TakePeriodicOutputInputs();
  std::shared_ptr<win::TWSocketServer> conning;
  std::shared_ptr<win::TWSocket> radar;
  {
    util::AutoLockCritSection lock(g_socketsLock);
    conning = g_conningServer;
    radar = g_radarSocket;
  }
  RoundWriter out(in, std::move(conning), std::move(radar));
  PeriodicRound(in, out).Run();
}

void SendHeadingToClients() {
  std::shared_ptr<win::TWSocketServer> conning;
  {
    util::AutoLockCritSection lock(g_socketsLock);
    conning = g_conningServer;
  }
  if (!conning) return;
  util::cLock lock(OutputLock);
  try {
    // The heading is read live from the own-ship state, not from the published inputs, so it is as
    // new as the call. It is padded to five characters: 7.5 becomes 007.5.
    const std::string s = WithNmeaChecksum(util::Format("$EIHDT,%05.1f,T", OwnShipState.heading));
    for (int i = 0; i < conning->ClientCount(); ++i) {
      auto c = conning->Client(i);
      if (c && c->State() == win::wsConnected) c->SendStr(s);
    }
  } catch (...) {
    conning->Close();
  }
}

// Characters are replaced one for one, so the length stays the same: "Fire, deck 2" becomes "Fire
// deck 2" with two blanks.
std::string SentenceSafeText(std::string_view text) {
  std::string s(text);
  for (char& ch : s) {
    const unsigned char u = static_cast<unsigned char>(ch);
    // The range tests use the unsigned value, since a plain char above 0x7F may be negative. They
    // also catch a zero byte before strchr, which would match its own terminator.
    if (u < 0x20 || u > 0x7E || std::strchr(",*$!\\^~", ch) != nullptr) ch = ' ';
  }
  return s;
}

void InstallOutputHooks() {
  InputHooks.sendHeadingToClients = SendHeadingToClients;
  InputHooks.displayPortInput = [](int port, bool forward, const char* data, int size) {
    HandleDisplayPortInput(port, forward, data, size);
  };
}

}  // namespace kovren
