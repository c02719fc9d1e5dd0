// The route transfer window's sentence channel: queueing and sending the
// wrapped RRT and HBT sentences, the heartbeat out, and the peer's
// heartbeats and route transfer reports in.
#include <cstring>

#include "platform/util/Text.h"
#include "platform/win/WSocket.h"
#include "routes/RTZManager.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/TRTZTransferDlg_p.h"
#include "sensors/FieldParsers.h"
#include "sensors/Iec450Records.h"

namespace kovren {

using namespace vcl;
using util::Format;
using rtzwin::CutEscaped;
using rtzwin::ExceptionMessage;
using rtzwin::ExceptionTypeName;

namespace {

constexpr int32_t kHbtFormatter = 41;
constexpr int32_t kRrtFormatter = 115;
constexpr size_t kRrtNameLength = 30;
constexpr size_t kRrtVersionLength = 20;
constexpr size_t kRrtWaypointIdLength = 10;
// The longest heartbeat interval taken (s): the countdown stays far from
// overflowing.
constexpr double kLongestHeartbeatS = 86400;

// A route name as an RRT field: the escaped attribute text of the route
// file, its sentence-reserved and non-printable characters (a field
// separator, 8-bit letters) as "^hh", cut to 30 characters without
// cutting an escape in two, so the peer's sentence check takes it. Both
// stations compare names in this form.
std::string RrtName(const std::string& name) {
  static constexpr char kReserved[] = "*,!$\\^";
  std::string s;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7D || std::strchr(kReserved, c))
      s += Format("^%02X", u);
    else
      s += c;
  }
  return CutEscaped(s, kRrtNameLength);
}

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

const char* FileStatusText(char c) {
  switch (c) {
    case ' ': return "No response";
    case 'A': return "Received";
    case 'E': return "Error";
    default: return "Unknown";
  }
}

const char* RouteStatusText(char c) {
  switch (c) {
    case ' ': return "No response";
    case 'A': return "Accepted";
    case 'N': return "N/A";
    case 'P': return "Pending";
    case 'V': return "Rejected";
    default: return "Unknown";
  }
}

}  // namespace

void TRTZTransferDlg::QueueSentence(const std::string& sentence, bool withDestination) {
  if (sentence.empty() || !g_rtz_sender) return;
  std::string wrapped = g_rtz_sender->WrapSentence(sentence, withDestination, true);
  // A text that would not fit the datagram is never sent.
  if (!wrapped.empty() && wrapped.size() + 7 <= sizeof sentenceDatagram) sentenceQueue.push_back(std::move(wrapped));
}

// Sends the oldest queued sentence as one "UdPbC" datagram.
void TRTZTransferDlg::SendSentenceDatagram(const char* sendFailure, const char* otherFailure) {
  try {
    const std::string text = std::move(sentenceQueue.front());
    sentenceQueue.pop_front();
    std::memset(sentenceDatagram, 0, 7);
    std::memcpy(sentenceDatagram, "UdPbC", 5);
    std::memcpy(sentenceDatagram + 6, text.c_str(), text.size() + 1);
    try {
      sentenceSent = false;
      if (WSocketNmeaOut->Send(sentenceDatagram, static_cast<int>(text.size() + 7)) < 0)
        throw win::ESocketException(WSocketNmeaOut->LastError(), "Send");
    } catch (const std::exception& e) {
      SetSendStatus(Format(sendFailure, ExceptionMessage(e).c_str()), true);
      CloseOutputOnFailure(false);
    }
  } catch (const std::exception& e) {
    SetSendStatus(Format(otherFailure, ExceptionMessage(e).c_str()), true);
  }
}

void TRTZTransferDlg::SendNextSentence() {
  if (sentenceOutputOpen && !sentenceQueue.empty()) SendSentenceDatagram("Error MCE-407: %s", "Error MCE-408: %s");
}

void TRTZTransferDlg::TimerHBTTimer(TObject*) {
  if (!sentenceOutputOpen) return;
  if (TimerHBT->Interval < 5000) TimerHBT->Interval = 30000;
  SendHeartbeat();
}

void TRTZTransferDlg::SendHeartbeat() {
  if (suppressHbt) return;
  const std::string hbt = Format("$EIHBT,%d,A,%d", 30, heartbeatSequence);
  heartbeatSequence = (heartbeatSequence + 1) % 10;
  QueueSentence(hbt, false);
  SendNextSentence();
}

