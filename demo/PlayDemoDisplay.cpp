// PlayDemoDisplay <Ports.ini> <port number>
//
// The demo station's bridge display on its monitor control line: opens a
// pseudo-terminal, points the given COM port of Ports.ini at it and
// answers every command frame the program sends there (the type query at
// start-up, the status query every ten seconds, backlight, buzzer, palette
// and calibration commands) with the display's reply frame, as a working
// display does. Without the replies the program reports the lost monitor
// control a few minutes after its start.
//
// Frames: kind (7 a command, 6 a reply), address, three command letters,
// the data length n, a header check byte, then n data bytes and a data
// check byte when n is above 0; a check byte makes the sum of the bytes it
// covers 0xFF modulo 256. A reply carries the command's address and
// letters: the type query is answered with the display's type text, the
// status query ("MCC" 0x81 "?") with the brightness, every other command
// with its own data (the display took it). A frame with a bad check byte
// is not answered.
//
// Every command taken is written to the standard output as a line
// ("TYP", "MCC 81 3F"), so that a test sees what the program asked.
//
// The player ends on SIGTERM, SIGINT or SIGHUP and when the process that
// started it ends.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/DemoPorts.h"
#include "platform/util/FileIo.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStop(int) { stopRequested = 1; }

constexpr uint8_t kCommand = 7, kReply = 6;
constexpr size_t kHeader = 7, kMaxData = 74;
// The display's type text: no model the program treats specially.
constexpr const char* kTypeText = "KOVREN DEMO DISPLAY 24";
constexpr uint8_t kBrightness = 0x80;

uint8_t Check(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(0xFF - (sum & 0xFF));
}

std::vector<uint8_t> Frame(uint8_t kind, uint8_t address, const uint8_t* letters, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> f{kind, address, letters[0], letters[1], letters[2], static_cast<uint8_t>(data.size())};
  f.push_back(Check(f.data(), 6));
  if (!data.empty()) {
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(Check(data.data(), data.size()));
  }
  return f;
}

// The reply to a whole command frame `f` (header and data).
std::vector<uint8_t> Reply(const std::vector<uint8_t>& f) {
  const std::string letters(f.begin() + 2, f.begin() + 5);
  const size_t n = f[5];
  std::vector<uint8_t> data(f.begin() + static_cast<std::ptrdiff_t>(kHeader),
                            f.begin() + static_cast<std::ptrdiff_t>(kHeader + n));
  if (letters == "TYP") {
    const std::string text = kTypeText;
    data.assign(text.begin(), text.end());
  } else if (letters == "MCC" && data.size() == 2 && data[0] == 0x81 && data[1] == '?') {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", kBrightness);
    data = {0x81, static_cast<uint8_t>(hex[0]), static_cast<uint8_t>(hex[1])};
  }
  return Frame(kReply, f[1], f.data() + 2, data);
}

// Assembles command frames from the bytes as they come and answers each.
class Display {
 public:
  // The replies to the complete frames among `bytes`; each command taken
  // is written to the standard output.
  std::vector<uint8_t> Feed(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      if (frame_.empty() && b != kCommand) continue;
      frame_.push_back(b);
      if (frame_.size() == kHeader && (Check(frame_.data(), 6) != frame_[6] || frame_[5] > kMaxData)) {
        frame_.clear();
        continue;
      }
      if (frame_.size() < kHeader) continue;
      const size_t n = frame_[5];
      const size_t whole = n == 0 ? kHeader : kHeader + n + 1;
      if (frame_.size() < whole) continue;
      if (n == 0 || Check(frame_.data() + kHeader, n) == frame_[kHeader + n]) {
        const std::vector<uint8_t> r = Reply(frame_);
        out.insert(out.end(), r.begin(), r.end());
        std::string line(frame_.begin() + 2, frame_.begin() + 5);
        for (size_t k = 0; k < n; ++k) {
          char hex[4];
          std::snprintf(hex, sizeof hex, " %02X", frame_[kHeader + k]);
          line += hex;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
      }
      frame_.clear();
    }
    return out;
  }

 private:
  std::vector<uint8_t> frame_;
};

using kovren::demo::PointPortAt;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: PlayDemoDisplay <Ports.ini> <port number 1..12>\n");
    return 2;
  }
  const int port = std::atoi(argv[2]);
  if (port < 1 || port > 12) {
    std::fprintf(stderr, "PlayDemoDisplay: port number %s is not 1..12\n", argv[2]);
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, OnStop);

  int master = -1, slave = -1;
  char name[128];
  termios raw{};
  cfmakeraw(&raw);
  if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
    std::perror("PlayDemoDisplay: openpty");
    return 1;
  }
  if (!PointPortAt(argv[1], port, name)) {
    std::fprintf(stderr, "PlayDemoDisplay: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(stderr, "PlayDemoDisplay: COM%d is %s\n", port, name);

  Display display;
  while (!stopRequested) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    uint8_t buf[512];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) {
      // No program on the line yet (or it closed the port): wait for it.
      usleep(200 * 1000);
      continue;
    }
    const std::vector<uint8_t> reply = display.Feed(buf, static_cast<size_t>(n));
    if (!reply.empty() && write(master, reply.data(), reply.size()) < 0) break;
  }
  close(slave);
  close(master);
  return 0;
}
