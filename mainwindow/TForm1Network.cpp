// The main window's network endpoints: the four sentence inputs over the
// network (TCP client or UDP listener, their text into the network input
// buffers, radar datagrams sorted by source into buffers 4 and 5), the UDP
// sender of route sentences to the radar, the conning server (port 2000,
// or Platform.ini [Conning] Port) and the remote view server (port 2006,
// or [StationExchange] RemoteViewPort: screen dumps, commands that steer
// the server view, route confirmations of the station exchange).
//
// The remote view server serves only the station addresses (tcp_adr_5 and
// tcp_adr_6) and the allowed viewers of the station exchange settings;
// other clients are closed and logged. Route confirmations are taken from
// the stations only. Each client's bytes are gathered to
// whole lines (at most 4 KiB) before a command is read; a view command
// that a read leaves whole without its line end is taken as well.
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "chartview/DisplayParameters.h"
#include "chartview/MapRecords.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TForm1.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/vcl/TPanel.h"
#include "platform/win/ServerSocket.h"
#include "platform/win/SocketErrors.h"
#include "platform/win/WSocket.h"
#include "platform/win/WSocketServer.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "sensors/AisPortOutput.h"
#include "sensors/PeriodicOutput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/ShellMessages.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kInputReadBuffer = 1028;
constexpr int kTcpReadMax = 1024;
constexpr int kUdpReadMax = 1025;
constexpr int kRemoteViewPort = 2006;
constexpr int kConningMaxClients = 2;
// Seconds a remote view command waits for the server view's next frame.
constexpr int kRemoteRequestSeconds = 10;
// Bounds of what a view command may ask of the server view.
constexpr long kMinServerSide = 16, kMaxServerSide = 4096;
constexpr long kMaxServerScale = 100000000;

bool SocketClosed(const win::TWSocket& s) {
  const win::TSocketState st = s.State();
  return st == win::wsClosed || st == win::wsInvalidState;
}

std::string LocalAddressOrAny() { return LocalAddress.empty() ? std::string("0.0.0.0") : LocalAddress; }

// The last failure logged per socket: a socket retried every second logs
// a failure once, and again only when it changes or follows an opening.
std::map<std::string, std::string> LoggedSocketFailures;

// Logs the failure when it is new; true then.
bool NoteSocketFailure(const std::string& what, const std::exception& e) {
  std::string& last = LoggedSocketFailures[what];
  if (last == e.what()) return false;
  last = e.what();
  util::OutputDebugString(util::Format("<TForm1::SetupNetworkSockets> %s: %s", what.c_str(), e.what()));
  return true;
}

void NoteSocketOpened(const std::string& what) { LoggedSocketFailures.erase(what); }

}  // namespace

