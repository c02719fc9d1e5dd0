// An asynchronous TCP/UDP socket in the manner of the ICS TWSocket the
// program's network code is written against: configured through public
// fields, opened with Connect or Listen, and reporting through events that
// always run on the main thread (posted through util::MainThread; one
// background thread per process waits on every socket).
//
// IPv4 only. Addresses are dotted numbers ("172.31.3.6"), "0.0.0.0" or
// "localhost"; host names are not looked up (a lookup would block the main
// thread). Ports are numbers or the service names of /etc/services ("ftp").
//
// Threads: configuration, Connect, Listen, Receive* and Accept belong to the
// main thread. Send/SendStr, State and Close may be called from any thread
// (an output thread writes to a server's clients); events raised by a call
// made on the main thread run inside that call, the others are posted.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::win {

namespace detail {
struct SocketCore;
}

// The socket states and their numbers as the program shows and compares
// them (5 = connected).
enum TSocketState : int {
  wsInvalidState = 0,
  wsOpened = 1,
  wsBound = 2,
  wsConnecting = 3,
  wsSocksConnected = 4,
  wsConnected = 5,
  wsAccepting = 6,
  wsListening = 7,
  wsClosed = 8,
};

// A socket failure: the Winsock-style code (SocketErrors.h) and a message
// "<operation>: <description> (#<code>)".
class ESocketException : public std::runtime_error {
 public:
  ESocketException(int errorCode, const std::string& operation);
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

class TWSocket;

using TNotifyEvent = std::function<void(TWSocket* Sender)>;
using TDataAvailable = std::function<void(TWSocket* Sender, uint16_t ErrCode)>;
using TSessionConnected = std::function<void(TWSocket* Sender, uint16_t ErrCode)>;
using TSessionClosed = std::function<void(TWSocket* Sender, uint16_t ErrCode)>;
using TSessionAvailable = std::function<void(TWSocket* Sender, uint16_t ErrCode)>;
using TDataSent = std::function<void(TWSocket* Sender, uint16_t ErrCode)>;
using TChangeState = std::function<void(TWSocket* Sender, TSocketState OldState, TSocketState NewState)>;
using TBgExceptionEvent = std::function<void(TWSocket* Sender, const std::exception& E, bool& CanClose)>;
using TSocksErrorEvent = std::function<void(TWSocket* Sender, int Error, const std::string& Msg)>;
using TLineLimitExceeded = std::function<void(TWSocket* Sender, int RcvdLength, bool& ClearData)>;

class TWSocket {
 public:
  TWSocket();
  // Closes the socket without raising events.
  virtual ~TWSocket();
  TWSocket(const TWSocket&) = delete;
  TWSocket& operator=(const TWSocket&) = delete;

  // ---- configuration, read by Connect and Listen (main thread) ----
  std::string Proto = "tcp";          // "tcp" or "udp"
  std::string Addr;                   // remote address (Connect) or address to bind (Listen)
  std::string Port;                   // remote port (Connect) or port to listen on
  std::string LocalAddr = "0.0.0.0";  // local address Connect binds to
  std::string LocalPort = "0";        // local port Connect binds to; "0": any
  bool ReuseAddr = false;             // SO_REUSEADDR before binding
  // TCP line mode: OnDataAvailable fires once per line ending with LineEnd
  // (Receive/ReceiveStr give that line, line end included; what the handler
  // leaves unread of a line is dropped). Bytes beyond LineLimit without a
  // line end raise OnLineLimitExceeded.
  bool LineMode = false;
  std::string LineEnd = "\r\n";
  int LineLimit = 65536;
  // UDP multicast. Connect: datagrams leave through the interface of
  // LocalAddr (IP_MULTICAST_IF) with MultiCastIpTTL hops, looped back to
  // this host when MultiCastIpLoop. Listen: joins MultiCastAddrStr on the
  // interface of LocalAddr (or of Addr when LocalAddr is "0.0.0.0").
  bool MultiCast = false;
  std::string MultiCastAddrStr;
  int MultiCastIpTTL = 1;  // 0..255
  bool MultiCastIpLoop = true;

  // ---- operations ----
  // TCP: starts connecting to Addr:Port (OnSessionConnected reports the
  // result). UDP: opens the socket towards Addr:Port (a broadcast address is
  // allowed); OnSessionConnected(0) follows from the main loop. The socket
  // must be closed. Throws ESocketException when the socket cannot be made
  // or bound, or Addr/Port are invalid. Main thread.
  void Connect();
  // TCP: listens on Addr:Port (OnSessionAvailable for each incoming
  // connection; see Accept). UDP: binds Addr:Port and receives datagrams
  // (state wsListening). Throws ESocketException like Connect. Main thread.
  virtual void Listen();
  // Closes the socket and drops unsent output. ChangeState, then
  // SessionClosed when the socket was connected. Any thread; on the main
  // thread the events run inside the call, elsewhere they are posted.
  virtual void Close();
  // Stops reading, sends what is queued, then closes gracefully (waiting up
  // to 5 s for the peer to close its side). Any thread.
  void CloseDelayed();

