// The route transfer window's pages: the two route grids with their texts
// and row objects, "Import" (with "Activate"), "Resend", "Clear", the
// counters with "Reset Counts" and the log page.
#include <cstdint>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "routes/RTZManager.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/TRTZTransferDlg_p.h"
#include "sensors/Iec450Records.h"

namespace kovren {

using namespace vcl;
using util::Format;
using rtzwin::ExceptionTypeName;
using rtzwin::FileExists;
using rtzwin::ScrollLogToEnd;

namespace {

// Column 3 of a reported entry.
std::string TransferStatusText(char transfer, char acceptance) {
  if (transfer == ' ' && acceptance == ' ') return " No response";
  if (transfer == 'E') return " File transfer error, acceptance N/A";
  if (transfer != 'A') return " Unknown";
  switch (acceptance) {
    case 'A': return " Received and accepted";
    case 'V': return " Received but rejected";
    case 'P': return " Received, acceptance pending";
    default: return " Received, acceptance unknown";
  }
}

TObject* AsObject(int index) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(index)); }

}  // namespace

int TRTZTransferDlg::RowObject(TStringGrid* grid, int row) {
  if (row < 1 || row >= grid->RowCount) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(grid->Objects[0][row].get()));
}

void TRTZTransferDlg::FillRouteGrid(TStringGrid* grid, const std::deque<RouteTransferRoute>& list) {
  static const char* const kHeader[] = {" Route name", " Version", " Active", " Transfer status"};
  for (int c = 0; c < 4; ++c) grid->Cells[c][0] = kHeader[c];
  grid->ColWidths[0] = 300;
  grid->ColWidths[1] = 160;
  grid->ColWidths[2] = 100;
  grid->ColWidths[3] = std::max(20, grid->ClientWidth - 300 - 160 - 100 - 4 * grid->GridLineWidth);
  const int oldRows = grid->RowCount;
  const int count = static_cast<int>(list.size());
  grid->RowCount = std::max(2, count + 1);
  if (count > 0) {
    if (grid->Row > count) grid->Row = count;
    else if (count + 1 > oldRows && grid->Row + (count + 1 - oldRows) <= count)
      grid->Row = grid->Row + (count + 1 - oldRows);
  } else {
    for (int c = 0; c < 4; ++c) grid->Cells[c][1] = "";
    grid->Objects[0][1] = AsObject(-1);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const RouteTransferRoute& e = list[static_cast<size_t>(i)];
    const int row = i + 1;
    int object = e.sent ? i : -1;
    grid->Cells[0][row] = " " + RTZManager::UnescapeText(e.name);
    if (!e.received || e.reported) {
      grid->Cells[1][row] = " " + e.version;
      if (!e.monitored) grid->Cells[2][row] = " No";
      else if (e.waypointNumber < 0) grid->Cells[2][row] = Format(" Yes (WP '%s')", e.waypointId.c_str());
      else grid->Cells[2][row] = Format(" Yes (WP %d)", e.waypointNumber);
      grid->Cells[3][row] = TransferStatusText(e.transferStatus, e.acceptanceStatus);
      if (e.received && e.transferStatus == 'A' && e.acceptanceStatus == 'A') object = i;
    } else {
      grid->Cells[1][row] = "";
      grid->Cells[2][row] = "";
      grid->Cells[3][row] = "Waiting for transfer report";
    }
    grid->Objects[0][row] = AsObject(object);
  }
}

void TRTZTransferDlg::ClearRouteList(std::deque<RouteTransferRoute>& list) {
  for (const RouteTransferRoute& e : list) e.DeleteFile();
  list.clear();
}

void TRTZTransferDlg::RefreshReceivedPage() {
  FillRouteGrid(sgRecv, receivedRoutes);
  ButtonRecvClear->Enabled = !receivedRoutes.empty();
  sgRecvClick(nullptr);
}

void TRTZTransferDlg::RefreshSentPage() {
  FillRouteGrid(sgSent, sentRoutes);
  ButtonSendClear->Enabled = !sentRoutes.empty();
  sgSentClick(nullptr);
}

void TRTZTransferDlg::RefreshStatusCounts() {
  try {
    iec450::error_counters c;
    int32_t dropped = 0, checksum = 0, header = 0, block = 0;
    if (g_rtz_receiver) {
      g_rtz_receiver->sentenceReceiver().GetCounters(c);
      dropped = g_rtz_receiver->udpDroppedPackets;
      checksum = g_rtz_receiver->udpChecksumErrors;
      header = g_rtz_receiver->udpHeaderErrors;
      block = g_rtz_receiver->imageBlockErrors;
    }
    auto show = [](TLabel* l, int64_t v) { l->Caption = std::to_string(v); };
    show(lbUdpDroppedPackets, int64_t{c[iec450::kUdpInputBufferOverflow]} + dropped);
    show(lbUdpChecksumErrors, int64_t{c[iec450::kUdpChecksumError]} + checksum);
    show(lbUdpHeaderErrors, int64_t{c[iec450::kUdpHeaderError]} + header);
    show(lbImageBlockErrors, block);
    show(lbTagChecksumErrors, c[iec450::kTagChecksumError]);
    show(lbTagSyntaxErrors, c[iec450::kTagSyntaxError]);
    show(lbTagFramingErrors, c[iec450::kTagFramingError]);
    show(lbTagBlockFormattingErrors, c[iec450::kTagBlockFormattingError]);
    show(lbTagContentErrors, c[iec450::kTagContentError]);
    show(lbNmeaChecksumErrors, c[iec450::kNmeaChecksumError]);
    show(lbNmeaSyntaxErrors, c[iec450::kNmeaSyntaxError]);
    show(lbOutDroppedErrors, c[iec450::kOutputBufferOverflow]);
  } catch (const std::exception& e) {
    MemoLog->Lines->Add(Format("Error VQE-510: %s", ExceptionTypeName(e).c_str()));
  }
}

