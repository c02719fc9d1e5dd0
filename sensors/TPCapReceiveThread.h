// The capture thread of the IEC 61162-450 input: takes the traffic of the
// configured transmission groups off a network adapter (or out of a capture
// file) and keeps every frame in a fixed ring for its owner.
//
// The thread waits for StartCapture, opens the adapter that carries the
// given IPv4 address through libpcap, applies the capture filter the owner
// built and stores each captured Ethernet frame in a ring of 8192 slots
// (8191 usable) inside the object. In mode 1 it also writes every frame to
// a capture file; in mode 2 it reads a capture file instead of the adapter
// (as fast as the library returns the frames; the end of the file ends the
// run). The owner drains the ring on the main thread with TakePacket.
//
// What happens is told to the owner window by posted messages
// (WM_CAP_PACKET ... WM_CAP_LOGGING, both words 0) and by a synchronized
// status hand-over that runs on the main thread while the capture thread
// waits: its texts ("Error VQE-RECV-1nn: ...") and failures go to the
// registered owner of the thread's kind (CaptureOwner.h).
//
// Each stored slot says where the UDP payload lies and whether the UDP
// checksum is missing or wrong. Frames that are not one whole IPv4 UDP
// datagram (another protocol, a fragment, lengths that do not fit the
// frame) are stored marked malformed, with no payload. Frames longer than
// 1460 bytes or captured short are skipped; frames that find the ring full
// are lost and counted.
//
// Threads: StartCapture, StopCapture and TakePacket on the owner's (main)
// thread; PutPacket on the capture thread (and tests). The ring positions
// and the lost count are guarded by one lock; the stop and capturing flags
// are atomics; the capture parameters are handed over under the lock when
// a run starts. The owner's destruction must wait for the thread while
// serving the main thread's queue (util::TThread::WaitFor does), because
// the thread may be inside the hand-over.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/util/CritSection.h"
#include "platform/util/Event.h"
#include "platform/util/Thread.h"
#include "platform/win/WinMessages.h"

namespace kovren::iec450 {

inline constexpr win::UINT WM_CAP_PACKET = win::WM_APP + 366;   // a frame was stored (or lost to a full ring)
inline constexpr win::UINT WM_CAP_TIMEOUT = win::WM_APP + 367;  // a read timed out, first time since the last frame
inline constexpr win::UINT WM_CAP_OPENED = win::WM_APP + 368;   // input open, filter applied
inline constexpr win::UINT WM_CAP_CLOSED = win::WM_APP + 369;   // the capture loop ended
inline constexpr win::UINT WM_CAP_LOGGING = win::WM_APP + 370;  // mode 1 opened its capture file

// Capture modes.
inline constexpr int32_t CAP_LIVE = 0;
inline constexpr int32_t CAP_LIVE_LOG = 1;  // live, every frame also written to the capture file
inline constexpr int32_t CAP_REPLAY = 2;    // the capture file is read instead of the adapter

inline constexpr uint32_t kMaxFrameLength = 1460;
inline constexpr int kPacketRingSlots = 8192;

// One ring slot.
struct pcap_packet {
  pcap_packet* next = nullptr;      // null: ring slots follow by position, a copy handed out links nothing
  uint8_t frame[kMaxFrameLength + 1] = {};  // the frame and a zero byte
  uint32_t length = 0;              // frame length in bytes
  uint32_t payloadOffset = 0;       // where the UDP payload starts in `frame`
  uint32_t payloadLength = 0;       // bytes of UDP payload (UDP length - 8)
  uint8_t noChecksum = 0;           // UDP checksum field 0: none computed by the sender
  uint8_t checksumError = 0;        // UDP checksum field wrong
  uint8_t malformed = 0;            // not one whole IPv4 UDP datagram: no payload
  uint32_t port = 0;                // UDP destination port, host order
};

class TPCapReceiveThread : public util::TThread {
 public:
  // A running thread waiting for its first StartCapture. `ownerWindow`
  // receives the messages; `ownerKind` chooses the owner of the hand-over
  // (OWNER_NETWORK_INPUT, OWNER_ROUTE_TRANSFER). The thread runs at the
  // lowest priority the system allows.
  static std::unique_ptr<TPCapReceiveThread> Create(win::HWND ownerWindow, int32_t ownerKind);
  ~TPCapReceiveThread() override;

  // Stores the parameters and signals the start; a running capture ends and
  // a new one starts at once with the new values. `address` selects the
  // adapter ("0.0.0.0": the first adapter with an IPv4 address); `filter`
  // is libpcap filter text; mode 1 or 2 with an empty `fileName` is mode 0.
  // `fileName` is a file-system path. True when the start was signalled.
  bool StartCapture(const std::string& address, const std::string& filter, int32_t mode,
                    const std::string& fileName);
  // Ends the running capture within one read time-out (100 ms live, 1 s
  // from a file); the thread then waits for the next start. A stop while
  // no capture runs does not affect the next start.
  void StopCapture();
  bool Capturing() const { return capturing_.load(); }

  // Copies the oldest stored slot into `packet` and hands out (and resets)
  // the count of frames lost since the last take. False when `packet` is
  // null or the ring is empty.
  bool TakePacket(pcap_packet* packet, int32_t& lostCount);

  // Stores one frame (the capture loop's step; tests feed frames here).
  // Nothing happens for null data, length 0 or above 1460; a full ring
  // counts the frame lost.
  void PutPacket(const uint8_t* data, uint32_t length);

  int32_t OwnerKind() const { return ownerKind_; }

 protected:
  void Execute() override;

 private:
  TPCapReceiveThread(win::HWND ownerWindow, int32_t ownerKind);

  struct Parameters {
    std::string address, filter, fileName;
    int32_t mode = CAP_LIVE;
  };
  void RunCapture(const Parameters& p);
  // Sets the pending text and flags and runs the hand-over on the main
  // thread (capture thread).
  void Report(std::string text, bool logged, bool failure);
  // The hand-over itself (main thread).
  void ReportToOwner();
  void Post(win::UINT message) const;

  const win::HWND ownerWindow_;
  const int32_t ownerKind_;

  util::CritSection lock_;  // ring positions, lost count, parameters, runActive_
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> capturing_{false};
  bool runActive_ = false;  // a run has taken its parameters and not ended
  util::Event startEvent_{true, false};
  int32_t lostCount_ = 0;
  // The ring's slots, zeroed and left to the system until a frame first
  // lands in them (the ring holds 12 MB; a quiet input uses a few slots).
  // Both positions go back to the first slot whenever the ring runs empty,
  // so a steady trickle keeps reusing the same few pages.
  struct FreeRing {
    void operator()(pcap_packet* p) const { std::free(p); }
  };
  std::unique_ptr<pcap_packet[], FreeRing> ring_;
  int writeSlot_ = 0;
  int readSlot_ = 0;
  Parameters parameters_;

  // Written by the capture thread, consumed by the hand-over while the
  // capture thread waits in Synchronize.
  std::string message_;
  bool messageLogged_ = false;
  bool failureReported_ = false;
};

}  // namespace kovren::iec450
