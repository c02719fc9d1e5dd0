// RadarSource: a radar on the radar network, for the demo and the tests.
// An antenna turns over a scene file (platform/radar/RadarScene.h) and
// multicasts host, status and sweep datagrams (platform/radar/
// RadarProtocol.h); once a second it sends the scene's targets as TTM,
// TTD, TLB and RSD over UDP or into a serial device.
//
//   RadarSource --scene FILE [--name RADAR] [--group G] [--port P]
//               [--interface 127.0.0.1] [--platform-ini Platform.ini]
//               [--period-ms 2500] [--sweeps 2048] [--range-code 11]
//               [--samples 512] [--samples-per-range 496] [--standby]
//               [--nmea udp:127.0.0.1:10028 | --nmea serial:/dev/pts/N]
//               [--turns N] [--until-eof]
//
// Standard input, one command a line: "transmit", "standby", "silent"
// (sends nothing until "transmit" or "standby"), "range N" (range code
// 0..18), "stop". With --until-eof the end of its standard input stops it
// too (a test that started it has gone). It prints "ready" once it sends
// and "turn N" after each turn, so a test can follow it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/radar/RadarLibrary.h"
#include "platform/radar/RadarProtocol.h"
#include "platform/radar/RadarScene.h"
#include "platform/util/FileIo.h"

using namespace kovren::radar;

namespace {

// Defaults double as "not given": an empty group or ini and port 0 leave the network settings
// alone, an empty nmea sends no sentences, and turns 0 runs without a limit.
struct Options {
  std::string scene, name = "RADAR", group, iface = "127.0.0.1", ini, nmea;
  int port = 0, periodMs = 2500, sweeps = 2048, rangeCode = 11, samples = 512, spr = 496,
      turns = 0;
  bool standby = false;
  bool untilEof = false;
};

// Written by the command thread and read by the main loop, hence atomic. The number itself goes
// out as transmitState in the status datagram, so renumbering the modes changes what receivers are
// told.
std::atomic<int> gMode{2};  // 2 transmit, 1 standby, 0 silent
std::atomic<int> gRange{11};
std::atomic<bool> gStop{false};

// Gives the exit status 2, so main can report a reason and leave in one statement; start-up
// failures such as an unreadable scene take this way too.
int Usage(const std::string& why) {
  std::fprintf(stderr, "RadarSource: %s\n", why.c_str());
  return 2;
}

// The result is whether *error is still empty at the end, so the caller must pass in an empty
// string.
bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i past the value, so the loop goes on with the next option; gives null when the option
    // stands last.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto number = [&](int* out, int lo, int hi) {
      const char* v = value();
      char* end = nullptr;
      const long n = v ? std::strtol(v, &end, 10) : 0;
      // The !v test must come first, since end is still null when no value was given. Characters
      // after the digits are refused ("12x"). strtol clamps a number too big for long, so it fails
      // the range test before the cast to int could cut it.
      if (!v || *end != 0 || n < lo || n > hi) {
        *error = a + " needs a number " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
      }
      *out = static_cast<int>(n);
      return true;
    };
    auto text = [&](std::string* out) {
      const char* v = value();
      if (!v) *error = a + " needs a value";
      else *out = v;
      return v != nullptr;
    };
    bool ok = true;
    if (a == "--scene") ok = text(&o->scene);
    else if (a == "--name") ok = text(&o->name);
    else if (a == "--group") ok = text(&o->group);
    else if (a == "--interface") ok = text(&o->iface);
    else if (a == "--platform-ini") ok = text(&o->ini);
    else if (a == "--nmea") ok = text(&o->nmea);
    else if (a == "--port") ok = number(&o->port, 1, 65535);
    else if (a == "--period-ms") ok = number(&o->periodMs, 100, 60000);
    else if (a == "--sweeps") ok = number(&o->sweeps, 16, 8192);
    else if (a == "--range-code") ok = number(&o->rangeCode, 0, 18);
    else if (a == "--samples") ok = number(&o->samples, 1, 1024);
    else if (a == "--samples-per-range") ok = number(&o->spr, 0, 1024);
    else if (a == "--turns") ok = number(&o->turns, 0, 1000000);
    else if (a == "--standby") o->standby = true;
    else if (a == "--until-eof") o->untilEof = true;
    else {
      *error = "unknown option " + a;
      ok = false;
    }
    if (!ok) return false;
  }
  if (o->scene.empty()) *error = "--scene is needed";
  else if (o->name.empty() || o->name.size() > 8) *error = "--name needs 1..8 characters";
  return error->empty();
}

