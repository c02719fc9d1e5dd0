/*
 * Carries requests to the data centre and brings its replies back, by e-mail through libcurl or
 * through a pair of folders. For mail, Send leaves the request with a worker thread, which mails
 * it over SMTP and then searches the POP3 mailbox for replies, at an interval or when Resume asks;
 * Take collects what has arrived. Both threads share the state in Impl under one lock, and a
 * generation number lets the worker drop results of a request replaced or stopped meanwhile.
 * FolderTransport does its work inside the call, without a thread. Both ways encode the request
 * alike and read replies with DecodeReplyFile.
 */
#include "platform/zeza/DataCentreMail_p.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/util/CritSection.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/util/Thread.h"

namespace kovren::zeza {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReplyHeader = "DCAM-REPLY 1\n";
// A fixed boundary is enough: the base64 alphabet has no '-', so no line of the attachment can
// look like a boundary line.
constexpr const char* kBoundary = "DCAM-part-boundary";

// The position of a character is its six-bit value; Base64Lines indexes the table and FromBase64
// searches it.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as one 24-bit number and writes it as four characters; missing bytes
// count as 0 and show as '='. The single byte "M" (77) gives 19, 16 and two pads: "TQ==". Empty
// input gives no line at all.
std::string Base64Lines(std::string_view in) {
  std::string out, line;
  for (size_t i = 0; i < in.size(); i += 3) {
    const uint32_t b0 = static_cast<uint8_t>(in[i]);
    const uint32_t b1 = i + 1 < in.size() ? static_cast<uint8_t>(in[i + 1]) : 0;
    const uint32_t b2 = i + 2 < in.size() ? static_cast<uint8_t>(in[i + 2]) : 0;
    const uint32_t v = b0 << 16 | b1 << 8 | b2;
    line += kBase64[v >> 18 & 63];
    line += kBase64[v >> 12 & 63];
    line += i + 1 < in.size() ? kBase64[v >> 6 & 63] : '=';
    line += i + 2 < in.size() ? kBase64[v & 63] : '=';
    // A line grows by four characters, so it is cut at exactly 76, which is 57 input bytes.
    if (line.size() >= 76) {
      out += line + "\r\n";
      line.clear();
    }
  }
  if (!line.empty()) out += line + "\r\n";
  return out;
}

// Base64 text (line breaks and blanks ignored); nothing for anything else.
std::optional<std::string> FromBase64(std::string_view in) {
  // Collects six bits per character and emits a byte as soon as eight are there. "TQ==" gives 19
  // and 16, so acc is 1232 with 12 bits; shifted right by 4 that is 77, "M", and the 4 bits left
  // over are dropped. Bits that overflow out of acc were emitted long before.
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  bool ended = false;
  for (char c : in) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      ended = true;
      continue;
    }
    const char* at = std::strchr(kBase64, c);
    // strchr also finds the terminating zero of the table, so a zero byte needs its own test. A
    // character after the first '=' refuses the whole text.
    if (ended || c == '\0' || at == nullptr) return std::nullopt;
    acc = acc << 6 | static_cast<uint32_t>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits & 0xFF);
    }
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which bytes above 127 would be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Appends to `out` only when the bytes decode. Bytes without the reply header are passed over
// silently, as ordinary mail parts are; a reply that has the header but does not decode is logged.
bool Decoded(std::string_view bytes, std::vector<DataCentreReply>& out) {
  if (bytes.substr(0, kReplyHeader.size()) != kReplyHeader) return false;
  DataCentreReply reply;
  std::string why;
  if (!DecodeReplyFile(bytes, reply, why)) {
    util::OutputDebugString("<DataCentre mail> a reply in a mail is refused: " + why + "\n");
    return false;
  }
  out.push_back(std::move(reply));
  return true;
}

// --- libcurl calls ---------------------------------------------------------

struct Upload {
  // Only a view: the mail text must outlive the transfer that reads it.
  std::string_view data;
  size_t at = 0;
};

// Hands libcurl the next piece of the mail. Once everything is sent n is 0, and a return of 0
// tells libcurl that the upload is complete.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, u->data.size() - u->at);
  std::memcpy(buffer, u->data.data() + u->at, n);
  u->at += n;
  return n;
}

