// The data-centre control's mailbox transports: requests go out and the
// data centre's reply files come back by e-mail (ProtocolType 2: SMTP out,
// POP3 in, through libcurl on a thread of the transport's own) or through
// a pair of exchange folders (ProtocolType 4: a shared or synchronised
// folder pair, read on the control's thread; folders are local and quick).
//
// E-mail: SendRequest mails the request document (UTF-16 with byte-order
// mark, as the file transport saves it) as the attachment "Request.xml"
// from ReplyToAddress to SmtpMailAddress through SMTPServerName /
// SMTPServerPort, logged in with SMTPUserName / SMTPPassword when a user is
// given (STARTTLS when the server offers it). While a request is pending
// the mailbox POP3ServerName / POP3ServerPort (POP3UserName / POP3Password)
// is checked every POP3CheckReplyInterval seconds when SmtpAutoSendReceive
// is on, and whenever the program resumes the request (either way). A mail
// whose attachment (base64, or the plain body) is a reply file of the data
// centre (DataCentreControl.h) is taken and deleted from the mailbox; other
// mails stay. Requests larger than SmtpAttachmentSize kilobytes are refused.
//
// Folders (SendPath and ReceivePath, else the program's send and receive
// folders of events 3 and 4): SendRequest writes the request into SendPath as
// "Request-<time>.xml"; every peek reads the reply files that have arrived
// in ReceivePath (by name order) and removes them, unless FldRmAftDwnld is
// "false" (they are then remembered and not read again). A file in
// ReceivePath that is no reply file is left where it is and reported once
// on the diagnostic output. Requests larger than FolderAttachmentSize
// kilobytes are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/zeza/DataCentreControl.h"

namespace kovren::zeza {

struct MailSettings {
  std::string smtpServer;
  int32_t smtpPort = 25;
  std::string smtpUser, smtpPassword;
  std::string from;  // ReplyToAddress
  std::string to;    // SmtpMailAddress
  std::string pop3Server;
  int32_t pop3Port = 110;
  std::string pop3User, pop3Password;
  int32_t timeoutSeconds = 30;
  int32_t attachmentKb = 1000;
  bool autoSendReceive = true;
  int32_t checkReplySeconds = 5;
  std::string systemId, clientName, clientVersion;
};

// Empty when the settings can send a request; else what is missing or
// wrong, for the operator.
std::string MailSettingsProblem(const MailSettings& s);
// An address a mail header and the SMTP envelope can carry: no blanks,
// controls, '<', '>', ',' or ';', one '@' with text on both sides.
bool IsPlainMailAddress(std::string_view address);

// The request's mail: headers, a text part and the attachment, CR LF lines.
std::string RequestMail(const MailSettings& s, const std::string& document, const std::string& date);
// The reply files in a mail (base64 attachments, or the plain body).
std::vector<DataCentreReply> RepliesInMail(std::string_view mail);

class MailTransport {
 public:
  MailTransport();
  // Stops the thread; a running call is broken off.
  ~MailTransport();
  MailTransport(const MailTransport&) = delete;
  MailTransport& operator=(const MailTransport&) = delete;

  // All members below are for the control's thread and return at once.
  void Configure(const MailSettings& settings);
  // Queues the request's mail; replies are awaited from then on.
  void Send(const std::string& document);
  // Checks the mailbox now (when a request is pending).
  void Resume();
  // No more replies are awaited (the request ended or was given up).
  void Stop();
  // The replies that arrived since the last call, in arrival order; a
  // failure of the transport (once) as the result with its text.
  HRESULT Take(std::vector<DataCentreReply>& replies, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

struct FolderSettings {
  std::string sendPath, receivePath;
  bool removeAfterDownload = true;
  int32_t attachmentKb = 1000;
};

class FolderTransport {
 public:
  // The request into the send folder; false with the reason.
  bool Send(const FolderSettings& s, const std::string& document, std::string& error);
  // The reply files arrived in the receive folder since the last call.
  void Receive(const FolderSettings& s, std::vector<DataCentreReply>& replies);

 private:
  std::set<std::string> seen_;  // files read and kept, or refused
};

}  // namespace kovren::zeza
