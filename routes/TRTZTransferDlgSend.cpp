// The route transfer window's sending side: the 1 s send tick (settings,
// the two outputs with their retry delays, log trimming, the link state,
// the next queued file), the datagram pacing tick and the opening of the
// file and sentence channel outputs.
#include <algorithm>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/WSocket.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/TRTZTransferDlg_p.h"

namespace kovren {

using namespace vcl;
using util::Format;
using rtzwin::ExceptionMessage;
using rtzwin::FileExists;

namespace {

// Delay (1 s ticks) before the next opening attempt of an output, by the
// failed attempts since the last success.
int32_t OutputRetryDelay(int32_t failures) {
  if (failures < 10) return 1;
  if (failures < 20) return 60;
  if (failures < 30) return 3600;
  return 86400;
}

uint32_t DatagramU32(const udp_packet& p, size_t at) {
  return (uint32_t{p.data[at]} << 24) | (uint32_t{p.data[at + 1]} << 16) | (uint32_t{p.data[at + 2]} << 8) |
         p.data[at + 3];
}

// Counts a countdown down and says when an attempt is due (the tick after
// a failed attempt reloads it from the table).
bool AttemptDue(int32_t& countdown, int32_t failures) {
  if (countdown < 0) countdown = OutputRetryDelay(failures);
  if (countdown >= 0) {
    --countdown;
    if (countdown == 0) return true;
  }
  return false;
}

}  // namespace

// What differs between the two outputs.
struct TRTZTransferDlg::OutputChannel {
  win::TWSocket* socket;
  bool* open;
  int32_t* failures;
  const char* suffix;  // "" for the file output, "n" for the sentence output
  bool sentence;
};

void TRTZTransferDlg::TimerSendBin1SecTimer(TObject*) {
  if (!senderStarted) {
    SetSendStatus("Route transmitter starting", true);
    senderStarted = true;
    g_rtz_link_ready = false;
  }
  if (!senderConfigLoaded) {
    SendTickLoadConfig();
    return;
  }
  if (g_rtz_sender->GetIecIp().empty()) {
    SetSendStatus("Please configure IEC 61162-450 network settings", false);
    return;
  }
  SendTickLogTrim();
  SendTickOutputs();
  UpdateLinkState();
  if (SendTickStartFile()) return;
  SentenceOutputCheck();
  if (RtzTransferLink.afterSendTick) RtzTransferLink.afterSendTick();
  if (Visible) {
    if (PageControlMain->ActivePage == TabSheetStatus) RefreshStatusCounts();
    else if (PageControlMain->ActivePage == TabSheetRecv) sgRecvClick(nullptr);
  }
}

bool TRTZTransferDlg::SendTickLoadConfig() {
  g_rtz_link_ready = false;
  SetSendStatus("Loading config...", false);
  try {
    if (!g_rtz_sender) g_rtz_sender = new RTZ450Sender();
    if (g_rtz_sender->LoadConfig(util::ProgramPath("Network.ini"))) {
      SetSendStatus("Ready", false);
      senderConfigLoaded = true;
    } else {
      std::string error = g_rtz_sender->TakeLastError();
      if (error.empty()) error = "Error MCE-299";
      SetSendStatus(error, error != senderConfigError_);
      senderConfigError_ = error;
    }
    TimerSendBin->Interval = g_rtz_sender->GetBlockInterval();
  } catch (const std::bad_alloc&) {
    SetSendStatus("Error MCE-200", true);
  } catch (const std::exception& e) {
    SetSendStatus(Format("Error MCE-201: %s", ExceptionMessage(e).c_str()), true);
  }
  return senderConfigLoaded;
}

void TRTZTransferDlg::SendTickLogTrim() {
  if (logTrimCountdown >= 0) --logTrimCountdown;
  if (logTrimCountdown != 0) return;
  if (g_rtz_sender->IsLogTruncTime()) {
    TrimLogFile();
    logTrimCountdown = 3600;
  } else {
    logTrimCountdown = 30;
  }
}

void TRTZTransferDlg::SendTickOutputs() {
  if (!fileOutputOpen && AttemptDue(fileOutputCountdown, fileOutputFailures)) OpenFileOutput();
  if (!sentenceOutputOpen && AttemptDue(sentenceOutputCountdown, sentenceOutputFailures)) OpenSentenceOutput();
}

void TRTZTransferDlg::UpdateLinkState() {
  if (fileOutputOpen && sentenceOutputOpen && inputOpen) {
    if (g_rtz_link_ready) return;
    g_rtz_link_ready = true;
    if (!suppressAutoRrt) {
      QueueSentence("$EIRRT,Q,,,,,", true);
      SetSendStatus("Route transfer query sent to other ECDIS", true);
    }
  } else {
    g_rtz_link_ready = false;
  }
}

// Step 8 of the send tick; true when a file was started (the tick ends).
bool TRTZTransferDlg::SendTickStartFile() {
  if (!fileOutputOpen || !sentenceOutputOpen) return false;
  try {
    // Idle: nothing prepared. (A file whose last datagram is out but not
    // yet finished by the pacing tick still holds its datagrams, so it is
    // never replaced before it is announced.)
    const bool idle = g_rtz_sender->DatagramCount() == 0;
    if (idle && !sendQueue.empty()) {
      currentRoute = std::move(sendQueue.front());
      sendQueue.pop_front();
      if (!FileExists(currentRoute.fileName)) currentRoute = RouteTransferRoute();
    }
    if (idle && !currentRoute.fileName.empty()) {
      TimerSendBin->Enabled = false;
      SetSendStatus("Preparing transfer...", false);
      if (g_rtz_sender->PrepareFile(currentRoute.fileName)) {
        SetSendStatus(currentRoute.name.empty() ? std::string("Sending unnamed route...")
                                                : Format("Sending '%s'...", currentRoute.name.c_str()),
                      false);
      } else {
        const std::string error = g_rtz_sender->TakeLastError();
        SetSendStatus(error.empty() ? "Error MCE-399" : error, true);
      }
      if (g_rtz_sender->DatagramCount() > 0) {
        datagramSent = true;
        datagramWait = 0;
        TimerSendBin->Enabled = true;
        return true;
      }
    }
  } catch (const std::exception& e) {
    SetSendStatus(Format("Error MCE-300: %s", ExceptionMessage(e).c_str()), true);
  }
  return false;
}

void TRTZTransferDlg::SentenceOutputCheck() {
  if (!sentenceOutputOpen) return;
  if (sentenceSent) {
    SendNextSentence();
    sentenceWait = 0;
    return;
  }
  if (++sentenceWait > 10) {
    SetSendStatus("Error MCE-406: Timeout waiting for nmea data to be sent", true);
    CloseOutputOnFailure(false);
  }
}

// Closes an output after a failed send or a send timeout; the next
// attempt uses the other interface address.
void TRTZTransferDlg::CloseOutputOnFailure(bool fileOutput) {
  win::TWSocket* s = fileOutput ? WSocketBinOut.get() : WSocketNmeaOut.get();
  s->Close();
  if (fileOutput) {
    fileOutputOpen = false;
    // A reopened output starts without the wait of the old datagram.
    datagramSent = true;
    datagramWait = 0;
  } else {
    sentenceOutputOpen = false;
    sentenceSent = false;
    sentenceWait = 0;
  }
  useBackupAddress = !useBackupAddress;
}

bool TRTZTransferDlg::OpenFileOutput() {
  return OpenOutput({WSocketBinOut.get(), &fileOutputOpen, &fileOutputFailures, "", false});
}

bool TRTZTransferDlg::OpenSentenceOutput() {
  return OpenOutput({WSocketNmeaOut.get(), &sentenceOutputOpen, &sentenceOutputFailures, "n", true});
}

bool TRTZTransferDlg::OpenOutput(const OutputChannel& c) {
  const int attempt = *c.failures + 1;
  auto fail = [&](const std::string& text) {
    SetSendStatus(text, true);
    ++*c.failures;
    return false;
  };
  if (!g_rtz_sender || (c.sentence && !g_rtz_receiver)) return fail(Format("Error MCE-100%s (attempt %d)", c.suffix, attempt));
  try {
    g_rtz_sender->Reset();
    SetSendStatus("Connecting...", false);
    c.socket->Close();
    *c.open = false;
    int32_t port = 0;
    std::string group;
    const bool havePort = c.sentence ? g_rtz_receiver->GetRrtMulticastPort(port) : g_rtz_sender->GetMulticastPort(port);
    if (!havePort) return fail(Format("Error MCE-101%s (attempt %d)", c.suffix, attempt));
    const bool haveGroup =
        c.sentence ? g_rtz_receiver->GetRrtMulticastGroup(group) : g_rtz_sender->GetMulticastGroup(group);
    if (!haveGroup) return fail(Format("Error MCE-102%s (attempt %d)", c.suffix, attempt));
    int32_t localPort = 0;
    if (!g_rtz_sender->PickLocalPort(localPort)) return fail(Format("Error MCE-109%s (attempt %d)", c.suffix, attempt));
    std::string local = g_rtz_sender->GetIecIp();
    if (useBackupAddress && !g_rtz_sender->GetBackupIecIp().empty()) local = g_rtz_sender->GetBackupIecIp();
    try {
      c.socket->Proto = "udp";
      c.socket->Addr = group;
      c.socket->Port = std::to_string(port);
      c.socket->LocalAddr = local;
      c.socket->LocalPort = std::to_string(localPort);
      c.socket->MultiCast = true;
      c.socket->MultiCastAddrStr = group;
      c.socket->MultiCastIpTTL = 1;
      c.socket->ReuseAddr = true;
      // A datagram socket reports the connection inside Connect.
      c.socket->Connect();
    } catch (const std::exception& e) {
      c.socket->Close();
      *c.open = false;
      useBackupAddress = !useBackupAddress;
      return fail(Format("Error MCE-103%s (attempt %d): %s", c.suffix, attempt, ExceptionMessage(e).c_str()));
    }
    if (*c.open) {
      *c.failures = 0;
      if (c.sentence) {
        sentenceSent = false;
        sentenceWait = 0;
      } else {
        datagramSent = true;
        datagramWait = 0;
      }
      return true;
    }
    return fail(Format("Error MCE-111%s (attempt %d) Failed to open network connections", c.suffix, attempt));
  } catch (const std::exception& e) {
    return fail(Format("Error MCE-104%s (attempt %d): %s", c.suffix, attempt, ExceptionMessage(e).c_str()));
  }
}

void TRTZTransferDlg::TimerSendBinTimer(TObject*) {
  if (!g_rtz_sender) {
    SetSendStatus("Transfer error: g_rtz_sender uninitalized", false);
    TimerSendBin->Enabled = false;
    return;
  }
  try {
    if (datagramSent) {
      datagramWait = 0;
      udp_packet packet;
      packet.length = static_cast<int32_t>(rtzxfer::kHeaderLength);
      bool completed = false;
      if (g_rtz_sender->NextDatagram(packet, completed)) {
        try {
          const uint32_t sequence = DatagramU32(packet, 26), highest = DatagramU32(packet, 30);
          const bool skip = (sequence == 1 && cbSkipPacket1->Checked) || (sequence == 2 && cbSkipPacket2->Checked) ||
                            (sequence == highest && cbSkipPacketLast->Checked);
          if (skip) return;
          datagramSent = false;
          if (WSocketBinOut->Send(packet.data, packet.length) < 0)
            throw win::ESocketException(WSocketBinOut->LastError(), "Send");
        } catch (const std::exception& e) {
          SetSendStatus(Format("Error MCE-401: %s", ExceptionMessage(e).c_str()), true);
          CloseOutputOnFailure(true);
          TimerSendBin->Enabled = false;
          RefreshActivePage();
        }
        return;
      }
      FinishFile(completed);
      return;
    }
    ++datagramWait;
    const uint32_t interval = static_cast<uint32_t>(std::max(50, TimerSendBin->Interval.get()));
    if (datagramWait <= 5000 / interval) return;
    SetSendStatus("Error MCE-405: Timeout waiting for data to be sent", true);
    CloseOutputOnFailure(true);
    TimerSendBin->Enabled = false;
    RefreshActivePage();
  } catch (const std::exception& e) {
    SetSendStatus(Format("Error MCE-400: %s", ExceptionMessage(e).c_str()), true);
  }
}

// The pacing tick found no datagram left: the file is finished, complete
// or aborted.
void TRTZTransferDlg::FinishFile(bool completed) {
  if (!currentRoute.fileName.empty()) {
    const std::string label = currentRoute.name.empty() ? std::string("Unnamed route") : currentRoute.name;
    if (completed) {
      SetSendStatus(Format("Route file sent: '%s'", label.c_str()), true);
      AnnounceSentRoute(currentRoute);
      currentRoute.sent = 1;
      InsertRoute(sentRoutes, std::move(currentRoute));
    } else {
      SetSendStatus(Format("Route file send aborted: '%s'", label.c_str()), true);
    }
  } else {
    SetSendStatus("Ready", false);
  }
  currentRoute = RouteTransferRoute();
  TimerSendBin->Enabled = false;
  RefreshActivePage();
}

}  // namespace kovren
