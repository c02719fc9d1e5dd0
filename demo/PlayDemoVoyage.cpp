// PlayDemoVoyage <Ports.ini> <port number> [--track <file>] [--scene <file>]
// PlayDemoVoyage --print <seconds> [--scene <file>]
//
// The demo station's position, course and heading sensor: opens a
// pseudo-terminal, points the given COM port of Ports.ini at it and plays a
// voyage into it, one GGA, VTG and HDT a second, as a GPS and a gyro
// on one serial line would, and every ten seconds the AIS position reports
// of three vessels under way near the own ship's track (VDM type 1 of the
// two class A ships, type 18 of the class B yacht) and the report (type 21)
// of an aid to navigation, as an AIS station on the same line would. Each
// vessel also sends its static data every six minutes, as a transponder
// does: type 5 (in two sentences) from the class A ships, type 24 parts A
// and B from the yacht, the first within about a minute of the start.
// The ship steams at 6 knots in the open water (charted 5 to 20 m) south
// of the island's shoals: west-north-west from the south of the demo cell
// for 1.2 NM, a half turn to port, back east-south-east and a half turn
// onto the start, round after round (about 43 minutes each) in one
// unbroken track; the vessels steam to and fro on their own tracks
// likewise (the track geometry is the radar scene's racetrack, which the
// demo radar's antenna follows too). What the program writes to the port
// is read and dropped, so its output never stalls.
//
// With --scene, the voyage is the closed path of a radar scene file (its
// "radar" line's speed and its "path" line, as PlanDemoVoyage writes it for
// a chart of the user's): the own ship steams the path round after round,
// the three vessels steam it too, at the same speed and a part of a round
// ahead (the two ships on the way back, meeting the own ship, the yacht a
// mile ahead on its way), and the aid to navigation lies between the lanes
// where the path starts. A scene without a path line is refused.
//
// With --print the sentences of the voyage's first <seconds> seconds go to
// the standard output at once, with no port and no waiting (the time
// fields count from now): the voyage as a test reads it.
//
// With --track, a second whose <file> holds "<lat> <lon> <course> <speed>"
// (degrees, knots) sends that fix instead of the voyage's: a test or a
// trainer steers the ship by rewriting the file (off the planned track and
// back, say). A missing or unreadable file plays the voyage.
//
// The player ends on SIGTERM, SIGINT or SIGHUP and when the process that
// started it ends.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "platform/radar/RadarScene.h"
#include "demo/DemoPorts.h"
#include "platform/util/FileIo.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStop(int) { stopRequested = 1; }

using kovren::radar::PathTrack;
using kovren::radar::PathTrackAt;
using kovren::radar::PathTrackRoundSeconds;
using kovren::radar::RaceTrack;
using kovren::radar::RaceTrackAt;
using kovren::radar::TrackPosition;

// The voyage: start, first course and speed, the legs and the turns to
// port (demo/radar-scene.txt gives the radar's antenna the same track).
constexpr double kSpeedKn = 6.0;
const RaceTrack kVoyage{{59.0745, 10.6700}, 290.0, kSpeedKn, 1.2, 0.3, true};

// The voyage of a scene file's path (--scene); none: the racetrack.
struct PathVoyage {
  bool on = false;
  PathTrack path;
  double roundSeconds = 0;
};
PathVoyage pathVoyage;

double VoyageSpeedKn() { return pathVoyage.on ? pathVoyage.path.speedKn : kSpeedKn; }

TrackPosition OwnShipAt(int second) {
  return pathVoyage.on ? PathTrackAt(pathVoyage.path, second) : RaceTrackAt(kVoyage, second);
}

