// The route transfer window's receiving side: the 200 ms receive tick
// (settings, the capture with its retry delays, the link state, the peer's
// sentences and heartbeat), the capture thread's messages and the route
// files the receiver stored.
#include <span>

#include "platform/util/DateTime.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "routes/RTZManager.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/TRTZTransferDlg_p.h"

namespace kovren {

using namespace vcl;
using util::Format;
using rtzwin::ExceptionTypeName;
using rtzwin::FileExists;

namespace {

// Delay (200 ms ticks) before the next opening attempt of the input.
int32_t InputRetryDelay(int32_t failures) {
  if (failures < 10) return 50;
  if (failures < 20) return 300;
  if (failures < 30) return 18000;
  return 432000;
}

constexpr const char* kCaptureFilter =
    "ip and udp and ( ( dst port %d and dst host %s ) or ( dst port %d and dst host %s ) )";

}  // namespace

void TRTZTransferDlg::TimerRecvBin1SecTimer(TObject*) {
  if (!receiverStarted) {
    SetReceiveStatus("Route receiver starting", true);
    receiverStarted = true;
  }
  if (!receiverConfigLoaded) {
    SetReceiveStatus("Loading config...", false);
    try {
      if (!g_rtz_receiver) g_rtz_receiver = new RTZ450Receiver();
      g_rtz_receiver->notifyWindow = Handle;
      g_rtz_receiver->receiveFolder = transferFolder;
      if (g_rtz_receiver->LoadConfig(util::ProgramPath("Network.ini"))) {
        receiverConfigLoaded = true;
        SetReceiveStatus("Config Loaded", false);
      } else {
        std::string error;
        g_rtz_receiver->TakeLastError(error);
        if (error.empty()) error = "Error MCE-299";
        SetReceiveStatus(error, error != receiverConfigError_);
        receiverConfigError_ = error;
      }
    } catch (const std::bad_alloc&) {
      SetReceiveStatus("Error MCE-200", true);
    } catch (const std::exception& e) {
      SetReceiveStatus(Format("Error MCE-201: %s", ExceptionTypeName(e).c_str()), true);
    }
    return;
  }
  if (!inputOpen) {
    if (inputCountdown < 0) inputCountdown = InputRetryDelay(inputFailures);
    if (inputCountdown >= 0) {
      --inputCountdown;
      if (inputCountdown == 0) {
        SetReceiveStatus("Opening input", false);
        OpenInput(iec450::CAP_LIVE, "");
      }
    }
    return;
  }
  UpdateLinkState();
  ReadReceivedSentences();
  // The peer's heartbeat supervision.
  if (heartbeatCountdown >= 0) {
    --heartbeatCountdown;
    if (heartbeatCountdown == 0 && !remoteLost) {
      remoteLost = true;
      SetReceiveStatus("Remote unit heartbeat timeout", true);
    }
  }
}

bool TRTZTransferDlg::OpenInput(int32_t mode, const std::string& fileName) {
  const int attempt = inputFailures;
  auto fail = [&](const std::string& text) {
    SetReceiveStatus(text, true);
    ++inputFailures;
    return false;
  };
  if (!captureThread) return fail("Error VQE-102: Receive thread not running");
  try {
    int32_t filePort = 0, rrtPort = 0;
    std::string fileGroup, rrtGroup;
    if (!g_rtz_receiver->GetMulticastPort(filePort)) return fail(Format("Error MCE-101 (attempt %d)", attempt));
    if (!g_rtz_receiver->GetMulticastGroup(fileGroup)) return fail(Format("Error MCE-102 (attempt %d)", attempt));
    if (!g_rtz_receiver->GetRrtMulticastPort(rrtPort)) return fail(Format("Error MCE-101 (attempt %d)", attempt));
    if (!g_rtz_receiver->GetRrtMulticastGroup(rrtGroup)) return fail(Format("Error MCE-102 (attempt %d)", attempt));
    std::string address, backup;
    g_rtz_receiver->GetIecIp(address);
    g_rtz_receiver->GetBackupIecIp(backup);
    if (useBackupAddress && !backup.empty()) address = backup;
    if (address.empty()) return fail(Format("Error MCE-102 (attempt %d)", attempt));
    const std::string filter = Format(kCaptureFilter, filePort, fileGroup.c_str(), rrtPort, rrtGroup.c_str());
    captureOnLoopback_ = address.rfind("127.", 0) == 0;
    captureThread->StartCapture(address, filter, mode, fileName);
    return true;
  } catch (const std::exception& e) {
    return fail(Format("Error VQE-100: %s", ExceptionTypeName(e).c_str()));
  }
}

void TRTZTransferDlg::DrainCaptureRing() {
  if (!captureThread || !g_rtz_receiver) return;
  int32_t lost = 0;
  while (captureThread->TakePacket(slot_.get(), lost)) {
    const iec450::pcap_packet& p = *slot_;
    if (p.malformed) {
      // Not one whole UDP datagram: nothing to hand over but the loss.
      if (lost > 0) g_rtz_receiver->udpDroppedPackets += lost;
      continue;
    }
    // A datagram without a UDP checksum (field 0) is legal in IPv4, as the
    // network input takes it: only a wrong checksum is an error. The
    // loopback adapter leaves checksums to a transmit offload that never
    // runs (nothing crosses a wire), so its frames carry no usable one.
    const std::span<const uint8_t> payload(p.frame + p.payloadOffset, p.payloadLength);
    const bool checksumError = p.checksumError != 0 && !captureOnLoopback_;
    g_rtz_receiver->ProcessDatagram(static_cast<int32_t>(p.port), payload, checksumError, lost);
  }
}

void TRTZTransferDlg::HandleInputOpened() {
  inputOpen = true;
  inputFailures = 0;
  SetReceiveStatus("Ready", false);
}

void TRTZTransferDlg::HandleInputClosed() {
  inputOpen = false;
  inputCountdown = -1;
  g_rtz_link_ready = false;
  SetReceiveStatus("Input disconnected", false);
}

void TRTZTransferDlg::HandleInputLogging() { SetReceiveStatus("Logging input to file", false); }

// Loads the received file on trial: its name, and whether it converts into
// a route.
void TRTZTransferDlg::CheckReceivedFile(RouteTransferRoute& entry) {
  RTZManager& m = RTZManager::Instance();
  RtzDocument doc;
  if (m.LoadRTZ(entry.fileName, &doc) && doc) {
    entry.name = m.GetRouteName(&doc);
    if (entry.name.empty()) {
      entry.accepted = 0;
      entry.acceptanceStatus = 'V';
      entry.errorText = "No route name specified in RTZ file";
    } else {
      auto scratch = std::make_unique<R_typ>();
      if (m.RTZtoRTYP(scratch.get(), &doc)) {
        entry.accepted = 1;
        entry.acceptanceStatus = 'A';
      } else {
        entry.accepted = 0;
        entry.acceptanceStatus = 'V';
        entry.errorText = Format("Acceptance error: %s", m.ErrorText.c_str());
      }
    }
  } else {
    entry.accepted = 0;
    entry.acceptanceStatus = 'V';
    entry.errorText = Format("RTZ error: %s", m.ErrorText.c_str());
  }
  m.FreeRoute(&doc);
}

void TRTZTransferDlg::HandleReceivedFiles() {
  if (!g_rtz_receiver) return;
  selectedReceived = -1;
  std::string name;
  while (g_rtz_receiver->TakeReceivedFile(name)) {
    if (name.empty() || !FileExists(name)) continue;
    try {
      RouteTransferRoute entry;
      entry.fileName = name;
      entry.received = 1;
      entry.transferStatus = 'A';
      entry.acceptanceStatus = 'P';
      entry.time = util::Now();
      CheckReceivedFile(entry);
      const std::string line = entry.errorText.empty() ? Format("Route file received: %s", entry.name.c_str())
                                                       : Format("Route file receive error: %s", entry.errorText.c_str());
      InsertRoute(receivedRoutes, std::move(entry));
      SetReceiveStatus(line, true);
    } catch (const std::exception&) {
      // The next file is handled all the same.
    }
  }
  RefreshActivePage();
}

}  // namespace kovren
