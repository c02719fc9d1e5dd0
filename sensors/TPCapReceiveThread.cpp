#include "sensors/TPCapReceiveThread.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

#include "platform/win/MessageBus.h"
#include "sensors/CaptureLibrary.h"
#include "sensors/CaptureLibrary_p.h"
#include "sensors/CaptureOwner.h"
#include "sensors/Iec450Text_p.h"
#include "sensors/UdpFrame.h"

namespace kovren::iec450 {

namespace {

// Thrown inside a run to end it with a report.
struct RunFailure {
  std::string text;
  bool logged;
};

constexpr int kLiveReadTimeoutMs = 100;

// Lowers the calling thread to the lowest scheduling priority (best effort).
void LowestPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19); }

}  // namespace

std::unique_ptr<TPCapReceiveThread> TPCapReceiveThread::Create(win::HWND ownerWindow, int32_t ownerKind) {
  std::unique_ptr<TPCapReceiveThread> t(new TPCapReceiveThread(ownerWindow, ownerKind));
  t->Start();
  return t;
}

TPCapReceiveThread::TPCapReceiveThread(win::HWND ownerWindow, int32_t ownerKind)
    : ownerWindow_(ownerWindow),
      ownerKind_(ownerKind),
      // All-zero bytes are the slots' initial values (null link, empty frame).
      ring_(static_cast<pcap_packet*>(std::calloc(kPacketRingSlots, sizeof(pcap_packet)))) {
  if (!ring_) throw std::bad_alloc();
}

TPCapReceiveThread::~TPCapReceiveThread() {
  // Execute uses this object's members: stop it before they go.
  Terminate();
  WaitFor();
}

bool TPCapReceiveThread::StartCapture(const std::string& address, const std::string& filter, int32_t mode,
                                      const std::string& fileName) {
  util::AutoLockCritSection guard(lock_);
  parameters_.address = address;
  parameters_.filter = filter;
  parameters_.mode = mode;
  parameters_.fileName = fileName;
  // A run that has already taken its parameters ends, and the signalled
  // event starts the next one with these.
  if (runActive_) stopRequested_.store(true);
  startEvent_.Set();
  return true;
}

void TPCapReceiveThread::StopCapture() { stopRequested_.store(true); }

bool TPCapReceiveThread::TakePacket(pcap_packet* packet, int32_t& lostCount) {
  if (!packet) return false;
  {
    util::AutoLockCritSection guard(lock_);
    if (readSlot_ == writeSlot_) return false;
    *packet = ring_[readSlot_];
    readSlot_ = (readSlot_ + 1) % kPacketRingSlots;
    if (readSlot_ == writeSlot_) readSlot_ = writeSlot_ = 0;
    lostCount = lostCount_;
    lostCount_ = 0;
  }
  packet->next = nullptr;
  return true;
}

void TPCapReceiveThread::PutPacket(const uint8_t* data, uint32_t length) {
  if (!data || length == 0 || length > kMaxFrameLength) return;
  // The frame is read before the lock is taken; only the copy needs it.
  const UdpFrameInfo info = ParseUdpFrame(data, length);
  util::AutoLockCritSection guard(lock_);
  const int next = (writeSlot_ + 1) % kPacketRingSlots;
  if (next == readSlot_) {
    ++lostCount_;
    return;
  }
  pcap_packet& slot = ring_[writeSlot_];
  std::memcpy(slot.frame, data, length);
  slot.frame[length] = 0;
  slot.length = length;
  slot.noChecksum = info.noChecksum;
  slot.checksumError = info.checksumError;
  slot.malformed = !info.valid;
  slot.port = info.port;
  slot.payloadOffset = info.valid ? info.payloadOffset : length;
  slot.payloadLength = info.valid ? info.payloadLength : 0;
  writeSlot_ = next;
}

void TPCapReceiveThread::Post(win::UINT message) const { win::PostMessage(ownerWindow_, message, 0, 0); }

void TPCapReceiveThread::Report(std::string text, bool logged, bool failure) {
  message_ = std::move(text);
  messageLogged_ = logged;
  failureReported_ = failure;
  Synchronize([this] { ReportToOwner(); });
}

void TPCapReceiveThread::ReportToOwner() {
  if (Terminated()) return;
  if (ApplicationTerminated()) Terminate();
  TCaptureOwner* owner = CaptureOwnerOf(ownerKind_);
  if (!owner) return;  // kept until the next report replaces it
  if (!message_.empty()) {
    const std::string text = std::move(message_);
    const bool logged = messageLogged_;
    message_.clear();
    messageLogged_ = false;
    owner->CaptureStatus(text, logged);
  }
  if (failureReported_) {
    failureReported_ = false;
    owner->CaptureFailed();
  }
}

void TPCapReceiveThread::Execute() {
  LowestPriority();
  while (!Terminated()) {
    try {
      util::Event* events[] = {&startEvent_, &TerminatedSignal()};
      if (util::WaitForMultipleEvents(events, false, 100) != util::WAIT_OBJECT_0) continue;
      Parameters p;
      {
        util::AutoLockCritSection guard(lock_);
        startEvent_.Reset();
        stopRequested_.store(false);
        p = parameters_;
        runActive_ = true;
      }
      if (!Terminated()) RunCapture(p);
      util::AutoLockCritSection guard(lock_);
      runActive_ = false;
    } catch (const std::exception& e) {
      {
        util::AutoLockCritSection guard(lock_);
        runActive_ = false;
      }
      capturing_.store(false);
      stopRequested_.store(true);
      Report("Error VQE-RECV-100: (" + ExceptionClassName(e) + ") " + e.what(), true, true);
    }
  }
}

