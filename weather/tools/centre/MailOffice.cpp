/*
 * Runs a small SMTP and a small POP3 server on loopback ports, each with one thread that accepts a
 * client and finishes its session before taking the next. Start opens both listening sockets and
 * then starts the threads; Stop raises a flag that the accept loops and line reads check about
 * every 100 ms. Mails taken by SMTP go into one list and do not reach the POP3 mailbox, which
 * Deliver fills. Sessions and public accessors share Impl, where one mutex guards the lists and
 * counters. Two free functions build a reply mail and unpack a request attachment.
 */
#include "weather/tools/centre/MailOffice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace kovren::weathercentre {

namespace {

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four 6-bit characters; bytes past the end count as zero
// and their characters become padding. "Hi" gives 0x486900, the indexes 18, 6 and 36, and so
// "SGk=".
std::string ToB64(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(in[i])) << 16 |
                       (i + 1 < in.size() ? static_cast<uint32_t>(static_cast<uint8_t>(in[i + 1])) << 8 : 0) |
                       (i + 2 < in.size() ? static_cast<uint32_t>(static_cast<uint8_t>(in[i + 2])) : 0);
    out += kB64[v >> 18 & 63];
    out += kB64[v >> 12 & 63];
    out += i + 1 < in.size() ? kB64[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? kB64[v & 63] : '=';
  }
  return out;
}