  TSocketState State() const;

  // Queues bytes for sending and sends what the network takes at once; the
  // rest goes out from the background thread, and OnDataSent fires once
  // everything queued has been sent. UDP: one datagram per call. Returns
  // the number of bytes accepted, or -1 when the socket is not connected.
  // Throws ESocketException when the network refuses the data (connection
  // reset, output queue above 8 MB, datagram too large...). Any thread.
  int Send(const void* data, int length);
  int SendStr(std::string_view text);
  // Queues the bytes, and closes the connection gracefully once they have
  // been sent. Returns false when the socket is not connected. Any thread.
  bool SendThenDrop(std::vector<uint8_t> bytes);

  // Bytes waiting: the rest of the current line in line mode, else what the
  // kernel holds (the next datagram's size for UDP). Main thread.
  int RcvdCount();
  // Reads at most `size` bytes of what is waiting without blocking: the
  // current line in line mode, the next datagram for UDP (a longer one is
  // cut). Returns the count, 0 at end of stream or when nothing of the
  // current line is left, -1 when nothing is waiting or on error. Main thread.
  int Receive(void* buffer, int size);
  // The rest of the current line (line mode) or everything waiting.
  std::string ReceiveStr();
  // Reads the next datagram (at most `size` bytes) and its source address
  // and port as text. -1 when none is waiting. Main thread.
  int ReceiveFrom(void* buffer, int size, std::string& fromAddr, std::string& fromPort);

  // A listening TCP socket: takes the next incoming connection and returns
  // its descriptor (non-blocking), or -1 when none is waiting. Main thread.
  int Accept();
  // Takes over an accepted descriptor: the socket becomes a connected TCP
  // socket (wsConnected; no SessionConnected event). Main thread.
  void Dup(int acceptedFd);

  std::string GetPeerAddr() const;  // "" when not connected
  std::string GetPeerPort() const;
  std::string GetXAddr() const;  // local address of the open socket
  std::string GetXPort() const;  // local port of the open socket
  // Winsock code of the last failure seen by this socket. Any thread.
  int LastError() const { return lastError_.load(); }

  // ---- events (main thread) ----
  TDataAvailable OnDataAvailable;
  TSessionConnected OnSessionConnected;
  TSessionClosed OnSessionClosed;
  TSessionAvailable OnSessionAvailable;
  TDataSent OnDataSent;
  TChangeState OnChangeState;
  // An exception thrown by an event handler, or a failure found while
  // sending in the background. CanClose starts true; the socket is closed
  // when it stays true.
  TBgExceptionEvent OnBgException;
  // Errors of a SOCKS proxy negotiation. The program's connections are all
  // direct, so this layer, which has no proxy support, never raises it.
  TSocksErrorEvent OnSocksError;
  // ClearData starts true: the unterminated data is dropped. Left false,
  // the data is kept and the event comes again with the next arrival; data
  // over four times the limit is dropped regardless.
  TLineLimitExceeded OnLineLimitExceeded;

 protected:
  // Hook of a listening socket for each waiting connection; the default
  // raises OnSessionAvailable.
  virtual void TriggerSessionAvailable(uint16_t errCode);
  virtual void TriggerSessionClosed(uint16_t errCode);
  virtual void TriggerDataAvailable(uint16_t errCode);
  // Runs a handler call; an exception goes to OnBgException (and may close
  // the socket). Returns false when the socket object is gone.
  bool Guard(const std::function<void()>& call);

 private:
  friend struct detail::SocketCore;
  void HandleReadable();
  void HandleConnectDone(int wsaError);
  void HandleSent();
  void HandleBackgroundError(int wsaError, const std::string& operation);
  void HandleLingerDone();
  void HandleRemoteClose(int wsaError);
  void CloseOnMain(int wsaError);
  void ChangeState(TSocketState newState);
  void ReadLines(bool& alive);
  void ArmRead();
  void OpenSocket(int type);
  int OpenWithOptions(bool udp);
  [[noreturn]] void FailSetup(int posixErr, const char* op);

  std::shared_ptr<detail::SocketCore> core_;
  // Line mode receive buffer and the current line (main thread).
  std::string rcv_;
  size_t lineLen_ = 0;
  size_t lineRead_ = 0;
  bool inLine_ = false;
  int receiveCalls_ = 0;
  bool dispatching_ = false;
  std::atomic<int> lastError_{0};  // also written by Send on other threads
  uint64_t lingerTimer_ = 0;
};

}  // namespace kovren::win
