// The FTP server a station runs so that its partner can upload transfer
// files to it, in the manner of the ICS TFtpServer: an RFC 959 subset
// (USER PASS QUIT NOOP SYST TYPE MODE STRU PWD CWD CDUP MKD RMD PASV STOR
// RETR) over the platform/win sockets, passive mode only, binary and ASCII
// type (both stored byte for byte).
//
// The program decides through events: who may log in (OnAuthenticate; a
// server without that handler lets nobody in), where a file goes
// (OnBuildFilePath), and whether a directory change, a new or removed
// directory or a download is allowed (each Allowed by default).
// File names from the client are reduced to their base names; directory
// names never leave RootDir. An upload is written to a temporary file that
// replaces the target only once the whole file has arrived and is on the
// disk (file and folder flushed) before the 226 reply.
//
// Outside input is bounded by settings (see "Limits" below): sessions at
// once, the size of one upload, the idle time of a control connection and
// failed logins per peer address (a peer that fails too often is refused
// with 421 for a while, across connections).
//
// Threads: main thread only; events run on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/MainLoopTimer.h"
#include "platform/win/WSocketServer.h"

namespace kovren::ftp {

class TFtpServer;

// One client's session (the control connection).
class TFtpCtrlSocket : public win::TWSocketClient {
 public:
  TFtpCtrlSocket();
  ~TFtpCtrlSocket() override;

  // The user name given with USER (whether or not the login succeeded).
  const std::string& UserName() const { return userName_; }
  bool LoggedIn() const { return loggedIn_; }
  // The current directory, a path below the server's root: "/" or "/sub".
  const std::string& Directory() const { return directory_; }

 private:
  friend class TFtpServer;
  struct Session;
  std::string userName_;
  bool loggedIn_ = false;
  int failedLogins_ = 0;
  // The session is ending (421, 221, ...): lines still arriving are ignored.
  bool closing_ = false;
  // Turned away at connect (a blocked peer): no program events for it.
  bool refused_ = false;
  std::string directory_ = "/";
  std::unique_ptr<Session> session_;  // data connection and transfer
  win::MainLoopTimer idleTimer_;
};

// The steps of storing an upload, for fault injection in tests.
enum class FtpStoreStep { Write, SyncFile, Rename, SyncFolder };

using TFtpSrvAuthenticateEvent = std::function<void(TFtpServer* Sender, TFtpCtrlSocket* Client,
                                                    const std::string& UserName, const std::string& Password,
                                                    bool& Authenticated)>;
using TFtpSrvBuildFilePathEvent =
    std::function<void(TFtpServer* Sender, TFtpCtrlSocket* Client, const std::string& Directory,
                       const std::string& FileName, std::string& OutFileName)>;
using TFtpSrvClientConnectEvent = std::function<void(TFtpServer* Sender, TFtpCtrlSocket* Client, uint16_t Error)>;
using TFtpSrvDataSessionEvent = std::function<void(TFtpServer* Sender, TFtpCtrlSocket* Client, uint16_t Error)>;
using TFtpSrvValidateEvent = std::function<void(TFtpServer* Sender, TFtpCtrlSocket* Client,
                                                const std::string& Path, bool& Allowed)>;

class TFtpServer {
 public:
  TFtpServer();
  // Stops without events.
  ~TFtpServer();
  TFtpServer(const TFtpServer&) = delete;
  TFtpServer& operator=(const TFtpServer&) = delete;

  std::string Addr = "0.0.0.0";  // address to listen on
  std::string Port = "ftp";      // port number or service name ("ftp" = 21)
  // The greeting, sent as it is with CR LF; it carries its own code.
  std::string Banner = "220 FTP Server ready.";

  // Limits, read when used (set them before Start). 0 turns a limit off.
  // Sessions at once; beyond it a client gets a 421 reply and is closed.
  int MaxClients = 4;
  // Bytes of one upload. Past it the transfer is aborted with a 552 reply
  // naming the cap and nothing is put in place. The default holds a
  // chart/route exchange between stations with ample room.
  uint64_t MaxUploadBytes = uint64_t{512} << 20;
  // A control connection without a command, and without progress of its
  // transfer, for this long gets a 421 reply and is closed.
  std::chrono::milliseconds IdleTimeout = std::chrono::minutes(5);
  // Failed logins of one peer address (over all its connections) within
  // LoginFailureWindow that block the address for PeerBlockTime: its new
  // connections, and logins on those it has open, get a 421 reply.
  int MaxLoginFailuresPerPeer = 5;
  std::chrono::milliseconds LoginFailureWindow = std::chrono::minutes(10);
  std::chrono::milliseconds PeerBlockTime = std::chrono::minutes(10);