constexpr size_t kMaxMailBytes = 64u << 20;  // a mailbox answer larger than this is broken off

size_t ToText(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<std::string*>(user);
  const size_t n = size * count;
  // Returning fewer bytes than were offered makes libcurl end the transfer with a write error. The
  // test comes before the append, so the text does not grow past the limit.
  if (s->size() + n > kMaxMailBytes) return 0;
  s->append(data, n);
  return n;
}

struct Curl {
  // May be null when libcurl gives no handle; SendMail and Pop3 test it before they call Common.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h{curl_easy_init(), &curl_easy_cleanup};
  // libcurl writes here during the transfer, and Common also registers `this` for the progress
  // callback, so the object must stay where it is until the transfer has ended.
  char error[CURL_ERROR_SIZE] = {};
  const std::atomic<bool>* stop = nullptr;

  // libcurl calls this regularly during a transfer; a nonzero result aborts it. This is how the
  // destructor of Impl gets out of a call that is still running.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* c = static_cast<const Curl*>(user);
    return c->stop && c->stop->load() ? 1 : 0;
  }
  void Common(const std::string& url, const char* protocols, const std::string& user, const std::string& password,
              int32_t timeoutSeconds) {
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    // Transfers run on a worker thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const long timeout = timeoutSeconds > 0 ? timeoutSeconds : 30;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // Together with the next option this ends a transfer that stays below one byte a second for
    // `timeout` seconds. A large mail that keeps moving has no limit on its total time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // The progress callback is called only when this option is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    if (!user.empty()) {
      curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
  }
  // The buffer holds the more detailed text, but libcurl does not fill it for every error; the
  // general text of the code stands in then.
  std::string Describe(CURLcode code) const {
    return error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
  }
};

// The path selects the mail for POP3: "3" ends the URL in "/3", while an empty path addresses the
// mailbox itself.
std::string ServerUrl(const char* scheme, const std::string& server, int32_t port, const std::string& path = "") {
  return std::string(scheme) + "://" + server + ":" + std::to_string(port) + "/" + path;
}

}  // namespace

// The address is put between '<' and '>' in mail headers and in the SMTP envelope, so characters
// that could end it there, line breaks included, are refused. Bytes above 127 pass, because the
// comparison is unsigned.
bool IsPlainMailAddress(std::string_view a) {
  if (a.empty() || a.size() > 254) return false;
  for (char c : a)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
        c == '\x7F')
      return false;
  // Exactly one '@', neither first nor last: "a@b" passes, "@b", "a@" and "a@b@c" do not.
  const size_t at = a.find('@');
  return at != std::string_view::npos && at > 0 && at + 1 < a.size() && a.find('@', at + 1) == std::string_view::npos;
}

// Returns the first problem found as a text for the user, or an empty string when the settings can
// be used.
std::string MailSettingsProblem(const MailSettings& s) {
  if (s.smtpServer.empty()) return "No outgoing mail server (SMTPServerName) is configured.";
  if (s.pop3Server.empty()) return "No incoming mail server (POP3ServerName) is configured.";
  // The names are joined into a URL by ServerUrl, where a '/' or '@' would change which part is
  // the host.
  if (s.smtpServer.find_first_of("/\\@ \r\n") != std::string::npos ||
      s.pop3Server.find_first_of("/\\@ \r\n") != std::string::npos)
    return "A mail server name holds characters that no server name has.";
  if (s.smtpPort <= 0 || s.smtpPort > 65535) return "The outgoing mail server's port (SMTPServerPort) is no port.";
  if (s.pop3Port <= 0 || s.pop3Port > 65535) return "The incoming mail server's port (POP3ServerPort) is no port.";
  if (!IsPlainMailAddress(s.to))
    return "The data centre's request mailbox (SmtpMailAddress) '" + s.to + "' is no mail address.";
  if (!IsPlainMailAddress(s.from))
    return "The reply address (ReplyToAddress) '" + s.from + "' is no mail address.";
  return {};
}