void TForm1::CreateNetworkComponents() {
  for (auto& s : WSocketIn) {
    s = std::make_unique<win::TWSocket>();
    s->LineMode = true;
    s->LineEnd = "\r\n";
    s->LineLimit = 65536;
  }
  for (int i = 0; i < 4; ++i) {
    win::TWSocket* s = WSocketIn[static_cast<size_t>(i)].get();
    s->OnDataAvailable = [this, i](win::TWSocket*, uint16_t) { NetInputDataAvailable(i); };
    // A line past the limit: the input is closed and opened again by the next second.
    s->OnLineLimitExceeded = [](win::TWSocket* sender, int, bool&) { sender->Close(); };
  }
  // The own AIS unit on network input 1..4 (AIS port 12..15): sentences go
  // out on a connected input; one the network refuses is closed, and the
  // next second opens it again.
  AisPortLink.writeNetworkSocket = [this](int socket, const std::string& text) {
    if (socket < 0 || socket >= static_cast<int>(WSocketIn.size())) return false;
    win::TWSocket* s = WSocketIn[static_cast<size_t>(socket)].get();
    if (!s || s->State() != win::wsConnected) return false;
    try {
      if (s->SendStr(text) == static_cast<int>(text.size())) return true;
    } catch (const std::exception& e) {
      NoteSocketFailure(util::Format("network input %d", socket + 1), e);
    }
    s->CloseDelayed();
    return false;
  };
  WSocket5 = std::make_shared<win::TWSocket>();
  WSocket5->Proto = "udp";
  WSocket5->Addr = "255.255.255.255";
  WSocket5->Port = "15003";
  WSocketServer1 = std::make_shared<win::TWSocketServer>();
  WSocketServer1->Proto = "tcp";
  WSocketServer1->ReuseAddr = true;  // listening again at once after a restart
  WSocketServer1->MaxClients = kConningMaxClients;
  WSocketServer1->Banner = "Welcome to TcpSrv";
  WSocketServer1->BannerTooBusy = "Sorry, too many clients";
  WSocketServer1->OnClientConnect = [](win::TWSocketServer*, win::TWSocketClient* client, uint16_t) {
    if (Settings.conning_ip) ConningClientConnected = true;
    // What a conning display sends is read and dropped.
    client->OnDataAvailable = [](win::TWSocket* s, uint16_t) {
      char buffer[kTcpReadMax];
      s->Receive(buffer, sizeof buffer);
    };
  };
  // A fault in the server's own events leaves it listening for the other
  // displays (a client's own fault closes only that client).
  WSocketServer1->OnBgException = [](win::TWSocket*, const std::exception& e, bool& canClose) {
    util::OutputDebugString(std::string("<TForm1::WSocketServer1> ") + e.what());
    canClose = false;
  };
  WSocketServer1->OnClientDisconnect = [](win::TWSocketServer* server, win::TWSocketClient*, uint16_t) {
    // The leaving client is still counted during this event.
    if (server->ClientCount() <= 1) ConningClientConnected = false;
  };
  SetOutputSockets(WSocketServer1, WSocket5);

  ServerSocket3 = std::make_unique<win::TServerSocket>();
  ServerSocket3->Port = kRemoteViewPort;
  ServerSocket3->OnClientConnect = [this](win::TServerSocket* s, win::TCustomWinSocket* c) {
    ServerSocket3ClientConnect(s, c);
  };
  ServerSocket3->OnClientRead = [this](win::TServerSocket* s, win::TCustomWinSocket* c) {
    ServerSocket3ClientRead(s, c);
  };
  ServerSocket3->OnClientDisconnect = [this](win::TServerSocket* s, win::TCustomWinSocket* c) {
    ServerSocket3ClientDisconnect(s, c);
  };
  ServerSocket3->OnClientError = [](win::TServerSocket*, win::TCustomWinSocket*, win::TErrorEvent, int& code) {
    if (ServiceMode)
      ShowShellMessage(win::WSocketErrorDesc(code), "TCP/IP error ServerSocket3!",
                       kMbIconWarning | kMbTaskModal | kMbTopmost);
    code = 0;
  };

  IpRqPanel = new TPanel(this);
  IpRqPanel->Parent = this;
  IpRqPanel->SetBounds(2, 2, 28, 20);
  IpRqPanel->Caption = "IP";
  IpRqPanel->Visible = false;
  stationExchange_ = std::make_unique<StationExchangeSettings>();
  CreateFtpComponents();
}

void TForm1::ReadStationExchange() {
  *stationExchange_ = ReadStationExchangeSettings(util::ProgramFolder());
}

