#include "platform/win/WSocketServer.h"

#include <unistd.h>

#include <algorithm>

#include "platform/util/MainThread.h"
#include "platform/win/SocketErrors.h"

namespace kovren::win {

TWSocketClient::TWSocketClient() = default;
TWSocketClient::~TWSocketClient() = default;

void TWSocketClient::TriggerSessionClosed(uint16_t errCode) {
  TWSocket::TriggerSessionClosed(errCode);
  // The handler may have dropped the server; it may not have dropped us:
  // the server's list holds this client until ClientClosed releases it.
  if (server_) server_->ClientClosed(this, errCode);
}

TWSocketServer::TWSocketServer() = default;

TWSocketServer::~TWSocketServer() {
  std::vector<std::shared_ptr<TWSocketClient>> all;
  {
    std::lock_guard<std::mutex> lk(listMutex_);
    all.swap(clients_);
    all.insert(all.end(), refused_.begin(), refused_.end());
    refused_.clear();
  }
  // Clients still held elsewhere (an output thread) are closed silently.
  for (auto& c : all) {
    c->server_ = nullptr;
    c->OnDataAvailable = nullptr;
    c->OnSessionConnected = nullptr;
    c->OnSessionClosed = nullptr;
    c->OnDataSent = nullptr;
    c->OnChangeState = nullptr;
    c->OnBgException = nullptr;
    c->OnLineLimitExceeded = nullptr;
    c->Close();
  }
}

void TWSocketServer::DeleteClient(TWSocketClient* client) {
  if (util::MainThread::IsCurrent()) {
    delete client;
    return;
  }
  util::MainThread::Post([client] { delete client; });
}

std::shared_ptr<TWSocketClient> TWSocketServer::CreateClient() { return NewClient<TWSocketClient>(); }

void TWSocketServer::Listen() {
  if (Proto != "tcp") throw ESocketException(WSAEPROTONOSUPPORT, "Listen");
  TWSocket::Listen();
}

void TWSocketServer::Close() {
  TWSocket::Close();
  DisconnectAll();
}

void TWSocketServer::DisconnectAll() {
  std::vector<std::shared_ptr<TWSocketClient>> all;
  {
    std::lock_guard<std::mutex> lk(listMutex_);
    all = clients_;
    all.insert(all.end(), refused_.begin(), refused_.end());
  }
  for (auto& c : all) c->Close();
}

int TWSocketServer::ClientCount() const {
  std::lock_guard<std::mutex> lk(listMutex_);
  return static_cast<int>(clients_.size());
}

std::shared_ptr<TWSocketClient> TWSocketServer::Client(int index) const {
  std::lock_guard<std::mutex> lk(listMutex_);
  if (index < 0 || static_cast<size_t>(index) >= clients_.size()) return nullptr;
  return clients_[static_cast<size_t>(index)];
}

void TWSocketServer::TriggerSessionAvailable(uint16_t errCode) {
  const int fd = Accept();
  if (fd < 0) return;
  std::shared_ptr<TWSocketClient> client;
  try {
    client = CreateClient();
  } catch (...) {
    close(fd);
    throw;
  }
  client->server_ = this;
  if (OnClientCreate) Guard([&, h = OnClientCreate] { h(this, client.get()); });
  bool tooBusy;
  {
    std::lock_guard<std::mutex> lk(listMutex_);
    tooBusy = MaxClients > 0 && clients_.size() >= static_cast<size_t>(MaxClients);
    (tooBusy ? refused_ : clients_).push_back(client);
  }
  client->Dup(fd);
  client->peerAddr_ = client->GetPeerAddr();
  client->peerPort_ = client->GetPeerPort();
  if (tooBusy) {
    // The refused client never shows in the list: it only gets the banner.
    client->OnDataAvailable = nullptr;
    if (client->SendStr(BannerTooBusy + "\r\n") >= 0) {
      client->CloseDelayed();
    } else {
      client->Close();
    }
    return;
  }
  if (OnClientConnect) {
    std::shared_ptr<TWSocketClient> keep = client;
    if (!Guard([&, h = OnClientConnect] { h(this, client.get(), errCode); })) return;
  }
  if (!Banner.empty() && client->State() == wsConnected) {
    try {
      client->SendStr(Banner + "\r\n");
    } catch (const ESocketException&) {
      client->Close();
    }
  }
}

void TWSocketServer::ClientClosed(TWSocketClient* client, uint16_t errCode) {
  std::shared_ptr<TWSocketClient> held;
  bool counted = false;
  {
    std::lock_guard<std::mutex> lk(listMutex_);
    auto match = [client](const std::shared_ptr<TWSocketClient>& p) { return p.get() == client; };
    auto it = std::find_if(clients_.begin(), clients_.end(), match);
    if (it != clients_.end()) {
      held = *it;
      clients_.erase(it);
      counted = true;
    } else {
      auto r = std::find_if(refused_.begin(), refused_.end(), match);
      if (r != refused_.end()) {
        held = *r;
        refused_.erase(r);
      }
    }
  }
  if (!held) return;
  if (counted && OnClientDisconnect) Guard([&, h = OnClientDisconnect] { h(this, client, errCode); });
  // The client is still inside its own event: release it from the main loop.
  util::MainThread::Post([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace kovren::win
