// The FTP client a station uses to upload its transfer file to the partner
// station, in the manner of the ICS TFtpClient: each request (open, user,
// password, put, quit) starts at once and completes later on the main
// thread through OnRequestDone, with StatusCode holding the server's last
// reply code (220, 331, 230, 226, 221). Passive mode; the data connection
// goes to the control connection's peer whatever address the server names.
//
// Threads: main thread only; events run on the main thread, never inside
// the call that started the request.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/ftp/FtpProtocol.h"
#include "platform/win/MainLoopTimer.h"
#include "platform/win/WSocket.h"

namespace kovren::ftp {

enum TFtpRequest { ftpNone, ftpOpenAsync, ftpUserAsync, ftpPassAsync, ftpPutAsync, ftpQuitAsync };

// Options: replies ending in a lone LF are taken as well as CR LF (always
// so here; the flag is kept for the program's settings).
inline constexpr unsigned ftpAcceptLF = 0x0001;

class TFtpClient;
using TFtpRequestDone = std::function<void(TFtpClient* Sender, TFtpRequest RqType, uint16_t ErrCode)>;
using TFtpError = std::function<void(TFtpClient* Sender, uint16_t ErrCode, const std::string& Message)>;
using TFtpBgException = std::function<void(TFtpClient* Sender, const std::exception& E, bool& CanClose)>;

class TFtpClient {
 public:
  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  std::string HostName;              // dotted address of the server
  std::string Port = "ftp";          // number or service name
  std::string LocalAddr = "0.0.0.0"; // local address of both connections
  std::string UserName;
  std::string PassWord;
  std::string LocalFileName;  // file PutAsync sends (a path of the program)
  std::string HostDirName;    // remote folder; empty: the session's folder
  std::string HostFileName;   // remote name
  bool Binary = true;         // PutAsync asks for TYPE I first
  unsigned Options = 0;
  int Timeout = 15;  // seconds without a reply or progress before a request fails

  // Each returns false (and raises OnError) when the request cannot start:
  // another one is running, or the connection is (not) open as needed.
  bool OpenAsync();  // connect and take the greeting
  bool UserAsync();  // USER UserName
  bool PassAsync();  // PASS PassWord
  // [TYPE I,] PASV, STOR, send the file, take 226. When the server breaks
  // the data connection off, the request ends with its reply (426, or 552
  // for a file over its upload cap), not with the socket error.
  bool PutAsync();
  // QUIT and close. While another request runs, that request is dropped
  // (no OnRequestDone for it) and the connection closed at once.
  bool QuitAsync();

  bool Connected() const;
  bool Busy() const { return request_ != ftpNone; }
  int StatusCode() const { return statusCode_; }
  // The last complete reply (lines joined with CR LF).
  const std::string& LastResponse() const { return lastResponse_; }
  // Text of the last failure: the server's reply, or what went wrong here.
  const std::string& ErrorMessage() const { return errorMessage_; }

  // ErrCode 0: success. Else the server's reply code (for example 530) or
  // a Winsock code (10061 connection refused, 10060 time-out...).
  TFtpRequestDone OnRequestDone;
  TFtpError OnError;
  TFtpBgException OnBgException;

 private:
  enum class Step {
    Idle, Connecting, Banner, User, Pass, Type, Pasv, DataConnecting, Stor, Sending, Quit
  };
  bool Start(TFtpRequest rq, bool needConnected);
  void Refuse(const std::string& why);
  void SendCommand(const std::string& line);
  void OnControlLine();
  void OnReply(int code);
  void OnControlClosed(uint16_t err);
  void OnDataConnected(uint16_t err);
  void OnDataClosed(uint16_t err);
  void DataBroken(int code, const std::string& message);
  void SendChunk();
  void ArmTimeout();
  void Succeed();
  void Fail(int code, const std::string& message, bool dropConnection);
  void Complete(TFtpRequest rq, int code);
  void PostComplete(TFtpRequest rq, int code);
  void CloseFile();

  win::TWSocket ctrl_;
  win::TWSocket data_;
  win::MainLoopTimer timer_;
  FtpReplyReader reader_;
  TFtpRequest request_ = ftpNone;
  Step step_ = Step::Idle;
  int statusCode_ = 0;
  std::string lastResponse_;
  std::string errorMessage_;
  int fd_ = -1;
  bool fileSent_ = false;
  // The upload's data connection broke (code and text); the request waits
  // for the server's reply, which tells more (426, or 552 past its cap).
  int dataFailure_ = 0;
  std::string dataFailureText_;
  std::shared_ptr<bool> alive_;
};

}  // namespace kovren::ftp