// Builds a multipart mail with a short text part and the request as a base64 attachment. The date
// is passed in, so the result depends on the arguments alone. The empty line after each group of
// headers is what separates them from the body.
std::string RequestMail(const MailSettings& s, const std::string& document, const std::string& date) {
  // The same conversion as in FolderTransport::Send, so the data centre gets identical request
  // bytes by either way.
  const std::string attachment =
      util::Utf16ToBytes(util::AnsiToUtf16(document), util::ByteOrder::LittleEndian, true);
  std::string m;
  m += "Date: " + date + "\r\n";
  m += "From: <" + s.from + ">\r\n";
  m += "To: <" + s.to + ">\r\n";
  m += "Reply-To: <" + s.from + ">\r\n";
  m += "Subject: Data centre request\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += std::string("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n\r\n";
  m += std::string("--") + kBoundary + "\r\n";
  m += "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
  m += "Request file of the chart system; the reply files go to the reply address.\r\n";
  m += std::string("--") + kBoundary + "\r\n";
  m += "Content-Type: application/xml; name=\"Request.xml\"\r\n";
  m += "Content-Transfer-Encoding: base64\r\n";
  m += "Content-Disposition: attachment; filename=\"Request.xml\"\r\n\r\n";
  m += Base64Lines(attachment);
  m += std::string("--") + kBoundary + "--\r\n";
  return m;
}

// Looks for replies in the base64 parts first and tries the plain text only when these gave none.
// One mail can yield several replies; an empty result means that it holds no reply that decodes.
std::vector<DataCentreReply> RepliesInMail(std::string_view mail) {
  std::vector<DataCentreReply> out;
  // Split into lines (CR LF or LF).
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < mail.size();) {
    size_t end = mail.find('\n', at);
    // A last line without a line break runs to the end of the mail; `at` then passes the size and
    // ends the loop.
    if (end == std::string_view::npos) end = mail.size();
    std::string_view line = mail.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  // Base64 parts: after a "Content-Transfer-Encoding: base64" header, the
  // lines from the next empty one up to a boundary line or the end.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string l = Lower(lines[i]);
    // Every line is tested, not just those at the top of the mail, so parts nested in other
    // multiparts are found too.
    if (l.rfind("content-transfer-encoding:", 0) != 0 || l.find("base64") == std::string::npos) continue;
    size_t j = i + 1;
    while (j < lines.size() && !lines[j].empty()) ++j;
    std::string body;
    // The first ++j steps over the empty line that ends the headers. Base64 has no '-', so a line
    // starting with "--" cannot belong to the data.
    for (++j; j < lines.size() && lines[j].rfind("--", 0) != 0; ++j) body += lines[j];
    if (auto bytes = FromBase64(body)) Decoded(*bytes, out);
    // Goes on at the line that ended the part: the loop's own ++i brings i back to j.
    i = j > i ? j - 1 : i;
  }
  if (!out.empty()) return out;
  // A plain body: the reply file as it stands after the headers.
  const size_t start = mail.find(kReplyHeader);
  if (start != std::string_view::npos) Decoded(mail.substr(start), out);
  return out;
}

// --- e-mail ------------------------------------------------------------------

struct MailTransport::Impl : util::TThread {
  Impl() = default;
  // The order matters: stopCalls first, so that a running transfer breaks off at its next progress
  // callback, then the end of the loop, then the wait. The thread uses the members below, so it
  // must be gone before they are destroyed.
  ~Impl() override {
    stopCalls = true;
    Terminate();
    WaitFor();
  }

  // Guards the members below except stopCalls, which is atomic because libcurl's callback reads it
  // in the middle of a transfer without the lock.
  util::CritSection cs;
  util::Event wake{false, false};
  MailSettings settings;
  // Holds at most one request: a second Send before the thread has taken the first replaces it,
  // and the first is not mailed.
  std::optional<std::string> sendDoc;
  // Set by Send and cleared only by Stop; the arrival of a reply does not end the checking.
  bool awaiting = false;   // a request is pending: replies are checked for
  bool checkNow = false;
  std::vector<DataCentreReply> arrived;
  // Keeps only the latest failure until Take hands it out.
  std::optional<std::pair<HRESULT, std::string>> failure;
  uint64_t generation = 0;  // changes when the request is replaced or ended
  std::atomic<bool> stopCalls{false};

