#include "weather/WeatherDLConfig.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <span>

#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "platform/util/Text.h"
#include "weather/WeatherDownloadHelpers.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/WeatherxmlAcceptor_.h"

namespace kovren {

DataCentreAddresses ReadDataCentreAddresses() {
  return {ReadRegistryString(kDataCentreKey, "HttpHost"),
          ReadRegistryString(kDataCentreKey, "MailAddress")};
}

namespace {

using C = WeatherDLConfig;

// ---------------------------------------------------------------------------
// The layout tables: which field ID at which place carries which member.

enum class Guard : uint8_t { None, AtLeastZero, AboveZero };

struct Key {
  const char* id;
  int32_t C::*number = nullptr;
  bool C::*flag = nullptr;
  std::string C::*text = nullptr;
  Guard guard = Guard::None;
};
constexpr Key Num(const char* id, int32_t C::*m, Guard g = Guard::AtLeastZero) {
  return Key{id, m, nullptr, nullptr, g};
}
constexpr Key Flag(const char* id, bool C::*m) { return Key{id, nullptr, m, nullptr}; }
constexpr Key Text(const char* id, std::string C::*m) { return Key{id, nullptr, nullptr, m}; }

// What follows a root group's own fields.
enum class Nested : uint8_t {
  None,       // nested groups are not visited
  ProxyChain, // the first nested group when "HTTPProxy", its first when "HTTPProxyCredentials"
  MailGroups, // every nested "SMTP" and "POP3"
};

struct GroupSpec {
  const char* id;
  std::span<const Key> keys;
  Nested nested = Nested::None;
  bool firstFieldOnly = false;
};

struct Layout {
  std::span<const Key> rootKeys;
  std::span<const GroupSpec> groups;
  const char* header;  // replaces the text before the root when written
};

constexpr Key kProxyKeys[] = {
    Text("HTTPProxyServer", &C::HTTPProxyServer),
    Num("HTTPProxyPort", &C::HTTPProxyPort),
    Num("HTTPProxyAuthType", &C::HTTPProxyAuthType, Guard::AboveZero),
};
constexpr Key kCredentialKeys[] = {
    Text("HTTPProxyUser", &C::HTTPProxyUser),
    Text("HTTPProxyPassword", &C::HTTPProxyPassword),
};
constexpr Key kSmtpKeys[] = {
    Text("ReplyToAddress", &C::ReplyToAddress), Text("SMTPServerName", &C::SMTPServerName),
    Num("SMTPServerPort", &C::SMTPServerPort),  Text("SMTPUserName", &C::SMTPUserName),
    Text("SMTPPassword", &C::SMTPPassword),
};
constexpr Key kPop3Keys[] = {
    Text("POP3ServerName", &C::POP3ServerName), Num("POP3ServerPort", &C::POP3ServerPort),
    Text("POP3UserName", &C::POP3UserName),     Text("POP3Password", &C::POP3Password),
};

// First form (kernel below 405).
constexpr Key kRoot1[] = {
    Num("ProtocolType", &C::ProtocolType, Guard::AboveZero),
    Num("Host", &C::Host, Guard::AboveZero),
    Num("Timeout", &C::Timeout),
    Num("AttachmentSize", &C::AttachmentSize),
};
constexpr Key kHttp1[] = {
    Flag("HttpAutoSendReceive", &C::HttpAutoSendReceive),
    Flag("EnableBreakRecovery", &C::EnableBreakRecovery),
    Num("HTTPProxyType", &C::HTTPProxyType),
};
constexpr Key kMail1[] = {
    Flag("SmtpAutoSendReceive", &C::SmtpAutoSendReceive),
    Num("POP3CheckReplyInterval", &C::POP3CheckReplyInterval),
};
constexpr Key kFolder1[] = {
    Text("SendPath", &C::SendPath), Text("ReceivePath", &C::ReceivePath),
    Flag("FldRmAftDwnld", &C::FldRmAftDwnld),
};
constexpr Key kFile1[] = {Flag("FileRmAftDwnld", &C::FileRmAftDwnld)};
constexpr GroupSpec kGroups1[] = {
    {"HTTPGroup", kHttp1, Nested::ProxyChain},
    {"MAIL", kMail1, Nested::MailGroups},
    {"Folder", kFolder1},
    {"File", kFile1, Nested::None, true},
};

// Second form (kernel 405 and later).
constexpr Key kRoot2[] = {Num("ProtocolType", &C::ProtocolType, Guard::AboveZero)};
constexpr Key kHttp2[] = {
    Text("HttpHost", &C::HttpHost),
    Num("HttpTimeout", &C::Timeout),
    Flag("HttpAutoSendReceive", &C::HttpAutoSendReceive),
    Flag("EnableBreakRecovery", &C::EnableBreakRecovery),
    Num("HttpCheckReplyInterval", &C::HttpCheckReplyInterval),
    Num("HTTPProxyType", &C::HTTPProxyType),
};
constexpr Key kMail2[] = {
    Text("SmtpMailAddress", &C::SmtpMailAddress),
    Num("SmtpTimeout", &C::SmtpTimeout),
    Flag("SmtpAutoSendReceive", &C::SmtpAutoSendReceive),
    Num("POP3CheckReplyInterval", &C::POP3CheckReplyInterval),
    Num("SmtpAttachmentSize", &C::SmtpAttachmentSize),
};
constexpr Key kMapi2[] = {
    Text("MapiMailAddress", &C::MapiMailAddress),
    Num("MapiAttachmentSize", &C::MapiAttachmentSize),
    Num("MapiCheckReplyInterval", &C::MapiCheckReplyInterval),
};
constexpr Key kFolder2[] = {
    Text("SendPath", &C::SendPath), Text("ReceivePath", &C::ReceivePath),
    Num("FolderAttachmentSize", &C::FolderAttachmentSize),
};
constexpr Key kFile2[] = {Num("FileAttachmentSize", &C::FileAttachmentSize)};
constexpr GroupSpec kGroups2[] = {
    {"HTTPGroup", kHttp2, Nested::ProxyChain},
    {"SMTPPOP3Group", kMail2, Nested::MailGroups},
    {"MAPIGroup", kMapi2},
    {"FOLDERGroup", kFolder2},
    {"FILEGroup", kFile2, Nested::None, true},
};

constexpr const char* kDeclarationLf =
    "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\n";
constexpr Layout kFirstForm{kRoot1, kGroups1, kDeclarationLf};
constexpr Layout kSecondForm{kRoot2, kGroups2, ""};

// ---------------------------------------------------------------------------
// The walk shared by reading and writing: `visit` is called for each field
// at a known place with the key its ID names there. Each entry runs under
// its own guard, so one that throws leaves the others to run.

using Visit = std::function<void(Weather_Cfg_Field&, const Key&)>;

bool Is(const xmlBText& id, const char* name) { return id && *id == name; }

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
    // This entry is abandoned; the walk goes on with the next.
  }
}