// Shifts in six bits per character and takes a byte out whenever eight are there. Characters
// outside the alphabet are skipped, which covers line breaks and "=" padding. The accumulator may
// overflow: it is unsigned and only its low bits are read.
std::string FromB64(const std::string& in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    const char* at = std::strchr(kB64, c);
    if (c == '\0' || !at) continue;
    acc = acc << 6 | static_cast<uint32_t>(at - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits & 0xFF);
    }
  }
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One client connection: lines in, text out, with a stop flag.
class Line {
 public:
  Line(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}
  ~Line() { ::close(fd_); }
  // A send may take only part of the text, so the loop goes on with the rest. MSG_NOSIGNAL turns a
  // closed peer into an error return, where SIGPIPE would by default end the process.
  bool Send(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = ::send(fd_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }
  // A line without its CR LF; nothing when the peer left or on stop.
  std::optional<std::string> Read() {
    for (;;) {
      // Buffered lines are handed out before the socket is read again, since one recv can bring
      // several commands. What follows the line feed stays for the next call.
      const size_t eol = buffer_.find('\n');
      if (eol != std::string::npos) {
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, 100);
      if (stop_) return std::nullopt;
      if (r == 0) continue;
      if (r < 0 && errno == EINTR) continue;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  const std::atomic<bool>& stop_;
  std::string buffer_;
};

// The port left at zero lets the kernel choose a free one, which getsockname reads back into port.
// Returns a descriptor the caller must close, or -1 with the error text set.
int Listen(uint16_t& port, std::string& error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

// The mutex guards sent, mailbox, refused and checks, which the server threads and the caller's
// threads share. The login and the descriptors are set before the threads start and stay unchanged
// while they run.
struct MailOffice::Impl {
  std::string user, password;
  mutable std::mutex lock;
  std::vector<SentMail> sent;
  std::vector<std::string> mailbox;
  int refused = 0, checks = 0;
  std::atomic<bool> stop{false};
  int smtpFd = -1, pop3Fd = -1;
  uint16_t smtpPort = 0, pop3Port = 0;
  std::thread smtp, pop3;

  // The session runs on the accepting thread, so a second client of the same protocol waits in the
  // listen queue until the first is done. The Line lives for one round, which closes the
  // connection however the session returns.
  void Serve(int listenFd, void (Impl::*session)(Line&)) {
    while (!stop) {
      pollfd p{listenFd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Line line(fd, stop);
      (this->*session)(line);
    }
  }

  // Takes the mutex itself, so callers must not hold it: std::mutex is not recursive. A mismatch
  // from either protocol counts as a refused login.
  bool LoginOk(const std::string& u, const std::string& p) {
    std::lock_guard g(lock);
    if (u == user && p == password) return true;
    ++refused;
    return false;
  }

  void Smtp(Line& c) {
    c.Send("220 127.0.0.1 weather centre mail office\r\n");
    SentMail mail;
    bool authed = user.empty();
    while (auto l = c.Read()) {
      const std::string cmd = Upper(l->substr(0, l->find(' ')));
      const std::string arg = l->find(' ') == std::string::npos ? "" : l->substr(l->find(' ') + 1);
      if (cmd == "EHLO") {
        c.Send("250-127.0.0.1\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
      } else if (cmd == "HELO") {
        c.Send("250 127.0.0.1\r\n");
      } else if (cmd == "AUTH") {
        std::string b64 = arg.size() > 6 ? arg.substr(6) : "";
        if (b64.empty()) {
          c.Send("334 \r\n");
          auto next = c.Read();
          if (!next) return;
          b64 = *next;
        }
        const std::string plain = FromB64(b64);
        // The decoded text holds an optional identity, the user and the password, parted by zero
        // bytes. For "\0weather\0pw" a is 0 and b is 8, so the user is the 7 characters from 1 and
        // the password starts at 9. With fewer than two zero bytes b is npos, and the login is
        // refused without being counted.
        const size_t a = plain.find('\0'), b = a == std::string::npos ? a : plain.find('\0', a + 1);
        if (b != std::string::npos && LoginOk(plain.substr(a + 1, b - a - 1), plain.substr(b + 1))) {
          authed = true;
          c.Send("235 2.7.0 Authentication successful\r\n");
        } else {
          c.Send("535 5.7.8 Authentication credentials invalid\r\n");
        }
      } else if (cmd == "MAIL") {
        if (!authed) {
          c.Send("530 5.7.0 Authentication required\r\n");
          continue;
        }
        // A new MAIL starts a fresh envelope; otherwise the recipients of the previous mail on
        // this connection would remain.
        mail = SentMail{};
        const size_t lt = arg.find('<'), gt = arg.find('>');
        // In "FROM:<a@b> SIZE=10" the brackets are at 5 and 9, which gives "a@b" and drops the
        // parameter. Without both brackets the whole argument is kept.
        mail.from = lt != std::string::npos && gt != std::string::npos ? arg.substr(lt + 1, gt - lt - 1) : arg;
        c.Send("250 OK\r\n");
      } else if (cmd == "RCPT") {
        const size_t lt = arg.find('<'), gt = arg.find('>');
        mail.to.push_back(lt != std::string::npos && gt != std::string::npos ? arg.substr(lt + 1, gt - lt - 1) : arg);
        c.Send("250 OK\r\n");
      } else if (cmd == "DATA") {
        c.Send("354 End data with <CR><LF>.<CR><LF>\r\n");
        std::string data;
        while (auto d = c.Read()) {
          if (*d == ".") break;
          data += (d->rfind("..", 0) == 0 ? d->substr(1) : *d) + "\r\n";
        }
        mail.data = data;
        {
          std::lock_guard g(lock);
          sent.push_back(mail);
        }
        c.Send("250 OK queued\r\n");
      } else if (cmd == "RSET" || cmd == "NOOP") {
        c.Send("250 OK\r\n");
      } else if (cmd == "QUIT") {
        c.Send("221 Bye\r\n");
        return;
      } else {
        c.Send("502 Command not implemented\r\n");
      }
    }
  }

  void Pop3(Line& c) {
    c.Send("+OK weather centre mailbox\r\n");
    std::string name;
    bool authed = false;
    std::vector<bool> deleted;
    // A copy of the mailbox made at login. Message numbers refer to it, so mails delivered during
    // the session neither shift them nor show up.
    std::vector<std::string> box;
    auto number = [&](const std::string& arg) -> int {
      const int n = std::atoi(arg.c_str());
      return n >= 1 && n <= static_cast<int>(box.size()) && !deleted[static_cast<size_t>(n - 1)] ? n : 0;
    };
    while (auto l = c.Read()) {
      const std::string cmd = Upper(l->substr(0, l->find(' ')));
      const std::string arg = l->find(' ') == std::string::npos ? "" : l->substr(l->find(' ') + 1);
      if (cmd == "CAPA") {
        c.Send("+OK\r\nUSER\r\n.\r\n");
      } else if (cmd == "USER") {
        name = arg;
        c.Send("+OK\r\n");
      } else if (cmd == "PASS") {
        if (LoginOk(name, arg)) {
          authed = true;
          std::lock_guard g(lock);
          box = mailbox;
          deleted.assign(box.size(), false);
          ++checks;
          c.Send("+OK\r\n");
        } else {
          c.Send("-ERR login refused\r\n");
        }
      } else if (cmd == "QUIT") {
        if (authed) {
          // DELE only marks messages; they leave the mailbox here. A session that ends without
          // QUIT therefore deletes nothing.
          std::lock_guard g(lock);
          // Deletions by content: mails delivered meanwhile stay.
          for (size_t i = 0; i < box.size(); ++i)
            if (deleted[i]) {
              auto it = std::find(mailbox.begin(), mailbox.end(), box[i]);
              if (it != mailbox.end()) mailbox.erase(it);
            }
        }
        c.Send("+OK bye\r\n");
        return;
      } else if (!authed) {
        c.Send("-ERR log in first\r\n");
      } else if (cmd == "STAT" || (cmd == "LIST" && arg.empty())) {
        std::string text;
        size_t count = 0, bytes = 0;
        for (size_t i = 0; i < box.size(); ++i)
          if (!deleted[i]) {
            ++count;
            bytes += box[i].size();
            // Numbers are positions in the session's copy and do not close up: with three mails
            // and the first deleted, LIST shows 2 and 3.
            text += std::to_string(i + 1) + " " + std::to_string(box[i].size()) + "\r\n";
          }
        if (cmd == "STAT") c.Send("+OK " + std::to_string(count) + " " + std::to_string(bytes) + "\r\n");
        else c.Send("+OK " + std::to_string(count) + " messages\r\n" + text + ".\r\n");
      } else if (cmd == "LIST") {
        const int n = number(arg);
        c.Send(n ? "+OK " + std::to_string(n) + " " + std::to_string(box[size_t(n - 1)].size()) + "\r\n"
                 : std::string("-ERR no such message\r\n"));
      } else if (cmd == "RETR") {
        const int n = number(arg);
        if (!n) {
          c.Send("-ERR no such message\r\n");
          continue;
        }
        std::string out = "+OK\r\n";
        const std::string& m = box[size_t(n - 1)];
        // Splits at line feeds and sends CR LF after each line, whatever ending the stored message
        // had. A leading dot is doubled, since a line with a single dot would end the reply for
        // the client.
        for (size_t at = 0; at < m.size();) {
          size_t eol = m.find('\n', at);
          if (eol == std::string::npos) eol = m.size();
          std::string line = m.substr(at, eol - at);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          out += (line.rfind('.', 0) == 0 ? "." : "") + line + "\r\n";
          at = eol + 1;
        }
        c.Send(out + ".\r\n");
      } else if (cmd == "DELE") {
        const int n = number(arg);
        if (n) deleted[size_t(n - 1)] = true;
        c.Send(n ? "+OK deleted\r\n" : "-ERR no such message\r\n");
      } else if (cmd == "NOOP") {
        c.Send("+OK\r\n");
      } else if (cmd == "RSET") {
        deleted.assign(box.size(), false);
        c.Send("+OK\r\n");
      } else {
        c.Send("-ERR unknown command\r\n");
      }
    }
  }
};

MailOffice::MailOffice(std::string user, std::string password) : d_(std::make_unique<Impl>()) {
  d_->user = std::move(user);
  d_->password = std::move(password);
}

MailOffice::~MailOffice() { Stop(); }

// Opens both sockets before any thread exists, so a failure on the second has only the first to
// close. The ports are known once this returns true.
bool MailOffice::Start(std::string& error) {
  d_->smtpFd = Listen(d_->smtpPort, error);
  if (d_->smtpFd < 0) return false;
  d_->pop3Fd = Listen(d_->pop3Port, error);
  if (d_->pop3Fd < 0) {
    ::close(d_->smtpFd);
    d_->smtpFd = -1;
    return false;
  }
  d_->smtp = std::thread([this] { d_->Serve(d_->smtpFd, &Impl::Smtp); });
  d_->pop3 = std::thread([this] { d_->Serve(d_->pop3Fd, &Impl::Pop3); });
  return true;
}

void MailOffice::Stop() {
  if (d_->smtpFd < 0) return;
  d_->stop = true;
  // The threads are joined before the sockets are closed, because Serve keeps polling its
  // descriptor until it sees the flag.
  d_->smtp.join();
  d_->pop3.join();
  ::close(d_->smtpFd);
  ::close(d_->pop3Fd);
  d_->smtpFd = d_->pop3Fd = -1;
}

uint16_t MailOffice::SmtpPort() const { return d_->smtpPort; }
uint16_t MailOffice::Pop3Port() const { return d_->pop3Port; }

std::vector<SentMail> MailOffice::Sent() const {
  std::lock_guard g(d_->lock);
  return d_->sent;
}

void MailOffice::Deliver(const std::string& message) {
  std::lock_guard g(d_->lock);
  d_->mailbox.push_back(message);
}

std::vector<std::string> MailOffice::Mailbox() const {
  std::lock_guard g(d_->lock);
  return d_->mailbox;
}

int MailOffice::RefusedLogins() const {
  std::lock_guard g(d_->lock);
  return d_->refused;
}

int MailOffice::MailboxChecks() const {
  std::lock_guard g(d_->lock);
  return d_->checks;
}

std::string ReplyMail(const std::string& to, const std::string& attachment) {
  std::string m = "From: <weather@centre.invalid>\r\nTo: <" + to + ">\r\nSubject: Data centre reply\r\n"
                  "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"centre-b\"\r\n\r\n"
                  "--centre-b\r\nContent-Type: text/plain\r\n\r\nYour data.\r\n"
                  "--centre-b\r\nContent-Type: application/octet-stream; name=\"Reply.dat\"\r\n"
                  "Content-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; filename=\"Reply.dat\"\r\n\r\n";
  const std::string b64 = ToB64(attachment);
  // Breaks the base64 text into lines of at most 76 characters, the MIME limit: 100 bytes give 136
  // characters, a line of 76 and one of 60.
  for (size_t i = 0; i < b64.size(); i += 76) m += b64.substr(i, 76) + "\r\n";
  return m + "--centre-b--\r\n";
}

// Finds the part by the literal file name, takes the body after the next blank line and ends it at
// the next line starting with "--", or at the end of the mail. The header must be spelt exactly
// so.
std::string RequestAttachment(const std::string& mail) {
  const size_t name = mail.find("filename=\"Request.xml\"");
  if (name == std::string::npos) return {};
  const size_t body = mail.find("\r\n\r\n", name);
  if (body == std::string::npos) return {};
  const size_t end = mail.find("\r\n--", body + 4);
  return FromB64(mail.substr(body + 4, end == std::string::npos ? std::string::npos : end - body - 4));
}

}  // namespace kovren::weathercentre