  // Each round copies what it needs under the lock and does the network work without it, so the
  // methods on the main thread do not wait for a mail server.
  void Execute() override {
    while (!Terminated()) {
      std::array<util::Event*, 2> events{&wake, &TerminatedSignal()};
      const bool timedOut = util::WaitForMultipleEvents(events, false, WaitMs()) == util::WAIT_TIMEOUT;
      if (Terminated()) break;
      std::optional<std::string> doc;
      MailSettings s;
      uint64_t gen = 0;
      bool check = false;
      {
        util::AutoLockCritSection lock(cs);
        doc = std::move(sendDoc);
        // Moving out of an optional leaves it engaged, so without the reset the next round would
        // mail a request again.
        sendDoc.reset();
        s = settings;
        gen = generation;
        // A wake by Configure or Send alone does not check the mailbox; that takes Resume or an
        // interval that ran out. The setting is read again here because it may have changed during
        // the wait.
        check = awaiting && (checkNow || (timedOut && settings.autoSendReceive));
        checkNow = false;
      }
      if (doc) SendMail(s, *doc, gen);
      if (check) CheckMailbox(s, gen);
    }
  }

  // Waits without limit when there is nothing to check for by itself. Otherwise the interval in
  // milliseconds: 20 seconds give 20000, and 0 or less counts as 5 seconds. It is computed anew
  // each round, so any wake starts the interval again.
  uint32_t WaitMs() {
    util::AutoLockCritSection lock(cs);
    if (!awaiting || !settings.autoSendReceive) return util::INFINITE;
    const int32_t seconds = settings.checkReplySeconds > 0 ? settings.checkReplySeconds : 5;
    return static_cast<uint32_t>(seconds) * 1000u;
  }

  // Records a failure only for the request that is still current. If Send raises the generation
  // from 4 to 5 while a call for 4 is running, that call's failure is dropped.
  void Fail(uint64_t gen, HRESULT hr, const std::string& text) {
    util::AutoLockCritSection lock(cs);
    if (gen == generation) failure = {hr, text};
  }

  // Reports failures only; a mail that went out leaves no trace in the shared state.
  void SendMail(const MailSettings& s, const std::string& document, uint64_t gen) {
    char date[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The reentrant form fills a local tm, as gmtime's shared one could be overwritten by another
    // thread. The time is UTC, which matches the fixed +0000.
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    const std::string mail = RequestMail(s, document, date);
    Curl c;
    if (!c.h) return Fail(gen, E_FAIL, "The mail of the request cannot be prepared.");
    c.stop = &stopCalls;
    c.Common(ServerUrl("smtp", s.smtpServer, s.smtpPort), "smtp,smtps", s.smtpUser, s.smtpPassword,
             s.timeoutSeconds);
    const std::string from = "<" + s.from + ">", to = "<" + s.to + ">";
    // libcurl does not copy this list, so it may be freed only after curl_easy_perform has
    // returned.
    curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
    Upload up{mail};
    CURL* h = c.h.get();
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &up);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(rcpt);
    if (code != CURLE_OK)
      Fail(gen, E_FAIL,
           "The request could not be mailed through " + s.smtpServer + ":" + std::to_string(s.smtpPort) + ": " +
               c.Describe(code));
  }