void VisitFields(const std::function<size_t()>& count,
                 const std::function<Weather_Cfg_Field*(size_t)>& get, std::span<const Key> keys,
                 const Visit& visit, bool firstOnly) {
  for (size_t i = 0; i < count() && (!firstOnly || i == 0); ++i) {
    Guarded([&] {
      Weather_Cfg_Field* f = get(i);
      if (!f) return;
      for (const Key& k : keys)
        if (Is(f->ID, k.id)) visit(*f, k);
    });
  }
}

void VisitGroupFields(Weather_Cfg_Group& g, std::span<const Key> keys, const Visit& visit,
                      bool firstOnly = false) {
  VisitFields([&] { return g.FieldCount(); }, [&](size_t i) { return g.GetField(i); }, keys, visit,
              firstOnly);
}

void Walk(Weather_Cfg_Main& root, const Layout& layout, const Visit& visit) {
  VisitFields([&] { return root.FieldCount(); }, [&](size_t i) { return root.GetField(i); },
              layout.rootKeys, visit, false);
  for (size_t gi = 0; gi < root.GroupCount(); ++gi) {
    Guarded([&] {
      Weather_Cfg_Group* g = root.GetGroup(gi);
      if (!g) return;
      for (const GroupSpec& spec : layout.groups) {
        if (!Is(g->ID, spec.id)) continue;
        VisitGroupFields(*g, spec.keys, visit, spec.firstFieldOnly);
        if (spec.nested == Nested::ProxyChain && g->GroupCount() > 0) {
          Weather_Cfg_Group* proxy = g->GetGroup(0);
          if (proxy && Is(proxy->ID, "HTTPProxy")) {
            VisitGroupFields(*proxy, kProxyKeys, visit);
            Weather_Cfg_Group* cred = proxy->GroupCount() > 0 ? proxy->GetGroup(0) : nullptr;
            if (cred && Is(cred->ID, "HTTPProxyCredentials"))
              VisitGroupFields(*cred, kCredentialKeys, visit);
          }
        } else if (spec.nested == Nested::MailGroups) {
          for (size_t ni = 0; ni < g->GroupCount(); ++ni) {
            Guarded([&] {
              Weather_Cfg_Group* n = g->GetGroup(ni);
              if (n && Is(n->ID, "SMTP")) VisitGroupFields(*n, kSmtpKeys, visit);
              if (n && Is(n->ID, "POP3")) VisitGroupFields(*n, kPop3Keys, visit);
            });
          }
        }
      }
    });
  }
}