void TRTZTransferDlg::ReadReceivedSentences() {
  if (!g_rtz_receiver) return;
  try {
    for (;;) {
      int32_t formatter = 0;
      int32_t size = static_cast<int32_t>(sizeof receiveBuffer);
      if (!g_rtz_receiver->ReadSentence(formatter, receiveBuffer, size)) break;
      if (size <= 0) continue;
      const std::string sentence(receiveBuffer, static_cast<size_t>(size));
      if (formatter == kHbtFormatter) HandleHeartbeat(sentence);
      else if (formatter == kRrtFormatter) HandleRouteTransferReport(sentence);
    }
  } catch (const std::exception& e) {
    SetReceiveStatus(Format("Error VQE-901: %s", ExceptionTypeName(e).c_str()), true);
  }
}

void TRTZTransferDlg::HandleHeartbeat(std::string sentence) {
  if (sentence.size() > 5) sentence.resize(sentence.size() - 5);
  char status = ' ';
  float interval = 0;
  if (!ParseHbtSentence(sentence, status, interval)) return;
  const double bounded = std::clamp(static_cast<double>(interval), 0.0, kLongestHeartbeatS);
  heartbeatCountdown = static_cast<int32_t>(bounded) * 10 + 50;
  if (status == 'V') {
    remoteLost = true;
    SetReceiveStatus("Remote unit not in normal operation", true);
  } else if (remoteLost) {
    remoteLost = false;
    SetReceiveStatus("Remote unit present again", true);
  }
}

void TRTZTransferDlg::HandleRouteTransferReport(std::string sentence) {
  selectedReceived = -1;
  if (sentence.size() > 5) sentence.resize(sentence.size() - 5);
  char type = 0, fileStatus = ' ', routeStatus = ' ';
  std::string name, version, waypointId;
  if (!ParseRrtSentence(sentence, type, name, version, waypointId, fileStatus, routeStatus)) {
    SetReceiveStatus(Format("Invalid RRT received: %s", sentence.c_str()), true);
    return;
  }
  try {
    const bool noStatus = fileStatus == ' ' && routeStatus == ' ';
    if (type == 'Q') {
      HandleQuery();
    } else if (noStatus && name.empty() && version.empty() && waypointId.empty()) {
      SetReceiveStatus(type == 'M' ? "Other ECDIS reports no monitored routes" : "Other ECDIS reports no alternate routes",
                       true);
      RefreshActivePage();
    } else if (noStatus) {
      HandleAnnouncement(type, name, version, waypointId);
    } else {
      HandleReport(type, name, version, waypointId, fileStatus, routeStatus);
    }
  } catch (const std::exception& e) {
    SetSendStatus(Format("Error VQE-907: %s", ExceptionTypeName(e).c_str()), true);
  }
}

// The peer asks for our routes.
void TRTZTransferDlg::HandleQuery() {
  SetReceiveStatus("Route transfer query received from other ECDIS", true);
  auto activated = [](const R_typ& r) { return r.number != 0 && r.count >= 2 && r.state == 1; };
  bool monitoredOut = false, alternateOut = false;
  if (activated(PrimaryRoute)) {
    const RtzTransferHooks& h = RtzTransferLink;
    const int index = h.monitoredWaypointIndex ? h.monitoredWaypointIndex() : 0;
    const bool monitoring = h.mainWindowExists && h.mainWindowExists() && h.monitoringPanelVisible &&
                            h.monitoringPanelVisible() && index < PrimaryRoute.count;
    if (monitoring) {
      SendRoute(&PrimaryRoute, true, index + 1);
      monitoredOut = true;
    } else {
      SendRoute(&PrimaryRoute, false, 0);
      alternateOut = true;
    }
  }
  if (activated(SecondaryRoute)) {
    SendRoute(&SecondaryRoute, false, 0);
    alternateOut = true;
  }
  if (!suppressAutoRrt) {
    if (!monitoredOut) {
      QueueSentence("$EIRRT,M,,,,,", true);
      SetSendStatus("Reported to other ECDIS: No monitored routes", true);
    }
    if (!alternateOut) {
      QueueSentence("$EIRRT,A,,,,,", true);
      SetSendStatus("Reported to other ECDIS: No alternate routes", true);
    }
  }
  RefreshActivePage();
}

