// The download manager and the data-centre control over the mailbox
// transports: e-mail through the weather centre's mail office on 127.0.0.1
// (the request mailed as an attachment, the replies fetched from the POP3
// mailbox at the check interval and deleted there), and a pair of exchange
// folders (the request written into the send folder, the replies read from
// the receive folder and removed). The Windows mail system's transport is
// refused with its reason, as is a mail setting that is missing or unsafe.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/DataCentreControl.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherDLManager.h"
#include "weather/tests/KernelVersionScope.h"
#include "weather/tools/centre/MailOffice.h"
#include "weather/tools/centre/WeatherCentre.h"
#include "xmlbinding/TextFiles.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using weathercentre::MailOffice;

const char kMailboxCatalogue[] =
    "model 12 GFS Global forecast\n"
    "area -20 40 30 70 400\n"
    "steps 6 12\nperiods 1 2\nhistory 3\n"
    "param 1 2.5 100 PRMSL PRESSURE Air pressure at sea level\n"
    "value PRMSL 101000 + 10*lon\n";

const char kMailboxSystem[] = "SYS-0007";
const char kShipAddress[] = "bridge@ship.invalid";
const char kCentreAddress[] = "orders@centre.invalid";

class WeatherDLMailboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(dir.str());
    fs::create_directories(dir / "Weather/Subscription");
    std::string error;
    ASSERT_TRUE(weathercentre::ParseCatalogue(kMailboxCatalogue, catalogue, error)) << error;
    ASSERT_TRUE(SaveTextFileUtf16((dir / "Weather/Subscription/Subscription.xml").string(),
                                  weathercentre::SubscriptionDocument(catalogue, util::Now() + 30)));
    reply.steps = 2;
    reply.firstTimeUnix = 1797552000;  // 2026-12-18T00:00:00Z
    reply.kernelVersion = 450;
  }
  void TearDown() override { util::SetProgramFolder(""); }

  void Start(WeatherDLManager& m) {
    m.hooks.systemId = [] { return std::string(kMailboxSystem); };
    m.hooks.loadedForecast = [] { return std::string(); };
    ASSERT_EQ(m.Init(), S_OK) << m.LastError;
  }

  static WeatherRequest Order() {
    WeatherRequestProduct p;
    p.Id = 12;
    p.Period = 1;
    p.TimeStep = 6;
    p.West = 0;
    p.East = 4;
    p.South = 50;
    p.North = 54;
    p.Objects = {1};
    WeatherRequest r;
    r.Products = {p};
    return r;
  }

  // The centre's reply files for a request as it was sent (UTF-16 bytes).
  std::vector<zeza::DataCentreReply> Answer(const std::string& requestBytes) {
    const std::string file = (dir / "request-seen.xml").string();
    EXPECT_TRUE(util::WriteFileAtomic(file, requestBytes).ok());
    std::string text, error;
    EXPECT_TRUE(LoadTextFileAnyEncoding(file, text));
    std::vector<zeza::DataCentreReply> replies;
    EXPECT_TRUE(weathercentre::AnswerRequest(catalogue, text, reply, replies, error)) << error;
    return replies;
  }

  // The dialog's timer until polling ends (a minute at most).
  static HRESULT PollToTheEnd(WeatherDLManager& m) {
    bool keep = true;
    HRESULT hr = S_OK;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (keep && std::chrono::steady_clock::now() < end) {
      hr = m.TimerMethod(keep);
      if (keep) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(keep) << "still polling";
    m.RequestPending = m.SubRequestPending = false;
    return hr;
  }

  template <typename Condition>
  static bool WaitFor(Condition done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  testing::TempFolder dir;
  weathercentre::Catalogue catalogue;
  weathercentre::ReplyOptions reply;
};

TEST_F(WeatherDLMailboxTest, EmailRequestGoesOutAndTheRepliesComeInFromTheMailbox) {
  KernelVersion v(450);
  MailOffice office("bridge", "s3cret");
  std::string error;
  ASSERT_TRUE(office.Start(error)) << error;
  WeatherDLManager m;
  Start(m);
  m.Config.ProtocolType = 2;
  m.Config.SMTPServerName = "127.0.0.1";
  m.Config.SMTPServerPort = office.SmtpPort();
  m.Config.SMTPUserName = "bridge";
  m.Config.SMTPPassword = "s3cret";
  m.Config.POP3ServerName = "127.0.0.1";
  m.Config.POP3ServerPort = office.Pop3Port();
  m.Config.POP3UserName = "bridge";
  m.Config.POP3Password = "s3cret";
  m.Config.ReplyToAddress = kShipAddress;
  m.Config.SmtpMailAddress = kCentreAddress;
  m.Config.POP3CheckReplyInterval = 1;
  ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;

  // A mail already in the box that is not the centre's stays there.
  office.Deliver("From: <crew@ship.invalid>\r\nSubject: lunch\r\n\r\nAt noon.\r\n");
  ASSERT_EQ(m.RequestData(Order()), S_OK) << m.LastError;
  ASSERT_TRUE(WaitFor([&] { return office.Sent().size() == 1; })) << "the request was not mailed";
  const weathercentre::SentMail sent = office.Sent()[0];
  EXPECT_EQ(sent.from, kShipAddress);
  EXPECT_EQ(sent.to, std::vector<std::string>{kCentreAddress});
  const std::string request = weathercentre::RequestAttachment(sent.data);
  ASSERT_GE(request.size(), 2u);
  EXPECT_EQ(request.substr(0, 2), "\xFF\xFE") << "UTF-16 with its byte-order mark, as a request file";

  // Nothing yet: the poll keeps going.
  bool keep = true;
  EXPECT_EQ(m.TimerMethod(keep), S_FALSE) << m.LastError;
  EXPECT_TRUE(keep);
  for (const zeza::DataCentreReply& r : Answer(request))
    office.Deliver(weathercentre::ReplyMail(kShipAddress, zeza::EncodeReplyFile(r)));
  const int checksBefore = office.MailboxChecks();
  ASSERT_EQ(PollToTheEnd(m), S_OK) << m.LastError;
  EXPECT_GT(office.MailboxChecks(), checksBefore) << "the box is checked by the control itself";
  ASSERT_EQ(m.NewFiles.size(), 1u);
  EXPECT_TRUE(fs::exists(m.NewFiles[0].FileName)) << m.NewFiles[0].FileName;
  // The centre's mails are taken from the box; the crew's mail stays.
  ASSERT_TRUE(WaitFor([&] { return office.Mailbox().size() == 1; }));
  EXPECT_NE(office.Mailbox()[0].find("lunch"), std::string::npos);
  EXPECT_EQ(office.RefusedLogins(), 0);

  // Once the request has ended the box is left alone.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int checksAfter = office.MailboxChecks();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(office.MailboxChecks(), checksAfter);
}

// A wrong login is reported by the poll with the mail server named.
TEST_F(WeatherDLMailboxTest, EmailLoginRefusedEndsThePollWithTheServerNamed) {
  KernelVersion v(450);
  MailOffice office("bridge", "s3cret");
  std::string error;
  ASSERT_TRUE(office.Start(error)) << error;
  WeatherDLManager m;
  Start(m);
  m.Config.ProtocolType = 2;
  m.Config.SMTPServerName = m.Config.POP3ServerName = "127.0.0.1";
  m.Config.SMTPServerPort = office.SmtpPort();
  m.Config.POP3ServerPort = office.Pop3Port();
  m.Config.SMTPUserName = m.Config.POP3UserName = "bridge";
  m.Config.SMTPPassword = m.Config.POP3Password = "wrong";
  m.Config.ReplyToAddress = kShipAddress;
  m.Config.SmtpMailAddress = kCentreAddress;
  ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
  ASSERT_EQ(m.RequestData(Order()), S_OK) << m.LastError;
  bool keep = true;
  HRESULT hr = S_FALSE;
  ASSERT_TRUE(WaitFor([&] {
    hr = m.TimerMethod(keep);
    return FAILED(hr);
  }));
  EXPECT_FALSE(keep);
  EXPECT_NE(m.LastError.find("127.0.0.1:" + std::to_string(office.SmtpPort())), std::string::npos) << m.LastError;
  EXPECT_TRUE(office.Sent().empty());
  EXPECT_GE(office.RefusedLogins(), 1);
}

// Settings the mail cannot go out with are refused when sending, with what
// is wrong; nothing is sent. The Windows mail system's transport is not on
// this station.
TEST_F(WeatherDLMailboxTest, MailSettingsAndTheWindowsMailTransportAreRefusedWithTheirReason) {
  KernelVersion v(450);
  WeatherDLManager m;
  Start(m);
  struct Case {
    const char* what;
    int protocol;
    std::string server, from, to;
    const char* expected;
  } cases[] = {
      {"no server", 2, "", kShipAddress, kCentreAddress, "SMTPServerName"},
      {"no reply address", 2, "127.0.0.1", "", kCentreAddress, "ReplyToAddress"},
      {"a header in the address", 2, "127.0.0.1", "bridge@ship.invalid>\r\nBcc: <x@y.z", kCentreAddress,
       "ReplyToAddress"},
      {"two mailboxes", 2, "127.0.0.1", kShipAddress, "a@b.c,d@e.f", "SmtpMailAddress"},
      {"MAPI", 3, "127.0.0.1", kShipAddress, kCentreAddress, "Windows messaging system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.Config.ProtocolType = c.protocol;
    m.Config.SMTPServerName = c.server;
    m.Config.POP3ServerName = "127.0.0.1";
    m.Config.ReplyToAddress = c.from;
    m.Config.SmtpMailAddress = c.to;
    ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
    EXPECT_LT(m.RequestData(Order()), 0);
    EXPECT_NE(m.LastError.find(c.expected), std::string::npos) << m.LastError;
    EXPECT_FALSE(m.RequestPending);
    m.LastError.clear();
  }
}

// The folder transport: the request lands in the send folder, the replies
// are read from the receive folder and removed; a file there that is no
// reply stays. A send folder that does not exist is refused.
TEST_F(WeatherDLMailboxTest, FolderTransportExchangesThroughItsTwoFolders) {
  KernelVersion v(450);
  const fs::path out = dir / "exchange/out", in = dir / "exchange/in";
  fs::create_directories(in);
  WeatherDLManager m;
  Start(m);
  m.Config.ProtocolType = 4;
  m.Config.SendPath = out.string();
  m.Config.ReceivePath = in.string();
  ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
  EXPECT_LT(m.RequestData(Order()), 0);
  EXPECT_NE(m.LastError.find(out.string()), std::string::npos) << m.LastError;
  m.LastError.clear();

  fs::create_directories(out);
  ASSERT_EQ(m.RequestData(Order()), S_OK) << m.LastError;
  std::vector<fs::path> requests;
  for (const auto& e : fs::directory_iterator(out)) requests.push_back(e.path());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filename().string().rfind("Request-", 0), 0u);
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(requests[0].string(), bytes).ok());

  bool keep = true;
  EXPECT_EQ(m.TimerMethod(keep), S_FALSE);
  EXPECT_TRUE(keep);
  std::ofstream(in / "0-notes.txt") << "not a reply";
  const std::vector<zeza::DataCentreReply> replies = Answer(bytes);
  ASSERT_FALSE(replies.empty());
  for (size_t i = 0; i < replies.size(); ++i)
    ASSERT_TRUE(util::WriteFileAtomic((in / ("reply-" + std::to_string(i + 1) + ".dat")).string(),
                                      zeza::EncodeReplyFile(replies[i]))
                    .ok());
  ASSERT_EQ(PollToTheEnd(m), S_OK) << m.LastError;
  ASSERT_EQ(m.NewFiles.size(), 1u);
  EXPECT_TRUE(fs::exists(m.NewFiles[0].FileName));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(in)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"0-notes.txt"});

  // Folders not configured: the program's send and receive folders.
  m.Config.SendPath.clear();
  m.Config.ReceivePath.clear();
  ASSERT_EQ(m.SetConfig(), S_OK) << m.LastError;
  ASSERT_EQ(m.RequestData(Order()), S_OK) << m.LastError;
  size_t sentThere = 0;
  for (const auto& e : fs::directory_iterator(dir / "Weather/Send"))
    sentThere += e.path().filename().string().rfind("Request-", 0) == 0;
  EXPECT_EQ(sentThere, 1u);
  EXPECT_TRUE(fs::is_directory(dir / "Weather/Received"));
  ASSERT_EQ(m.CancelRequest(), S_OK) << m.LastError;
}

}  // namespace
}  // namespace kovren