  // Folder of the session directories and of the default file paths; empty:
  // the program folder.
  std::string RootDir;

  // Starts listening. Throws win::ESocketException when the port cannot be
  // had (ports below 1024 need the privilege to bind them).
  void Start();
  // Stops listening; sessions in progress go on.
  void Stop();
  // Ends every session (OnClientDisconnect for each).
  void DisconnectAll();
  bool Listening() const;
  int ClientCount() const;
  // The listening port (useful when Port is "0").
  std::string ListeningPort() const;

  TFtpSrvAuthenticateEvent OnAuthenticate;
  // OutFileName comes filled with RootDir + Directory + FileName; the
  // handler may change it. A Windows-style or relative path is taken as a
  // path of the program (util::ProgramPath).
  TFtpSrvBuildFilePathEvent OnBuildFilePath;
  TFtpSrvClientConnectEvent OnClientConnect;
  TFtpSrvClientConnectEvent OnClientDisconnect;
  // An upload's data connection has ended; Error 0 when the file arrived
  // whole and is in place.
  TFtpSrvDataSessionEvent OnStorSessionClosed;
  // Path: the new directory below the root ("/sub"); Allowed starts true.
  TFtpSrvValidateEvent OnChangeDirectory;
  TFtpSrvValidateEvent OnMakeDirectory;
  TFtpSrvValidateEvent OnValidateRmd;
  // Path: the file to be sent; Allowed starts true.
  TFtpSrvValidateEvent OnValidateGet;

  // For tests: asked before each step of storing an upload; a non-zero
  // result makes that step fail with that errno value.
  std::function<int(FtpStoreStep)> StoreFaultHook;

 private:
  class Listener;
  void ClientConnected(TFtpCtrlSocket* client);
  void ClientDisconnected(TFtpCtrlSocket* client, uint16_t error);
  void HandleLine(TFtpCtrlSocket* client);
  void Reply(TFtpCtrlSocket* client, const std::string& line);
  void Command(TFtpCtrlSocket* client, const std::string& verb, const std::string& arg);
  void DoPass(TFtpCtrlSocket* client, const std::string& arg);
  void DoPasv(TFtpCtrlSocket* client);
  void DoStor(TFtpCtrlSocket* client, const std::string& arg);
  void DoRetr(TFtpCtrlSocket* client, const std::string& arg);
  void DoDirectory(TFtpCtrlSocket* client, const std::string& verb, const std::string& arg);
  void DataAccepted(TFtpCtrlSocket* client);
  void StartTransfer(TFtpCtrlSocket* client);
  void DataReadable(TFtpCtrlSocket* client);
  void SendMore(TFtpCtrlSocket* client);
  void DataClosed(TFtpCtrlSocket* client, uint16_t error);
  void EndTransfer(TFtpCtrlSocket* client, bool ok, int error, const std::string& reply);
  std::string CommitUpload(TFtpCtrlSocket* client);
  bool WriteUpload(TFtpCtrlSocket* client, const char* bytes, size_t size);
  int StoreFault(FtpStoreStep step) const;
  void EndSession(TFtpCtrlSocket* client, const std::string& reply);
  void Touch(TFtpCtrlSocket* client);
  void IdleTimedOut(TFtpCtrlSocket* client);
  std::string Root() const;
  std::string FilePathFor(TFtpCtrlSocket* client, const std::string& baseName);

  // Failed logins per peer address.
  using Clock = std::chrono::steady_clock;
  struct PeerLogins {
    std::vector<Clock::time_point> failures;  // within LoginFailureWindow
    Clock::time_point blockedUntil{};
  };
  bool PeerBlocked(const std::string& addr);
  // Counts a failure; true when it blocks the address.
  bool NoteLoginFailure(const std::string& addr);
  void ForgetExpiredPeers(Clock::time_point now);

  std::unique_ptr<Listener> listener_;
  std::unordered_map<std::string, PeerLogins> peers_;
};

}  // namespace kovren::ftp
