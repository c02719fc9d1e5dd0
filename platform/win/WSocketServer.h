// A listening TCP socket that accepts its clients itself, in the manner of
// the ICS TWSocketServer: each accepted connection becomes a TWSocketClient
// owned by the server, greeted with Banner, or, beyond MaxClients, sent
// BannerTooBusy and closed.
//
// Threads: as TWSocket. ClientCount, Client and Close may be called from
// any thread (an output thread sends to every client under its own lock);
// a client handed out by Client stays valid while the caller holds it, and
// its Send fails (-1) once it has been closed.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/WSocket.h"

namespace kovren::win {

class TWSocketServer;

class TWSocketClient : public TWSocket {
 public:
  TWSocketClient();
  ~TWSocketClient() override;

  // The accepting server; null once the server is gone. Main thread.
  TWSocketServer* Server() const { return server_; }
  // The peer's address and port, taken when the connection was accepted.
  const std::string& PeerAddr() const { return peerAddr_; }
  const std::string& PeerPort() const { return peerPort_; }

 protected:
  void TriggerSessionClosed(uint16_t errCode) override;

 private:
  friend class TWSocketServer;
  TWSocketServer* server_ = nullptr;
  std::string peerAddr_;
  std::string peerPort_;
};

using TWSocketClientEvent = std::function<void(TWSocketServer* Sender, TWSocketClient* Client, uint16_t Error)>;
using TWSocketClientCreate = std::function<void(TWSocketServer* Sender, TWSocketClient* Client)>;

class TWSocketServer : public TWSocket {
 public:
  TWSocketServer();
  // Drops every client without events.
  ~TWSocketServer() override;

  // Sent with CR LF to a new client when not empty.
  std::string Banner = "Welcome to TcpSrv";
  // Sent with CR LF to a client over MaxClients before it is closed.
  std::string BannerTooBusy = "Sorry, too many clients";
  // Most clients served at once; 0: no limit.
  int MaxClients = 0;

  // Listens (TCP only) on Addr:Port. Throws ESocketException as TWSocket.
  void Listen() override;
  // Stops listening and closes every client (OnClientDisconnect for each).
  // Any thread, as TWSocket::Close.
  void Close() override;
  // Closes every client; the server keeps listening. Any thread.
  void DisconnectAll();

  int ClientCount() const;
  // The client at `index` (0-based, in order of connection), or null when
  // out of range. Any thread.
  std::shared_ptr<TWSocketClient> Client(int index) const;

  // After the client object is made, before it is connected.
  TWSocketClientCreate OnClientCreate;
  // A client was accepted and counted; its events can be bound here.
  TWSocketClientEvent OnClientConnect;
  // A counted client's connection ended; it leaves the list after this.
  TWSocketClientEvent OnClientDisconnect;

 protected:
  // Makes the object for a new connection; derived servers make their own
  // client class (use NewClient).
  virtual std::shared_ptr<TWSocketClient> CreateClient();
  template <class T>
  static std::shared_ptr<T> NewClient() {
    return std::shared_ptr<T>(new T(), &DeleteClient);
  }
  void TriggerSessionAvailable(uint16_t errCode) override;
  // Called when a client's session has closed, after its own SessionClosed.
  virtual void ClientClosed(TWSocketClient* client, uint16_t errCode);

 private:
  friend class TWSocketClient;
  // Clients are deleted on the main thread, whichever thread lets go last.
  static void DeleteClient(TWSocketClient* client);

  mutable std::mutex listMutex_;
  std::vector<std::shared_ptr<TWSocketClient>> clients_;
  std::vector<std::shared_ptr<TWSocketClient>> refused_;  // getting BannerTooBusy
};

}  // namespace kovren::win
