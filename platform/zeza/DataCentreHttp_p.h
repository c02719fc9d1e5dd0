// The data-centre control's web-service transport (ProtocolType 1): HTTP or
// HTTPS through libcurl, on a thread of the control's own, so that no
// method of the control waits on the network.
//
// The web service (HttpHost, ending in "/DataCenter.asmx") answers:
//   POST <host>/SendRequest     body: the request document; the answer
//                               names the transfer in "X-DCAM-Ticket" and
//                               carries the first status document
//   GET  <host>/Status?ticket=T the newest status document; the header
//                               "X-DCAM-Delivery: ready" when the delivery
//                               can be fetched
//   GET  <host>/Files?ticket=T  the delivered files, "SIZE NAME" a line
//   GET  <host>/File?ticket=T&name=N   one file; byte ranges are honoured
//   POST <host>/Cancel?ticket=T gives the request up
// Every call carries the system identity and the client in the headers
// "X-DCAM-SystemID", "X-DCAM-Client" and "X-DCAM-ClientVersion"; 403 is a
// refused identity.
//
// A status document whose delivery is ready is handed out only after every
// file has arrived complete in "<data folder>/Http/<ticket>/" (a file
// arrives as "<name>.part" and is renamed when whole). With break recovery
// a broken file transfer goes on from the bytes already there (a byte
// range), without it the file starts again. The ticket of the pending
// transfer is kept in "<data folder>/Http/transfer.txt", so a transfer
// goes on after a restart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/HResult.h"

namespace kovren::zeza {

struct HttpSettings {
  std::string host;             // the web service's URL
  int32_t timeoutSeconds = 30;  // connecting, and a call without progress
  bool breakRecovery = true;
  int32_t proxyType = 0;  // 0 the environment's proxy, 1 direct, 3 manual (others: as 0)
  std::string proxyServer;
  int32_t proxyPort = 3128;
  bool proxyLogin = false;  // manual proxy with HTTPProxyUser / HTTPProxyPassword
  std::string proxyUser, proxyPassword;
  std::string caFile;  // trusted authorities for HTTPS; empty: the system's
  // HttpAutoSendReceive: while a request is pending the transport asks for
  // its status by itself every checkReplySeconds (HttpCheckReplyInterval),
  // so a delivery is fetched while nobody peeks; without it a status is
  // asked only when the program peeks or resumes.
  bool autoSendReceive = true;
  int32_t checkReplySeconds = 20;
  std::string systemId, clientName, clientVersion;
};

class HttpTransport {
 public:
  // Reads the stored ticket of `dataFolder` and starts the thread.
  explicit HttpTransport(std::string dataFolder);
  // Stops the thread; a running transfer is broken off (its part stays).
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // All members below are for the control's thread (the main thread) and
  // return at once.
  void Configure(const HttpSettings& settings);
  // Queues the request; a transfer still pending is given up first.
  void Send(const std::string& document);
  // Asks for the newest status when none is on its way.
  void Resume();
  // S_OK with the newest status that arrived (once), S_FALSE when nothing
  // new arrived (a status call is then started), or a failure of the
  // transfer with its text.
  HRESULT Peek(std::string& status, std::string& error);
  // The status handed out last, when it is the one whose delivery is
  // complete: moves its files into `folder` (their names in `names`) and
  // ends the transfer. S_FALSE when `status` is not that document.
  HRESULT Deliver(const std::string& status, const std::string& folder, std::string& error,
                  std::vector<std::string>& names);
  // Forgets the status handed out last when it is `status` (true); else
  // gives the whole request up (the web service is told on the thread).
  bool Drop(const std::string& status);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A delivered file's name is a plain name: 1 to 200 characters, no control
// characters, no '/' or '\', not "." or "..".
bool IsPlainTransferName(std::string_view name);
// A ticket: 1 to 64 letters, digits, '-' or '_' (it names a folder).
bool IsPlainTicket(std::string_view ticket);

// The web service's list of delivered files ("SIZE NAME" a line, LF or
// CR LF, at most 1000 files, names plain and not repeated). False with the
// line and the reason.
bool ParseDeliveryList(std::string_view text, std::vector<std::pair<std::string, uint64_t>>& files,
                       std::string& error);

}  // namespace kovren::zeza
