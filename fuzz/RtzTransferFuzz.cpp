// fuzz-deps: routes
// The route file transfer's receiver takes datagrams from the ship's
// network: any sequence of them must leave it in a defined state, never
// crash, read outside a datagram or reserve memory a datagram asks for.
// The input is a series of datagrams, each led by two bytes of length and a
// byte whose low bit sends it to the report channel instead of the file
// channel.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "routes/RTZ450Receiver.h"
#include "testsupport/TempFolder.h"

namespace {
// The settings and received files live in a scratch folder of the
// temporary folder ($TMPDIR when set), removed at exit.
const std::string& Folder() {
  static const kovren::testing::TempFolder scratch("rtzxferfuzz");
  static const std::string folder = [] {
    if (!scratch.ok()) {
      std::fprintf(stderr, "RtzTransferFuzz: cannot make a scratch folder in the temporary folder\n");
      std::abort();
    }
    const std::string f = scratch.str() + "/";
    std::ofstream(f + "Network.ini") << "[Network]\r\nsystem_function_id=EI0002\r\niec_ip=127.0.0.1\r\n"
                                        "[RTZ]\r\nmulticast_port=60021\r\ndestination_sfi=EI0001\r\n"
                                        "image_device=1\r\nimage_channel=1\r\nrrt_multicast_port=60004\r\n";
    return f;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RTZ450Receiver receiver;
  if (!receiver.LoadConfig(Folder() + "Network.ini")) __builtin_trap();
  receiver.receiveFolder = Folder();
  size_t at = 0;
  size_t fileDatagrams = 0;
  while (at + 3 <= size) {
    const size_t length = (size_t{data[at]} << 8) | data[at + 1];
    const bool report = data[at + 2] & 1;
    at += 3;
    const size_t n = std::min(length, size - at);
    receiver.ProcessDatagram(report ? 60004 : 60021, std::span<const uint8_t>(data + at, n), false, 0);
    at += n;
    if (!report) ++fileDatagrams;
    // What the receiver holds grows with the datagrams given to it (a
    // vector at most doubles its size), never with a count one announces.
    if (receiver.HeldBytes() > 2 * fileDatagrams * (sizeof(udp_packet) + 64)) __builtin_trap();
  }
  receiver.FlushPending();
  char buf[100];
  int32_t bufSize = sizeof buf, formatter = 0;
  while (receiver.ReadSentence(formatter, buf, bufSize)) bufSize = sizeof buf;
  for (std::string name; receiver.TakeReceivedFile(name);) ::unlink(name.c_str());
  return 0;
}
