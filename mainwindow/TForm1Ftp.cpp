// The FTP exchange between stations: this station's FTP server, to which
// the partner uploads "TransferData.zip" (and nothing else is allowed: no
// directory change, no download, no directory made or removed), and the
// client that uploads this station's transfer file to the partner; the
// confirmation link WSocket6 over which the importing station confirms the
// routes it took over to the sender's port 2006.
//
// The station login (user and password) and the FTP port are station
// exchange settings (StationLink.h); there is no built-in login: without
// one the server lets nobody in and the client sends nothing.
#include <exception>
#include <filesystem>
#include <string>

#include "alerts/AlarmManager.h"
#include "mainwindow/StationLink.h"
#include "mainwindow/TForm1.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpProtocol.h"
#include "platform/ftp/FtpServer.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/win/WSocket.h"
#include "routes/LineFiles.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/ShellMessages.h"
#include "shell/StartupState.h"
#include "texts/NumberedMessages.h"

namespace kovren {

namespace {

constexpr const char* kFtpTransferFileName = "TransferData.zip";
constexpr int kFtpSessionSeconds = 60;
constexpr int kConfirmLinkSeconds = 60;
constexpr int kFtpMaxClients = 2;
// The alert "Lost backup link to other Brisca".
constexpr int kBackupLinkAlert = 539;
// The data function items of rgDataData: another station, the third
// station (copy in, item 1, is kDataCopyIn).
constexpr int kDataSecondStation = 2;
constexpr int kDataThirdStation = 3;

std::string FtpDataFolder() { return util::ProgramFolder() + "/Data/"; }

std::string NoticeText(int number) {
  util::TIniFile language(LanguageFilePath());
  return language.ReadString("Notice", std::to_string(number), "");
}

// Runs an asynchronous FTP request; a failure to start it is only logged.
template <class Call>
void Try(const char* what, Call call) {
  try {
    call();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::FtpClient1> ") + what + ": " + e.what());
  }
}

}  // namespace

// Route replication between stations: off on a third station; on when the
// marker file "SetRtReplicateActive.txt" is in the program folder (else as
// it was). Part of the service-medium check.
void DecideRouteReplication() {
  if (Settings.unit_3) {
    RouteReplicationOn = false;
    return;
  }
  std::error_code error;
  if (std::filesystem::exists(util::ProgramFolder() + "/SetRtReplicateActive.txt", error)) RouteReplicationOn = true;
}

void TForm1::CreateFtpComponents() {
  FtpServer1 = std::make_unique<ftp::TFtpServer>();
  FtpServer1->Banner = "220 ICS Brisca FTP Server ready.";
  FtpServer1->MaxClients = kFtpMaxClients;
  FtpServer1->OnAuthenticate = [this](ftp::TFtpServer* s, ftp::TFtpCtrlSocket* c, const std::string& u,
                                      const std::string& p, bool& ok) { FtpServer1Authenticate(s, c, u, p, ok); };
  FtpServer1->OnBuildFilePath = [this](ftp::TFtpServer* s, ftp::TFtpCtrlSocket* c, const std::string& d,
                                       const std::string& f, std::string& out) {
    FtpServer1BuildFilePath(s, c, d, f, out);
  };
  FtpServer1->OnClientConnect = [this](ftp::TFtpServer*, ftp::TFtpCtrlSocket*, uint16_t) {
    ftpReceivePending = false;
  };
  FtpServer1->OnClientDisconnect = [this](ftp::TFtpServer* s, ftp::TFtpCtrlSocket* c, uint16_t e) {
    FtpServer1ClientDisconnect(s, c, e);
  };
  FtpServer1->OnStorSessionClosed = [](ftp::TFtpServer*, ftp::TFtpCtrlSocket*, uint16_t) {
    if (AlarmManagerInstance) AlarmManagerInstance->ClearAlert(kBackupLinkAlert + 1000, kBackupLinkAlert);
  };
  // A client only uploads, always into the one folder.
  const auto refuse = [](ftp::TFtpServer*, ftp::TFtpCtrlSocket*, const std::string&, bool& allowed) {
    allowed = false;
  };
  FtpServer1->OnChangeDirectory = refuse;
  FtpServer1->OnMakeDirectory = refuse;
  FtpServer1->OnValidateGet = refuse;
  FtpServer1->OnValidateRmd = refuse;

  FtpClient1 = std::make_unique<ftp::TFtpClient>();
  FtpClient1->Timeout = 15;
  FtpClient1->Binary = true;
  FtpClient1->Options = ftp::ftpAcceptLF;
  FtpClient1->OnRequestDone = [this](ftp::TFtpClient*, ftp::TFtpRequest rq, uint16_t err) {
    FtpClient1RequestDone(rq, err);
  };
  FtpClient1->OnBgException = [](ftp::TFtpClient*, const std::exception&, bool& canClose) { canClose = true; };

  WSocket6 = std::make_unique<win::TWSocket>();
  WSocket6->Proto = "tcp";
  WSocket6->Port = "2006";
  WSocket6->LineMode = true;
  WSocket6->LineEnd = "\r\n";
  WSocket6->OnChangeState = [this](win::TWSocket*, win::TSocketState, win::TSocketState) {
    confirmLinkCountdown = kConfirmLinkSeconds;
  };
  WSocket6->OnBgException = [](win::TWSocket*, const std::exception&, bool& canClose) { canClose = true; };

  LstHooks.connectFtpClient = [this] { ConnectFtpClient(); };
}

void TForm1::StartFtpServer() {
  FtpServer1->Addr = LocalAddress.empty() ? std::string("0.0.0.0") : LocalAddress;
  FtpServer1->Port = stationExchange().ftpPort;
  FtpServer1->RootDir = util::ProgramFolder() + "/Data";
  std::filesystem::create_directories(FtpServer1->RootDir);
  try {
    if (!FtpServer1->Listening()) FtpServer1->Start();
  } catch (const std::exception& e) {
    util::OutputDebugString("<TForm1> FTP server on port " + FtpServer1->Port + " not started: " + e.what());
  }
}

void TForm1::StopFtpServer() {
  if (!FtpServer1) return;
  FtpServer1->Stop();
  FtpServer1->DisconnectAll();
}

void TForm1::FtpServer1Authenticate(ftp::TFtpServer*, ftp::TFtpCtrlSocket* client, const std::string& user,
                                    const std::string& password, bool& authenticated) {
  const StationExchangeSettings& s = stationExchange();
  authenticated = s.LoginSet() && user == s.user && password == s.password;
  if (!authenticated)
    util::OutputDebugString("<TForm1::FtpServer1> login of \"" + user.substr(0, 40) + "\" from " +
                            client->PeerAddr() + " refused");
}

// Every upload goes to the program's Data folder: the transfer file under
// its own name (which starts the confirmation link to the peer), anything
// else under "Received" and the base name of the client's name.
void TForm1::FtpServer1BuildFilePath(ftp::TFtpServer*, ftp::TFtpCtrlSocket*, const std::string&,
                                     const std::string& fileName, std::string& outFileName) {
  const std::string base = ftp::FtpBaseName(fileName);
  if (base != kFtpTransferFileName) {
    outFileName = FtpDataFolder() + "Received" + base;
    return;
  }
  outFileName = FtpDataFolder() + kFtpTransferFileName;
  ftpReceivePending = true;
  importFilePath = FtpDataFolder() + kFtpTransferFileName;
  if (!RouteReplicationOn || WSocket6->State() != win::wsClosed || !StationAddressSet(Settings.tcp_adr[6])) return;
  try {
    WSocket6->Addr = Settings.tcp_adr[6];
    WSocket6->Port = std::to_string(stationExchange().remoteViewPort);
    WSocket6->LocalAddr = LocalAddress.empty() ? std::string("0.0.0.0") : LocalAddress;
    WSocket6->Connect();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::FtpServer1> confirmation link not opened: ") + e.what());
  }
}

void TForm1::FtpServer1ClientDisconnect(ftp::TFtpServer*, ftp::TFtpCtrlSocket* client, uint16_t) {
  if (!ftpReceivePending) return;
  foreignTransfer = Settings.unit_3 || client->PeerAddr() != Settings.tcp_adr[6];
  if (transferHooks.importTransfer)
    transferHooks.importTransfer(importFilePath, foreignTransfer);
  else
    util::OutputDebugString("<TForm1::FtpServer1> " + importFilePath + " received; no import installed");
  ftpReceivePending = false;
  RequestChartRedraw(0);
}

// Starts the upload of the transfer file to the partner (or, on the data
// tab's third-station item, to the third station). False while a session
// runs, without a target address or without the station login.
bool TForm1::ConnectFtpClient() {
  if (ftpSessionCountdown > 0) return false;
  if (transferFilePath.empty()) transferFilePath = util::ProgramFolder() + "/Temp/" + kFtpTransferFileName;
  const int target = rgDataData && rgDataData->ItemIndex == kDataThirdStation ? 5 : 6;
  const std::string host = Settings.tcp_adr[target];
  if (!StationAddressSet(host)) return false;
  if (!stationExchange().LoginSet()) {
    util::OutputDebugString("<TForm1::ConnectFtpClient> no station login set: nothing sent to " + host);
    return false;
  }
  FtpClient1->LocalAddr = LocalAddress.empty() ? std::string("0.0.0.0") : LocalAddress;
  FtpClient1->HostName = host;
  FtpClient1->Port = stationExchange().ftpPort;
  Try("open", [&] { FtpClient1->OpenAsync(); });
  return true;
}

void TForm1::FtpClient1RequestDone(int rqType, uint16_t errCode) {
  ftp::TFtpClient& c = *FtpClient1;
  if (errCode != 0) {
    if (ftpSessionCountdown <= 0) return;
    ftpSessionCountdown = 0;
    if (ServiceMode)
      ShowShellMessage(c.ErrorMessage(), NoticeText(28), kMbIconWarning | kMbTaskModal | kMbTopmost);
    else
      util::OutputDebugString("<TForm1::FtpClient1> transfer to " + c.HostName + " failed: " + c.ErrorMessage());
    Try("quit", [&] { c.QuitAsync(); });
    return;
  }
  // Each reply code is taken from the request it answers: a quit that ends
  // a session early keeps the greeting's code, which must not start the
  // session again.
  const int code = c.StatusCode();
  if (code == 220 && rqType == ftp::ftpOpenAsync) {
    ftpSessionCountdown = kFtpSessionSeconds;
    c.UserName = stationExchange().user;
    Try("user", [&] { c.UserAsync(); });
  } else if (code == 331 && rqType == ftp::ftpUserAsync) {
    c.PassWord = stationExchange().password;
    Try("password", [&] { c.PassAsync(); });
  } else if (code == 230 && (rqType == ftp::ftpUserAsync || rqType == ftp::ftpPassAsync)) {
    c.LocalFileName = transferFilePath;
    c.HostDirName.clear();
    c.HostFileName = std::filesystem::path(transferFilePath).filename().string();
    Try("put", [&] { c.PutAsync(); });
  } else if (code == 226 && rqType == ftp::ftpPutAsync) {
    if (ftpSessionCountdown > 0) {
      Try("quit", [&] { c.QuitAsync(); });
      ftpSessionCountdown = 0;
    }
    if (rgDataData) rgDataData->ItemIndex = kDataCopyIn;
  }
}

bool TForm1::SendRouteConfirmation(uint32_t routeId) {
  if (!WSocket6 || WSocket6->State() != win::wsConnected) return false;
  try {
    if (WSocket6->SendStr(util::Format("$PKVRZ,8,%u\r\n", routeId)) >= 0) return true;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1> route confirmation not sent: ") + e.what());
  }
  WSocket6->Close();
  return false;
}

// The 1 s tick's FTP countdowns: a client session ends 60 s after the
// greeting at the latest; the confirmation link closes 60 s after its last
// change.
void TForm1::FtpSecondTick() {
  if (ftpSessionCountdown > 0 && --ftpSessionCountdown == 0) {
    Try("quit", [&] { FtpClient1->QuitAsync(); });
    if (rgDataData && rgDataData->ItemIndex == kDataSecondStation)
      ShowShellMessage(NoticeText(28), "Warning !", kMbIconWarning | kMbTaskModal | kMbTopmost);
  }
  if (confirmLinkCountdown > 0 && --confirmLinkCountdown == 0) WSocket6->Close();
}

// The 10 s tick: the transfer hold-off counts down while no session runs;
// at its end, with route replication on, the transfer data is exported and
// uploaded.
void TForm1::TransferTenSecondTick() {
  if (ftpSessionCountdown > 0 || transferHoldOffTicks <= 0) return;
  if (--transferHoldOffTicks != 0 || !RouteReplicationOn) return;
  if (transferHooks.exportTransfer && transferHooks.exportTransfer()) ConnectFtpClient();
}

}  // namespace kovren
