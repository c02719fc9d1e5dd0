// A listening TCP server in the manner of the VCL TServerSocket (the
// non-blocking kind): listens on every local address at Port and reports
// its connections through OnClientConnect/Read/Error/Disconnect, each
// connection being a TCustomWinSocket. Built on TWSocketServer.
//
// Threads: main thread only. Events run on the main thread. A connection
// object stays valid until the main loop turn after its OnClientDisconnect.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::win {

class TServerSocket;
class TWSocketClient;
class TWSocketServer;

enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

// One accepted connection.
class TCustomWinSocket {
 public:
  ~TCustomWinSocket();
  TCustomWinSocket(const TCustomWinSocket&) = delete;
  TCustomWinSocket& operator=(const TCustomWinSocket&) = delete;

  // Bytes waiting to be read.
  int ReceiveLength();
  // Reads at most `count` waiting bytes; returns the count, or -1 when
  // nothing is waiting.
  int ReceiveBuf(void* buffer, int count);
  std::string ReceiveText();
  // Queue bytes for sending; -1 when the connection is closed. A failure
  // of the network goes to OnClientError.
  int SendBuf(const void* buffer, int count);
  int SendText(std::string_view text);
  // Queues a whole stream (the bytes are taken over); false when closed.
  bool SendStream(std::vector<uint8_t> stream);
  // The same, then closes the connection once the last byte has gone.
  bool SendStreamThenDrop(std::vector<uint8_t> stream);
  bool Connected() const;
  std::string RemoteAddress() const;
  int RemotePort() const;
  void Close();

 private:
  friend class TServerSocket;
  explicit TCustomWinSocket(std::shared_ptr<TWSocketClient> client);
  int Failed(const std::exception& e);
  std::shared_ptr<TWSocketClient> client_;
  TServerSocket* server_ = nullptr;
};

using TSocketNotifyEvent = std::function<void(TServerSocket* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent =
    std::function<void(TServerSocket* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode)>;

class TServerSocket {
 public:
  TServerSocket();
  ~TServerSocket();
  TServerSocket(const TServerSocket&) = delete;
  TServerSocket& operator=(const TServerSocket&) = delete;

  int Port = 0;

  // Starts (true) or stops (false) listening. Opening throws
  // ESocketException when the port cannot be had.
  void SetActive(bool active);
  bool Active() const;
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  // The open connections, in order of arrival.
  int ActiveConnections() const;
  TCustomWinSocket* Connections(int index) const;

  TSocketNotifyEvent OnClientConnect;
  TSocketNotifyEvent OnClientRead;
  TSocketNotifyEvent OnClientDisconnect;
  // A network failure of a connection (Winsock code in ErrorCode). Setting
  // ErrorCode to 0 marks it handled; left non-zero it is written to the
  // diagnostic output. The connection is closed either way.
  TSocketErrorEvent OnClientError;

 private:
  friend class TCustomWinSocket;
  void Accepted(TWSocketClient* client);
  void Gone(TWSocketClient* client);
  void ReportError(TCustomWinSocket* socket, TErrorEvent event, int code);
  TCustomWinSocket* Find(TWSocketClient* client) const;

  std::unique_ptr<TWSocketServer> server_;
  std::vector<std::unique_ptr<TCustomWinSocket>> connections_;
};

}  // namespace kovren::win