// Where the target sentences go: a UDP address or a serial device.
struct NmeaOut {
  int fd = -1;
  sockaddr_in to{};
  bool udp = false;
  bool Open(const std::string& where, std::string* error) {
    if (where.rfind("udp:", 0) == 0) {
      const std::string rest = where.substr(4);
      const auto colon = rest.rfind(':');
      if (colon == std::string::npos) return *error = "--nmea udp:HOST:PORT", false;
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<uint16_t>(std::atoi(rest.c_str() + colon + 1)));
      if (inet_pton(AF_INET, rest.substr(0, colon).c_str(), &to.sin_addr) != 1 || !to.sin_port)
        return *error = "--nmea: bad address " + rest, false;
      fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      udp = true;
      return fd >= 0 || (*error = "no UDP socket", false);
    }
    if (where.rfind("serial:", 0) == 0) {
      // O_NOCTTY keeps the device from becoming the controlling terminal of this process.
      fd = ::open(where.c_str() + 7, O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return *error = "cannot open " + where.substr(7), false;
      termios t{};
      // tcgetattr fails on something that is not a terminal, such as a plain file, which is then
      // written as it is. Raw mode turns output processing off, so line ends go out unchanged.
      if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetospeed(&t, B38400);
        tcsetattr(fd, TCSANOW, &t);
      }
      return true;
    }
    *error = "--nmea needs udp:HOST:PORT or serial:DEVICE";
    return false;
  }
  // Without --nmea fd stays -1 and nothing is sent, so the main loop need not ask. A failed send
  // is dropped without notice and the sweeps go on.
  void Send(const std::string& s) {
    if (fd < 0) return;
    if (udp)
      ::sendto(fd, s.data(), s.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    else
      [[maybe_unused]] auto n = ::write(fd, s.data(), s.size());
  }
};

