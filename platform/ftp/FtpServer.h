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
// replaces the target only once the whole file has arrived.
//
// Threads: main thread only; events run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  std::string directory_ = "/";
  std::unique_ptr<Session> session_;  // data connection and transfer
};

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
  int MaxClients = 0;  // 0: no limit; beyond it a client gets a 421 reply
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
  std::string Root() const;
  std::string FilePathFor(TFtpCtrlSocket* client, const std::string& baseName);

  std::unique_ptr<Listener> listener_;
};

}  // namespace kovren::ftp