// Reads the scene file's path; false with the reason in *error.
bool LoadPathVoyage(const std::string& file, std::string* error) {
  std::string text;
  if (!kovren::util::ReadFileString(file, text).ok()) {
    *error = "cannot read " + file;
    return false;
  }
  kovren::radar::Scene scene;
  if (!kovren::radar::ParseScene(text, &scene, error)) {
    *error = file + ": " + *error;
    return false;
  }
  if (!scene.radarOnPath) {
    *error = file + ": no path line (the voyage follows the scene's path)";
    return false;
  }
  pathVoyage.on = true;
  pathVoyage.path = scene.radarPath;
  pathVoyage.path.speedKn = scene.radarSpeedKn;
  pathVoyage.roundSeconds = PathTrackRoundSeconds(pathVoyage.path);
  return true;
}

std::string WithChecksum(const std::string& body) {
  unsigned sum = 0;
  for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

// AIS payload bits, most significant first, and their six-bit armour.
class AisBits {
 public:
  AisBits& U(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) bits_.push_back(static_cast<uint8_t>((v >> i) & 1));
    return *this;
  }
  AisBits& S(int64_t v, int n) { return U(static_cast<uint64_t>(v) & ((uint64_t{1} << n) - 1), n); }
  AisBits& T(const std::string& t, int n) {
    for (int i = 0; i < n; ++i) U(static_cast<uint8_t>(i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : '@') & 0x3F, 6);
    return *this;
  }
  // The VDM sentences of the message on channel A: one, or for a payload
  // longer than 60 characters parts of at most 60 with the sequential
  // message identifier `sequence` (0..9), as a transponder splits them.
  std::string Sentence(int sequence = 0) const {
    std::string armour;
    for (size_t i = 0; i < bits_.size(); i += 6) {
      int v = 0;
      for (size_t k = 0; k < 6; ++k) v = (v << 1) | (i + k < bits_.size() ? bits_[i + k] : 0);
      armour.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
    }
    const int fill = static_cast<int>((6 - bits_.size() % 6) % 6);
    constexpr size_t kPartCharacters = 60;
    const size_t parts = (armour.size() + kPartCharacters - 1) / kPartCharacters;
    if (parts <= 1) return WithChecksum("!AIVDM,1,1,,A," + armour + "," + std::to_string(fill));
    std::string out;
    for (size_t p = 0; p < parts; ++p)
      out += WithChecksum("!AIVDM," + std::to_string(parts) + "," + std::to_string(p + 1) + "," +
                          std::to_string(sequence % 10) + ",A," + armour.substr(p * kPartCharacters, kPartCharacters) +
                          "," + std::to_string(p + 1 == parts ? fill : 0));
    return out;
  }

 private:
  std::vector<uint8_t> bits_;
};

// The demo's AIS vessels: MMSI, start, first course and speed (knots):
// each steams ten minutes' run on its course, a half turn to starboard of
// 0.2 NM and back, to and fro; its name, call sign, ship type, length and
// beam; class B for the yacht.
struct DemoVessel {
  uint32_t mmsi;
  double lat, lon, course, speed;
  const char* name;
  const char* callSign;
  int shipType, length, beam;
  bool classB;
};
constexpr DemoVessel kVessels[] = {
    {257100001, 59.0900, 10.6300, 135.0, 9.0, "NORDKAPP TRADER", "LAKV1", 70, 90, 15, false},
    {257100002, 59.0650, 10.6450, 20.0, 7.5, "SKAGEN FJORD", "LAKV2", 60, 60, 12, false},
    {257100003, 59.0820, 10.6900, 250.0, 11.0, "KOV SAILOR", "LK3003", 37, 12, 4, true}};
// On a path voyage: how far ahead of the own ship each vessel is, as a
// part of a round (the ships on the way back, the yacht a mile ahead).
constexpr double kPathLeadRounds[] = {0.6, 0.8};
constexpr double kYachtLeadNm = 1.0;
// The aid to navigation: a north cardinal buoy.
constexpr uint32_t kAtonMmsi = 992570001;
constexpr double kAtonLat = 59.0800, kAtonLon = 10.6550;
constexpr int kAisPeriodSeconds = 10;
// Static data every six minutes, the vessels' first a little apart.
constexpr int kStaticPeriodSeconds = 360, kFirstStaticSecond = 30, kStaticStaggerSeconds = 15;

