#include "platform/win/ServerSocket.h"

#include <algorithm>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/win/SocketErrors.h"
#include "platform/win/WSocketServer.h"

namespace kovren::win {

TCustomWinSocket::TCustomWinSocket(std::shared_ptr<TWSocketClient> client) : client_(std::move(client)) {}
TCustomWinSocket::~TCustomWinSocket() = default;

int TCustomWinSocket::ReceiveLength() { return client_->RcvdCount(); }

int TCustomWinSocket::ReceiveBuf(void* buffer, int count) { return client_->Receive(buffer, count); }

std::string TCustomWinSocket::ReceiveText() { return client_->ReceiveStr(); }

int TCustomWinSocket::Failed(const std::exception& e) {
  int code = WSASYSCALLFAILURE;
  if (auto* se = dynamic_cast<const ESocketException*>(&e)) code = se->ErrorCode();
  if (server_) server_->ReportError(this, eeSend, code);
  return -1;
}

int TCustomWinSocket::SendBuf(const void* buffer, int count) {
  try {
    return client_->Send(buffer, count);
  } catch (const ESocketException& e) {
    return Failed(e);
  }
}

int TCustomWinSocket::SendText(std::string_view text) { return SendBuf(text.data(), static_cast<int>(text.size())); }

bool TCustomWinSocket::SendStream(std::vector<uint8_t> stream) {
  if (stream.empty()) return Connected();
  return SendBuf(stream.data(), static_cast<int>(stream.size())) >= 0;
}

bool TCustomWinSocket::SendStreamThenDrop(std::vector<uint8_t> stream) {
  try {
    return client_->SendThenDrop(std::move(stream));
  } catch (const ESocketException& e) {
    Failed(e);
    return false;
  }
}

bool TCustomWinSocket::Connected() const { return client_->State() == wsConnected; }

std::string TCustomWinSocket::RemoteAddress() const { return client_->PeerAddr(); }

int TCustomWinSocket::RemotePort() const {
  const std::string& p = client_->PeerPort();
  return p.empty() ? 0 : std::stoi(p);
}

void TCustomWinSocket::Close() { client_->Close(); }

TServerSocket::TServerSocket() = default;

TServerSocket::~TServerSocket() {
  server_.reset();
  connections_.clear();
}

bool TServerSocket::Active() const { return server_ && server_->State() == wsListening; }

void TServerSocket::SetActive(bool active) {
  if (!active) {
    if (server_) server_->Close();
    return;
  }
  if (Active()) return;
  if (!server_) {
    server_ = std::make_unique<TWSocketServer>();
    server_->Banner.clear();
    server_->BannerTooBusy.clear();
    server_->ReuseAddr = true;
    server_->OnClientConnect = [this](TWSocketServer*, TWSocketClient* c, uint16_t) { Accepted(c); };
    server_->OnClientDisconnect = [this](TWSocketServer*, TWSocketClient* c, uint16_t) { Gone(c); };
  }
  server_->Proto = "tcp";
  server_->Addr = "0.0.0.0";
  server_->Port = std::to_string(Port);
  server_->Listen();
}

int TServerSocket::ActiveConnections() const { return static_cast<int>(connections_.size()); }

TCustomWinSocket* TServerSocket::Connections(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= connections_.size()) return nullptr;
  return connections_[static_cast<size_t>(index)].get();
}

TCustomWinSocket* TServerSocket::Find(TWSocketClient* client) const {
  for (auto& c : connections_)
    if (c->client_.get() == client) return c.get();
  return nullptr;
}

void TServerSocket::Accepted(TWSocketClient* client) {
  std::shared_ptr<TWSocketClient> held;
  for (int i = 0; i < server_->ClientCount(); ++i) {
    auto c = server_->Client(i);
    if (c.get() == client) held = c;
  }
  if (!held) return;
  connections_.push_back(std::unique_ptr<TCustomWinSocket>(new TCustomWinSocket(held)));
  TCustomWinSocket* socket = connections_.back().get();
  socket->server_ = this;
  client->OnDataAvailable = [this](TWSocket* s, uint16_t) {
    TCustomWinSocket* sock = Find(static_cast<TWSocketClient*>(s));
    if (!sock) return;
    if (OnClientRead) {
      OnClientRead(this, sock);
    } else {
      char trash[2048];
      s->Receive(trash, sizeof trash);
    }
  };
  client->OnSessionClosed = [this](TWSocket* s, uint16_t err) {
    if (err == 0) return;
    if (TCustomWinSocket* sock = Find(static_cast<TWSocketClient*>(s))) ReportError(sock, eeDisconnect, err);
  };
  client->OnBgException = [this](TWSocket* s, const std::exception& e, bool& canClose) {
    canClose = true;
    int code = WSASYSCALLFAILURE;
    if (auto* se = dynamic_cast<const ESocketException*>(&e)) code = se->ErrorCode();
    if (TCustomWinSocket* sock = Find(static_cast<TWSocketClient*>(s))) ReportError(sock, eeGeneral, code);
  };
  if (OnClientConnect) OnClientConnect(this, socket);
}

void TServerSocket::ReportError(TCustomWinSocket* socket, TErrorEvent event, int code) {
  int errorCode = code;
  if (OnClientError) OnClientError(this, socket, event, errorCode);
  if (errorCode != 0)
    util::OutputDebugString("<TServerSocket> connection error: " + WSocketErrorDesc(errorCode) + " (#" +
                            std::to_string(errorCode) + ")");
  socket->client_->Close();
}

void TServerSocket::Gone(TWSocketClient* client) {
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [client](const auto& c) { return c->client_.get() == client; });
  if (it == connections_.end()) return;
  if (OnClientDisconnect) OnClientDisconnect(this, it->get());
  std::unique_ptr<TCustomWinSocket> gone = std::move(*it);
  connections_.erase(it);
  gone->server_ = nullptr;
  // The connection is inside its own event: free it from the main loop.
  util::MainThread::Post([g = std::shared_ptr<TCustomWinSocket>(std::move(gone))] {});
}

}  // namespace kovren::win