  // One POP3 call; false with the reason.
  bool Pop3(const MailSettings& s, const std::string& path, const char* command, std::string& body,
            std::string& why) {
    // Each call has its own handle and thus its own POP3 session. Closing the session matters for
    // DELE, because a POP3 server removes marked mails only when the session ends properly.
    Curl c;
    if (!c.h) {
      why = "no transfer handle";
      return false;
    }
    c.stop = &stopCalls;
    c.Common(ServerUrl("pop3", s.pop3Server, s.pop3Port, path), "pop3,pop3s", s.pop3User, s.pop3Password,
             s.timeoutSeconds);
    CURL* h = c.h.get();
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ToText);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    // With a command the URL's number becomes its argument, as in "DELE 3". The answer is a single
    // status line, and NOBODY keeps libcurl from waiting for a mail text after it.
    if (command) {
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, command);
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    }
    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK) return true;
    why = c.Describe(code);
    return false;
  }

  // Lists the mailbox, reads each mail, and deletes those that held replies only after all were
  // read. A failed read, a stop or a newer generation returns before anything is deleted.
  void CheckMailbox(const MailSettings& s, uint64_t gen) {
    const std::string where = s.pop3Server + ":" + std::to_string(s.pop3Port);
    std::string list, why;
    // An empty path without a command makes libcurl ask for the list of mails.
    if (!Pop3(s, "", nullptr, list, why))
      return Fail(gen, E_FAIL, "The mailbox at " + where + " could not be read: " + why);
    // "N SIZE" a line.
    std::vector<int> numbers;
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find('\n', at);
      if (end == std::string::npos) end = list.size();
      int n = 0;
      const auto [p, ec] = std::from_chars(list.data() + at, list.data() + end, n);
      // from_chars stops at the blank, so "3 1205" gives 3; lines that do not start with a
      // positive number are passed over.
      if (ec == std::errc() && n > 0 && p != list.data() + at) numbers.push_back(n);
      at = end + 1;
    }
    std::vector<int> taken;
    for (int n : numbers) {
      if (stopCalls) return;
      std::string mail;
      if (!Pop3(s, std::to_string(n), nullptr, mail, why))
        return Fail(gen, E_FAIL, "Mail " + std::to_string(n) + " of the mailbox at " + where +
                                     " could not be read: " + why);
      std::vector<DataCentreReply> replies = RepliesInMail(mail);
      // Such a mail stays in the mailbox and is read again at the next check.
      if (replies.empty()) continue;  // not the data centre's
      {
        util::AutoLockCritSection lock(cs);
        // Tested under the same lock that guards the append, so Send or Stop cannot slip in
        // between and receive replies of the request before.
        if (gen != generation) return;
        for (auto& r : replies) arrived.push_back(std::move(r));
      }
      taken.push_back(n);
    }
    // Deleted from the highest number down, so the lower ones keep theirs.
    std::sort(taken.rbegin(), taken.rend());
    for (int n : taken) {
      std::string none;
      // A failed deletion is only logged, since the replies have already been handed over.
      if (!Pop3(s, std::to_string(n), "DELE", none, why))
        util::OutputDebugString("<DataCentre mail> mail " + std::to_string(n) + " stays in the mailbox at " + where +
                                ": " + why + "\n");
    }
  }
};

namespace {
std::once_flag mailCurlInit;
}