// Runs on its own thread because getline blocks; it reaches the main loop only through the three
// atomics.
void ReadCommands(bool untilEof) {
  std::string line;
  while (!gStop) {
    if (!std::getline(std::cin, line)) {
      if (untilEof) gStop = true;
      return;
    }
    if (line == "transmit") gMode = 2;
    else if (line == "standby") gMode = 1;
    else if (line == "silent") gMode = 0;
    else if (line == "stop" || line == "quit") gStop = true;
    else if (line.rfind("range ", 0) == 0) {
      const int code = std::atoi(line.c_str() + 6);
      if (code >= 0 && code <= 18) gRange = code;
      else std::fprintf(stderr, "RadarSource: range needs a code 0..18\n");
    } else if (!line.empty()) {
      std::fprintf(stderr, "RadarSource: unknown command '%s'\n", line.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) return Usage(error);
  // Later sources win: built-in settings, then the ini file, then --group and --port. ParseArgs
  // refuses port 0, so 0 here can only mean that the option was not given.
  NetworkSettings net = o.ini.empty() ? NetworkSettings{} : ReadNetworkSettings(o.ini);
  if (!o.group.empty()) net.group = o.group;
  if (o.port) net.port = static_cast<uint16_t>(o.port);
  std::string text;
  if (!kovren::util::ReadFileString(o.scene, text).ok()) return Usage("cannot read " + o.scene);
  Scene scene;
  if (!ParseScene(text, &scene, &error)) return Usage(o.scene + ": " + error);
  NmeaOut nmea;
  if (!o.nmea.empty() && !nmea.Open(o.nmea, &error)) return Usage(error);

  const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(net.port);
  in_addr iface{};
  if (inet_pton(AF_INET, net.group.c_str(), &group.sin_addr) != 1 ||
      !IN_MULTICAST(ntohl(group.sin_addr.s_addr)))
    return Usage("group " + net.group + " is not a multicast group");
  if (inet_pton(AF_INET, o.iface.c_str(), &iface) != 1)
    return Usage("interface " + o.iface + " is not an address");
  // A TTL of 1 keeps the datagrams from being routed beyond the local network; loopback lets
  // receivers on this same machine get them.
  const unsigned char loop = 1, ttl = 1;
  if (sock < 0 || setsockopt(sock, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface) != 0)
    return Usage("cannot send on interface " + o.iface + ": " + std::strerror(errno));
  setsockopt(sock, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  setsockopt(sock, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);

  // Both are set before the command thread starts; set later, they could overwrite a command
  // already read.
  gMode = o.standby ? 1 : 2;
  gRange = o.rangeCode;
  std::thread(ReadCommands, o.untilEof).detach();

  // One count runs through host, status and sweep datagrams together, so the sweeps alone do not
  // carry consecutive numbers.
  uint32_t sequence = 0;
  auto send = [&](const std::vector<uint8_t>& d) {
    ::sendto(sock, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&group), sizeof group);
  };
  using Clock = std::chrono::steady_clock;
  // Scene time and antenna position both count from here, on a steady clock that setting the
  // system time does not move.
  const auto t0 = Clock::now();
  std::vector<uint8_t> samples(static_cast<size_t>(o.samples));
  int64_t sweepIndex = 0;
  int64_t nextSecond = 0;
  long turn = 0;
  std::printf("ready\n");
  std::fflush(stdout);
  while (!gStop) {
    const double now = std::chrono::duration<double>(Clock::now() - t0).count();
    // Mode and range are read once per pass, so a command arriving in between cannot make the
    // status and the sweeps of one pass disagree.
    const int mode = gMode;
    const int code = gRange;
    const double rangeNm = RangeCodeNm(code);
    if (now >= static_cast<double>(nextSecond)) {
      // Counts on in silent mode too; otherwise leaving it would send one status for each silent
      // second in a burst.
      ++nextSecond;
      if (mode != 0) {
        send(EncodeHost(sequence++, o.name));
        StatusBody st;
        st.transmitState = static_cast<uint8_t>(mode);
        st.rangeCode = static_cast<uint8_t>(code);
        st.sweepsPerTurn = static_cast<uint16_t>(o.sweeps);
        st.samples = static_cast<uint16_t>(o.samples);
        st.periodMs = static_cast<uint16_t>(o.periodMs);
        send(EncodeStatus(sequence++, o.name, st));
        const std::time_t wall = std::time(nullptr);
        for (const std::string& s :
             TargetSentences(scene, now, static_cast<double>(wall % 86400), rangeNm))
          nmea.Send(s);
      }
    }
    // The sweeps due by now, at their places in the turn.
    const auto due = static_cast<int64_t>(now * 1000.0 * o.sweeps / o.periodMs);
    // At most one turn is made up. With 2048 sweeps in 2500 ms, 2048 are due at 2.5 s and 6144 at
    // 7.5 s; a stall between the two resumes at 4096, and the turn skipped is not counted.
    if (due - sweepIndex > o.sweeps) sweepIndex = due - o.sweeps;  // after a stall
    for (; sweepIndex < due && !gStop; ++sweepIndex) {
      const int k = static_cast<int>(sweepIndex % o.sweeps);
      // Index 0 starts the first turn and completes none; with 2048 sweeps, turn 1 is reported at
      // index 2048. When this reaches --turns, the current sweep is still handled before the loops
      // end.
      if (k == 0 && sweepIndex > 0) {
        ++turn;
        std::printf("turn %ld\n", turn);
        std::fflush(stdout);
        if (o.turns > 0 && turn >= o.turns) gStop = true;
      }
      // Skips only the sending: the index still advances, so the antenna turns and turns are
      // counted in standby and silent as well.
      if (mode != 2) continue;
      // Widened to 64 bits before multiplying. As k stays below the sweep count, the angle stays
      // below kAngleSteps; k = 1024 of 2048 gives half of it, 180 degrees.
      const auto angle = static_cast<uint16_t>(static_cast<int64_t>(k) * kAngleSteps / o.sweeps);
      // Nautical miles per sample. With 496 samples per range, 512 samples cover about 1.03 times
      // the range. A value of 0 is drawn as 496, which also avoids dividing by zero, but the
      // datagram still carries the 0.
      const double spacing = rangeNm / (o.spr > 0 ? o.spr : 496);
      RenderSweep(scene, now, angle * 360.0 / kAngleSteps, spacing, samples);
      send(EncodeSweep(sequence++, o.name, angle, 0, static_cast<uint16_t>(code),
                       static_cast<uint16_t>(o.spr), samples));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}
