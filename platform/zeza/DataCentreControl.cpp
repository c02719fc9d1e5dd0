#include "platform/zeza/DataCentreControl.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/com/ComObject.h"
#include "platform/com/ErrorInfo.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/DataCentreHttp_p.h"
#include "platform/zeza/DataCentreMail_p.h"

namespace kovren::zeza {

namespace {

namespace fs = std::filesystem;

std::string Escaped(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string F(const char* id, std::string_view value) {
  return std::string("<field ID=\"") + id + "\" caption=\"" + id + "\" value=\"" + Escaped(value) + "\"/>";
}
std::string G(const char* id, const std::string& content) {
  return std::string("<group ID=\"") + id + "\" caption=\"" + id + "\" filter=\"\">" + content + "</group>";
}
std::string Proxy() {
  return G("HTTPProxy", F("HTTPProxyServer", "") + F("HTTPProxyPort", "3128") + F("HTTPProxyAuthType", "2") +
                            G("HTTPProxyCredentials", F("HTTPProxyUser", "") + F("HTTPProxyPassword", "")));
}
std::string Mail() {
  return G("SMTP", F("ReplyToAddress", "") + F("SMTPServerName", "") + F("SMTPServerPort", "25") +
                       F("SMTPUserName", "") + F("SMTPPassword", "")) +
         G("POP3", F("POP3ServerName", "") + F("POP3ServerPort", "110") + F("POP3UserName", "") +
                       F("POP3Password", ""));
}

// The control's own document before the program has configured it; the
// web service's address is the platform setting.
std::string DefaultConfiguration(int32_t version, const std::string& httpHost = "") {
  if (version < 405)
    return "<Saved_Configuration>" + F("ProtocolType", "1") + F("Host", "1") + F("Timeout", "30") +
           F("AttachmentSize", "1000") +
           G("HTTPGroup", F("HttpAutoSendReceive", "true") + F("EnableBreakRecovery", "true") +
                              F("HTTPProxyType", "0") + Proxy()) +
           G("MAIL", F("SmtpAutoSendReceive", "true") + F("POP3CheckReplyInterval", "5") + Mail()) +
           G("Folder", F("SendPath", "") + F("ReceivePath", "") + F("FldRmAftDwnld", "true")) +
           G("File", F("FileRmAftDwnld", "true")) + "</Saved_Configuration>";
  return "<Saved_Configuration>" + F("ProtocolType", "1") +
         G("HTTPGroup", F("HttpHost", httpHost) + F("HttpTimeout", "30") + F("HttpAutoSendReceive", "true") +
                            F("EnableBreakRecovery", "true") + F("HttpCheckReplyInterval", "20") +
                            F("HTTPProxyType", "0") + Proxy()) +
         G("SMTPPOP3Group", F("SmtpMailAddress", "") + F("SmtpTimeout", "30") + F("SmtpAutoSendReceive", "true") +
                                F("POP3CheckReplyInterval", "5") + F("SmtpAttachmentSize", "1000") + Mail()) +
         G("MAPIGroup", F("MapiMailAddress", "") + F("MapiAttachmentSize", "1000") +
                            F("MapiCheckReplyInterval", "5")) +
         G("FOLDERGroup", F("SendPath", "") + F("ReceivePath", "") + F("FolderAttachmentSize", "1000")) +
         G("FILEGroup", F("FileAttachmentSize", "1000")) + "</Saved_Configuration>";
}

// An attribute value with its character references replaced.
std::string Unescaped(std::string_view in) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < in.size();) {
    bool done = false;
    if (in[i] == '&') {
      for (const auto& [name, c] : kNamed)
        if (in.substr(i, name.size()) == name) {
          out += c;
          i += name.size();
          done = true;
          break;
        }
      const size_t semi = in.find(';', i);
      if (!done && in.substr(i, 2) == "&#" && semi != std::string_view::npos && semi - i < 12) {
        const bool hex = i + 2 < in.size() && (in[i + 2] == 'x' || in[i + 2] == 'X');
        const char* first = in.data() + i + (hex ? 3 : 2);
        unsigned code = 0;
        const auto [p, ec] = std::from_chars(first, in.data() + semi, code, hex ? 16 : 10);
        if (ec == std::errc() && p == in.data() + semi && code > 0 && code < 256) {
          out += static_cast<char>(code);
          i = semi + 1;
          done = true;
        }
      }
    }
    if (!done) out += in[i++];
  }
  return out;
}

// The value of the field with ID `id` in a configuration document, found
// by a bounded scan of its "<field" tags.
std::string FieldValue(std::string_view doc, std::string_view id) {
  const std::string key = "ID=\"" + std::string(id) + "\"";
  for (size_t at = 0; (at = doc.find("<field", at)) != std::string_view::npos; ++at) {
    const size_t end = doc.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view tag = doc.substr(at, end - at);
    if (tag.find(key) == std::string_view::npos) continue;
    const size_t v = tag.find(" value=\"");
    if (v == std::string_view::npos) return {};
    const size_t q = tag.find('"', v + 8);
    return q == std::string_view::npos ? std::string() : Unescaped(tag.substr(v + 8, q - v - 8));
  }
  return {};
}

// A configuration number; `fallback` for a value that is missing or not a
// whole number.
int32_t FieldNumber(std::string_view doc, std::string_view id, int32_t fallback) {
  const std::string text = FieldValue(doc, id);
  int32_t value = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return text.empty() || ec != std::errc() || p != text.data() + text.size() ? fallback : value;
}

HRESULT Fail(HRESULT hr, const std::string& why) {
  com::SetErrorInfo(com::CreateErrorInfo(why).get());
  return hr;
}

constexpr const char* kDataCentreKey = "SOFTWARE\\Z-Eza\\DataCenter";

// ProtocolType: the transports.
enum : int32_t {
  kProtocolHttp = 1,    // the web service
  kProtocolMail = 2,    // SMTP out, POP3 in
  kProtocolMapi = 3,    // the Windows messaging system's mail
  kProtocolFolder = 4,  // a pair of exchange folders
  kProtocolFile = 5,    // request files and reply files by hand
};

constexpr const char* kSubscriptionFile = "Subscription.xml";

std::string Unmarked(const std::string& text) {
  return !text.empty() && text[0] == kDataCentreTextMarker ? text.substr(1) : text;
}

bool SafeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

class DataCentreControl : public com::ComObject<IDCAMControl, com::IConnectionPointContainer> {
 public:
  explicit DataCentreControl(int32_t version)
      : version_(version), events_(DIID_IDCAMControlEvents), configuration_(DefaultConfiguration(version)) {}

