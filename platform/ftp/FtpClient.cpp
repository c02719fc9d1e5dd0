#include "platform/ftp/FtpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/win/SocketErrors.h"

namespace kovren::ftp {

using win::TWSocket;

namespace {
constexpr size_t kChunk = 64 * 1024;
bool Positive(int code) { return code >= 100 && code < 400; }
}  // namespace

TFtpClient::TFtpClient() : alive_(std::make_shared<bool>(true)) {
  ctrl_.Proto = "tcp";
  ctrl_.LineMode = true;
  ctrl_.LineEnd = "\n";  // CR LF, or a lone LF
  ctrl_.LineLimit = static_cast<int>(kMaxReplyLine);
  ctrl_.OnSessionConnected = [this](TWSocket*, uint16_t e) {
    if (step_ != Step::Connecting) return;
    if (e) return Fail(e, "Connect: " + win::WSocketErrorDesc(e) + " (#" + std::to_string(e) + ")", true);
    step_ = Step::Banner;
    ArmTimeout();
  };
  ctrl_.OnDataAvailable = [this](TWSocket*, uint16_t) { OnControlLine(); };
  ctrl_.OnLineLimitExceeded = [this](TWSocket*, int, bool& clear) {
    clear = true;
    Fail(win::WSAECONNABORTED, "Reply line too long", true);
  };
  ctrl_.OnSessionClosed = [this](TWSocket*, uint16_t e) { OnControlClosed(e); };
  ctrl_.OnBgException = [this](TWSocket*, const std::exception& e, bool& canClose) {
    if (TFtpBgException h = OnBgException) h(this, e, canClose);
  };

  data_.Proto = "tcp";
  data_.OnSessionConnected = [this](TWSocket*, uint16_t e) { OnDataConnected(e); };
  data_.OnDataSent = [this](TWSocket*, uint16_t) { SendChunk(); };
  data_.OnDataAvailable = [](TWSocket* s, uint16_t) {
    char trash[4096];  // an upload's data connection carries nothing back
    s->Receive(trash, sizeof trash);
  };
  data_.OnSessionClosed = [this](TWSocket*, uint16_t e) { OnDataClosed(e); };
  data_.OnBgException = [this](TWSocket*, const std::exception& e, bool& canClose) {
    if (TFtpBgException h = OnBgException) h(this, e, canClose);
  };
}

TFtpClient::~TFtpClient() {
  *alive_ = false;
  timer_.Stop();
  ctrl_.OnSessionClosed = nullptr;
  ctrl_.OnChangeState = nullptr;
  data_.OnSessionClosed = nullptr;
  CloseFile();
}

bool TFtpClient::Connected() const { return ctrl_.State() == win::wsConnected; }

void TFtpClient::Refuse(const std::string& why) {
  if (TFtpError h = OnError) h(this, 0, why);
}

bool TFtpClient::Start(TFtpRequest rq, bool needConnected) {
  if (Busy()) {
    Refuse("FTP component busy");
    return false;
  }
  if (needConnected != Connected()) {
    Refuse(needConnected ? "FTP component not connected" : "FTP component already connected");
    return false;
  }
  request_ = rq;
  errorMessage_.clear();
  return true;
}

void TFtpClient::SendCommand(const std::string& line) {
  try {
    ctrl_.SendStr(line + "\r\n");
  } catch (const win::ESocketException& e) {
    Fail(e.ErrorCode(), e.what(), true);
  }
}

void TFtpClient::ArmTimeout() {
  const uint32_t ms = static_cast<uint32_t>(Timeout > 0 ? Timeout : 15) * 1000u;
  timer_.Start(ms, [this] {
    if (!Busy()) return;
    if (dataFailure_) return Fail(dataFailure_, dataFailureText_ + "; no reply from the server", true);
    Fail(win::WSAETIMEDOUT, "Timeout", true);
  });
}

bool TFtpClient::OpenAsync() {
  if (!Start(ftpOpenAsync, false)) return false;
  reader_ = FtpReplyReader();
  ctrl_.Addr = HostName;
  ctrl_.Port = Port;
  ctrl_.LocalAddr = LocalAddr.empty() ? "0.0.0.0" : LocalAddr;
  ctrl_.LocalPort = "0";
  step_ = Step::Connecting;
  try {
    ctrl_.Connect();
  } catch (const win::ESocketException& e) {
    step_ = Step::Idle;
    request_ = ftpNone;
    errorMessage_ = e.what();
    PostComplete(ftpOpenAsync, e.ErrorCode());
    return true;
  }
  ArmTimeout();
  return true;
}

bool TFtpClient::UserAsync() {
  if (!Start(ftpUserAsync, true)) return false;
  step_ = Step::User;
  ArmTimeout();
  SendCommand("USER " + UserName);
  return true;
}

bool TFtpClient::PassAsync() {
  if (!Start(ftpPassAsync, true)) return false;
  step_ = Step::Pass;
  ArmTimeout();
  SendCommand("PASS " + PassWord);
  return true;
}

bool TFtpClient::PutAsync() {
  if (!Start(ftpPutAsync, true)) return false;
  const std::string local = util::ProgramPath(LocalFileName);
  fd_ = LocalFileName.empty() ? -1 : open(local.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    request_ = ftpNone;
    errorMessage_ = "Cannot open local file '" + LocalFileName + "'";
    PostComplete(ftpPutAsync, 550);
    return true;
  }
  fileSent_ = false;
  dataFailure_ = 0;
  dataFailureText_.clear();
  ArmTimeout();
  if (Binary) {
    step_ = Step::Type;
    SendCommand("TYPE I");
  } else {
    step_ = Step::Pasv;
    SendCommand("PASV");
  }
  return true;
}

bool TFtpClient::QuitAsync() {
  if (Busy()) {
    // Whatever was running is dropped; the session ends now.
    timer_.Stop();
    request_ = ftpNone;
    step_ = Step::Idle;
    CloseFile();
    data_.Close();
    ctrl_.Close();
    PostComplete(ftpQuitAsync, 0);
    return true;
  }
  if (!Start(ftpQuitAsync, true)) return false;
  step_ = Step::Quit;
  ArmTimeout();
  SendCommand("QUIT");
  return true;
}

void TFtpClient::OnControlLine() {
  const std::string line = ctrl_.ReceiveStr();
  const std::optional<int> code = reader_.Feed(line);
  if (reader_.Failed()) return Fail(win::WSAECONNABORTED, "Malformed reply from server", true);
  if (!code) return;
  statusCode_ = *code;
  lastResponse_ = reader_.Text();
  OnReply(*code);
}

void TFtpClient::OnReply(int code) {
  if (!Busy()) return;  // an unasked reply (a server closing with 421)
  if (code < 200 && step_ != Step::Stor) return;  // preliminary: wait for the real one
  ArmTimeout();
  switch (step_) {
    case Step::Banner:
    case Step::User:
      return Positive(code) ? Succeed() : Fail(code, lastResponse_, false);
    case Step::Pass:
      return code >= 200 && code < 300 ? Succeed() : Fail(code, lastResponse_, false);
    case Step::Type:
      if (code >= 300) return Fail(code, lastResponse_, false);
      step_ = Step::Pasv;
      return SendCommand("PASV");
    case Step::Pasv: {
      if (code != 227) return Fail(code >= 300 ? code : 500, lastResponse_, false);
      auto pasv = ParsePasvReply(lastResponse_);
      if (!pasv) return Fail(500, "Bad passive reply: " + lastResponse_, false);
      // The server's own address, whatever the reply names (a reply could
      // otherwise send the file to a third host).
      data_.Addr = ctrl_.GetPeerAddr();
      data_.Port = std::to_string(pasv->port);
      data_.LocalAddr = LocalAddr.empty() ? "0.0.0.0" : LocalAddr;
      data_.LocalPort = "0";
      step_ = Step::DataConnecting;
      try {
        data_.Connect();
      } catch (const win::ESocketException& e) {
        Fail(e.ErrorCode(), e.what(), false);
      }
      return;
    }
    case Step::Stor:
      if (code >= 300) return Fail(code, lastResponse_, false);
      if (code >= 200) return Fail(code, "Transfer ended before it began: " + lastResponse_, false);
      step_ = Step::Sending;
      return SendChunk();
    case Step::Sending:
      if (code >= 300) return Fail(code, lastResponse_, false);
      if (!fileSent_) return Fail(code, "Server ended the transfer early: " + lastResponse_, false);
      data_.Close();
      return Succeed();
    case Step::Quit:
      ctrl_.Close();
      return;  // completes in OnControlClosed
    default:
      return;
  }
}

void TFtpClient::OnDataConnected(uint16_t err) {
  if (step_ != Step::DataConnecting) return;
  if (err) return Fail(err, "Data connection: " + win::WSocketErrorDesc(err) + " (#" + std::to_string(err) + ")", false);
  std::string path = HostFileName;
  if (!HostDirName.empty()) path = HostDirName + (HostDirName.back() == '/' ? "" : "/") + HostFileName;
  step_ = Step::Stor;
  SendCommand("STOR " + path);
}

void TFtpClient::SendChunk() {
  if (step_ != Step::Sending || fileSent_ || fd_ < 0) return;
  char buf[kChunk];
  ssize_t n;
  do {
    n = read(fd_, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Fail(550, std::string("Read error on local file: ") + std::strerror(errno), false);
  if (n == 0) {
    fileSent_ = true;
    CloseFile();
    data_.CloseDelayed();  // the end of the data connection ends the file
    return;
  }
  ArmTimeout();
  try {
    data_.Send(buf, static_cast<int>(n));
  } catch (const win::ESocketException& e) {
    DataBroken(e.ErrorCode(), e.what());
  }
}

void TFtpClient::OnDataClosed(uint16_t err) {
  if (step_ != Step::Sending && step_ != Step::Stor) return;
  if (err || !fileSent_) DataBroken(err ? err : win::WSAECONNABORTED, "Data connection closed before the file was sent");
  // Otherwise the 226 reply completes the request.
}

void TFtpClient::DataBroken(int code, const std::string& message) {
  // The server that dropped the connection says why on the control
  // connection; its reply ends the request (OnReply), or the time-out does.
  if (dataFailure_) return;
  dataFailure_ = code;
  dataFailureText_ = message;
  CloseFile();
  data_.Close();
  ArmTimeout();
}

void TFtpClient::OnControlClosed(uint16_t err) {
  if (!Busy()) return;
  if (step_ == Step::Quit) {
    timer_.Stop();
    step_ = Step::Idle;
    request_ = ftpNone;
    return Complete(ftpQuitAsync, 0);
  }
  Fail(err ? err : win::WSAECONNRESET, "Connection closed by the server", true);
}

void TFtpClient::Succeed() {
  const TFtpRequest rq = request_;
  timer_.Stop();
  step_ = Step::Idle;
  request_ = ftpNone;
  Complete(rq, 0);
}

void TFtpClient::Fail(int code, const std::string& message, bool dropConnection) {
  if (!Busy()) return;
  const TFtpRequest rq = request_;
  timer_.Stop();
  step_ = Step::Idle;
  request_ = ftpNone;
  errorMessage_ = message;
  CloseFile();
  data_.Close();
  if (dropConnection) ctrl_.Close();
  Complete(rq, code);
}

void TFtpClient::Complete(TFtpRequest rq, int code) {
  if (TFtpRequestDone h = OnRequestDone) h(this, rq, static_cast<uint16_t>(code));
}

void TFtpClient::PostComplete(TFtpRequest rq, int code) {
  std::weak_ptr<bool> alive = alive_;
  util::MainThread::Post([this, alive, rq, code] {
    auto a = alive.lock();
    if (a && *a) Complete(rq, code);
  });
}

void TFtpClient::CloseFile() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace kovren::ftp