void TPCapReceiveThread::RunCapture(const Parameters& p) {
  const PcapApi api = BoundCaptureApi();
  pcap_t* input = nullptr;
  pcap_dumper_t* dump = nullptr;
  bool opened = false;
  try {
    if (!api.Complete()) throw RunFailure{"Error VQE-RECV-112: WinPCap is not installed", true};
    if (p.address.empty()) throw RunFailure{"Error VQE-RECV-103: No connection IP address specified", true};
    const std::string address = p.address == "0.0.0.0" ? FirstAdapterAddress() : p.address;
    const std::string adapter = FindAdapterByAddress(address);
    if (adapter.empty())
      throw RunFailure{"Error VQE-RECV-104: No netword device found for IP " + address, true};
    if (Terminated()) return;

    char error[PCAP_ERRBUF_SIZE] = {};
    const int mode = p.fileName.empty() ? CAP_LIVE : p.mode;
    if (mode == CAP_REPLAY) {
      input = api.open_offline(p.fileName.c_str(), error);
      if (!input) throw RunFailure{std::string("Error VQE-RECV-114: Unable to open pcap file: ") + error, true};
    } else {
      // Frames are handed over as they come (immediate mode); reads do not
      // block, and the wait for the next frame is bounded by the read
      // time-out below, so a stop request is seen within 100 ms.
      input = api.create(adapter.c_str(), error);
      if (!input || api.set_snaplen(input, 65536) != 0 || api.set_promisc(input, 1) != 0 ||
          api.set_timeout(input, kLiveReadTimeoutMs) != 0 || api.set_immediate_mode(input, 1) != 0 ||
          api.activate(input) < 0 || api.setnonblock(input, 1, error) != 0 || api.get_selectable_fd(input) < 0)
        throw RunFailure{"Error VQE-RECV-105: Unable to open adapter '" + adapter + "'", true};
      if (api.datalink(input) != DLT_EN10MB)
        throw RunFailure{"Error VQE-RECV-106: Non-ethernet network detected (unsupported).", true};
    }
    if (Terminated()) throw RunFailure{};

    if (p.filter.empty()) throw RunFailure{"Error VQE-RECV-107: No packet filter specified.", true};
    bpf_program program{};
    // The filters name ports and hosts only: no netmask is needed.
    if (api.compile(input, &program, p.filter.c_str(), 1, PCAP_NETMASK_UNKNOWN) != 0)
      throw RunFailure{"Error VQE-RECV-108: Packet filter syntax error.", true};
    if (Terminated()) {
      api.freecode(&program);
      throw RunFailure{};
    }
    const int applied = api.setfilter(input, &program);
    api.freecode(&program);
    if (applied != 0) throw RunFailure{"Error VQE-RECV-109: Error setting capture filter.", true};
    if (Terminated()) throw RunFailure{};

    if (mode == CAP_LIVE_LOG) {
      dump = api.dump_open(input, p.fileName.c_str());
      if (!dump)
        throw RunFailure{std::string("Error VQE-RECV-111: Error opening pcap file (") + api.geterr(input) + ")",
                         false};
      if (Terminated()) throw RunFailure{};
    }

    Post(WM_CAP_OPENED);
    opened = true;
    if (dump) Post(WM_CAP_LOGGING);
    capturing_.store(true);
    bool quiet = false;
    while (!Terminated() && IsCaptureLibraryBound() && !stopRequested_.load()) {
      pcap_pkthdr* header = nullptr;
      const u_char* data = nullptr;
      int r = api.next_ex(input, &header, &data);
      if (r == 0 && mode != CAP_REPLAY) {
        pollfd wait{api.get_selectable_fd(input), POLLIN, 0};
        if (::poll(&wait, 1, kLiveReadTimeoutMs) > 0) r = api.next_ex(input, &header, &data);
      }
      if (r < 0 || Terminated()) break;  // read error, or the end of a replayed file
      if (r == 0) {
        if (!quiet) {
          Post(WM_CAP_TIMEOUT);
          quiet = true;
        }
        continue;
      }
      try {
        // The capture file gets every frame, before the size tests.
        if (dump) api.dump(reinterpret_cast<u_char*>(dump), header, data);
        if (header && data && header->len <= kMaxFrameLength && header->len <= header->caplen) {
          quiet = false;
          PutPacket(data, header->caplen);
          Post(WM_CAP_PACKET);
        }
      } catch (const std::exception& e) {
        stopRequested_.store(true);
        Report("Error VQE-RECV-102: (" + ExceptionClassName(e) + ") " + e.what(), true, false);
      }
    }
    capturing_.store(false);
    Post(WM_CAP_CLOSED);
  } catch (const RunFailure& f) {
    if (!f.text.empty()) Report(f.text, f.logged, true);
  } catch (const std::exception& e) {
    capturing_.store(false);
    stopRequested_.store(true);
    Report("Error VQE-RECV-101: (" + ExceptionClassName(e) + ") " + e.what(), true, true);
    // Every other end of an opened input is announced; so is this one, or
    // the owner would keep its input marked connected.
    if (opened) Post(WM_CAP_CLOSED);
  }
  if (dump) api.dump_close(dump);
  if (input) api.close(input);
}

}  // namespace kovren::iec450