  HRESULT FindConnectionPoint(const com::IID& riid, com::IConnectionPoint** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid != DIID_IDCAMControlEvents) return com::CONNECT_E_NOCONNECTION;
    *out = &events_;
    return S_OK;
  }

  HRESULT Initialize(const std::string& systemId, const std::string& dataFolder, const std::string& clientName,
                     const std::string& clientVersion) override {
    if (systemId.empty()) return Fail(E_INVALIDARG, "No system identity was given.");
    if (dataFolder.empty()) return Fail(E_INVALIDARG, "No data folder was given.");
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (!fs::is_directory(dataFolder, ec))
      return Fail(E_FAIL, "The data folder '" + dataFolder + "' cannot be created.");
    // The configuration stored in the data folder (the program keeps it
    // there) is the one in force.
    std::string stored;
    if (util::ReadTextFile((fs::path(dataFolder) / "configuration.xml").string(), stored).ok() &&
        stored.find("<Saved_Configuration") != std::string::npos)
      configuration_ = stored;
    else
      configuration_ = DefaultConfiguration(
          version_, win::RegReadString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "HttpHost").value_or(""));
    systemId_ = systemId;
    dataFolder_ = dataFolder;
    clientName_ = clientName;
    clientVersion_ = clientVersion;
    http_ = std::make_unique<HttpTransport>(dataFolder);
    http_->Configure(HttpConfiguration());
    initialized_ = true;
    return S_OK;
  }

  HRESULT SetConfiguration(const std::string& document) override {
    if (!initialized_) return NotReady();
    const std::string doc = Unmarked(document);
    if (doc.find("<Saved_Configuration") == std::string::npos)
      return Fail(E_INVALIDARG, "The configuration is not a Saved_Configuration document.");
    configuration_ = doc;
    http_->Configure(HttpConfiguration());
    mail_->Configure(MailConfiguration());  // a pending wait for replies takes the new settings
    return S_OK;
  }

  HRESULT GetConfiguration(std::string& document) override {
    document = kDataCentreTextMarker + configuration_;
    return S_OK;
  }

  HRESULT SendRequest(const std::string& document) override {
    if (!initialized_) return NotReady();
    replies_.clear();  // those of an earlier request are of no use now
    const std::string p = FieldValue(configuration_, "ProtocolType");
    const int32_t protocol = FieldNumber(configuration_, "ProtocolType", 0);
    switch (protocol) {
      case kProtocolHttp: {
        const HttpSettings settings = HttpConfiguration();
        if (settings.host.empty())
          return Fail(E_FAIL, "No address of the data centre's web service (HttpHost) is configured.");
        http_->Configure(settings);
        http_->Send(Unmarked(document));
        return S_OK;
      }
      case kProtocolMail: {
        const MailSettings settings = MailConfiguration();
        if (const std::string problem = MailSettingsProblem(settings); !problem.empty())
          return Fail(E_FAIL, problem);
        const std::string doc = Unmarked(document);
        const size_t bytes = doc.size() * 2 + 2;  // as attached, UTF-16
        if (settings.attachmentKb > 0 && bytes > static_cast<size_t>(settings.attachmentKb) * 1024u)
          return Fail(E_FAIL, "The request is larger than the largest e-mail attachment (SmtpAttachmentSize " +
                                  std::to_string(settings.attachmentKb) + " KB).");
        mail_->Configure(settings);
        mail_->Send(doc);
        return S_OK;
      }
      case kProtocolMapi:
        return Fail(E_FAIL,
                    "The MAPI e-mail transport (3) needs the Windows messaging system, which this station does not "
                    "have: use the e-mail transport over SMTP and POP3 (2) or the request files by hand (5).");
      case kProtocolFolder: {
        std::string error;
        if (!folder_.Send(FolderConfiguration(), Unmarked(document), error)) return Fail(E_FAIL, error);
        return S_OK;
      }
      case kProtocolFile:
        return SaveRequestFile(Unmarked(document));
      default:
        return Fail(E_FAIL, "Transport " + p + " is not supported by this data-centre control.");
    }
  }

  HRESULT PeekResponse(std::string& document) override {
    if (!initialized_) return NotReady();
    if (const HRESULT hr = CollectMailboxReplies(); FAILED(hr)) return hr;
    if (!replies_.empty() && !replies_.back().peeked) {
      replies_.back().peeked = true;
      document = Marked(replies_.back().reply.status);
      return S_OK;
    }
    std::string status, error;
    const HRESULT hr = http_->Peek(status, error);
    if (FAILED(hr)) return Fail(hr, error);
    if (hr == S_OK) document = Marked(status);
    return hr;
  }

  HRESULT GetResponse(std::string& document, const std::string* folder) override {
    if (!initialized_) return NotReady();
    const std::string doc = Unmarked(document);
    auto it = replies_.begin();
    while (it != replies_.end() && it->reply.status != doc) ++it;
    if (!folder) {
      // A dropped response or request ends the wait for replies by mail.
      mail_->Stop();
      if (it != replies_.end()) {
        replies_.erase(it);
      } else {  // a status handed out last, or a request document: the request is given up
        if (!http_->Drop(doc)) replies_.clear();
      }
      return S_OK;
    }
    if (it == replies_.end()) {
      std::string error;
      std::vector<std::string> names;
      const HRESULT hr = http_->Deliver(doc, *folder, error, names);
      if (FAILED(hr)) return Fail(hr, error);
      if (hr == S_FALSE) return heldSubscription_ ? HandOverSubscription(document, *folder)
                                                  : Fail(E_INVALIDARG, "No delivery belongs to that response.");
      if (HoldsSubscription(names)) {
        const std::string path = (fs::path(*folder) / kSubscriptionFile).string();
        std::string bytes;
        if (util::ReadFileString(path, bytes).ok()) heldSubscription_ = std::move(bytes);
        std::error_code ec;
        fs::remove(path, ec);
      }
      document = Marked(doc);
      return S_OK;
    }
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (!fs::is_directory(*folder, ec)) return Fail(E_FAIL, "The folder '" + *folder + "' cannot be created.");
    std::vector<std::string> names;
    for (const auto& file : it->reply.files) names.push_back(file.first);
    const bool hold = HoldsSubscription(names);
    for (const auto& [name, bytes] : it->reply.files) {
      if (hold && name == kSubscriptionFile) {
        heldSubscription_ = bytes;
        continue;
      }
      const std::string target = (fs::path(*folder) / name).string();
      const util::FileResult r = util::WriteFileAtomic(target, bytes);
      if (!r.ok()) return Fail(E_FAIL, r.message);
    }
    document = Marked(it->reply.status);
    replies_.erase(it);
    // The delivery is in: the request has ended, no more mail is awaited.
    mail_->Stop();
    return S_OK;
  }

  HRESULT ImportResponseFile(const std::string& path) override {
    if (!initialized_) return NotReady();
    std::string bytes;
    const util::FileResult r = util::ReadFileString(path, bytes);
    if (!r.ok()) return Fail(E_INVALIDARG, r.message);
    Pending entry;
    std::string why;
    if (!DecodeReplyFile(bytes, entry.reply, why))
      return Fail(E_INVALIDARG, "'" + path + "' is no reply file of the data centre: " + why);
    replies_.push_back(std::move(entry));
    return S_OK;
  }

  HRESULT ResumeRequest() override {
    if (!initialized_) return NotReady();
    http_->Resume();
    if (FieldNumber(configuration_, "ProtocolType", 0) == kProtocolMail) {
      mail_->Configure(MailConfiguration());
      mail_->Resume();
    }
    return S_OK;
  }

 private:
  struct Pending {
    DataCentreReply reply;
    bool peeked = false;
  };

  // Transport settings with this client's identity (its system id, name
  // and version).
  template <class Settings>
  Settings WithClient(Settings s) const {
    s.systemId = systemId_;
    s.clientName = clientName_;
    s.clientVersion = clientVersion_;
    return s;
  }

  // The web-service settings of the configuration in force. The address
  // and the trusted authorities default to the platform settings
  // (HKLM SOFTWARE\Z-Eza\DataCenter "HttpHost" and "CAFile").
  HttpSettings HttpConfiguration() const {
    const std::string_view doc = configuration_;
    HttpSettings s;
    s.host = FieldValue(doc, "HttpHost");
    if (s.host.empty()) s.host = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "HttpHost").value_or("");
    s.caFile = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "CAFile").value_or("");
    s.timeoutSeconds = FieldNumber(doc, version_ < 405 ? "Timeout" : "HttpTimeout", 30);
    if (s.timeoutSeconds <= 0) s.timeoutSeconds = 30;
    s.breakRecovery = FieldValue(doc, "EnableBreakRecovery") == "true";
    s.proxyType = FieldNumber(doc, "HTTPProxyType", 0);
    s.proxyServer = FieldValue(doc, "HTTPProxyServer");
    s.proxyPort = FieldNumber(doc, "HTTPProxyPort", 3128);
    s.proxyLogin = FieldNumber(doc, "HTTPProxyAuthType", 2) == 1;
    s.proxyUser = FieldValue(doc, "HTTPProxyUser");
    s.proxyPassword = FieldValue(doc, "HTTPProxyPassword");
    s.autoSendReceive = FieldValue(doc, "HttpAutoSendReceive") != "false";
    s.checkReplySeconds = FieldNumber(doc, "HttpCheckReplyInterval", 20);
    return WithClient(std::move(s));
  }

  // The e-mail settings of the configuration in force; the request
  // mailbox defaults to the platform setting "MailAddress".
  MailSettings MailConfiguration() const {
    const std::string_view doc = configuration_;
    MailSettings s;
    s.smtpServer = FieldValue(doc, "SMTPServerName");
    s.smtpPort = FieldNumber(doc, "SMTPServerPort", 25);
    s.smtpUser = FieldValue(doc, "SMTPUserName");
    s.smtpPassword = FieldValue(doc, "SMTPPassword");
    s.from = FieldValue(doc, "ReplyToAddress");
    s.to = FieldValue(doc, "SmtpMailAddress");
    if (s.to.empty()) s.to = win::RegReadString(win::HKEY_LOCAL_MACHINE, kDataCentreKey, "MailAddress").value_or("");
    s.pop3Server = FieldValue(doc, "POP3ServerName");
    s.pop3Port = FieldNumber(doc, "POP3ServerPort", 110);
    s.pop3User = FieldValue(doc, "POP3UserName");
    s.pop3Password = FieldValue(doc, "POP3Password");
    s.timeoutSeconds = FieldNumber(doc, version_ < 405 ? "Timeout" : "SmtpTimeout", 30);
    s.attachmentKb = FieldNumber(doc, version_ < 405 ? "AttachmentSize" : "SmtpAttachmentSize", 1000);
    s.autoSendReceive = FieldValue(doc, "SmtpAutoSendReceive") != "false";
    s.checkReplySeconds = FieldNumber(doc, "POP3CheckReplyInterval", 5);
    return WithClient(std::move(s));
  }

  // The exchange folders of the configuration in force; a folder not
  // configured is the program's (events 3 and 4).
  FolderSettings FolderConfiguration() {
    const std::string_view doc = configuration_;
    FolderSettings s;
    s.sendPath = FieldValue(doc, "SendPath");
    s.receivePath = FieldValue(doc, "ReceivePath");
    if (s.sendPath.empty()) s.sendPath = AskFolder(3);
    if (s.receivePath.empty()) s.receivePath = AskFolder(4);
    s.removeAfterDownload = FieldValue(doc, "FldRmAftDwnld") != "false";
    s.attachmentKb = FieldNumber(doc, version_ < 405 ? "AttachmentSize" : "FolderAttachmentSize", 1000);
    return s;
  }

  // The replies that came by mail or into the receive folder join those
  // imported by hand.
  HRESULT CollectMailboxReplies() {
    std::vector<DataCentreReply> arrived;
    const int32_t protocol = FieldNumber(configuration_, "ProtocolType", 0);
    if (protocol == kProtocolFolder) folder_.Receive(FolderConfiguration(), arrived);
    std::string error;
    const HRESULT hr = mail_->Take(arrived, error);
    for (auto& r : arrived) replies_.push_back(Pending{std::move(r), false});
    return FAILED(hr) ? Fail(hr, error) : S_OK;
  }

  // Before kernel 405 the program fetches the subscription that came with
  // forecast data by a second GetResponse: such a delivery's subscription
  // file is held back for it.
  bool HoldsSubscription(const std::vector<std::string>& names) const {
    return version_ < 405 && names.size() > 1 &&
           std::find(names.begin(), names.end(), kSubscriptionFile) != names.end();
  }
  HRESULT HandOverSubscription(std::string& document, const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const util::FileResult r = util::WriteFileAtomic((fs::path(folder) / kSubscriptionFile).string(), *heldSubscription_);
    if (!r.ok()) return Fail(E_FAIL, r.message);
    heldSubscription_.reset();
    document = Marked(Unmarked(document));
    return S_OK;
  }

  HRESULT NotReady() { return Fail(E_FAIL, "The data-centre control has not been initialised."); }

  std::string Marked(const std::string& text) const {
    return version_ >= 405 ? kDataCentreTextMarker + text : text;
  }

  // The folder the program answers to event 3 (send) or 4 (receive).
  std::string AskFolder(int32_t event) {
    std::u16string folder;
    std::vector<com::Variant> args{com::Variant::ByRef(&folder)};
    if (FAILED(events_.Fire(event, args)) || folder.empty()) return {};
    const std::string path = util::Utf16ToAnsi(folder);
    std::error_code ec;
    fs::create_directories(path, ec);  // the program's own folder
    return path;
  }

  // Event 3 (send folder), event 1 (the path), the file, event 5.
  HRESULT SaveRequestFile(const std::string& document) {
    std::u16string sendFolder;
    std::vector<com::Variant> args{com::Variant::ByRef(&sendFolder)};
    events_.Fire(3, args);
    std::string folder = sendFolder.empty() ? dataFolder_ : util::Utf16ToAnsi(sendFolder);
    std::u16string path = util::AnsiToUtf16((fs::path(folder) / "Request.xml").string());
    std::vector<com::Variant> ask{com::Variant::ByRef(&path)};
    const HRESULT asked = events_.Fire(1, ask);
    if (FAILED(asked)) return Fail(asked, "No path was given for the request file.");
    const std::string target = util::Utf16ToAnsi(path);
    if (target.empty()) return Fail(E_FAIL, "No path was given for the request file.");
    const util::FileResult r = util::WriteFileAtomic(target, util::Utf16ToBytes(util::AnsiToUtf16(document),
                                                                                util::ByteOrder::LittleEndian, true));
    if (!r.ok()) return Fail(E_FAIL, r.message);
    // Arguments in DISPPARAMS order: the last one first.
    std::vector<com::Variant> saved{com::Variant::Text(""), com::Variant::Text(target)};
    events_.Fire(5, saved);
    return S_OK;
  }

  int32_t version_;
  com::ConnectionPoint events_;
  std::string configuration_;
  std::string systemId_, dataFolder_, clientName_, clientVersion_;
  bool initialized_ = false;
  std::deque<Pending> replies_;
  std::unique_ptr<HttpTransport> http_;  // the web service's transfers
  std::unique_ptr<MailTransport> mail_ = std::make_unique<MailTransport>();
  FolderTransport folder_;
  std::optional<std::string> heldSubscription_;
};

}  // namespace