// The peer announces a route file it sent to us.
void TRTZTransferDlg::HandleAnnouncement(char type, const std::string& name, const std::string& version,
                                         const std::string& waypointId) {
  if (g_rtz_receiver) {
    g_rtz_receiver->FlushPending();
    std::string error;
    g_rtz_receiver->TakeLastError(error);
    if (!error.empty()) SetReceiveStatus(Format("Error VQE-910: %s", error.c_str()), true);
    // A file the flush stored is listed before the announcement is matched.
    HandleReceivedFiles();
  }
  RouteTransferRoute* entry = nullptr;
  for (RouteTransferRoute& r : receivedRoutes) {
    if (RrtName(r.name) == name && r.version.empty() && r.waypointId.empty()) {
      entry = &r;
      break;
    }
  }
  // Only an entry without a name of its own may take an announced name.
  if (!entry && !receivedRoutes.empty() && !receivedRoutes.front().reported && receivedRoutes.front().name.empty())
    entry = &receivedRoutes.front();
  if (!entry) {
    if (!suppressAutoRrt)
      QueueSentence(Format("$EIRRT,%c,%s,%s,%s,E,N", type, name.c_str(), version.c_str(), waypointId.c_str()), true);
    SetReceiveStatus(Format("Route file receive error: %s", name.c_str()), true);
    RefreshActivePage();
    return;
  }
  RouteTransferRoute& e = *entry;
  e.reported = 1;
  if (e.name.empty()) e.name = name;
  e.version = version;
  e.waypointId = waypointId;
  if (type == 'M') {
    e.monitored = 1;
    if (!waypointId.empty()) {
      RTZManager& m = RTZManager::Instance();
      RtzDocument doc;
      if (!m.LoadRTZ(e.fileName, &doc)) {
        SetReceiveStatus(Format("Error VQE-908: %s", m.ErrorText.c_str()), true);
        e.accepted = 0;
        e.acceptanceStatus = 'V';
        e.waypointNumber = -1;
      } else {
        e.waypointNumber = m.GetWaypointIdIdx(waypointId, &doc);
        if (e.waypointNumber == -1) {
          SetReceiveStatus(Format("Error VQE-909: %s", m.ErrorText.c_str()), true);
          e.accepted = 0;
          e.acceptanceStatus = 'V';
        }
      }
      m.FreeRoute(&doc);
    }
  } else {
    e.monitored = 0;
    e.waypointNumber = 0;
  }
  if (!suppressAutoRrt)
    QueueSentence(Format("$EIRRT,%c,%s,%s,%s,%c,%c", type, name.c_str(), version.c_str(), waypointId.c_str(),
                         e.transferStatus, e.acceptanceStatus),
                  true);
  SetReceiveStatus(Format(e.acceptanceStatus == 'V' ? "Route rejected: %s" : "Route accepted: %s", e.name.c_str()),
                   true);
  RefreshActivePage();
}

// The peer reports on a route we sent.
void TRTZTransferDlg::HandleReport(char type, const std::string& name, const std::string& version,
                                   const std::string& waypointId, char fileStatus, char routeStatus) {
  RouteTransferRoute* entry = nullptr;
  for (RouteTransferRoute& r : sentRoutes) {
    const bool kindFits = r.monitored ? type == 'M' : type != 'M';
    if (kindFits && RrtName(r.name) == name && Cut(r.version, kRrtVersionLength) == version &&
        Cut(r.waypointId, kRrtWaypointIdLength) == waypointId) {
      entry = &r;
      break;
    }
  }
  if (!entry && !sentRoutes.empty() && !sentRoutes.front().reported && sentRoutes.front().name.empty() &&
      name.empty())
    entry = &sentRoutes.front();
  if (entry) {
    entry->reported = 1;
    entry->transferStatus = fileStatus;
    entry->acceptanceStatus = routeStatus;
    SetSendStatus(Format("Received route '%s' receiver report- File: %s, Route: %s", entry->name.c_str(),
                         FileStatusText(fileStatus), RouteStatusText(routeStatus)),
                  true);
  }
  RefreshActivePage();
  if (entry && fileStatus == 'E') SetSendStatus(Format("Route send failed: '%s'", entry->name.c_str()), true);
}

// After the last datagram of a sent file: its announcement.
void TRTZTransferDlg::AnnounceSentRoute(const RouteTransferRoute& entry) {
  if (suppressAutoRrt) return;
  const std::string name = RrtName(entry.name);
  const std::string version = Cut(entry.version, kRrtVersionLength);
  if (entry.monitored)
    QueueSentence(Format("$EIRRT,M,%s,%s,%s,,", name.c_str(), version.c_str(),
                         Cut(entry.waypointId, kRrtWaypointIdLength).c_str()),
                  true);
  else
    QueueSentence(Format("$EIRRT,A,%s,%s,,,", name.c_str(), version.c_str()), true);
}

}  // namespace kovren