// A number as the readers take it: optional sign and decimal digits, the
// whole text; anything else counts as -1.
int32_t NumberOf(const std::string& text) {
  int32_t v = -1;
  if (!util::TryStrToInt(text, v)) return -1;
  for (char c : text)
    if (!(c == '-' || c == '+' || (c >= '0' && c <= '9'))) return -1;
  return v;
}

void Take(WeatherDLConfig& cfg, const Weather_Cfg_Field& f, const Key& k) {
  if (!f.value) return;
  const std::string value = weatherdoc::Unescape(*f.value);
  if (k.text) {
    cfg.*k.text = value;
  } else if (k.flag) {
    cfg.*k.flag = value == "true";
  } else {
    const int32_t n = NumberOf(value);
    if ((k.guard == Guard::AtLeastZero && n < 0) || (k.guard == Guard::AboveZero && n <= 0)) return;
    cfg.*k.number = n;
  }
}

std::string ValueText(const WeatherDLConfig& cfg, const Key& k) {
  if (k.text) return weatherdoc::Escape(cfg.*k.text);
  if (k.flag) return cfg.*k.flag ? "true" : "false";
  return std::to_string(cfg.*k.number);
}

// A text kept as read from the control's document must still stand
// between double quotes: a raw '"' or '<' (possible in a value the
// document had in single quotes) is written as its entity.
void RepairRawTexts(Weather_Cfg_Main& root) {
  xmlb::ForEachText(root, [](xmlBText& t) {
    if (!t || t->find_first_of("\"<") == std::string::npos) return;
    std::string fixed;
    for (char c : *t) {
      if (c == '"') fixed += "&quot;";
      else if (c == '<') fixed += "&lt;";
      else fixed.push_back(c);
    }
    t = std::move(fixed);
  });
}

}  // namespace