TrackPosition VesselAt(const DemoVessel& v, int second) {
  if (pathVoyage.on) {
    const size_t index = static_cast<size_t>(&v - kVessels);
    const double lead = index < std::size(kPathLeadRounds) ? kPathLeadRounds[index] * pathVoyage.roundSeconds
                                                           : kYachtLeadNm / pathVoyage.path.speedKn * 3600.0;
    return PathTrackAt(pathVoyage.path, second + lead);
  }
  return RaceTrackAt({{v.lat, v.lon}, v.course, v.speed, v.speed / 6.0, 0.2, false}, second);
}

double VesselSpeedKn(const DemoVessel& v) { return pathVoyage.on ? pathVoyage.path.speedKn : v.speed; }

// Where the aid to navigation lies: on a path voyage between the lanes
// where the path starts (its first and last corners).
void AtonPosition(double* lat, double* lon) {
  *lat = kAtonLat, *lon = kAtonLon;
  if (pathVoyage.on && pathVoyage.path.corners.size() >= 2) {
    const auto& a = pathVoyage.path.corners.front();
    const auto& b = pathVoyage.path.corners.back();
    *lat = (a.lat + b.lat) / 2, *lon = (a.lon + b.lon) / 2;
  }
}

// A vessel's static report: type 5 for a class A ship, type 24 parts A and
// B for class B; dimensions from the antenna amidships.
std::string StaticSentences(const DemoVessel& v, int sequence) {
  const int bow = v.length / 2, stern = v.length - bow, port = v.beam / 2, starboard = v.beam - port;
  if (!v.classB) {
    AisBits b;
    b.U(5, 6).U(0, 2).U(v.mmsi, 30).U(0, 2).U(9000000 + v.mmsi % 1000000, 30).T(v.callSign, 7).T(v.name, 20);
    b.U(static_cast<uint64_t>(v.shipType), 8).U(static_cast<uint64_t>(bow), 9).U(static_cast<uint64_t>(stern), 9);
    b.U(static_cast<uint64_t>(port), 6).U(static_cast<uint64_t>(starboard), 6).U(1, 4);
    b.U(0, 4).U(0, 5).U(24, 5).U(60, 6).U(55, 8).T("OSLO", 20).U(0, 1).U(0, 1);
    return b.Sentence(sequence);
  }
  AisBits a, b;
  a.U(24, 6).U(0, 2).U(v.mmsi, 30).U(0, 2).T(v.name, 20).U(0, 8);
  b.U(24, 6).U(0, 2).U(v.mmsi, 30).U(1, 2).U(static_cast<uint64_t>(v.shipType), 8).T("KOVDEMO", 7);
  b.T(v.callSign, 7).U(static_cast<uint64_t>(bow), 9).U(static_cast<uint64_t>(stern), 9);
  b.U(static_cast<uint64_t>(port), 6).U(static_cast<uint64_t>(starboard), 6).U(0, 6);
  return a.Sentence() + b.Sentence();
}

