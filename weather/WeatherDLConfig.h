// The transport configuration of the data-centre control: the program's
// copy of the control's document "DCAM/configuration.xml" (root
// "Saved_Configuration") of the weather folder.
//
// Reading walks the document by the fields' and groups' IDs (exact,
// case-sensitive); writing back is a patch of the same places: the record's
// values go into the "value" attributes of the fields it knows, and the
// rest of the control's document is written back as read. The chart
// kernel's version picks the layout at every call: the first below 405,
// the second from 405 (they differ in the groups' names and in which keys
// they carry; see the tables in WeatherDLConfig.cpp).
//
// Values are decoded from their character references when read and
// escaped when written. The document holds the proxy and mail passwords:
// SaveXml keeps the file readable by its owner only (mode 0600), and no
// value of the record is ever logged.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "xmlbinding/WeatherConfiguration.h"

namespace kovren {

// The data centre's addresses: settings of the installation, not of the
// program. Kept in the registry (HKLM "SOFTWARE\Z-Eza\DataCenter"):
// "HttpHost", the web service's URL (path "/datacenterx/DataCenter.asmx"),
// and "MailAddress", its request mailbox. Empty when not set.
struct DataCentreAddresses {
  std::string httpHost;
  std::string mailAddress;
};
inline constexpr const char* kDataCentreKey = "SOFTWARE\\Z-Eza\\DataCenter";
DataCentreAddresses ReadDataCentreAddresses();

struct WeatherDLConfig {
  int32_t ProtocolType = 1;  // 1 Internet, 5 request files by hand; others kept
  int32_t Host = 1;          // 1 Europe, 2 Americas, 3 Asia
  int32_t Timeout = 30;      // seconds
  int32_t AttachmentSize = 1000;  // kB
  bool HttpAutoSendReceive = true;
  bool EnableBreakRecovery = true;  // resume broken HTTP transfers
  int32_t HTTPProxyType = 0;        // 0 environment, 1 direct, 3 manual
  std::string HTTPProxyServer;
  int32_t HTTPProxyPort = 3128;
  int32_t HTTPProxyAuthType = 2;    // 1 login with user and password, 2 none
  std::string HTTPProxyUser;
  std::string HTTPProxyPassword;
  bool SmtpAutoSendReceive = true;
  int32_t POP3CheckReplyInterval = 5;
  std::string ReplyToAddress;
  std::string SMTPServerName;
  int32_t SMTPServerPort = 25;
  std::string SMTPUserName;
  std::string SMTPPassword;
  std::string POP3ServerName;
  int32_t POP3ServerPort = 110;
  std::string POP3UserName;
  std::string POP3Password;
  std::string SendPath;
  std::string ReceivePath;
  bool FldRmAftDwnld = true;
  bool FileRmAftDwnld = true;
  std::string HttpHost;  // default: ReadDataCentreAddresses().httpHost
  int32_t HttpCheckReplyInterval = 20;
  std::string SmtpMailAddress;  // default: the data centre's mailbox
  int32_t SmtpTimeout = 30;
  int32_t SmtpAttachmentSize = 1000;
  std::string MapiMailAddress;  // default: the data centre's mailbox
  int32_t MapiAttachmentSize = 1000;
  int32_t MapiCheckReplyInterval = 5;
  int32_t FolderAttachmentSize = 1000;
  int32_t FileAttachmentSize = 1000;
  bool Loaded = false;
  std::unique_ptr<Weather_Cfg_Main> Document;

  WeatherDLConfig() { SetDefaults(); }
  WeatherDLConfig(const WeatherDLConfig&) = delete;
  WeatherDLConfig& operator=(const WeatherDLConfig&) = delete;

  // Every member to its default, Loaded false, Document released.
  void SetDefaults();

  // Reading. LoadFromFile: a missing file changes nothing (false); an
  // unreadable or empty one clears Loaded and keeps the rest (false).
  // LoadFromText: an empty text changes nothing (false); otherwise the
  // record is reset, the text parsed (false with the defaults and no
  // Document when it is no configuration) and walked in the layout of the
  // kernel's version; true with Loaded set.
  bool LoadFromFile(const std::string& path);
  bool LoadFromText(const std::string& text);
  bool ReadFirstForm(const std::string& text);
  bool ReadSecondForm(const std::string& text);
  // The names the download manager uses.
  bool LoadXmlFile(const std::string& path) { return LoadFromFile(path); }
  bool ParseXml(const std::string& text) { return LoadFromText(text); }

  // Writing. Patches Document with the record's values and prints it, one
  // tag per line with CR LF, fields without items as one "/>" tag; the
  // first layout starts with the declaration and a line feed, the second
  // with the root. False without a Document.
  bool BuildXml(std::string& out);
  bool BuildXmlLayout1(std::string& out);
  bool BuildXmlLayout2(std::string& out);
  // Writes the document to `path` as UTF-16LE (mode 0600). Without a
  // Document it first reads the one at `path` (false when there is none).
  bool SaveXml(const std::string& path);
};

}  // namespace kovren
