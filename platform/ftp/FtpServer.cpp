#include "platform/ftp/FtpServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ftp/FtpProtocol.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/win/SocketErrors.h"

namespace kovren::ftp {

using win::TWSocket;
using win::TWSocketClient;
using win::TWSocketServer;

namespace {
constexpr int kMaxFailedLogins = 3;  // per session
constexpr size_t kServerChunk = 64 * 1024;
// Peer addresses whose failed logins are remembered; past it the records
// that no longer count are dropped first, then the oldest.
constexpr size_t kMaxTrackedPeers = 1024;

// Frees a socket from the main loop: it may be inside one of its own events.
void Discard(std::unique_ptr<TWSocket>& socket) {
  if (!socket) return;
  socket->OnDataAvailable = nullptr;
  socket->OnSessionClosed = nullptr;
  socket->OnSessionAvailable = nullptr;
  socket->OnDataSent = nullptr;
  socket->Close();
  util::MainThread::Post([s = std::shared_ptr<TWSocket>(std::move(socket))] {});
}

// Resolves a client's directory argument against its current directory,
// below the root: ".." stops at the root, so the result never leaves it.
std::optional<std::string> VirtualPath(const std::string& current, const std::string& arg) {
  std::vector<std::string> parts;
  std::string_view a(arg);
  if (a.empty() || (a.front() != '/' && a.front() != '\\')) {
    std::string_view c(current);
    size_t pos = 0;
    while (pos < c.size()) {
      size_t next = c.find('/', pos);
      if (next == std::string_view::npos) next = c.size();
      if (next > pos) parts.emplace_back(c.substr(pos, next - pos));
      pos = next + 1;
    }
  }
  size_t pos = 0;
  while (pos <= a.size()) {
    size_t next = a.find_first_of("/\\", pos);
    if (next == std::string_view::npos) next = a.size();
    std::string_view comp = a.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    for (unsigned char ch : comp)
      if (ch < 0x20 || ch == ':') return std::nullopt;
    parts.emplace_back(comp);
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// "300 s", or "250 ms" for a span that is not whole seconds.
std::string DurationText(std::chrono::milliseconds span) {
  const int64_t ms = span.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

// The data side of a session: the passive listener, the data connection and
// the transfer in progress.
struct TFtpCtrlSocket::Session {
  enum class Kind { None, Stor, Retr };
  std::unique_ptr<TWSocket> pasv;
  std::unique_ptr<TWSocket> data;
  Kind kind = Kind::None;
  bool binary = true;
  int fd = -1;             // the file being written or read
  std::string tempPath;    // STOR: the temporary file beside the target
  std::string targetPath;  // STOR: where the file goes once complete
  bool failed = false;     // STOR: a write failed
  uint64_t received = 0;   // STOR: bytes taken so far
  bool fileDone = false;   // RETR: the whole file has been queued

  ~Session() {
    Discard(pasv);
    Discard(data);
    DropFile();
  }
  void DropFile() {
    if (fd >= 0) close(fd);
    fd = -1;
    if (!tempPath.empty()) unlink(tempPath.c_str());
    tempPath.clear();
  }
};

TFtpCtrlSocket::TFtpCtrlSocket() : session_(std::make_unique<Session>()) {}
TFtpCtrlSocket::~TFtpCtrlSocket() = default;

class TFtpServer::Listener : public TWSocketServer {
 protected:
  std::shared_ptr<TWSocketClient> CreateClient() override { return NewClient<TFtpCtrlSocket>(); }
};

TFtpServer::TFtpServer() = default;
TFtpServer::~TFtpServer() {
  if (!listener_) return;
  // Clients may outlive the server a little (released from the main loop):
  // nothing of theirs may call back into it.
  for (int i = 0;; ++i) {
    auto c = std::static_pointer_cast<TFtpCtrlSocket>(listener_->Client(i));
    if (!c) break;
    c->idleTimer_.Stop();
    c->session_ = std::make_unique<TFtpCtrlSocket::Session>();
  }
}

std::string TFtpServer::Root() const { return RootDir.empty() ? util::ProgramFolder() : util::ProgramPath(RootDir); }

void TFtpServer::Start() {
  if (Listening()) return;
  if (!listener_) {
    listener_ = std::make_unique<Listener>();
    listener_->OnClientConnect = [this](TWSocketServer*, TWSocketClient* c, uint16_t) {
      ClientConnected(static_cast<TFtpCtrlSocket*>(c));
    };
    listener_->OnClientDisconnect = [this](TWSocketServer*, TWSocketClient* c, uint16_t e) {
      ClientDisconnected(static_cast<TFtpCtrlSocket*>(c), e);
    };
  }
  listener_->Proto = "tcp";
  listener_->Addr = Addr;
  listener_->Port = Port;
  listener_->ReuseAddr = true;
  listener_->Banner.clear();  // sent by ClientConnected, which may refuse instead
  listener_->BannerTooBusy = "421 Too many users connected, please try later.";
  listener_->MaxClients = MaxClients;
  listener_->Listen();
}

void TFtpServer::Stop() {
  if (listener_) listener_->TWSocket::Close();
}

void TFtpServer::DisconnectAll() {
  if (listener_) listener_->DisconnectAll();
}

bool TFtpServer::Listening() const { return listener_ && listener_->State() == win::wsListening; }

int TFtpServer::ClientCount() const { return listener_ ? listener_->ClientCount() : 0; }

std::string TFtpServer::ListeningPort() const { return listener_ ? listener_->GetXPort() : std::string(); }

void TFtpServer::ClientConnected(TFtpCtrlSocket* client) {
  client->LineMode = true;
  client->LineEnd = "\n";  // CR LF, and a lone LF from lax clients
  client->LineLimit = static_cast<int>(kMaxCommandLine);
  client->OnDataAvailable = [this](TWSocket* s, uint16_t) { HandleLine(static_cast<TFtpCtrlSocket*>(s)); };
  client->OnLineLimitExceeded = [this](TWSocket* s, int, bool& clear) {
    clear = true;
    EndSession(static_cast<TFtpCtrlSocket*>(s), "500 Command line too long.");
  };
  client->OnBgException = [](TWSocket*, const std::exception& e, bool& canClose) {
    util::OutputDebugString(std::string("<TFtpServer> session error: ") + e.what());
    canClose = true;
  };
  if (PeerBlocked(client->PeerAddr())) {
    util::OutputDebugString("<TFtpServer> connection from " + client->PeerAddr() +
                            " refused: blocked after too many failed logins");
    client->refused_ = true;
    return EndSession(client, "421 Too many failed logins from " + client->PeerAddr() + "; try again later.");
  }
  Touch(client);
  if (OnClientConnect) OnClientConnect(this, client, 0);
  if (client->State() != win::wsConnected || client->closing_) return;
  Reply(client, Banner.empty() ? "220 Ready." : Banner);
}

void TFtpServer::ClientDisconnected(TFtpCtrlSocket* client, uint16_t error) {
  client->idleTimer_.Stop();
  // A transfer the client did not finish leaves nothing behind.
  if (client->session_->kind == TFtpCtrlSocket::Session::Kind::Stor) unlink(client->session_->targetPath.c_str());
  client->session_ = std::make_unique<TFtpCtrlSocket::Session>();
  if (!client->refused_ && OnClientDisconnect) OnClientDisconnect(this, client, error);
}

void TFtpServer::EndSession(TFtpCtrlSocket* client, const std::string& reply) {
  Reply(client, reply);
  client->closing_ = true;
  client->idleTimer_.Stop();
  client->CloseDelayed();
}

void TFtpServer::Touch(TFtpCtrlSocket* client) {
  if (IdleTimeout.count() <= 0 || client->closing_) return;
  const auto ms = static_cast<uint32_t>(std::min<int64_t>(IdleTimeout.count(), INT32_MAX));
  client->idleTimer_.Start(ms, [this, client] { IdleTimedOut(client); });
}

void TFtpServer::IdleTimedOut(TFtpCtrlSocket* client) {
  if (client->closing_ || client->State() != win::wsConnected) return;
  const std::string span = DurationText(IdleTimeout);
  util::OutputDebugString("<TFtpServer> session of " + client->PeerAddr() + " idle for " + span + ": closed");
  if (client->session_->kind != TFtpCtrlSocket::Session::Kind::None) {
    EndTransfer(client, false, win::WSAETIMEDOUT, "426 No data for " + span + "; transfer aborted.");
    if (client->State() != win::wsConnected) return;
  }
  EndSession(client, "421 No command for " + span + "; closing the control connection.");
}

bool TFtpServer::PeerBlocked(const std::string& addr) {
  if (MaxLoginFailuresPerPeer <= 0) return false;
  auto it = peers_.find(addr);
  return it != peers_.end() && it->second.blockedUntil > Clock::now();
}

bool TFtpServer::NoteLoginFailure(const std::string& addr) {
  if (MaxLoginFailuresPerPeer <= 0) return false;
  const Clock::time_point now = Clock::now();
  if (!peers_.count(addr) && peers_.size() >= kMaxTrackedPeers) ForgetExpiredPeers(now);
  PeerLogins& p = peers_[addr];
  std::erase_if(p.failures, [&](Clock::time_point t) { return now - t >= LoginFailureWindow; });
  p.failures.push_back(now);
  if (p.failures.size() < static_cast<size_t>(MaxLoginFailuresPerPeer)) return false;
  p.failures.clear();
  p.blockedUntil = now + PeerBlockTime;
  util::OutputDebugString("<TFtpServer> " + addr + " blocked: " + std::to_string(MaxLoginFailuresPerPeer) +
                          " failed logins");
  return true;
}

void TFtpServer::ForgetExpiredPeers(Clock::time_point now) {
  std::erase_if(peers_, [&](const auto& e) {
    const PeerLogins& p = e.second;
    return p.blockedUntil <= now && (p.failures.empty() || now - p.failures.back() >= LoginFailureWindow);
  });
  if (peers_.size() < kMaxTrackedPeers) return;
  auto lastSeen = [](const PeerLogins& p) { return p.failures.empty() ? p.blockedUntil : p.failures.back(); };
  auto oldest = std::min_element(peers_.begin(), peers_.end(), [&](const auto& a, const auto& b) {
    return lastSeen(a.second) < lastSeen(b.second);
  });
  peers_.erase(oldest);
}

void TFtpServer::Reply(TFtpCtrlSocket* client, const std::string& line) {
  try {
    client->SendStr(line + "\r\n");
  } catch (const win::ESocketException&) {
    client->Close();
  }
}

void TFtpServer::HandleLine(TFtpCtrlSocket* client) {
  std::string line = client->ReceiveStr();
  // Lines sent after the session was ended (pipelined guesses after a 421,
  // commands after QUIT) are read and dropped, never acted upon.
  if (client->closing_) return;
  Touch(client);
  auto cmd = ParseFtpCommand(line);
  if (!cmd) {
    Reply(client, "500 Syntax error, command unrecognized.");
    return;
  }
  Command(client, cmd->verb, cmd->arg);
}

void TFtpServer::Command(TFtpCtrlSocket* client, const std::string& verb, const std::string& arg) {
  if (verb == "USER") {
    client->userName_ = arg;
    client->loggedIn_ = false;
    Reply(client, "331 Password required.");
    return;
  }
  if (verb == "PASS") return DoPass(client, arg);
  if (verb == "QUIT") return EndSession(client, "221 Goodbye.");
  if (verb == "NOOP") return Reply(client, "200 OK.");
  if (verb == "SYST") return Reply(client, "215 UNIX Type: L8");
  if (!client->loggedIn_) return Reply(client, "530 Please login with USER and PASS.");

  if (verb == "TYPE") {
    std::string t = arg;
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t == "I" || t == "L 8") {
      client->session_->binary = true;
      return Reply(client, "200 Type set to I.");
    }
    if (t == "A" || t == "A N") {
      client->session_->binary = false;
      return Reply(client, "200 Type set to A.");
    }
    return Reply(client, "504 Command not implemented for that parameter.");
  }
  if (verb == "MODE") return Reply(client, arg == "S" || arg == "s" ? "200 Mode set to S." : "504 Only stream mode.");
  if (verb == "STRU") return Reply(client, arg == "F" || arg == "f" ? "200 Structure set to F." : "504 Only file structure.");
  if (verb == "PWD" || verb == "XPWD") return Reply(client, "257 \"" + client->directory_ + "\" is current directory.");
  if (verb == "CWD" || verb == "XCWD" || verb == "CDUP" || verb == "XCUP" || verb == "MKD" || verb == "XMKD" ||
      verb == "RMD" || verb == "XRMD")
    return DoDirectory(client, verb, arg);
  if (verb == "PASV") return DoPasv(client);
  if (verb == "STOR") return DoStor(client, arg);
  if (verb == "RETR") return DoRetr(client, arg);
  Reply(client, "502 Command not implemented.");
}

void TFtpServer::DoPass(TFtpCtrlSocket* client, const std::string& password) {
  if (client->userName_.empty()) return Reply(client, "503 Login with USER first.");
  const std::string peer = client->PeerAddr();
  // A session opened before its address was blocked gets no more tries.
  if (PeerBlocked(peer)) return EndSession(client, "421 Too many failed logins from " + peer + "; try again later.");
  bool ok = false;
  // An empty name or password never logs in, whatever the handler says: a
  // station whose password setting is empty accepts nobody.
  if (!password.empty() && OnAuthenticate) OnAuthenticate(this, client, client->userName_, password, ok);
  if (client->State() != win::wsConnected) return;
  if (ok) {
    client->loggedIn_ = true;
    client->failedLogins_ = 0;
    peers_.erase(peer);
    return Reply(client, "230 User logged in.");
  }
  util::OutputDebugString("<TFtpServer> failed login of \"" + client->userName_ + "\" from " + peer);
  Reply(client, "530 Login incorrect.");
  if (NoteLoginFailure(peer))
    return EndSession(client, "421 Too many failed logins from " + peer + "; try again later.");
  if (++client->failedLogins_ >= kMaxFailedLogins) EndSession(client, "421 Too many failed logins.");
}

void TFtpServer::DoDirectory(TFtpCtrlSocket* client, const std::string& verb, const std::string& arg) {
  const bool cwd = verb == "CWD" || verb == "XCWD" || verb == "CDUP" || verb == "XCUP";
  const bool mkd = verb == "MKD" || verb == "XMKD";
  const std::string target = (verb == "CDUP" || verb == "XCUP") ? std::string("..") : arg;
  if (target.empty()) return Reply(client, "501 Syntax error in parameters.");
  auto vpath = VirtualPath(client->directory_, target);
  if (!vpath) return Reply(client, "553 Directory name not allowed.");
  bool allowed = true;
  const TFtpSrvValidateEvent check = cwd ? OnChangeDirectory : mkd ? OnMakeDirectory : OnValidateRmd;
  if (check) check(this, client, *vpath, allowed);
  if (client->State() != win::wsConnected) return;
  if (!allowed) return Reply(client, "550 Permission denied.");
  const std::string real = Root() + (*vpath == "/" ? "" : *vpath);
  if (cwd) {
    if (!IsDirectory(real)) return Reply(client, "550 No such directory.");
    client->directory_ = *vpath;
    return Reply(client, "250 CWD command successful.");
  }
  if (mkd) {
    if (mkdir(real.c_str(), 0755) != 0) return Reply(client, "550 Cannot create directory.");
    return Reply(client, "257 \"" + *vpath + "\" directory created.");
  }
  if (*vpath == "/" || rmdir(real.c_str()) != 0) return Reply(client, "550 Cannot remove directory.");
  Reply(client, "250 RMD command successful.");
}

void TFtpServer::DoPasv(TFtpCtrlSocket* client) {
  auto& s = *client->session_;
  if (s.kind != TFtpCtrlSocket::Session::Kind::None) return Reply(client, "425 Transfer in progress.");
  Discard(s.pasv);
  Discard(s.data);
  auto listener = std::make_unique<TWSocket>();
  listener->Proto = "tcp";
  listener->Addr = client->GetXAddr();
  listener->Port = "0";
  listener->OnSessionAvailable = [this, client](TWSocket*, uint16_t) { DataAccepted(client); };
  try {
    listener->Listen();
  } catch (const win::ESocketException& e) {
    util::OutputDebugString(std::string("<TFtpServer> PASV: ") + e.what());
    return Reply(client, "425 Cannot open data connection.");
  }
  const std::string port = listener->GetXPort();
  s.pasv = std::move(listener);
  Reply(client, FormatPasvReply(client->GetXAddr(), static_cast<uint16_t>(std::stoi(port))));
}

void TFtpServer::DataAccepted(TFtpCtrlSocket* client) {
  auto& s = *client->session_;
  if (!s.pasv) return;
  const int fd = s.pasv->Accept();
  if (fd < 0) return;
  auto data = std::make_unique<TWSocket>();
  data->Dup(fd);
  // Only the session's own peer may open its data connection.
  if (s.data || data->GetPeerAddr() != client->PeerAddr()) {
    util::OutputDebugString("<TFtpServer> data connection from " + data->GetPeerAddr() + " refused");
    Discard(data);
    return;
  }
  Discard(s.pasv);  // one connection per PASV
  data->OnDataAvailable = [this, client](TWSocket*, uint16_t) { DataReadable(client); };
  data->OnDataSent = [this, client](TWSocket*, uint16_t) { SendMore(client); };
  data->OnSessionClosed = [this, client](TWSocket*, uint16_t e) { DataClosed(client, e); };
  s.data = std::move(data);
  if (s.kind != TFtpCtrlSocket::Session::Kind::None) StartTransfer(client);
}

std::string TFtpServer::FilePathFor(TFtpCtrlSocket* client, const std::string& baseName) {
  std::string out = Root() + (client->directory_ == "/" ? "" : client->directory_) + "/" + baseName;
  if (OnBuildFilePath) {
    OnBuildFilePath(this, client, client->directory_, baseName, out);
    out = util::ProgramPath(out);
  }
  return out;
}

void TFtpServer::DoStor(TFtpCtrlSocket* client, const std::string& arg) {
  auto& s = *client->session_;
  if (s.kind != TFtpCtrlSocket::Session::Kind::None) return Reply(client, "425 Transfer in progress.");
  if (!s.pasv && !s.data) return Reply(client, "425 Use PASV first.");
  const std::string base = FtpBaseName(arg);
  if (base.empty()) return Reply(client, "553 File name not allowed.");
  const std::string path = FilePathFor(client, base);
  if (client->State() != win::wsConnected) return;
  if (path.empty() || path.back() == '/') return Reply(client, "553 File name not allowed.");
  // Written beside the target and renamed over it once complete, so a
  // broken upload never leaves a partial file under the real name.
  std::string temp = util::ParentFolder(path);
  temp = (temp.empty() ? std::string(".") : temp) + "/." + util::FileNameOf(path) + ".XXXXXX";
  std::vector<char> tmpl(temp.begin(), temp.end());
  tmpl.push_back('\0');
  const int fd = mkostemp(tmpl.data(), O_CLOEXEC);  // not handed to programs the station starts
  if (fd < 0) {
    util::OutputDebugString("<TFtpServer> cannot create " + temp + ": " + std::strerror(errno));
    return Reply(client, "550 Cannot create file.");
  }
  fchmod(fd, 0644);
  s.kind = TFtpCtrlSocket::Session::Kind::Stor;
  s.fd = fd;
  s.tempPath = tmpl.data();
  s.targetPath = path;
  s.failed = false;
  s.received = 0;
  Reply(client, "150 Opening data connection for " + base + ".");
  if (s.data) StartTransfer(client);
}

void TFtpServer::DoRetr(TFtpCtrlSocket* client, const std::string& arg) {
  auto& s = *client->session_;
  if (s.kind != TFtpCtrlSocket::Session::Kind::None) return Reply(client, "425 Transfer in progress.");
  if (!s.pasv && !s.data) return Reply(client, "425 Use PASV first.");
  const std::string base = FtpBaseName(arg);
  if (base.empty()) return Reply(client, "553 File name not allowed.");
  const std::string path = FilePathFor(client, base);
  bool allowed = true;
  if (OnValidateGet) OnValidateGet(this, client, path, allowed);
  if (client->State() != win::wsConnected) return;
  if (!allowed) return Reply(client, "550 Permission denied.");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    return Reply(client, "550 No such file.");
  }
  s.kind = TFtpCtrlSocket::Session::Kind::Retr;
  s.fd = fd;
  s.fileDone = false;
  Reply(client, "150 Opening data connection for " + base + ".");
  if (s.data) StartTransfer(client);
}

void TFtpServer::StartTransfer(TFtpCtrlSocket* client) {
  auto& s = *client->session_;
  if (s.kind == TFtpCtrlSocket::Session::Kind::Stor)
    DataReadable(client);  // what came before the command
  else
    SendMore(client);
}

void TFtpServer::DataReadable(TFtpCtrlSocket* client) {
  auto& s = *client->session_;
  if (s.kind != TFtpCtrlSocket::Session::Kind::Stor || !s.data) return;  // read once the command has come
  char buf[kServerChunk];
  for (;;) {
    const int n = s.data->Receive(buf, sizeof buf);
    if (n <= 0) return;  // nothing more now, or the end (the close event follows)
    Touch(client);
    if (MaxUploadBytes > 0 && s.received + static_cast<uint64_t>(n) > MaxUploadBytes) {
      const std::string cap = std::to_string(MaxUploadBytes);
      util::OutputDebugString("<TFtpServer> upload to " + s.targetPath + " from " + client->PeerAddr() +
                              " refused: more than " + cap + " bytes");
      return EndTransfer(client, false, win::WSAECONNABORTED,
                         "552 Requested file action aborted: exceeded storage allocation (an upload may hold at "
                         "most " + cap + " bytes).");
    }
    s.received += static_cast<uint64_t>(n);
    if (!WriteUpload(client, buf, static_cast<size_t>(n))) {
      s.failed = true;
      return EndTransfer(client, false, win::WSAECONNABORTED,
                         "451 Requested action aborted: local error in processing.");
    }
  }
}

bool TFtpServer::WriteUpload(TFtpCtrlSocket* client, const char* bytes, size_t size) {
  auto& s = *client->session_;
  size_t done = 0;
  while (done < size) {
    ssize_t w;
    if (const int fault = StoreFault(FtpStoreStep::Write)) {
      errno = fault;
      w = -1;
    } else {
      w = write(s.fd, bytes + done, size - done);
    }
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      util::OutputDebugString("<TFtpServer> write " + s.tempPath + ": " + std::strerror(w < 0 ? errno : ENOSPC));
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

int TFtpServer::StoreFault(FtpStoreStep step) const { return StoreFaultHook ? StoreFaultHook(step) : 0; }

void TFtpServer::SendMore(TFtpCtrlSocket* client) {
  auto& s = *client->session_;
  if (s.kind != TFtpCtrlSocket::Session::Kind::Retr || !s.data || s.fileDone) return;
  char buf[kServerChunk];
  const ssize_t n = read(s.fd, buf, sizeof buf);
  if (n < 0) return EndTransfer(client, false, win::WSAECONNABORTED, "451 Read error.");
  if (n == 0) {
    s.fileDone = true;
    s.data->CloseDelayed();  // the close event ends the transfer
    return;
  }
  Touch(client);
  try {
    s.data->Send(buf, static_cast<int>(n));
  } catch (const win::ESocketException& e) {
    EndTransfer(client, false, e.ErrorCode(), "426 Connection closed; transfer aborted.");
  }
}

void TFtpServer::DataClosed(TFtpCtrlSocket* client, uint16_t error) {
  auto& s = *client->session_;
  using Kind = TFtpCtrlSocket::Session::Kind;
  if (s.kind == Kind::None) {
    Discard(s.data);  // closed before any command used it
    return;
  }
  if (s.kind == Kind::Retr) {
    const bool ok = error == 0 && s.fileDone;
    return EndTransfer(client, ok, error ? error : win::WSAECONNABORTED,
                       ok ? "226 Transfer complete." : "426 Connection closed; transfer aborted.");
  }
  // Upload: the end of the data connection is the end of the file.
  DataReadable(client);  // anything still buffered
  if (s.kind != Kind::Stor) return;
  if (error != 0 || s.failed)
    return EndTransfer(client, false, error ? error : win::WSAECONNABORTED,
                       "426 Connection closed; transfer aborted.");
  const std::string failure = CommitUpload(client);
  if (!failure.empty()) return EndTransfer(client, false, win::WSAECONNABORTED, failure);
  EndTransfer(client, true, 0, "226 File received OK.");
}

// Puts a complete upload in place for good: the file is flushed, renamed
// over its target and the folder flushed, all before the 226 reply, so a
// file the partner was told has arrived survives a power cut. Returns the
// error reply when a step fails (the caller then removes the file).
std::string TFtpServer::CommitUpload(TFtpCtrlSocket* client) {
  auto& s = *client->session_;
  auto failed = [&](const char* step, const std::string& path, int err) {
    util::OutputDebugString(std::string("<TFtpServer> ") + step + " " + path + ": " + std::strerror(err));
  };
  int err = StoreFault(FtpStoreStep::SyncFile);
  if (!err && fsync(s.fd) != 0) err = errno;
  if (close(s.fd) != 0 && !err) err = errno;  // closed whatever the flush did
  s.fd = -1;
  if (err) {
    failed("flush", s.tempPath, err);
    return "451 Requested action aborted: the file could not be written to disk.";
  }
  err = StoreFault(FtpStoreStep::Rename);
  if (!err && rename(s.tempPath.c_str(), s.targetPath.c_str()) != 0) err = errno;
  if (err) {
    failed("rename to", s.targetPath, err);
    return "451 Requested action aborted: the file could not be put in place.";
  }
  s.tempPath.clear();  // the temporary name is gone
  const std::string parent = util::ParentFolder(s.targetPath);
  const std::string folder = parent.empty() ? std::string(".") : parent;
  err = StoreFault(FtpStoreStep::SyncFolder);
  errno = 0;
  if (!err && !util::SyncFolder(folder)) err = errno ? errno : EIO;
  if (err) {
    failed("flush folder", folder, err);
    return "451 Requested action aborted: the folder could not be flushed to disk.";
  }
  return {};
}

void TFtpServer::EndTransfer(TFtpCtrlSocket* client, bool ok, int error, const std::string& reply) {
  auto& s = *client->session_;
  const bool stor = s.kind == TFtpCtrlSocket::Session::Kind::Stor;
  if (stor && !ok) {
    // As an overwrite that failed half-way: the old file is gone too, so
    // nothing stale is taken for the new upload.
    unlink(s.targetPath.c_str());
  }
  s.DropFile();
  s.kind = TFtpCtrlSocket::Session::Kind::None;
  s.targetPath.clear();
  s.fileDone = false;
  Discard(s.data);
  if (stor && OnStorSessionClosed) {
    OnStorSessionClosed(this, client, static_cast<uint16_t>(ok ? 0 : error));
    if (client->State() != win::wsConnected) return;
  }
  Reply(client, reply);
}

}  // namespace kovren::ftp