std::string AisSentences(int second) {
  std::string out;
  for (const DemoVessel& v : kVessels) {
    const TrackPosition p = VesselAt(v, second);
    const double lat = p.at.lat, lon = p.at.lon, course = p.courseDeg, speed = VesselSpeedKn(v);
    AisBits b;
    if (!v.classB) {
      b.U(1, 6).U(0, 2).U(v.mmsi, 30).U(0, 4).S(0, 8).U(static_cast<uint64_t>(speed * 10), 10).U(1, 1);
      b.S(std::llround(lon * 600000), 28).S(std::llround(lat * 600000), 27);
      b.U(static_cast<uint64_t>(course * 10) % 3600, 12).U(static_cast<uint64_t>(course) % 360, 9).U(second % 60, 6);
      b.U(0, 2).U(0, 3).U(0, 1).U(0, 19);
    } else {
      b.U(18, 6).U(0, 2).U(v.mmsi, 30).U(0, 8).U(static_cast<uint64_t>(speed * 10), 10).U(1, 1);
      b.S(std::llround(lon * 600000), 28).S(std::llround(lat * 600000), 27);
      b.U(static_cast<uint64_t>(course * 10) % 3600, 12).U(static_cast<uint64_t>(course) % 360, 9).U(second % 60, 6);
      b.U(0, 2).U(1, 1).U(0, 1).U(1, 1).U(1, 1).U(1, 1).U(0, 1).U(0, 1).U(0, 20);
    }
    out += b.Sentence();
  }
  double atonLat, atonLon;
  AtonPosition(&atonLat, &atonLon);
  AisBits a;
  a.U(21, 6).U(0, 2).U(kAtonMmsi, 30).U(20, 5).T("DEMO NORTH", 20).U(1, 1);
  a.S(std::llround(atonLon * 600000), 28).S(std::llround(atonLat * 600000), 27);
  a.U(0, 9).U(0, 9).U(0, 6).U(0, 6).U(0, 4).U(second % 60, 6).U(0, 1).U(0, 8).U(0, 1).U(0, 1).U(0, 1).U(0, 1);
  out += a.Sentence();
  return out;
}

// ddmm.mmmm with its hemisphere letter.
std::string Angle(double deg, int degreeDigits, char positive, char negative) {
  const char hemisphere = deg < 0 ? negative : positive;
  deg = std::fabs(deg);
  int whole = static_cast<int>(deg);
  double minutes = (deg - whole) * 60.0;
  if (minutes >= 59.99995) {
    minutes = 0;
    ++whole;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, minutes, hemisphere);
  return text;
}

// The static reports due in this second, each vessel's in its turn.
std::string StaticSentencesDue(int second) {
  std::string out;
  int n = 0;
  for (const DemoVessel& v : kVessels) {
    const int first = kFirstStaticSecond + n * kStaticStaggerSeconds;
    if (second >= first && (second - first) % kStaticPeriodSeconds == 0) out += StaticSentences(v, n);
    ++n;
  }
  return out;
}

std::string Sentences(int second, std::time_t now) {
  const TrackPosition p = OwnShipAt(second);
  const double lat = p.at.lat, lon = p.at.lon, course = p.courseDeg, speedKn = VoyageSpeedKn();
  std::tm utc{};
  gmtime_r(&now, &utc);
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d.00", utc.tm_hour, utc.tm_min, utc.tm_sec);
  char speed[64];
  std::snprintf(speed, sizeof speed, "%.1f,T,,M,%.1f,N,%.1f,K,A", course, speedKn, speedKn * 1.852);
  char heading[32];
  std::snprintf(heading, sizeof heading, "%.1f,T", course);
  return WithChecksum("$GPGGA," + std::string(time) + "," + Angle(lat, 2, 'N', 'S') + "," +
                      Angle(lon, 3, 'E', 'W') + ",1,08,0.9,12.0,M,40.0,M,,") +
         WithChecksum("$GPVTG," + std::string(speed)) + WithChecksum("$HEHDT," + std::string(heading));
}

// --- the scripted track (--track) ---------------------------------------------

struct ScriptedFix {
  double lat = 0, lon = 0, course = 0, speed = 0;
};

// The fix the track file holds; false when there is none.
bool ReadScriptedFix(const std::string& path, ScriptedFix& fix) {
  std::string text;
  if (path.empty() || !kovren::util::ReadFileString(path, text).ok()) return false;
  ScriptedFix f;
  if (std::sscanf(text.c_str(), "%lf %lf %lf %lf", &f.lat, &f.lon, &f.course, &f.speed) != 4) return false;
  if (!(std::fabs(f.lat) <= 90 && std::fabs(f.lon) <= 180 && f.course >= 0 && f.course < 360 && f.speed >= 0))
    return false;
  fix = f;
  return true;
}

