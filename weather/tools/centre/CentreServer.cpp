/*
 * Runs a small HTTP/1.1 server on the loopback address, plain or over TLS, which acts either as a
 * weather data centre or as a forwarding proxy with a login. Start binds the socket and launches
 * an accept thread, which gives each connection a worker that reads one request, records it and
 * answers it. In the service, a sent request gets a ticket, each status call moves it one reply
 * further, and its files open once the last reply has been served. One lock guards the state the
 * workers share, and Stop ends the accept thread before it wakes and joins the workers. A separate
 * function makes a test authority and a server certificate for the TLS mode.
 */
#include "weather/tools/centre/CentreServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/util/CritSection.h"
#include "weather/WeatherRequest.h"

namespace kovren::weathercentre {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxHead = 16 * 1024;
// Applies to the announced Content-Length, so a body of more than 4 MiB is refused before the rest
// of it is read.
constexpr size_t kMaxBody = 4u << 20;

// One accepted connection, plain or TLS.
struct Conn {
  // A Conn owns both its descriptor and its TLS session. It is passed by reference only, since a
  // copy would free and close them a second time.
  int fd = -1;
  SSL* ssl = nullptr;
  // The TLS goodbye travels over the socket, so the descriptor is closed last.
  ~Conn() {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    if (fd >= 0) ::close(fd);
  }
  // Blocks until some bytes arrive. At the end of the stream a plain socket gives 0 and TLS gives
  // -1, so callers must treat everything up to 0 as the end. The cap is there because OpenSSL
  // takes the length as an int.
  ssize_t Read(char* buf, size_t n) {
    if (ssl) {
      const int r = SSL_read(ssl, buf, static_cast<int>(std::min<size_t>(n, 1 << 30)));
      return r > 0 ? r : -1;
    }
    return ::recv(fd, buf, n, 0);
  }
  // A send may take only part of the bytes, so the loop drops what went out and goes on with the
  // rest. False means the peer is gone or the socket timeout has passed.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t w = ssl ? SSL_write(ssl, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 30)))
                            : ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (w <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(w));
    }
    return true;
  }
};

// The target and head stay as they were received, because the proxy builds its forwarded request
// from them. The path is the target up to the question mark, not percent-decoded; names and values
// of the query are decoded.
struct Request {
  std::string method, target, path, version;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string head, body;
};

std::string Lower(std::string s) {
  // The cast matters for bytes above 127: a negative char is not a valid argument for tolower.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Turns "%41" into "A" and "+" into a space. An escape that is cut short or has a non-hex digit,
// such as "%4G", is kept literally, since the parse must end exactly after two digits.
std::string Decoded(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size()) {
      unsigned v = 0;
      const auto [p, ec] = std::from_chars(in.data() + i + 1, in.data() + i + 3, v, 16);
      if (ec == std::errc() && p == in.data() + i + 3) {
        out += static_cast<char>(v);
        i += 2;
        continue;
      }
    }
    out += in[i] == '+' ? ' ' : in[i];
  }
  return out;
}

