// fuzz-deps: sensors
// Captured frames and IEC 61162-450 datagrams: the Ethernet/IPv4/UDP frame
// reader never places the payload outside the frame, and the receiver
// takes any payload (header, lines, tag blocks, sentences, groups, queues,
// available data, rejected lines) without reading past it or growing past
// its limits. The first byte chooses frame or bare payload and the
// receiver's modes; the rest is split into datagrams at "\xFF\xFF", so one
// input can hold the lines of a tag group in several datagrams.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "sensors/T450Receiver.h"
#include "sensors/UdpFrame.h"

using namespace kovren::iec450;

namespace {
// A fresh receiver per input, so one input's groups and logs do not leak
// into the next (and the leak checker sees every allocation freed).
std::unique_ptr<T450Receiver> MakeReceiver() {
  auto r = std::make_unique<T450Receiver>();
  r->AddQueue(60004, "GP0001");
  r->AddQueue(60004, "HE0001");
  r->AddQueue(60002, "AI0001");
  r->AddQueue(60001, "XXXXXX");
  return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!data || size < 1 || size > 65536) return 0;
  const std::unique_ptr<T450Receiver> receiver = MakeReceiver();
  T450Receiver& rx = *receiver;
  const uint8_t mode = data[0];
  if (mode & 2) rx.BeginMonitorAll(); else rx.EndMonitorAll();
  if (mode & 4) rx.StartRejectedLog(); else rx.StopRejectedLog();
  rx.allowUngroupedMultiSentence = !(mode & 8);
  rx.acceptOtherDestinations = mode & 16;

  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (true) {
    const size_t cut = rest.find("\xFF\xFF");
    const std::string_view piece = rest.substr(0, cut);
    std::vector<uint8_t> bytes(piece.begin(), piece.end());
    bytes.push_back(0);  // the ring slot's zero byte after the frame
    if (mode & 1) {
      const UdpFrameInfo info = ParseUdpFrame(bytes.data(), piece.size());
      if (info.valid && (info.payloadOffset > piece.size() || info.payloadLength > piece.size() - info.payloadOffset))
        __builtin_trap();
      if (!info.valid && (info.noChecksum || info.checksumError || info.payloadLength)) __builtin_trap();
      const int32_t length = static_cast<int32_t>(info.valid ? info.payloadLength : 0);
      rx.ParseDatagram(static_cast<int32_t>(info.port), bytes.data() + (info.valid ? info.payloadOffset : piece.size()),
                       length, 0, info.checksumError, nullptr);
    } else {
      const int32_t length = static_cast<int32_t>(piece.size());
      rx.ParseDatagram(60004, bytes.data(), length, 1, false, nullptr);
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 2);
  }
  if (rx.PendingGroupCount() > T450Receiver::kMaxPendingGroups) __builtin_trap();
  nmea_rejected r;
  while (rx.PopRejected(r)) {
  }
  char buffer[1023];
  for (int q = 0; q < rx.QueueCount(); ++q) {
    int n = sizeof buffer;
    while (n = sizeof buffer, rx.ReadQueue(q, buffer, n))
      if (n <= 0 || n >= static_cast<int>(sizeof buffer) || buffer[n] != 0) __builtin_trap();
  }
  return 0;
}
