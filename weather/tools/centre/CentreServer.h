// The weather centre as the data centre's web service: a small HTTP or
// HTTPS server on 127.0.0.1 at "/datacenterx/DataCenter.asmx" with the calls
// of the data-centre control's web-service transport (SendRequest, Status,
// Files, File with byte ranges, Cancel; platform/zeza/DataCentreHttp_p.h).
// Every call must name a registered system identity and a client
// ("X-DCAM-SystemID", "X-DCAM-Client"), else 403. A request is answered from
// the catalogue (AnswerRequest): SendRequest gives a status at 0 %, every
// Status call the next step, and the last step offers the delivery.
//
// Faults on request, for tests: break the next file transfer after N bytes,
// answer status calls late, answer them 500, name another request in them,
// or cut them short.
//
// As a forwarding proxy (ServerOptions::proxy) it serves no calls of its
// own: it wants the login "Proxy-Authorization: Basic" (407 otherwise) and
// forwards absolute-URL requests and CONNECT tunnels to 127.0.0.1 only.
//
// One thread accepts, one thread serves each connection; every answer
// closes its connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "weather/tools/centre/WeatherCentre.h"

namespace kovren::weathercentre {

inline constexpr const char* kServicePath = "/datacenterx/DataCenter.asmx";

struct ServerFaults {
  int64_t breakAfterBytes = -1;  // the next file transfer stops after these bytes (once)
  int lateMs = 0;                // status answers wait this long
  bool failStatus = false;       // status answers are "500 Internal Server Error"
  bool mixIds = false;           // status documents name another request
  bool malformed = false;        // status documents are cut short
};

struct ServerOptions {
  Catalogue catalogue;
  ReplyOptions reply;
  std::vector<std::string> systemIds;  // registered identities; empty: any
  std::string certFile, keyFile;       // HTTPS when both are given (PEM)
  uint16_t port = 0;                   // 0: any free port
  bool proxy = false;                  // a forwarding proxy instead of the service
  std::string proxyUser, proxyPassword;
};

struct ServerCounts {
  int sends = 0, statusCalls = 0, fileCalls = 0, rangeCalls = 0, cancels = 0, refused = 0;
  int forwarded = 0, proxyRefused = 0;
};

class CentreServer {
 public:
  explicit CentreServer(ServerOptions options);
  ~CentreServer();  // stops
  CentreServer(const CentreServer&) = delete;
  CentreServer& operator=(const CentreServer&) = delete;

  // Listens on 127.0.0.1; false with the reason.
  bool Start(std::string& error);
  void Stop();
  uint16_t Port() const;
  // "http(s)://127.0.0.1:PORT/datacenterx/DataCenter.asmx" (the proxy: its host and port).
  std::string Url() const;

  void SetFaults(const ServerFaults& faults);
  ServerCounts Counts() const;
  // The request lines and header names seen (the proxy: also what it forwarded).
  std::vector<std::string> Seen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A certificate authority and a server certificate for 127.0.0.1 signed by
// it, made now, as PEM files in `folder`: ca.pem, server.pem, server.key.
bool MakeTestCertificates(const std::string& folder, std::string& error);

}  // namespace kovren::weathercentre