void WeatherDLConfig::SetDefaults() {
  const DataCentreAddresses addresses = ReadDataCentreAddresses();
  ProtocolType = 1;
  Host = 1;
  Timeout = 30;
  AttachmentSize = 1000;
  HttpAutoSendReceive = true;
  EnableBreakRecovery = true;
  HTTPProxyType = 0;
  HTTPProxyServer.clear();
  HTTPProxyPort = 3128;
  HTTPProxyAuthType = 2;
  HTTPProxyUser.clear();
  HTTPProxyPassword.clear();
  SmtpAutoSendReceive = true;
  POP3CheckReplyInterval = 5;
  ReplyToAddress.clear();
  SMTPServerName.clear();
  SMTPServerPort = 25;
  SMTPUserName.clear();
  SMTPPassword.clear();
  POP3ServerName.clear();
  POP3ServerPort = 110;
  POP3UserName.clear();
  POP3Password.clear();
  SendPath.clear();
  ReceivePath.clear();
  FldRmAftDwnld = true;
  FileRmAftDwnld = true;
  HttpHost = addresses.httpHost;
  HttpCheckReplyInterval = 20;
  SmtpMailAddress = addresses.mailAddress;
  SmtpTimeout = 30;
  SmtpAttachmentSize = 1000;
  MapiMailAddress = addresses.mailAddress;
  MapiAttachmentSize = 1000;
  MapiCheckReplyInterval = 5;
  FolderAttachmentSize = 1000;
  FileAttachmentSize = 1000;
  Loaded = false;
  Document.reset();
}

bool WeatherDLConfig::LoadFromFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  try {
    Loaded = false;
    std::string text;
    if (!LoadTextFileAnyEncoding(path, text)) return false;
    return LoadFromText(text);
  } catch (const std::exception&) {
    return false;
  }
}

bool WeatherDLConfig::LoadFromText(const std::string& text) {
  return ChartKernelVersion() < 405 ? ReadFirstForm(text) : ReadSecondForm(text);
}

namespace {

bool ReadForm(WeatherDLConfig& cfg, const std::string& text, const Layout& layout) {
  if (text.empty()) return false;
  try {
    cfg.Loaded = false;
    xmlBStringContext context;
    context.AppendInput(text);
    cfg.Document.reset();
    cfg.SetDefaults();
    cfg.Document = WeatherxmlAcceptor_::Instance().AcceptSavedConfiguration(context);
    if (!cfg.Document) return false;
    Walk(*cfg.Document, layout, [&cfg](Weather_Cfg_Field& f, const Key& k) { Take(cfg, f, k); });
    cfg.Loaded = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool WeatherDLConfig::ReadFirstForm(const std::string& text) { return ReadForm(*this, text, kFirstForm); }
bool WeatherDLConfig::ReadSecondForm(const std::string& text) { return ReadForm(*this, text, kSecondForm); }

namespace {

bool BuildForm(WeatherDLConfig& cfg, const Layout& layout, std::string& out) {
  if (!cfg.Document) return false;
  try {
    Weather_Cfg_Main& root = *cfg.Document;
    root.SetHeader(std::string(layout.header));
    Walk(root, layout, [&cfg](Weather_Cfg_Field& f, const Key& k) { f.SetValue(ValueText(cfg, k)); });
    RepairRawTexts(root);
    xmlBStringBuffer buffer;
    root.Print(buffer, nullptr, nullptr, 0);
    out = weatherdoc::TagsPerLine(buffer.View(), true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool WeatherDLConfig::BuildXml(std::string& out) {
  return ChartKernelVersion() < 405 ? BuildXmlLayout1(out) : BuildXmlLayout2(out);
}
bool WeatherDLConfig::BuildXmlLayout1(std::string& out) { return BuildForm(*this, kFirstForm, out); }
bool WeatherDLConfig::BuildXmlLayout2(std::string& out) { return BuildForm(*this, kSecondForm, out); }

bool WeatherDLConfig::SaveXml(const std::string& path) {
  try {
    if (!Document) {
      std::string text;
      if (!LoadTextFileAnyEncoding(path, text)) return false;
      xmlBStringContext context;
      context.AppendInput(text);
      Document = WeatherxmlAcceptor_::Instance().AcceptSavedConfiguration(context);
      if (!Document) return false;
    }
    std::string text;
    if (!BuildXml(text)) return false;
    // The document holds passwords: owner only, also while it is replaced
    // (the atomic write keeps the existing file's permission bits).
    const std::string native = path;
    if (FILE* f = std::fopen(native.c_str(), "ab")) std::fclose(f);
    if (::chmod(native.c_str(), 0600) != 0) return false;
    return SaveTextFileUtf16(path, text);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kovren
