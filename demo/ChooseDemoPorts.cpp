// ChooseDemoPorts: gives one run of the demo ports and a radar group of its
// own, so that two demos on one machine (another user's, or a test beside
// it) never meet.
//   ChooseDemoPorts <demo folder>
// Each port is one the system hands out on a bind to port 0, read back and
// released again: the radar network's port and the sensors' UDP input
// (datagrams), the remote view server's and the FTP server's (streams).
// The radar's multicast group is one of 239.255.0.0/16 (the local scope)
// drawn at random; it stays on the loopback interface. They are written
// into the folder's settings, which hold them until the next run:
// Platform.ini [Radar] Group, Port, Interface (127.0.0.1) and RouteAddress
// (127.0.0.1), [StationExchange] RemoteViewPort and FtpPort, and
// Pelagrin.ini [NmeaPort] tcp_port_1 (network input 1, where the radar's
// tracked targets come in). The program's own defaults do not change.
// Printed on standard output, one a line, for scripts/demo:
//   radar_group=239.255.A.B
//   radar_port=N
//   sensors_port=N
//   view_port=N
//   ftp_port=N
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/util/IniFile.h"

namespace {

// A port the system gives a socket of `type` bound to port 0 of every
// address; 0 when none. All sockets stay open until the end, so the ports
// chosen in one run differ.
std::vector<int> heldSockets;

uint16_t FreePort(int type) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  heldSockets.push_back(fd);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

// A group of the local scope 239.255.0.0/16 other than the radar's built-in
// default 239.255.31.3, neither part 0 or 255.
std::string RandomGroup() {
  std::random_device device;
  std::uniform_int_distribution<int> part(1, 254);
  for (;;) {
    const int a = part(device), b = part(device);
    if (a == 31 && b == 3) continue;
    return "239.255." + std::to_string(a) + "." + std::to_string(b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ChooseDemoPorts <demo folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "ChooseDemoPorts: %s is no folder\n", folder.c_str());
    return 2;
  }
  const uint16_t radar = FreePort(SOCK_DGRAM), sensors = FreePort(SOCK_DGRAM);
  const uint16_t view = FreePort(SOCK_STREAM), ftp = FreePort(SOCK_STREAM);
  if (radar == 0 || sensors == 0 || view == 0 || ftp == 0) {
    std::fprintf(stderr, "ChooseDemoPorts: the system gave no free port\n");
    return 1;
  }
  const std::string group = RandomGroup();

  // Table of what goes where: file, section, key, value.
  struct Setting {
    const char* file;
    const char* section;
    const char* key;
    std::string value;
  };
  const Setting settings[] = {
      {"Platform.ini", "Radar", "Group", group},
      {"Platform.ini", "Radar", "Port", std::to_string(radar)},
      {"Platform.ini", "Radar", "Interface", "127.0.0.1"},
      {"Platform.ini", "Radar", "RouteAddress", "127.0.0.1"},
      {"Platform.ini", "StationExchange", "RemoteViewPort", std::to_string(view)},
      {"Platform.ini", "StationExchange", "FtpPort", std::to_string(ftp)},
      {"Pelagrin.ini", "NmeaPort", "tcp_port_1", std::to_string(sensors)},
  };
  for (const Setting& s : settings) {
    const std::string path = folder + "/" + s.file;
    kovren::util::TIniFile ini(path);
    ini.WriteString(s.section, s.key, s.value);
    if (ini.ReadString(s.section, s.key, "") != s.value) {
      std::fprintf(stderr, "ChooseDemoPorts: cannot write [%s] %s into %s\n", s.section, s.key, path.c_str());
      return 1;
    }
  }
  std::printf("radar_group=%s\nradar_port=%u\nsensors_port=%u\nview_port=%u\nftp_port=%u\n", group.c_str(),
              unsigned{radar}, unsigned{sensors}, unsigned{view}, unsigned{ftp});
  for (int fd : heldSockets) ::close(fd);
  return 0;
}
