// The weather centre's mail office for tests: an SMTP server that keeps the
// mails handed to it and a POP3 server with one mailbox, both on 127.0.0.1
// (each on a free port), both with one login. Plain text, no TLS; every
// connection is served by its own thread, in turn.
//
// SMTP: EHLO/HELO, AUTH PLAIN (with the login; advertised), MAIL FROM,
// RCPT TO, DATA (dot-stuffing undone), RSET, NOOP, QUIT.
// POP3: CAPA, USER/PASS, STAT, LIST, RETR, DELE (committed at QUIT), NOOP,
// RSET, QUIT.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kovren::weathercentre {

struct SentMail {
  std::string from, data;  // envelope sender, the message as sent
  std::vector<std::string> to;
};

class MailOffice {
 public:
  MailOffice(std::string user, std::string password);
  ~MailOffice();  // stops
  MailOffice(const MailOffice&) = delete;
  MailOffice& operator=(const MailOffice&) = delete;

  // Listens on two free ports of 127.0.0.1; false with the reason.
  bool Start(std::string& error);
  void Stop();
  uint16_t SmtpPort() const;
  uint16_t Pop3Port() const;

  // The mails handed to the SMTP server, in order.
  std::vector<SentMail> Sent() const;
  // A message into the POP3 mailbox (its last).
  void Deliver(const std::string& message);
  // The messages in the mailbox now.
  std::vector<std::string> Mailbox() const;
  // Logins refused (either server) and POP3 sessions that listed the box.
  int RefusedLogins() const;
  int MailboxChecks() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A reply mail of the data centre to `to`: a text part and `attachment` as
// the base64 attachment "Reply.dat".
std::string ReplyMail(const std::string& to, const std::string& attachment);
// The attachment "Request.xml" of a request mail, decoded (UTF-16 with its
// byte-order mark, as attached), or empty.
std::string RequestAttachment(const std::string& mail);

}  // namespace kovren::weathercentre