MailTransport::MailTransport() {
  // curl_global_init has to run before other libcurl calls and is done once per process, however
  // many transports are made.
  std::call_once(mailCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  d_ = std::make_unique<Impl>();
  // Started only after Impl is fully constructed, because Execute uses its members at once.
  d_->Start();
}

// The work is done by the destructor of Impl, which waits for the thread; it stands here because
// Impl is complete only in this file.
MailTransport::~MailTransport() = default;

// A call already running keeps its copy of the old settings. The wake makes the thread compute its
// wait again, which matters when it was waiting without limit.
void MailTransport::Configure(const MailSettings& settings) {
  util::AutoLockCritSection lock(d_->cs);
  d_->settings = settings;
  d_->wake.Set();
}

// Replies and failures not yet taken belong to the request before and are discarded; the new
// generation does the same for a call still running.
void MailTransport::Send(const std::string& document) {
  util::AutoLockCritSection lock(d_->cs);
  ++d_->generation;
  d_->arrived.clear();
  d_->failure.reset();
  d_->sendDoc = document;
  d_->awaiting = true;
  d_->wake.Set();
}

void MailTransport::Resume() {
  util::AutoLockCritSection lock(d_->cs);
  if (!d_->awaiting) return;
  d_->checkNow = true;
  d_->wake.Set();
}

// Does not break off a running call, but the new generation keeps its results out. A request the
// thread has not taken yet is no longer mailed.
void MailTransport::Stop() {
  util::AutoLockCritSection lock(d_->cs);
  ++d_->generation;
  d_->awaiting = false;
  d_->sendDoc.reset();
  d_->arrived.clear();
  d_->failure.reset();
  d_->wake.Set();
}

// Appends to `replies` and can return a failure in the same call, so replies count even then. S_OK
// without new replies means that nothing has arrived; `error` is then left as it was.
HRESULT MailTransport::Take(std::vector<DataCentreReply>& replies, std::string& error) {
  util::AutoLockCritSection lock(d_->cs);
  for (auto& r : d_->arrived) replies.push_back(std::move(r));
  d_->arrived.clear();
  if (d_->failure) {
    // A copy, since the reset on the next line destroys the stored text.
    const auto [hr, text] = *d_->failure;
    d_->failure.reset();
    error = text;
    return hr;
  }
  return S_OK;
}

// --- folders -----------------------------------------------------------------

bool FolderTransport::Send(const FolderSettings& s, const std::string& document, std::string& error) {
  std::error_code ec;
  if (s.sendPath.empty()) {
    error = "No send folder (SendPath) is configured for the folder transport.";
    return false;
  }
  if (!fs::is_directory(s.sendPath, ec)) {
    error = "The send folder '" + s.sendPath + "' does not exist.";
    return false;
  }
  // Tested before anything is written, so no request goes out while there is no folder set for its
  // replies.
  if (s.receivePath.empty()) {
    error = "No receive folder (ReceivePath) is configured for the folder transport.";
    return false;
  }
  const std::string bytes = util::Utf16ToBytes(util::AnsiToUtf16(document), util::ByteOrder::LittleEndian, true);
  // The limit applies to the encoded bytes, not to the document's length; 0 or less means no
  // limit.
  if (s.attachmentKb > 0 && bytes.size() > static_cast<size_t>(s.attachmentKb) * 1024u) {
    // Rounds up, so 10241 bytes against a limit of 10 KB are reported as 11 KB and not as 10.
    error = "The request (" + std::to_string((bytes.size() + 1023) / 1024) + " KB) is larger than the folder "
            "transport's largest file (FolderAttachmentSize " + std::to_string(s.attachmentKb) + " KB).";
    return false;
  }
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
  fs::path target = fs::path(s.sendPath) / (std::string("Request-") + stamp + ".xml");
  // The stamp is exact to the second only; a second request within it gets "-2", the next "-3".
  for (int n = 2; fs::exists(target, ec); ++n)
    target = fs::path(s.sendPath) / (std::string("Request-") + stamp + "-" + std::to_string(n) + ".xml");
  const util::FileResult r = util::WriteFileAtomic(target.string(), bytes);
  if (!r.ok()) {
    error = "The request cannot be written to the send folder: " + r.message;
    return false;
  }
  return true;
}

void FolderTransport::Receive(const FolderSettings& s, std::vector<DataCentreReply>& replies) {
  std::error_code ec;
  if (s.receivePath.empty() || !fs::is_directory(s.receivePath, ec)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(s.receivePath, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  // Directory order is unspecified; sorting by path gives the replies a repeatable order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string key = file.string();
    // Holds the paths that are finished with, whether taken, refused or foreign. Files skipped
    // without an entry here are tried again at the next call.
    if (seen_.count(key)) continue;
    std::string bytes;
    if (!util::ReadFileString(key, bytes).ok()) continue;  // still being written: next time
    if (bytes.substr(0, kReplyHeader.size()) != kReplyHeader) {
      util::OutputDebugString("<DataCentre folder> '" + key + "' is no reply file of the data centre; it is left there\n");
      seen_.insert(key);
      continue;
    }
    DataCentreReply reply;
    std::string why;
    if (!DecodeReplyFile(bytes, reply, why)) {
      // A reply still being copied in ends short: read again next time.
      if (why.find("end") != std::string::npos || why.find("length") != std::string::npos) continue;
      util::OutputDebugString("<DataCentre folder> '" + key + "' is refused: " + why + "\n");
      seen_.insert(key);
      continue;
    }
    replies.push_back(std::move(reply));
    if (s.removeAfterDownload) {
      fs::remove(file, ec);
      // Remembered only when the removal failed, or the same reply would be taken again at each
      // call. After a successful removal a new file may reuse the name and is read.
      if (ec) seen_.insert(key);
    } else {
      seen_.insert(key);
    }
  }
}

}  // namespace kovren::zeza