com::ComPtr<IDCAMControl> CreateDataCentreControl(int32_t kernelVersion) {
  return com::ComPtr<IDCAMControl>(com::MakeCom<DataCentreControl>(kernelVersion));
}

std::string EncodeReplyFile(const DataCentreReply& reply) {
  std::string out = "DCAM-REPLY 1\n";
  out += "S " + std::to_string(reply.status.size()) + "\n" + reply.status + "\n";
  for (const auto& [name, bytes] : reply.files)
    out += "F " + std::to_string(bytes.size()) + " " + name + "\n" + bytes + "\n";
  out += "E\n";
  return out;
}

bool DecodeReplyFile(std::string_view in, DataCentreReply& out, std::string& error) {
  constexpr std::string_view kHeader = "DCAM-REPLY 1\n";
  DataCentreReply reply;
  if (in.substr(0, kHeader.size()) != kHeader) {
    error = "the header is not \"DCAM-REPLY 1\"";
    return false;
  }
  size_t at = kHeader.size();
  bool haveStatus = false;
  for (;;) {
    const size_t eol = in.find('\n', at);
    if (eol == std::string_view::npos) {
      error = "the end mark is missing";
      return false;
    }
    const std::string_view line = in.substr(at, eol - at);
    at = eol + 1;
    if (line == "E") break;
    if (line.size() < 3 || (line[0] != 'S' && line[0] != 'F') || line[1] != ' ') {
      error = "unknown block at byte " + std::to_string(at);
      return false;
    }
    size_t length = 0;
    const char* first = line.data() + 2;
    const char* last = line.data() + line.size();
    const auto [ptr, ec] = std::from_chars(first, last, length);
    if (ec != std::errc() || length > in.size() - at || in.size() - at - length < 1 || in[at + length] != '\n') {
      error = "a block's length does not match the file";
      return false;
    }
    const std::string_view bytes = in.substr(at, length);
    at += length + 1;
    if (line[0] == 'S') {
      reply.status = std::string(bytes);
      haveStatus = true;
      continue;
    }
    if (ptr == last || *ptr != ' ' || !SafeName(std::string_view(ptr + 1, static_cast<size_t>(last - ptr - 1)))) {
      error = "a delivered file's name is not a plain file name";
      return false;
    }
    reply.files.emplace_back(std::string(ptr + 1, last), std::string(bytes));
  }
  if (!haveStatus) {
    error = "the status document is missing";
    return false;
  }
  out = std::move(reply);
  return true;
}

}  // namespace kovren::zeza