// Reads the head and the body of one request; false for a broken or
// oversized one (`why` says which).
bool ReadRequest(Conn& c, Request& r, std::string& why) {
  std::string data;
  char buf[4096];
  size_t end;
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    // Checked before each further read, so a peer that never sends the blank line cannot grow the
    // buffer without limit.
    if (data.size() > kMaxHead) return why = "431 Request Header Fields Too Large", false;
    const ssize_t n = c.Read(buf, sizeof buf);
    // An empty reason tells Serve that the peer has gone or timed out and that no answer is to be
    // written.
    if (n <= 0) return why.clear(), false;
    data.append(buf, static_cast<size_t>(n));
  }
  r.head = data.substr(0, end);
  // The last read may have gone past the blank line; those bytes are already the start of the
  // body.
  std::string rest = data.substr(end + 4);
  size_t eol = r.head.find("\r\n");
  const std::string line = r.head.substr(0, eol);
  // Splits at the first and the last space: in "GET /a HTTP/1.1" these are 3 and 6. With a single
  // space both are the same position, and the line is refused.
  const size_t a = line.find(' '), b = line.rfind(' ');
  if (a == std::string::npos || b == a) return why = "400 Bad Request", false;
  r.method = line.substr(0, a);
  r.target = line.substr(a + 1, b - a - 1);
  r.version = line.substr(b + 1);
  // eol stands on the line break before the next header. After the last header the search finds
  // none, which ends the loop; a head with only a request line never enters it.
  while (eol != std::string::npos) {
    const size_t next = r.head.find("\r\n", eol + 2);
    const std::string h = r.head.substr(eol + 2, next == std::string::npos ? std::string::npos : next - eol - 2);
    eol = next;
    const size_t colon = h.find(':');
    if (colon == std::string::npos) continue;
    std::string value = h.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // Names are stored in lower case, so lookups elsewhere must use lower-case names. A repeated
    // header keeps its last value.
    r.headers[Lower(h.substr(0, colon))] = value;
  }
  size_t length = 0;
  if (auto it = r.headers.find("content-length"); it != r.headers.end()) {
    const auto [p, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), length);
    // The whole value must be a number: "12a" and an empty value are both refused.
    if (ec != std::errc() || p != it->second.data() + it->second.size()) return why = "400 Bad Request", false;
    if (length > kMaxBody) return why = "413 Payload Too Large", false;
  }
  while (rest.size() < length) {
    const ssize_t n = c.Read(buf, sizeof buf);
    if (n <= 0) return why.clear(), false;
    rest.append(buf, static_cast<size_t>(n));
  }
  // Bytes beyond the announced length are dropped, which fits a connection that carries one
  // request.
  r.body = rest.substr(0, length);
  const size_t q = r.target.find('?');
  r.path = r.target.substr(0, q);
  if (q != std::string::npos) {
    std::string_view qs = std::string_view(r.target).substr(q + 1);
    while (!qs.empty()) {
      const size_t amp = qs.find('&');
      const std::string_view pair = qs.substr(0, amp);
      const size_t eq = pair.find('=');
      // "a=1&b" gives a the value "1" and b an empty one. A repeated name keeps its last value.
      r.query[Decoded(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : Decoded(pair.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      qs.remove_prefix(amp + 1);
    }
  }
  return true;
}

// Builds a complete response. Each line in extra must bring its own line break, because the blank
// line that ends the head follows it directly.
std::string Answer(const std::string& status, const std::string& body, const std::string& extra = "",
                   const char* type = "text/plain") {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

std::string Base64(const std::string& in) {
  // Four characters for every three bytes begun, plus one for the terminating zero that
  // EVP_EncodeBlock writes. Five input bytes need 9 places, and the resize below leaves 8
  // characters.
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Returns a connected descriptor that the caller must close, or -1.
int ConnectLoopback(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct Transfer {
  std::vector<zeza::DataCentreReply> replies;  // [0] at 0 %, the last with the files
  // Index of the reply the next status call serves. It starts at 1 because the answer to
  // SendRequest already carries [0], and it equals the number of replies once the last one has
  // been served.
  size_t next = 1;
  std::string id;  // the request's identity, as the status documents echo it
};

}  // namespace

// cs guards the workers, open descriptors, faults, counts, seen list, transfers and ticket number.
// The options, TLS context and port are set before the accept thread starts and are read without
// the lock.
struct CentreServer::Impl {
  ServerOptions o;
  SSL_CTX* tls = nullptr;
  int listenFd = -1;
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  mutable util::CritSection cs;
  // Each worker comes with a flag that it sets as its very last step, so the accept loop can tell
  // which threads can be joined without a wait.
  std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> workers;
  std::vector<int> openFds;
  ServerFaults faults;
  ServerCounts counts;
  std::vector<std::string> seen;
  std::map<std::string, Transfer> transfers;
  int nextTicket = 1;

  ~Impl() {
    if (tls) SSL_CTX_free(tls);
  }

  // Records the method, target and header names, but no header values, so identities and proxy
  // logins sent in headers stay out of the list. Once the list holds more than 10000 entries,
  // further requests go unrecorded.
  void Note(const Request& r) {
    util::AutoLockCritSection lock(cs);
    if (seen.size() > 10000) return;
    std::string names;
    for (const auto& [name, value] : r.headers) names += " " + name;
    seen.push_back(r.method + " " + r.target + " |" + names);
  }

  void AcceptLoop() {
    while (!stopping) {
      pollfd p{listenFd, POLLIN, 0};
      // The wait is limited to 100 ms so that the loop notices stopping even when nobody connects.
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // A read or write that makes no progress for 15 seconds fails, so a silent peer does not
      // hold its worker for good. This covers the TLS handshake too.
      timeval tv{15, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      auto done = std::make_shared<std::atomic<bool>>(false);
      util::AutoLockCritSection lock(cs);
      for (auto it = workers.begin(); it != workers.end();) {
        // Finished workers are joined here, under the lock. That cannot block on the lock, because
        // a worker sets its flag only after Serve has returned and takes cs no more.
        if (*it->second) {
          it->first.join();
          it = workers.erase(it);
        } else {
          ++it;
        }
      }
      if (openFds.size() >= 64) {  // a small server: the rest wait for a retry
        static const std::string busy = Answer("503 Service Unavailable", "");
        ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
        ::close(fd);
        continue;
      }
      // Registered before the thread starts and under the same lock, so Stop sees the connection
      // and the worker's Forget finds it.
      openFds.push_back(fd);
      workers.emplace_back(std::thread([this, fd, done] {
        // A peer that went away makes a write fail with EPIPE instead of
        // raising SIGPIPE (TLS writes go through write()).
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        Serve(fd);
        *done = true;
      }),
                           done);
    }
  }

  // Handles one connection from handshake to close. Each way out passes through Forget before the
  // Conn's destructor closes the descriptor.
  void Serve(int fd) {
    Conn c;
    c.fd = fd;
    if (tls) {
      c.ssl = SSL_new(tls);
      SSL_set_fd(c.ssl, fd);
      // The handshake runs in the worker, so a slow client does not hold up the accept loop.
      if (SSL_accept(c.ssl) <= 0) return Forget(c);
    }
    Request r;
    std::string why;
    if (!ReadRequest(c, r, why)) {
      if (!why.empty()) c.Write(Answer(why, why + "\n"));
      return Forget(c);
    }
    Note(r);
    if (o.proxy) Proxy(c, r);
    else Service(c, r);
    Forget(c);
  }

  // Must run before the descriptor is closed. The system may hand the same number to a new
  // connection at once, and Stop would then shut down or this erase would drop the wrong one.
  void Forget(Conn& c) {
    util::AutoLockCritSection lock(cs);
    openFds.erase(std::remove(openFds.begin(), openFds.end(), c.fd), openFds.end());
  }

  // --- the web service ---
  void Service(Conn& c, const Request& r) {
    // The slash belongs to the prefix, so a path that merely begins with the service's name does
    // not match.
    const std::string prefix = std::string(kServicePath) + "/";
    if (r.path.rfind(prefix, 0) != 0) return void(c.Write(Answer("404 Not Found", "No such service.\n")));
    const std::string call = r.path.substr(prefix.size());
    const std::string system = r.headers.count("x-dcam-systemid") ? r.headers.at("x-dcam-systemid") : "";
    const std::string client = r.headers.count("x-dcam-client") ? r.headers.at("x-dcam-client") : "";
    // With no registered identities configured, any identity that is not empty is accepted.
    const bool known = !system.empty() && (o.systemIds.empty() || std::find(o.systemIds.begin(), o.systemIds.end(),
                                                                            system) != o.systemIds.end());
    if (!known || client.empty()) {
      util::AutoLockCritSection lock(cs);
      ++counts.refused;
      return void(c.Write(Answer("403 Forbidden", !known ? "The system identity '" + system +
                                                               "' is not registered with this data centre.\n"
                                                         : "No client was named.\n")));
    }
    // A missing ticket becomes an empty string. Issued tickets start with "T", so the lookups then
    // answer 404.
    const auto ticket = r.query.count("ticket") ? r.query.at("ticket") : std::string();
    if (call == "SendRequest" && r.method == "POST") return Send(c, r);
    if (call == "Status" && r.method == "GET") return Status(c, ticket);
    if (call == "Files" && r.method == "GET") return Files(c, ticket);
    if (call == "File" && r.method == "GET")
      return File(c, r, ticket, r.query.count("name") ? r.query.at("name") : "");
    if (call == "Cancel" && r.method == "POST") {
      util::AutoLockCritSection lock(cs);
      ++counts.cancels;
      // Erasing an unknown ticket does nothing, so cancelling twice is answered with 200 both
      // times.
      transfers.erase(ticket);
      return void(c.Write(Answer("200 OK", "Cancelled.\n")));
    }
    c.Write(Answer("405 Method Not Allowed", "No such call.\n"));
  }

  // Works out every reply at once and stores them under a new ticket; the later status calls only
  // step through them. A successful AnswerRequest must leave at least one reply, since front()
  // here and the size minus one in Status depend on it.
  void Send(Conn& c, const Request& r) {
    Transfer t;
    std::string error;
    ReplyOptions ro = o.reply;
    ro.startingReply = true;
    if (!AnswerRequest(o.catalogue, r.body, ro, t.replies, error))
      return void(c.Write(Answer("400 Bad Request", error + "\n")));
    WeatherRequest data;
    WeatherSubRequest sub;
    // The body may be either kind of request, so both parsers are tried for the identity. If
    // neither accepts it, the identity stays empty and the mixIds fault has nothing to replace.
    if (data.ParseXml(r.body)) t.id = data.Id;
    else if (sub.ParseXml(r.body)) t.id = sub.Id;
    util::AutoLockCritSection lock(cs);
    ++counts.sends;
    const std::string ticket = "T" + std::to_string(nextTicket++);
    // Copied before the transfer is moved into the map, which empties t.
    const std::string first = t.replies.front().status;
    transfers[ticket] = std::move(t);
    c.Write(Answer("200 OK", first, "X-DCAM-Ticket: " + ticket + "\r\n", "text/xml"));
  }

  // Serves the next prepared reply, with the configured faults applied. It works on a copy of the
  // faults so that the delay runs without the lock and other workers can go on.
  void Status(Conn& c, const std::string& ticket) {
    ServerFaults f;
    {
      util::AutoLockCritSection lock(cs);
      f = faults;
      ++counts.statusCalls;
    }
    // Sleeps in steps of 20 ms so that Stop is not held up by a long delay. The time is rounded up
    // to a whole step: 50 ms becomes 60.
    for (int waited = 0; waited < f.lateMs && !stopping; waited += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Returns before the transfer is touched, so a failed call does not use up a reply.
    if (f.failStatus) return void(c.Write(Answer("500 Internal Server Error", "The data centre failed.\n")));
    std::string status;
    bool ready = false;
    {
      util::AutoLockCritSection lock(cs);
      auto it = transfers.find(ticket);
      if (it == transfers.end()) return void(c.Write(Answer("404 Not Found", "No request " + ticket + ".\n")));
      Transfer& t = it->second;
      // With three replies the calls serve 1, 2, 2 and so on: next goes from 1 to 3 and stays
      // there, and the cap repeats the last reply, each time marked ready.
      const size_t at = std::min(t.next, t.replies.size() - 1);
      status = t.replies[at].status;
      ready = at == t.replies.size() - 1;
      if (t.next < t.replies.size()) ++t.next;
      // Changes the local copy only; the stored reply keeps the real identity for later calls.
      if (f.mixIds && !t.id.empty())
        for (size_t p; (p = status.find(t.id)) != std::string::npos;)
          status.replace(p, t.id.size(), "{0F0F0F0F-0000-4000-8000-000000000001}");
    }
    // Cut before the response is built, so the HTTP length is right and only the document inside
    // is broken.
    if (f.malformed) status = status.substr(0, status.size() / 2);
    c.Write(Answer("200 OK", status, ready ? "X-DCAM-Delivery: ready\r\n" : "", "text/xml"));
  }

  // The caller must hold cs and may use the pointer only while it does, since a Cancel from
  // another worker erases the transfer. Null stands for an unknown ticket as well as for one whose
  // last reply has not yet been served.
  const zeza::DataCentreReply* Delivery(const std::string& ticket) {
    auto it = transfers.find(ticket);
    if (it == transfers.end() || it->second.next < it->second.replies.size()) return nullptr;
    return &it->second.replies.back();
  }

  void Files(Conn& c, const std::string& ticket) {
    std::string list;
    {
      util::AutoLockCritSection lock(cs);
      const zeza::DataCentreReply* d = Delivery(ticket);
      if (!d) return void(c.Write(Answer("404 Not Found", "No delivery for " + ticket + ".\n")));
      // One line per file, its size in bytes and then its name. The list is built under the lock
      // and sent after it is released.
      for (const auto& [name, bytes] : d->files) list += std::to_string(bytes.size()) + " " + name + "\n";
    }
    c.Write(Answer("200 OK", list));
  }

  // Sends one file of a delivery, whole or from an offset, so that a client can resume a broken
  // transfer.
  void File(Conn& c, const Request& r, const std::string& ticket, const std::string& name) {
    std::string bytes;
    int64_t breakAfter = -1;
    {
      util::AutoLockCritSection lock(cs);
      ++counts.fileCalls;
      const zeza::DataCentreReply* d = Delivery(ticket);
      if (!d) return void(c.Write(Answer("404 Not Found", "No delivery for " + ticket + ".\n")));
      auto f = std::find_if(d->files.begin(), d->files.end(), [&](const auto& e) { return e.first == name; });
      if (f == d->files.end()) return void(c.Write(Answer("404 Not Found", "No file " + name + ".\n")));
      // Copied so that a slow transfer does not hold the lock.
      bytes = f->second;
      breakAfter = faults.breakAfterBytes;
      // The break works once: the next call, such as the client's attempt to resume, gets its
      // bytes in full. Calls that end in 404 return earlier and leave it armed.
      faults.breakAfterBytes = -1;
    }
    size_t from = 0;
    std::string status = "200 OK", extra;
    if (auto it = r.headers.find("range"); it != r.headers.end()) {
      const std::string& v = it->second;
      // Reads the offset behind the six characters of "bytes="; the minimum keeps the start inside
      // a shorter value. For a file of 250 bytes, "bytes=100-" gives offset 100 and the
      // Content-Range 100-249/250. A range's end is not read, so the answer runs to the end of the
      // file.
      const auto [p, ec] = std::from_chars(v.data() + std::min<size_t>(6, v.size()), v.data() + v.size(), from);
      // The end check comes before *p, which would otherwise read past the value. An offset at or
      // beyond the size is refused, so any range on an empty file gets 416.
      if (v.rfind("bytes=", 0) != 0 || ec != std::errc() || p == v.data() + v.size() || *p != '-' ||
          from >= bytes.size())
        return void(c.Write(Answer("416 Range Not Satisfiable", "",
                                   "Content-Range: bytes */" + std::to_string(bytes.size()) + "\r\n")));
      {
        util::AutoLockCritSection lock(cs);
        ++counts.rangeCalls;
      }
      status = "206 Partial Content";
      extra = "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(bytes.size() - 1) + "/" +
              std::to_string(bytes.size()) + "\r\n";
    }
    const std::string body = bytes.substr(from);
    std::string answer = Answer(status, body, extra, "application/octet-stream");
    // Keeps the full head and cuts only the body: with 1000 body bytes and a break after 300, the
    // head still announces 1000. The client sees the connection close early and can tell that
    // bytes are missing.
    if (breakAfter >= 0) answer.resize(answer.size() - body.size() + std::min<size_t>(breakAfter, body.size()));
    c.Write(answer);
  }

  // --- the forwarding proxy ---
  void Proxy(Conn& c, const Request& r) {
    const std::string expected = "Basic " + Base64(o.proxyUser + ":" + o.proxyPassword);
    auto auth = r.headers.find("proxy-authorization");
    if (auth == r.headers.end() || auth->second != expected) {
      util::AutoLockCritSection lock(cs);
      ++counts.proxyRefused;
      return void(c.Write(Answer("407 Proxy Authentication Required", "Log in to the proxy.\n",
                                 "Proxy-Authenticate: Basic realm=\"WeatherCentre\"\r\n")));
    }
    // The target: "http://127.0.0.1:P/..." or, for a tunnel, "127.0.0.1:P".
    std::string hostPort = r.target, path = "/";
    if (r.method != "CONNECT") {
      if (r.target.rfind("http://", 0) != 0) return void(c.Write(Answer("400 Bad Request", "Absolute URL expected.\n")));
      hostPort = r.target.substr(7);
      const size_t slash = hostPort.find('/');
      if (slash != std::string::npos) {
        path = hostPort.substr(slash);
        hostPort.resize(slash);
      }
    }
    const size_t colon = hostPort.rfind(':');
    const std::string host = hostPort.substr(0, colon);
    uint16_t port = 80;
    if (colon != std::string::npos) std::from_chars(hostPort.data() + colon + 1, hostPort.data() + hostPort.size(), port);
    // ConnectLoopback takes only a port, so without this test a request for another host would
    // quietly end up at the local machine.
    if (host != "127.0.0.1" && host != "localhost")
      return void(c.Write(Answer("403 Forbidden", "This proxy forwards to 127.0.0.1 only.\n")));
    const int up = ConnectLoopback(port);
    if (up < 0) return void(c.Write(Answer("502 Bad Gateway", "Cannot reach " + hostPort + ".\n")));
    {
      util::AutoLockCritSection lock(cs);
      ++counts.forwarded;
    }
    // Takes ownership of the descriptor, so each return below closes it.
    Conn upstream;
    upstream.fd = up;
    if (r.method == "CONNECT") {
      if (!c.Write("HTTP/1.1 200 Connection established\r\n\r\n")) return;
    } else {
      std::string head = r.method + " " + path + " " + r.version + "\r\n";
      const size_t first = r.head.find("\r\n");
      for (size_t at = first; at != std::string::npos;) {
        const size_t next = r.head.find("\r\n", at + 2);
        const std::string h = r.head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        at = next;
        const std::string name = Lower(h.substr(0, h.find(':')));
        // The login is meant for this proxy and is not passed on. The connection headers are
        // dropped because a single "Connection: close" replaces them; it makes the upstream close
        // after its answer, which ends the relay.
        if (name == "proxy-authorization" || name == "proxy-connection" || name == "connection") continue;
        head += h + "\r\n";
      }
      if (!upstream.Write(head + "Connection: close\r\n\r\n" + r.body)) return;
    }
    Relay(c, upstream);
  }

  // Bytes both ways until either side closes.
  void Relay(Conn& client, Conn& upstream) {
    // A TLS record carries at most 16384 bytes of data, so one read can take a whole one. This
    // matters because poll sees the socket only, not bytes already decrypted inside OpenSSL.
    char buf[16384];
    for (;;) {
      pollfd p[2] = {{client.fd, POLLIN, 0}, {upstream.fd, POLLIN, 0}};
      // Ends after 15 seconds without traffic in either direction.
      if (::poll(p, 2, 15000) <= 0 || stopping) return;
      for (int i = 0; i < 2; ++i) {
        // Hang-ups and errors are read as well, so that Read reports the end and the relay stops
        // instead of spinning on poll.
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Conn& from = i == 0 ? client : upstream;
        Conn& to = i == 0 ? upstream : client;
        const ssize_t n = from.Read(buf, sizeof buf);
        if (n <= 0 || !to.Write(std::string_view(buf, static_cast<size_t>(n)))) return;
      }
    }
  }
};

CentreServer::CentreServer(ServerOptions options) : d_(std::make_unique<Impl>()) { d_->o = std::move(options); }

// The threads use Impl, and destroying a thread that is still joinable ends the program, so they
// must be joined first.
CentreServer::~CentreServer() { Stop(); }

// Uses TLS only if both a certificate and a key file are named. On failure no thread is running
// and error says why.
bool CentreServer::Start(std::string& error) {
  Impl& d = *d_;
  if (!d.o.certFile.empty() && !d.o.keyFile.empty()) {
    d.tls = SSL_CTX_new(TLS_server_method());
    if (!d.tls || SSL_CTX_use_certificate_chain_file(d.tls, d.o.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(d.tls, d.o.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(d.tls) != 1) {
      char text[256];
      ERR_error_string_n(ERR_get_error(), text, sizeof text);
      error = "the certificate " + d.o.certFile + " or its key cannot be used: " + text;
      return false;
    }
  }
  d.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(d.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(d.o.port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The calls run in this order and stop at the first failure. For port 0 the system picks a free
  // port, and getsockname writes it back into a.
  if (d.listenFd < 0 || ::bind(d.listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(d.listenFd, 16) != 0 || ::getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(d.o.port) + ": " + std::strerror(errno);
    if (d.listenFd >= 0) ::close(d.listenFd);
    // Marks the server as not listening, which makes a later Stop return at once.
    d.listenFd = -1;
    return false;
  }
  d.port = ntohs(a.sin_port);
  // Started last, because the thread reads the TLS context and the listening socket without the
  // lock.
  d.acceptor = std::thread([&d] { d.AcceptLoop(); });
  return true;
}

// The order matters: once the accept thread is joined no new worker can appear, so the list taken
// below is complete. A second call finds no listening socket and returns.
void CentreServer::Stop() {
  Impl& d = *d_;
  if (d.listenFd < 0) return;
  d.stopping = true;
  d.acceptor.join();
  ::close(d.listenFd);
  d.listenFd = -1;
  std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> workers;
  {
    util::AutoLockCritSection lock(d.cs);
    // Wakes workers blocked on their client's socket. It only shuts the sockets down, as each
    // descriptor still belongs to its worker's Conn, which closes it.
    for (int fd : d.openFds) ::shutdown(fd, SHUT_RDWR);
    workers = std::move(d.workers);
  }
  // Joined without the lock, because each worker still needs it in Forget before it can end.
  for (auto& w : workers) w.first.join();
}

uint16_t CentreServer::Port() const { return d_->port; }

// A proxy is addressed by host and port alone, so it gets no service path. The port is known only
// after a successful Start.
std::string CentreServer::Url() const {
  const std::string base = std::string(d_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(d_->port);
  return d_->o.proxy ? base : base + kServicePath;
}

// Replaces all faults at once. A status call that has already taken its copy still runs with the
// old ones.
void CentreServer::SetFaults(const ServerFaults& faults) {
  util::AutoLockCritSection lock(d_->cs);
  d_->faults = faults;
}

ServerCounts CentreServer::Counts() const {
  util::AutoLockCritSection lock(d_->cs);
  return d_->counts;
}

// Returns a copy taken under the lock, so the caller can go through it while workers add entries.
std::vector<std::string> CentreServer::Seen() const {
  util::AutoLockCritSection lock(d_->cs);
  return d_->seen;
}

// --- test certificates ---

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key NewKey() { return Key(EVP_RSA_gen(2048), &EVP_PKEY_free); }

// Adds one extension given in OpenSSL's configuration syntax. X509_add_ext stores its own copy, so
// the extension made here is freed in either case.
bool Extend(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Makes a certificate valid for seven days. Without an issuer it signs itself with its own key, as
// the authority does. An empty result means that an extension or the signature failed.
Cert NewCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca) {
  Cert cert(X509_new(), &X509_free);
  // The stored number is one less than the version, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starting an hour in the past lets a clock that runs slightly behind accept the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  // Must come before the extensions, since the "hash" key identifier is computed from this key.
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // Follows the subject name, because a self-signed certificate copies its own subject here.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  const bool ok = ca ? Extend(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
                           Extend(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                           Extend(cert.get(), signer, NID_subject_key_identifier, "hash")
                     : Extend(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                           Extend(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                           Extend(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  // Signed last, as the signature covers all the fields set above.
  if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) cert.reset();
  return cert;
}

// Writes the certificate if there is one, otherwise the key, so callers pass exactly one of them.
bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  // The mode is narrowed to the owner before any key bytes are written.
  if (key) ::fchmod(::fileno(f.get()), 0600);
  return cert ? PEM_write_X509(f.get(), cert) == 1
              : PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

}  // namespace

// Makes the authority first, since its name and key sign the server's certificate. Clients are to
// trust ca.pem, while server.pem and server.key serve as the files for Start. The authority's key
// is not written, so it is gone when the function returns, and a new call makes a new authority.
bool MakeTestCertificates(const std::string& folder, std::string& error) {
  Key caKey = NewKey(), serverKey = NewKey();
  if (!caKey || !serverKey) return error = "no key could be made", false;
  Cert ca = NewCert(caKey.get(), "WeatherCentre test authority", nullptr, nullptr, 1, true);
  if (!ca) return error = "the authority's certificate could not be made", false;
  Cert server = NewCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2, false);
  if (!server) return error = "the server's certificate could not be made", false;
  const fs::path dir(folder);
  if (!WritePem((dir / "ca.pem").string(), ca.get(), nullptr) ||
      !WritePem((dir / "server.pem").string(), server.get(), nullptr) ||
      !WritePem((dir / "server.key").string(), nullptr, serverKey.get()))
    return error = "the certificates cannot be written to " + folder, false;
  return true;
}

}  // namespace kovren::weathercentre