void TRTZTransferDlg::RefreshLogPage() {
  try {
    MemoLog->Clear();
    std::string text;
    if (FileExists(logFileName) && util::ReadFileString(logFileName, text)) MemoLog->Lines->Text = text;
    if (MemoLog->Lines->Count > 0)
      ScrollLogToEnd(MemoLog);
    else
      MemoLog->Lines->Add("No logged events");
  } catch (const std::exception& e) {
    MemoLog->Lines->Add(Format("Error VQE-508: %s", ExceptionTypeName(e).c_str()));
  }
}

void TRTZTransferDlg::sgRecvClick(TObject*) {
  const int object = RowObject(sgRecv, sgRecv->Row);
  const bool changed = object != selectedReceived;
  const bool valid = object >= 0 && object < static_cast<int>(receivedRoutes.size());
  if (valid && FileExists(receivedRoutes[static_cast<size_t>(object)].fileName) && ActiveRoute &&
      ActiveRoute->state < 2) {
    const RouteTransferRoute& e = receivedRoutes[static_cast<size_t>(object)];
    ButtonRecvSave->Enabled = true;
    if (e.monitored && e.waypointNumber >= 0) {
      cbRecvActivate->Enabled = true;
      if (changed) cbRecvActivate->Checked = true;
    } else {
      if (changed) cbRecvActivate->Checked = false;
      cbRecvActivate->Enabled = false;
    }
  } else {
    ButtonRecvSave->Enabled = false;
    cbRecvActivate->Checked = false;
    cbRecvActivate->Enabled = false;
  }
  selectedReceived = object;
}

void TRTZTransferDlg::sgSentClick(TObject*) {
  const int object = RowObject(sgSent, sgSent->Row);
  ButtonReSend->Enabled = object >= 0 && object < static_cast<int>(sentRoutes.size()) &&
                          FileExists(sentRoutes[static_cast<size_t>(object)].fileName);
}

RouteTransferRoute* TRTZTransferDlg::SelectedEntry(TStringGrid* grid, std::deque<RouteTransferRoute>& list,
                                                   int& index) {
  index = RowObject(grid, grid->Row);
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  RouteTransferRoute& e = list[static_cast<size_t>(index)];
  return FileExists(e.fileName) ? &e : nullptr;
}

void TRTZTransferDlg::ButtonRecvSaveClick(TObject*) {
  int index = -1;
  RouteTransferRoute* found = SelectedEntry(sgRecv, receivedRoutes, index);
  if (!found || !ActiveRoute || ActiveRoute->state > 1) return;
  // A copy: the question and the import run the message loop, in which
  // the lists may change.
  const RouteTransferRoute e = *found;
  const RtzTransferHooks& h = RtzTransferLink;
  const bool mainWindow = h.mainWindowExists && h.mainWindowExists();
  if (ActiveRoute == &PrimaryRoute && mainWindow && h.confirmRouteDelete && !h.confirmRouteDelete()) return;
  if (!h.importRtzRoute || !h.importRtzRoute(e.fileName)) {
    SetReceiveStatus(Format("Route '%s' import started but aborted", e.name.c_str()), true);
    return;
  }
  const bool activate = cbRecvActivate->Checked && e.monitored && e.waypointNumber >= 0;
  SetReceiveStatus(Format(activate ? "Route '%s' imported to Brisca route library and activated"
                                   : "Route '%s' imported to Brisca route library",
                          e.name.c_str()),
                   true);
  // Declining to replace a stored route with the same id leaves no route.
  if (ActiveRoute->number == 0) return;
  if (activate && h.requestActivation) h.requestActivation(e.waypointNumber - 1);
  if (h.routeBarVisible && !h.routeBarVisible() && h.routeExecute) h.routeExecute();
  if (h.takeOverRoute) h.takeOverRoute();
  // The list may have changed inside the library's boxes: find the entry
  // again by its file.
  for (auto it = receivedRoutes.begin(); it != receivedRoutes.end(); ++it) {
    if (it->fileName != e.fileName) continue;
    it->DeleteFile();
    receivedRoutes.erase(it);
    break;
  }
  RefreshActivePage();
}

void TRTZTransferDlg::ButtonReSendClick(TObject*) {
  int index = -1;
  RouteTransferRoute* found = SelectedEntry(sgSent, sentRoutes, index);
  if (!found) return;
  RouteTransferRoute e = std::move(*found);
  sentRoutes.erase(sentRoutes.begin() + index);
  e.attempts = 0;
  e.sent = e.reported = e.accepted = 0;
  e.transferStatus = e.acceptanceStatus = ' ';
  sendQueue.push_back(std::move(e));
  RefreshActivePage();
}

void TRTZTransferDlg::ButtonRecvClearClick(TObject*) {
  ClearRouteList(receivedRoutes);
  RefreshActivePage();
}

void TRTZTransferDlg::ButtonSendClearClick(TObject*) {
  ClearRouteList(sentRoutes);
  RefreshActivePage();
}

void TRTZTransferDlg::ButtonResetClick(TObject*) {
  if (g_rtz_receiver) {
    g_rtz_receiver->sentenceReceiver().ResetCounters();
    g_rtz_receiver->udpDroppedPackets = 0;
    g_rtz_receiver->udpHeaderErrors = 0;
    g_rtz_receiver->imageBlockErrors = 0;
    g_rtz_receiver->udpChecksumErrors = 0;
  }
  RefreshStatusCounts();
}

}  // namespace kovren