std::string ScriptedSentences(const ScriptedFix& f, std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d.00", utc.tm_hour, utc.tm_min, utc.tm_sec);
  char speed[64];
  std::snprintf(speed, sizeof speed, "%.1f,T,,M,%.1f,N,%.1f,K,A", f.course, f.speed, f.speed * 1.852);
  char heading[32];
  std::snprintf(heading, sizeof heading, "%.1f,T", f.course);
  return WithChecksum("$GPGGA," + std::string(time) + "," + Angle(f.lat, 2, 'N', 'S') + "," +
                      Angle(f.lon, 3, 'E', 'W') + ",1,08,0.9,12.0,M,40.0,M,,") +
         WithChecksum("$GPVTG," + std::string(speed)) + WithChecksum("$HEHDT," + std::string(heading));
}

using kovren::demo::PointPortAt;

}  // namespace

// The sentences of one second of the voyage.
std::string SecondOfVoyage(int second, std::time_t now) {
  std::string s = Sentences(second, now);
  if (second % kAisPeriodSeconds == 0) s += AisSentences(second);
  s += StaticSentencesDue(second);
  return s;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The options after the first two words.
  std::string trackFile, sceneFile;
  bool badOption = args.size() < 2;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) badOption = true;
    else if (args[i] == "--track") trackFile = args[i + 1];
    else if (args[i] == "--scene") sceneFile = args[i + 1];
    else badOption = true;
  }
  const bool print = !args.empty() && args[0] == "--print";
  if (badOption || (print && !trackFile.empty())) {
    std::fprintf(stderr, "usage: PlayDemoVoyage <Ports.ini> <port number 1..12> [--track <file>] [--scene <file>]\n"
                         "       PlayDemoVoyage --print <seconds> [--scene <file>]\n");
    return 2;
  }
  if (!sceneFile.empty()) {
    std::string error;
    if (!LoadPathVoyage(sceneFile, &error)) {
      std::fprintf(stderr, "PlayDemoVoyage: %s\n", error.c_str());
      return 2;
    }
  }
  if (print) {
    char* end = nullptr;
    const long seconds = std::strtol(argv[2], &end, 10);
    if (!end || *end || seconds < 1 || seconds > 7 * 86400) {
      std::fprintf(stderr, "PlayDemoVoyage: --print needs a number of seconds 1..604800, not %s\n", argv[2]);
      return 2;
    }
    const std::time_t start = std::time(nullptr);
    for (int second = 0; second < seconds; ++second) std::fputs(SecondOfVoyage(second, start + second).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const int port = std::atoi(argv[2]);
  if (port < 1 || port > 12) {
    std::fprintf(stderr, "PlayDemoVoyage: port number %s is not 1..12\n", argv[2]);
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, OnStop);

  int master = -1, slave = -1;
  char name[128];
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
    std::perror("PlayDemoVoyage: openpty");
    return 1;
  }
  if (!PointPortAt(argv[1], port, name)) {
    std::fprintf(stderr, "PlayDemoVoyage: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(stderr, "PlayDemoVoyage: COM%d is %s\n", port, name);

  for (int second = 0; !stopRequested; ++second) {
    // While the track file holds a fix, that fix goes out in place of the
    // voyage's; the traffic and static reports go on as they are.
    ScriptedFix fix;
    std::string s = ReadScriptedFix(trackFile, fix) ? ScriptedSentences(fix, std::time(nullptr))
                                                   : Sentences(second, std::time(nullptr));
    if (second % kAisPeriodSeconds == 0) s += AisSentences(second);
    s += StaticSentencesDue(second);
    if (write(master, s.data(), s.size()) < 0) break;
    // A second of the program's own output on the port, read and dropped.
    for (int waited = 0; waited < 1000 && !stopRequested; waited += 100) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buf[4096];
        if (read(master, buf, sizeof buf) < 0) break;
      }
    }
  }
  close(slave);
  close(master);
  return 0;
}