void TForm1::StartStationServers() {
  ReadStationExchange();
  DecideRouteReplication();
  try {
    if (!ServerSocket3->Active()) {
      ServerSocket3->Port = stationExchange_->remoteViewPort;
      ServerSocket3->Open();
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(util::Format("<TForm1> remote view server on port %d not started: %s",
                                         ServerSocket3->Port, e.what()));
  }
  StartFtpServer();
}

void TForm1::StopNetworkSockets() {
  StopFtpServer();
  if (ServerSocket3) ServerSocket3->Close();
  if (WSocketServer1) WSocketServer1->Close();
  if (WSocket5) WSocket5->Close();
  if (WSocket6) WSocket6->Close();
  ConningClientConnected = false;
}

// Opens whatever is enabled and closed: the four inputs (each whose port
// 13..16 is in use), the radar route sender and the conning server. A
// connected TCP input gets "<<>>" once a second to keep the link alive.
void TForm1::SetupNetworkSockets() {
  for (int n = 1; n <= 4; ++n) {
    if (!Settings.port_active[12 + n]) continue;
    win::TWSocket& s = *WSocketIn[static_cast<size_t>(n - 1)];
    bool opening = false;
    try {
      if (SocketClosed(s)) {
        opening = true;
        const std::string address = Settings.tcp_adr[n];
        const bool udp = address == "0.0.0.0";
        // A UDP input listens on the station's address where one is set
        // (on every address otherwise), and keeps its port to itself: with
        // address reuse a second program could bind the same port without
        // an error and take every datagram, and this input would stop
        // without a word. Without it, a port that is taken fails here and
        // is told.
        s.Addr = udp ? LocalAddressOrAny() : address;
        s.Port = std::to_string(Settings.tcp_port[n]);
        s.LocalAddr = LocalAddressOrAny();
        s.LineMode = !udp;
        s.Proto = udp ? "udp" : "tcp";
        s.ReuseAddr = !udp;
        netInputUdp[static_cast<size_t>(n - 1)] = udp;
        if (udp)
          s.Listen();
        else
          s.Connect();
        opening = false;
        NoteSocketOpened(util::Format("network input %d", n));
      }
      if (s.Proto == "tcp" && s.State() == win::wsConnected) s.SendStr("<<>>");
    } catch (const std::exception& e) {
      const bool udp = s.Proto == "udp";
      const std::string port = s.Port;
      s.Close();
      // An input that cannot open is told on the screen as a serial port's
      // is, once for each new failure; the box comes after this tick, which
      // does not wait for its answer.
      if (NoteSocketFailure(util::Format("network input %d", n), e) && opening) {
        const std::string text = util::Format("Error open port: %d (network input %d, %s port %s: %s)", 12 + n, n,
                                              udp ? "UDP" : "TCP", port.c_str(), e.what());
        util::MainThread::Post([text] { ShowShellMessage(text, "Network input", kMbIconWarning | kMbTopmost | kMbTaskModal); });
      }
    }
  }
  try {
    if (SocketClosed(*WSocket5)) {
      WSocket5->Addr = stationExchange_->radarRouteAddress;
      WSocket5->Port = std::to_string(Settings.route_to_radar_port);
      WSocket5->LocalAddr = Settings.route_to_radar_local_ip;
      WSocket5->Connect();
    }
  } catch (const std::exception& e) {
    NoteSocketFailure("radar route sender", e);
    WSocket5->Close();
  }
  try {
    if (Settings.conning_ip && SocketClosed(*WSocketServer1)) {
      WSocketServer1->Addr = LocalAddressOrAny();
      WSocketServer1->Port = std::to_string(stationExchange_->conningPort);
      WSocketServer1->Listen();
    }
  } catch (const std::exception& e) {
    NoteSocketFailure("conning server", e);
    WSocketServer1->Close();
  }
}

void TForm1::NetInputDataAvailable(int index) {
  win::TWSocket& s = *WSocketIn[static_cast<size_t>(index)];
  char buffer[kInputReadBuffer];
  std::string* target = &NetInputLines[index];
  int count = 0;
  if (netInputUdp[static_cast<size_t>(index)]) {
    std::string from, port;
    count = s.ReceiveFrom(buffer, kUdpReadMax, from, port);
    const int radar = RadarBufferForDatagram(from, port, Settings.udp_from_radar_port);
    if (radar >= 0) target = &NetInputLines[radar];
  } else {
    count = s.Receive(buffer, kTcpReadMax);
  }
  if (count > 0) KeepInputText(buffer, count, *target);
}

// --- remote view server --------------------------------------------------------

void TForm1::ServerSocket3ClientConnect(win::TServerSocket*, win::TCustomWinSocket* socket) {
  const std::string peer = socket->RemoteAddress();
  if (!RemoteViewerAllowed(peer, Settings.tcp_adr[5], Settings.tcp_adr[6], stationExchange_->remoteViewers)) {
    util::OutputDebugString("<TForm1::ServerSocket3> client " + peer +
                            " refused: neither a station address nor an allowed viewer");
    socket->Close();
    return;
  }
  remoteInput_[socket] = std::make_unique<RemoteCommandBuffer>();
}

void TForm1::ServerSocket3ClientDisconnect(win::TServerSocket*, win::TCustomWinSocket* socket) {
  remoteInput_.erase(socket);
}

void TForm1::ServerSocket3ClientRead(win::TServerSocket*, win::TCustomWinSocket* socket) {
  const int waiting = socket->ReceiveLength();
  if (waiting <= 0) return;
  std::string bytes(static_cast<size_t>(waiting), '\0');
  const int count = socket->ReceiveBuf(bytes.data(), waiting);
  const auto it = remoteInput_.find(socket);
  if (count <= 0 || it == remoteInput_.end()) return;  // a refused client's late bytes
  bytes.resize(static_cast<size_t>(count));
  RemoteCommandBuffer& input = *it->second;
  const int overflowBefore = input.Overflowed();
  std::vector<std::string> commands = input.Feed(bytes);
  if (std::optional<std::string> whole = input.TakeWholeCommand()) commands.push_back(std::move(*whole));
  if (input.Overflowed() != overflowBefore)
    util::OutputDebugString("<TForm1::ServerSocket3> " + socket->RemoteAddress() +
                            ": more than 4096 characters without a line end dropped");
  for (const std::string& command : commands) {
    if (!socket->Connected()) break;
    HandleRemoteCommand(socket, command);
  }
}

void TForm1::HandleRemoteCommand(win::TCustomWinSocket* socket, const std::string& text) {
  const std::optional<RemoteCommand> c = ParseRemoteCommand(text);
  if (!c) return;
  if (c->letter == 'Q' && c->digit == '1') {
    SendScreenDump(socket);
    return;
  }
  if (c->letter == 'Z' && c->digit == '8') {
    // Only a station confirms routes; a viewer does not.
    const std::string peer = socket->RemoteAddress();
    if (RouteReplicationOn && RemoteViewerAllowed(peer, Settings.tcp_adr[5], Settings.tcp_adr[6], {}))
      ConfirmTransferredRoutes(text);
    return;
  }
  MapView* view = serverView();
  if (!view) return;
  std::string why;
  const std::optional<ServerViewCommand> command = ReadServerViewCommand(*c, text, why);
  if (!command) {
    if (!why.empty())
      util::OutputDebugString("<TForm1::ServerSocket3> " + socket->RemoteAddress() + ": \"" + text.substr(0, 80) +
                              "\" refused: " + why);
    return;
  }
  IpRqPanel->Visible = true;
  IpRqPanel->BringToFront();
  ScreenDumpRequests = kRemoteRequestSeconds;
  // The reply is a frame drawn after this command.
  ChartEvents.serverViewFrameReady = false;
  view->BeginUpdate();
  ApplyServerViewCommand(*view, *command);
  if (ScreenDumpPalette != CurrentColourMode) view->SetPaletteType(ScreenDumpPalette);
  view->EndUpdate(false);
}

// A view command's values, checked before anything changes. Nothing (with
// the reason) for a command that is refused; nothing without a reason for a
// command this server does not know.
std::optional<TForm1::ServerViewCommand> TForm1::ReadServerViewCommand(const RemoteCommand& c, const std::string& text,
                                                                       std::string& why) {
  ServerViewCommand command;
  command.kind = c.digit;
  if (c.letter == 'Q' && c.digit == '2') {
    std::optional<RemotePosition> p = ParseRemotePosition(text);
    if (!p) return why = "no mode", std::nullopt;
    if (p->mode != 0 && p->mode != 1 && !p->hasPosition) return why = "bad position", std::nullopt;
    command.kind = 'P';
    command.position = *p;
    return command;
  }
  if (c.letter != 'Z') return std::nullopt;
  std::optional<RemoteNumbers> n;
  if (c.digit == '1') {
    n = ParseRemoteNumbers(text, 0, 7);
    if (!n) return why = "seven integers wanted", std::nullopt;
    const auto& v = n->ints;
    if (v[1] < kColourDay || v[1] > kColourNight) return why = "palette not 0..2", std::nullopt;
    if (v[3] < kMinServerSide || v[3] > kMaxServerSide || v[4] < kMinServerSide || v[4] > kMaxServerSide)
      return why = "view size out of 16..4096", std::nullopt;
    if (v[5] <= 0 || v[5] > kMaxServerScale) return why = "scale out of range", std::nullopt;
  } else if (c.digit == '2') {
    n = ParseRemoteNumbers(text, 4, 14);
    if (!n) return why = "4 decimals and 14 integers wanted", std::nullopt;
  } else if (c.digit == '3') {
    n = ParseRemoteNumbers(text, 0, 4);
    if (!n) return why = "four integers wanted", std::nullopt;
    if (n->ints[2] > 0 && (n->ints[3] <= 0 || n->ints[3] > kMaxServerScale))
      return why = "scale out of range", std::nullopt;
  } else {
    return std::nullopt;
  }
  command.numbers = std::move(*n);
  return command;
}

void TForm1::ApplyServerViewCommand(MapView& view, const ServerViewCommand& command) {
  const auto& v = command.numbers.ints;
  switch (command.kind) {
    case 'P': {  // centre: own ship (mode 0), the main view's centre (1), else the position
      const RemotePosition& p = command.position;
      GeoPoint target{deg2nrm(p.lon), deg2nrm(p.lat)};
      if (p.mode == 0) {
        target = GeoPoint{deg2nrm(OwnShipState.ownLon), deg2nrm(OwnShipState.ownLat)};
      } else if (p.mode == 1 && mainView()) {
        mainView()->GetView(nullptr, &target.x, &target.y, nullptr, nullptr);
      }
      view.CenterAt(&target);
      break;
    }
    case '1':  // presentation, palette, (unused), width, height, scale, rotation
      ServPanel->SetBounds(ServPanel->Left, ServPanel->Top, static_cast<int>(v[3]), static_cast<int>(v[4]));
      if (serverImage) serverImage->SetSize(static_cast<int>(v[3]), static_cast<int>(v[4]));
      ScreenDumpPalette = static_cast<int>(v[1]);
      view.SetPresentation(v[0] != 0);
      view.SetScale(static_cast<double>(v[5]), 0);
      view.SetRotation(std::fmod(static_cast<double>(v[6]), 360.0));
      break;
    case '2':
      ApplyServerDisplaySettings(view, command.numbers);
      break;
    case '3':  // centre on a pixel, then the scale when asked
      view.CenterAtPoint(POINT{static_cast<int>(v[0]), static_cast<int>(v[1])});
      if (v[2] > 0) view.SetScale(static_cast<double>(v[3]), 0);
      break;
    default:
      break;
  }
}

// The display settings of the server view: the chart display's defaults
// with the remote's four depths and its integers, all categories, and the
// highlight switch as display parameters.
void TForm1::ApplyServerDisplaySettings(MapView& view, const RemoteNumbers& n) {
  const auto& r = n.reals;
  const auto& v = n.ints;
  SafetySettings s;
  DefaultSafetySettings(&s);
  const auto word = [](int setting) { return SafetySettingsWord(setting); };
  s.SetInt(word(5), 1);
  for (int setting : {34, 39, 40, 41, 44, 54, 55}) s.SetInt(word(setting), 0);
  constexpr int kViewSwitchWord = 16;
  s.SetInt(kViewSwitchWord, 0);
  s.SetDouble(word(51), 0);
  s.SetDouble(word(52), 0);
  const int realSettings[4] = {0, 1, 2, 7};
  for (int i = 0; i < 4; ++i) s.SetFloat(word(realSettings[i]), static_cast<float>(r[static_cast<size_t>(i)]));
  // Integer i goes to this setting; -1: not a setting (the second is
  // unused, the eleventh switches the highlight below).
  constexpr int kIntSettings[14] = {10, -1, 22, 9, 8, 64, 62, 17, 19, 14, -1, 74, 11, 60};
  for (size_t i = 0; i < 14; ++i)
    if (kIntSettings[i] >= 0) s.SetInt(word(kIntSettings[i]), static_cast<int32_t>(v[i]));
  view.SetDisplayCategory(2);
  view.SetSafetySettings(s);
  DisplayParameters p;
  p.Clear();
  const int32_t highlight = v[10] != 0 ? 0 : -1;
  for (int slot : {20, 22, 92, 94}) p.slots[static_cast<size_t>(slot)] = highlight;
  p.slots[172] = -1;
  view.SetDisplayParameters(p);
}

// The whole screen as a JPEG: "$SCDMP,<n>\r\n", then the n bytes, then the
// connection closes.
void TForm1::SendScreenDump(win::TCustomWinSocket* socket) {
  HDC screen = ::GetDC(0);
  if (!screen) return;
  const SIZE size = gdi::ScreenSize();
  TBitmap picture;
  picture.PixelFormat = pf24bit;
  picture.SetSize(size.cx, size.cy);
  ::BitBlt(picture.Canvas->Handle, 0, 0, size.cx, size.cy, screen, 0, 0, SRCCOPY);
  ::ReleaseDC(0, screen);
  TJPEGImage jpeg;
  jpeg.Assign(&picture);
  std::vector<uint8_t> bytes = jpeg.Data();
  dumpHeader = util::Format("$SCDMP,%d\r\n", static_cast<int>(bytes.size()));
  if (!socket->Connected()) return;
  socket->SendText(dumpHeader);
  if (!bytes.empty()) socket->SendStreamThenDrop(std::move(bytes));
}

// Route confirmations of the peer: each route named, found in state 27,
// becomes 28 (delivered). The route in the route editor is left while its
// transfer is held off or while it has no length or points.
void TForm1::ConfirmTransferredRoutes(const std::string& text) {
  constexpr uint16_t kWaitingForPeer = 27, kDelivered = 28;
  const uint32_t edited = transferHooks.editedRouteId ? transferHooks.editedRouteId() : 0;
  for (uint32_t id : RouteConfirmationIds(text)) {
    if (!UserDb.id.isOpen()) return;
    IdRecord record;
    const int rc = ReadIdRecord(kObjRoute, id, record);
    if (rc != isam::NoError || record.id != id) {
      util::OutputDebugString(util::Format("<TForm1::ServerSocket3> confirmation of route %u: not stored", id));
      continue;
    }
    if (id == edited && (transferHoldOffTicks > 0 || record.length == 0 || record.count == 0)) continue;
    if (record.kind != kWaitingForPeer) continue;
    record.kind = kDelivered;
    const int written = UserDb.id.ReWriteRecord(record.Encode());
    if (written != isam::NoError)
      util::OutputDebugString(
          util::Format("<TForm1::ServerSocket3> route %u: delivered state not written (%d)", id, written));
    else
      util::OutputDebugString(util::Format("<TForm1::ServerSocket3> route %u delivered: the partner confirmed it", id));
  }
}

// --- the server view's frame for remote view clients -------------------------

bool TForm1::ServerSceneShowable() { return StartupComplete && serverView(); }

// The server view's frame for the clients waiting for it: painted into the
// server image and shown on the server panel, the view back in the
// program's colour scheme, then the JPEG saved as Screens/server.jpg and
// sent from memory to every waiting client that is still connected, each
// connection closed after its image. The file is replaced by a rename, so
// a reader of the previous image never sees it change.
void TForm1::TickServerScene() {
  if (!serverImage || ScreenDumpRequests < 1) return;
  try {
    MapView* view = serverView();
    view->Paint(serverImage->Canvas->Handle);
    ::BitBlt(ServBox->Canvas->Handle, 0, 0, serverImage->Width, serverImage->Height, serverImage->Canvas->Handle, 0, 0,
             SRCCOPY);
    if (CurrentColourMode != ScreenDumpPalette) view->SetPaletteType(CurrentColourMode);
    TJPEGImage jpeg;
    jpeg.Assign(serverImage);
    const std::vector<uint8_t> bytes = jpeg.Data();
    const std::string folder = util::ProgramFolder() + "/Screens";
    std::filesystem::create_directories(folder);
    if (auto r = util::WriteFileAtomic(folder + "/server.jpg", std::span<const uint8_t>(bytes)); !r.ok())
      util::OutputDebugString("<TForm1> Screens/server.jpg not written: " + r.message);
    for (int i = 0; i < ServerSocket3->ActiveConnections(); ++i) {
      win::TCustomWinSocket* c = ServerSocket3->Connections(i);
      if (c && c->Connected() && remoteInput_.count(c)) c->SendStreamThenDrop(bytes);
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1> server view image not sent: ") + e.what());
  }
  ScreenDumpRequests = 0;
  IpRqPanel->Visible = false;
}

// The 1 s tick's share: the sockets opened again, the remote request and
// the FTP countdowns.
void TForm1::NetworkSecondTick() {
  SetupNetworkSockets();
  FtpSecondTick();
  if (ScreenDumpRequests > 0 && --ScreenDumpRequests == 0) IpRqPanel->Visible = false;
}

}  // namespace kovren
