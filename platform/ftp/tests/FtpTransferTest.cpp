#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpProtocol.h"
#include "platform/ftp/FtpServer.h"
#include "platform/util/Paths.h"
#include "platform/win/SocketErrors.h"
#include "platform/win/tests/SocketTestUtil.h"
#include "testsupport/Ports.h"

using namespace kovren;
using namespace kovren::ftp;
using kovren::win::testing::PumpFor;
using kovren::win::testing::PumpUntil;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class FtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kovren-ftp-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
    fs::create_directories(dir_ / "Data");
    fs::create_directories(dir_ / "Temp");
    util::SetProgramFolder(dir_.string());

    server_.Addr = "127.0.0.1";
    server_.Port = "0";
    server_.Banner = "220 ICS Brisca FTP Server ready.";
    server_.MaxClients = 2;
    server_.RootDir = (dir_ / "Data").string();
    server_.OnAuthenticate = [this](TFtpServer*, TFtpCtrlSocket*, const std::string& user, const std::string& pass,
                                    bool& ok) { ok = user == user_ && pass == password_; };
    server_.OnClientConnect = [this](TFtpServer*, TFtpCtrlSocket* c, uint16_t) {
      events_.push_back("connect " + c->PeerAddr());
    };
    server_.OnClientDisconnect = [this](TFtpServer*, TFtpCtrlSocket* c, uint16_t) {
      events_.push_back("disconnect " + c->PeerAddr());
    };
    server_.OnStorSessionClosed = [this](TFtpServer*, TFtpCtrlSocket*, uint16_t e) {
      events_.push_back("stor closed " + std::to_string(e));
    };
    server_.Start();
    ASSERT_TRUE(server_.Listening());
  }
  void TearDown() override {
    server_.Stop();
    server_.DisconnectAll();
    PumpFor(20);
    util::SetProgramFolder("");
    fs::remove_all(dir_);
  }

  // A client that runs the station's upload sequence: on 220 USER, on 331
  // PASS, on 230 PUT, on 226 QUIT; it records every completion.
  struct Uploader {
    TFtpClient c;
    std::vector<std::string> done;  // "<request>:<err>:<status>"
    bool finished = false;
    int lastErr = -1;

    Uploader(const std::string& port, const std::string& user, const std::string& pass, const std::string& local,
             const std::string& remote) {
      c.HostName = "127.0.0.1";
      c.Port = port;
      c.LocalAddr = "127.0.0.1";
      c.UserName = user;
      c.PassWord = pass;
      c.LocalFileName = local;
      c.HostFileName = remote;
      c.Binary = true;
      c.Options = ftpAcceptLF;
      c.OnRequestDone = [this](TFtpClient* s, TFtpRequest rq, uint16_t err) {
        done.push_back(std::to_string(rq) + ":" + std::to_string(err) + ":" + std::to_string(s->StatusCode()));
        lastErr = err;
        if (err) {
          finished = true;
          return;
        }
        switch (s->StatusCode()) {
          case 220: s->UserAsync(); break;
          case 331: s->PassAsync(); break;
          case 230: s->PutAsync(); break;
          case 226: s->QuitAsync(); break;
          default: finished = true; break;
        }
      };
    }
  };

  fs::path dir_;
  std::string user_ = "brisca1";
  std::string password_ = "k7#Pq2x";
  TFtpServer server_;
  std::vector<std::string> events_;
};

TEST_F(FtpTest, UploadLandsUnderItsBaseNameWithTheStatusSequence) {
  std::string payload;
  for (int i = 0; i < 300000; ++i) payload += static_cast<char>(i * 31 % 251);
  const fs::path local = dir_ / "Temp" / "TransferData.zip";
  WriteFile(local, payload);

  Uploader up(server_.ListeningPort(), user_, password_, "\\Temp\\TransferData.zip", "TransferData.zip");
  ASSERT_TRUE(up.c.OpenAsync());
  EXPECT_TRUE(up.done.empty());  // completion never comes inside the call
  ASSERT_TRUE(PumpUntil([&] { return up.finished; }, 10000));
  EXPECT_EQ(up.done, (std::vector<std::string>{
                         std::to_string(ftpOpenAsync) + ":0:220", std::to_string(ftpUserAsync) + ":0:331",
                         std::to_string(ftpPassAsync) + ":0:230", std::to_string(ftpPutAsync) + ":0:226",
                         std::to_string(ftpQuitAsync) + ":0:221"}));
  EXPECT_EQ(ReadFile(dir_ / "Data" / "TransferData.zip"), payload);
  ASSERT_TRUE(PumpUntil([&] { return events_.size() == 3; }));
  EXPECT_EQ(events_, (std::vector<std::string>{"connect 127.0.0.1", "stor closed 0", "disconnect 127.0.0.1"}));
  // No temporary file is left beside it.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_ / "Data")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(FtpTest, NamesThatClimbOutLandAsTheirBaseNameInside) {
  WriteFile(dir_ / "Temp" / "a.bin", "first");
  Uploader up(server_.ListeningPort(), user_, password_, (dir_ / "Temp" / "a.bin").string(), "../x");
  ASSERT_TRUE(up.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return up.finished; }));
  EXPECT_EQ(up.lastErr, 0);
  EXPECT_EQ(ReadFile(dir_ / "Data" / "x"), "first");
  EXPECT_FALSE(fs::exists(dir_ / "x"));

  Uploader win(server_.ListeningPort(), user_, password_, (dir_ / "Temp" / "a.bin").string(),
               "..\\..\\Windows\\evil.dll");
  win.c.HostDirName = "/../../etc";
  ASSERT_TRUE(win.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return win.finished; }));
  EXPECT_EQ(win.lastErr, 0);
  EXPECT_EQ(ReadFile(dir_ / "Data" / "evil.dll"), "first");
}

TEST_F(FtpTest, BuildFilePathPutsTheFileWhereTheProgramSays) {
  server_.OnBuildFilePath = [](TFtpServer*, TFtpCtrlSocket*, const std::string& directory, const std::string& name,
                               std::string& out) {
    EXPECT_EQ(directory, "/");
    out = name == "TransferData.zip" ? "\\Data\\" + name : "\\Data\\Received" + name;
  };
  WriteFile(dir_ / "Temp" / "r.rtz", "<route/>");
  Uploader up(server_.ListeningPort(), user_, password_, (dir_ / "Temp" / "r.rtz").string(), "r.rtz");
  ASSERT_TRUE(up.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return up.finished; }));
  EXPECT_EQ(up.lastErr, 0);
  EXPECT_EQ(ReadFile(dir_ / "Data" / "Receivedr.rtz"), "<route/>");
}

TEST_F(FtpTest, WrongOrEmptyPasswordIsRefused) {
  WriteFile(dir_ / "Temp" / "a.bin", "x");
  Uploader up(server_.ListeningPort(), user_, "wrong", (dir_ / "Temp" / "a.bin").string(), "a.bin");
  ASSERT_TRUE(up.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return up.finished; }));
  EXPECT_EQ(up.done.back(), std::to_string(ftpPassAsync) + ":530:530");
  EXPECT_NE(up.c.ErrorMessage().find("530"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "Data" / "a.bin"));

  // A station whose password setting is empty lets nobody in, even a
  // client sending the same empty password.
  password_ = "";
  Uploader empty(server_.ListeningPort(), user_, "", (dir_ / "Temp" / "a.bin").string(), "a.bin");
  ASSERT_TRUE(empty.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return empty.finished; }));
  EXPECT_EQ(empty.done.back(), std::to_string(ftpPassAsync) + ":530:530");
}

TEST_F(FtpTest, ServerWithoutAuthenticationHandlerLetsNobodyIn) {
  server_.OnAuthenticate = nullptr;
  Uploader up(server_.ListeningPort(), user_, password_, "", "a.bin");
  ASSERT_TRUE(up.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return up.finished; }));
  EXPECT_EQ(up.lastErr, 530);
}

TEST_F(FtpTest, MaxClientsTurnsTheThirdAway) {
  std::vector<std::unique_ptr<Uploader>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<Uploader>(server_.ListeningPort(), user_, password_, "", "a"));
    held.back()->c.OnRequestDone = [&, i](TFtpClient*, TFtpRequest, uint16_t) { held[i]->finished = true; };
    ASSERT_TRUE(held.back()->c.OpenAsync());
    ASSERT_TRUE(PumpUntil([&] { return held.back()->finished; }));
    EXPECT_EQ(held.back()->c.StatusCode(), 220);
  }
  ASSERT_TRUE(PumpUntil([&] { return server_.ClientCount() == 2; }));
  Uploader third(server_.ListeningPort(), user_, password_, "", "a");
  ASSERT_TRUE(third.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return third.finished; }));
  EXPECT_EQ(third.done.back(), std::to_string(ftpOpenAsync) + ":421:421");
  EXPECT_EQ(server_.ClientCount(), 2);
}

TEST_F(FtpTest, ClientErrorsRefusedConnectionTimeoutAndMissingFile) {
  // Nobody listening: a port no other test program takes meanwhile.
  const std::string freePort = std::to_string(kovren::testing::FreeLoopbackPort());
  Uploader refused(freePort, user_, password_, "", "a");
  ASSERT_TRUE(refused.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return refused.finished; }));
  EXPECT_EQ(refused.lastErr, win::WSAECONNREFUSED);
  EXPECT_FALSE(refused.c.Connected());

  // A server that accepts and never greets.
  win::TWSocket mute;
  mute.Addr = "127.0.0.1";
  mute.Port = "0";
  std::vector<int> accepted;
  mute.OnSessionAvailable = [&](win::TWSocket* s, uint16_t) { accepted.push_back(s->Accept()); };
  mute.Listen();
  Uploader slow(mute.GetXPort(), user_, password_, "", "a");
  slow.c.Timeout = 1;
  ASSERT_TRUE(slow.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return slow.finished; }, 5000));
  EXPECT_EQ(slow.lastErr, win::WSAETIMEDOUT);
  for (int fd : accepted) close(fd);

  // A local file that is not there.
  Uploader missing(server_.ListeningPort(), user_, password_, (dir_ / "nothing.zip").string(), "a");
  ASSERT_TRUE(missing.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return missing.finished; }));
  EXPECT_EQ(missing.done.back(), std::to_string(ftpPutAsync) + ":550:230");
  EXPECT_NE(missing.c.ErrorMessage().find("nothing.zip"), std::string::npos);

  // Requests out of turn are refused at once.
  TFtpClient idle;
  std::string refusal;
  idle.OnError = [&](TFtpClient*, uint16_t, const std::string& m) { refusal = m; };
  EXPECT_FALSE(idle.UserAsync());
  EXPECT_EQ(refusal, "FTP component not connected");
  EXPECT_FALSE(idle.QuitAsync());
}

// A raw control connection, to speak to the server command by command.
struct RawSession {
  win::TWSocket ctrl;
  std::vector<std::string> replies;
  bool closed = false;
  explicit RawSession(const std::string& port, const std::string& localAddr = "127.0.0.1") {
    ctrl.Addr = "127.0.0.1";
    ctrl.Port = port;
    ctrl.LocalAddr = localAddr;
    ctrl.LineMode = true;
    ctrl.OnDataAvailable = [this](win::TWSocket* s, uint16_t) {
      std::string l = s->ReceiveStr();
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      replies.push_back(l);
    };
    ctrl.OnSessionClosed = [this](win::TWSocket*, uint16_t) { closed = true; };
    ctrl.Connect();
  }
  // Sends a command and returns its reply.
  std::string Ask(const std::string& cmd) {
    size_t n = replies.size();
    ctrl.SendStr(cmd + "\r\n");
    if (!PumpUntil([&] { return replies.size() > n; })) return "(no reply)";
    return replies.back();
  }
  // The greeting (or the refusal sent instead).
  std::string First() {
    if (!PumpUntil([&] { return !replies.empty(); })) return "(no reply)";
    return replies.front();
  }
  // Waits for a reply starting with `prefix`; returns it, or "(no reply)".
  std::string AwaitReply(const std::string& prefix, uint32_t ms = 5000) {
    std::string found = "(no reply)";
    PumpUntil(
        [&] {
          for (auto& r : replies)
            if (r.rfind(prefix, 0) == 0) found = r;
          return found != "(no reply)";
        },
        ms);
    return found;
  }
  bool LogIn(const std::string& user, const std::string& pass) {
    if (First().substr(0, 3) != "220") return false;
    Ask("USER " + user);
    return Ask("PASS " + pass) == "230 User logged in.";
  }
};

// The data connection of a PASV reply, made by hand (blocking socket);
// -1 when it cannot be made.
int ConnectData(const std::string& pasvReply) {
  auto addr = ParsePasvReply(pasvReply);
  if (!addr) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(addr->port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends what it can of `bytes` without blocking the server (which runs on
// this thread); stops early when the server drops the connection.
void SendWhilePumping(int fd, const std::string& bytes) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      PumpFor(1);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

// Regular files in a folder (a temporary file left behind shows here).
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  return names;
}

// Open descriptors of this process that point into a folder.
int OpenFilesUnder(const fs::path& folder) {
  int n = 0;
  for (auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(folder.string(), 0) == 0) ++n;
  }
  return n;
}

TEST_F(FtpTest, RefusalsThroughTheProgramsHandlers) {
  auto refuse = [](TFtpServer*, TFtpCtrlSocket*, const std::string&, bool& allowed) { allowed = false; };
  server_.OnChangeDirectory = refuse;
  server_.OnMakeDirectory = refuse;
  server_.OnValidateGet = refuse;
  server_.OnValidateRmd = refuse;
  WriteFile(dir_ / "Data" / "secret.txt", "s");
  fs::create_directories(dir_ / "Data" / "sub");

  RawSession s(server_.ListeningPort());
  ASSERT_TRUE(PumpUntil([&] { return !s.replies.empty(); }));
  EXPECT_EQ(s.replies[0], "220 ICS Brisca FTP Server ready.");
  EXPECT_EQ(s.Ask("CWD sub"), "530 Please login with USER and PASS.");
  EXPECT_EQ(s.Ask("PASS " + password_), "503 Login with USER first.");
  EXPECT_EQ(s.Ask("USER " + user_), "331 Password required.");
  EXPECT_EQ(s.Ask("PASS " + password_), "230 User logged in.");
  EXPECT_EQ(s.Ask("CWD sub"), "550 Permission denied.");
  EXPECT_EQ(s.Ask("MKD new"), "550 Permission denied.");
  EXPECT_EQ(s.Ask("RMD sub"), "550 Permission denied.");
  EXPECT_EQ(s.Ask("PASV").substr(0, 4), "227 ");
  EXPECT_EQ(s.Ask("RETR secret.txt"), "550 Permission denied.");
  EXPECT_EQ(s.Ask("PWD"), "257 \"/\" is current directory.");
  EXPECT_EQ(s.Ask("DELE secret.txt"), "502 Command not implemented.");
  EXPECT_EQ(s.Ask("HELLO"), "500 Syntax error, command unrecognized.");
  EXPECT_TRUE(fs::exists(dir_ / "Data" / "sub"));
  EXPECT_FALSE(fs::exists(dir_ / "Data" / "new"));
  EXPECT_EQ(s.Ask("QUIT"), "221 Goodbye.");
}

TEST_F(FtpTest, DirectoriesStayInsideTheRootWhenAllowed) {
  fs::create_directories(dir_ / "Data" / "sub");
  RawSession s(server_.ListeningPort());
  ASSERT_TRUE(PumpUntil([&] { return !s.replies.empty(); }));
  s.Ask("USER " + user_);
  ASSERT_EQ(s.Ask("PASS " + password_), "230 User logged in.");
  EXPECT_EQ(s.Ask("CWD sub"), "250 CWD command successful.");
  EXPECT_EQ(s.Ask("PWD"), "257 \"/sub\" is current directory.");
  EXPECT_EQ(s.Ask("CWD ../../.."), "250 CWD command successful.");
  EXPECT_EQ(s.Ask("PWD"), "257 \"/\" is current directory.");
  EXPECT_EQ(s.Ask("MKD ../../made"), "257 \"/made\" directory created.");
  EXPECT_TRUE(fs::is_directory(dir_ / "Data" / "made"));
  EXPECT_EQ(s.Ask("RMD /made"), "250 RMD command successful.");
  EXPECT_EQ(s.Ask("CWD nowhere"), "550 No such directory.");
}

TEST_F(FtpTest, TooLongCommandLineEndsTheSession) {
  RawSession s(server_.ListeningPort());
  ASSERT_TRUE(PumpUntil([&] { return !s.replies.empty(); }));
  bool closed = false;
  s.ctrl.OnSessionClosed = [&](win::TWSocket*, uint16_t) { closed = true; };
  s.ctrl.SendStr("USER " + std::string(2000, 'a'));
  ASSERT_TRUE(PumpUntil([&] { return closed; }, 8000));
  EXPECT_EQ(s.replies.back(), "500 Command line too long.");
}

TEST_F(FtpTest, ThreeFailedLoginsEndTheSession) {
  RawSession s(server_.ListeningPort());
  ASSERT_TRUE(PumpUntil([&] { return !s.replies.empty(); }));
  bool closed = false;
  s.ctrl.OnSessionClosed = [&](win::TWSocket*, uint16_t) { closed = true; };
  for (int i = 0; i < 2; ++i) {
    s.Ask("USER " + user_);
    EXPECT_EQ(s.Ask("PASS guess" + std::to_string(i)), "530 Login incorrect.");
  }
  s.Ask("USER " + user_);
  s.Ask("PASS guess2");
  ASSERT_TRUE(PumpUntil([&] { return closed; }, 8000));
  ASSERT_GE(s.replies.size(), 2u);
  EXPECT_EQ(s.replies[s.replies.size() - 2], "530 Login incorrect.");
  EXPECT_EQ(s.replies.back(), "421 Too many failed logins.");
}

TEST_F(FtpTest, BrokenUploadLeavesNoFileBehind) {
  WriteFile(dir_ / "Data" / "TransferData.zip", "an older transfer");
  RawSession s(server_.ListeningPort());
  ASSERT_TRUE(PumpUntil([&] { return !s.replies.empty(); }));
  s.Ask("USER " + user_);
  ASSERT_EQ(s.Ask("PASS " + password_), "230 User logged in.");
  // The data connection, made by hand so that it can be reset.
  const int fd = ConnectData(s.Ask("PASV"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(s.Ask("STOR TransferData.zip"), "150 Opening data connection for TransferData.zip.");
  std::string half(50000, 'z');
  ASSERT_EQ(write(fd, half.data(), half.size()), ssize_t(half.size()));
  PumpFor(50);
  linger lg{1, 0};  // close with a reset: the upload breaks off
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(fd);
  ASSERT_TRUE(PumpUntil([&] { return s.replies.back().substr(0, 3) == "426"; }));
  EXPECT_FALSE(fs::exists(dir_ / "Data" / "TransferData.zip"));
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_ / "Data")) files += e.is_regular_file();
  EXPECT_EQ(files, 0);  // no partial or temporary file either
  ASSERT_TRUE(PumpUntil([&] { return !events_.empty() && events_.back().rfind("stor closed", 0) == 0; }));
  EXPECT_NE(events_.back(), "stor closed 0");
}

// Uploads `bytes` over a raw session (logged in) and returns the reply that
// ends the transfer.
std::string RawUpload(RawSession& s, const std::string& name, const std::string& bytes) {
  const int fd = ConnectData(s.Ask("PASV"));
  if (fd < 0) return "(no data connection)";
  const std::string started = s.Ask("STOR " + name);
  if (started.substr(0, 3) != "150") {
    close(fd);
    return started;
  }
  const size_t n = s.replies.size();
  SendWhilePumping(fd, bytes);
  close(fd);
  PumpUntil([&] { return s.replies.size() > n; });
  return s.replies.size() > n ? s.replies[n] : "(no reply)";
}

TEST_F(FtpTest, UploadsPastTheCapAreRefusedWith552AndLeaveNothing) {
  server_.MaxUploadBytes = 1000;
  struct Case {
    size_t size;
    bool fits;
  };
  const Case cases[] = {{0, true}, {1000, true}, {1001, false}, {300000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    fs::remove_all(dir_ / "Data");
    fs::create_directories(dir_ / "Data");
    events_.clear();
    const std::string bytes(c.size, 'r');
    RawSession s(server_.ListeningPort());
    ASSERT_TRUE(s.LogIn(user_, password_));
    const std::string reply = RawUpload(s, "TransferData.zip", bytes);
    if (c.fits) {
      EXPECT_EQ(reply, "226 File received OK.");
      EXPECT_EQ(ReadFile(dir_ / "Data" / "TransferData.zip"), bytes);
      continue;
    }
    EXPECT_EQ(reply,
              "552 Requested file action aborted: exceeded storage allocation (an upload may hold at most 1000 "
              "bytes).");
    EXPECT_EQ(FilesIn(dir_ / "Data"), std::vector<std::string>{});  // neither the file nor its temporary
    EXPECT_EQ(OpenFilesUnder(dir_ / "Data"), 0);
    ASSERT_FALSE(events_.empty());
    EXPECT_NE(events_.back(), "stor closed 0");
    // The session goes on: the next upload within the cap arrives.
    EXPECT_EQ(RawUpload(s, "small.zip", "ok"), "226 File received OK.");
  }
}

TEST_F(FtpTest, ClientReportsTheServersRefusalOfAnUploadPastTheCap) {
  // The server drops the data connection while the client is still
  // sending; the request must end with the server's reply, not the reset.
  server_.MaxUploadBytes = 1000;
  WriteFile(dir_ / "Temp" / "big.zip", std::string(2000000, 'b'));
  Uploader up(server_.ListeningPort(), user_, password_, (dir_ / "Temp" / "big.zip").string(), "big.zip");
  ASSERT_TRUE(up.c.OpenAsync());
  ASSERT_TRUE(PumpUntil([&] { return up.finished; }, 10000));
  EXPECT_EQ(up.done.back(), std::to_string(ftpPutAsync) + ":552:552");
  EXPECT_NE(up.c.ErrorMessage().find("at most 1000 bytes"), std::string::npos) << up.c.ErrorMessage();
  EXPECT_EQ(FilesIn(dir_ / "Data"), std::vector<std::string>{});
}

TEST_F(FtpTest, UploadIsOnTheDiskBeforeTheReplyAndAFailedStepIsAnError) {
  const std::string payload(70000, 'p');  // more than one chunk
  struct Case {
    std::optional<FtpStoreStep> fail;
    const char* reply;
  };
  const Case cases[] = {
      {std::nullopt, "226 File received OK."},
      {FtpStoreStep::Write, "451 Requested action aborted: local error in processing."},
      {FtpStoreStep::SyncFile, "451 Requested action aborted: the file could not be written to disk."},
      {FtpStoreStep::Rename, "451 Requested action aborted: the file could not be put in place."},
      {FtpStoreStep::SyncFolder, "451 Requested action aborted: the folder could not be flushed to disk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    events_.clear();
    std::vector<FtpStoreStep> steps;
    bool inPlaceAtFolderSync = false;
    server_.StoreFaultHook = [&](FtpStoreStep step) {
      if (steps.empty() || steps.back() != step) steps.push_back(step);
      if (step == FtpStoreStep::SyncFolder)
        inPlaceAtFolderSync = ReadFile(dir_ / "Data" / "r.rtz") == payload &&
                              std::find(events_.begin(), events_.end(), "stor closed 0") == events_.end();
      return c.fail == step ? EIO : 0;
    };
    RawSession s(server_.ListeningPort());
    ASSERT_TRUE(s.LogIn(user_, password_));
    EXPECT_EQ(RawUpload(s, "r.rtz", payload), c.reply);
    EXPECT_EQ(OpenFilesUnder(dir_ / "Data"), 0);  // the file is closed whatever failed
    ASSERT_FALSE(events_.empty());
    if (!c.fail) {
      // Flushed, renamed, and the folder flushed after the rename, all
      // before the transfer was reported.
      EXPECT_EQ(steps, (std::vector<FtpStoreStep>{FtpStoreStep::Write, FtpStoreStep::SyncFile, FtpStoreStep::Rename,
                                                  FtpStoreStep::SyncFolder}));
      EXPECT_TRUE(inPlaceAtFolderSync);
      EXPECT_EQ(events_.back(), "stor closed 0");
      EXPECT_EQ(FilesIn(dir_ / "Data"), std::vector<std::string>{"r.rtz"});
      fs::remove(dir_ / "Data" / "r.rtz");
      continue;
    }
    EXPECT_EQ(steps.back(), *c.fail);  // nothing after the failed step
    EXPECT_NE(events_.back(), "stor closed 0");
    EXPECT_EQ(FilesIn(dir_ / "Data"), std::vector<std::string>{});
  }
}

TEST_F(FtpTest, IdleControlConnectionGets421AndIsClosed) {
  server_.IdleTimeout = std::chrono::milliseconds(400);
  RawSession quiet(server_.ListeningPort());
  ASSERT_EQ(quiet.First(), "220 ICS Brisca FTP Server ready.");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return quiet.closed; }, 5000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
  EXPECT_EQ(quiet.replies.back(), "421 No command for 400 ms; closing the control connection.");

  // Each command starts the time again.
  RawSession busy(server_.ListeningPort());
  ASSERT_TRUE(busy.LogIn(user_, password_));
  for (int i = 0; i < 8; ++i) {
    PumpFor(100);
    ASSERT_EQ(busy.Ask("NOOP"), "200 OK.") << i;
  }
  EXPECT_FALSE(busy.closed);
  EXPECT_EQ(busy.AwaitReply("421", 5000), "421 No command for 400 ms; closing the control connection.");
}

TEST_F(FtpTest, IdleTimeOutCountsTransferProgressAndEndsAStalledUpload) {
  server_.IdleTimeout = std::chrono::milliseconds(400);
  {
    // Data trickling in for twice the time-out keeps the session.
    RawSession s(server_.ListeningPort());
    ASSERT_TRUE(s.LogIn(user_, password_));
    const int fd = ConnectData(s.Ask("PASV"));
    ASSERT_GE(fd, 0);
    ASSERT_EQ(s.Ask("STOR slow.zip"), "150 Opening data connection for slow.zip.");
    for (int i = 0; i < 8; ++i) {
      SendWhilePumping(fd, "0123456789");
      PumpFor(100);
    }
    close(fd);
    EXPECT_EQ(s.AwaitReply("226"), "226 File received OK.");
    EXPECT_EQ(ReadFile(dir_ / "Data" / "slow.zip").size(), 80u);
  }
  {
    // A data connection that sends nothing ends the transfer and the session.
    events_.clear();
    RawSession s(server_.ListeningPort());
    ASSERT_TRUE(s.LogIn(user_, password_));
    const int fd = ConnectData(s.Ask("PASV"));
    ASSERT_GE(fd, 0);
    ASSERT_EQ(s.Ask("STOR stalled.zip"), "150 Opening data connection for stalled.zip.");
    SendWhilePumping(fd, "part");
    ASSERT_TRUE(PumpUntil([&] { return s.closed; }, 5000));
    close(fd);
    ASSERT_GE(s.replies.size(), 2u);
    EXPECT_EQ(s.replies[s.replies.size() - 2], "426 No data for 400 ms; transfer aborted.");
    EXPECT_EQ(s.replies.back(), "421 No command for 400 ms; closing the control connection.");
    EXPECT_EQ(FilesIn(dir_ / "Data"), std::vector<std::string>{"slow.zip"});
    EXPECT_NE(std::find(events_.begin(), events_.end(), "stor closed " + std::to_string(win::WSAETIMEDOUT)),
              events_.end());
  }
}

TEST_F(FtpTest, FailedLoginsPerAddressBlockItAcrossConnectionsForAWhile) {
  server_.MaxClients = 8;
  server_.PeerBlockTime = std::chrono::milliseconds(600);
  int tries = 0;
  auto check = server_.OnAuthenticate;
  server_.OnAuthenticate = [&](TFtpServer* sv, TFtpCtrlSocket* c, const std::string& u, const std::string& p,
                               bool& ok) {
    ++tries;
    check(sv, c, u, p, ok);
  };
  const std::string guesser = "127.0.0.2";
  RawSession early(server_.ListeningPort(), guesser);  // open before the address is blocked
  ASSERT_EQ(early.First().substr(0, 3), "220");

  RawSession a(server_.ListeningPort(), guesser);
  ASSERT_EQ(a.First().substr(0, 3), "220");
  for (int i = 0; i < 3; ++i) {
    a.Ask("USER " + user_);
    a.Ask("PASS guess" + std::to_string(i));
  }
  ASSERT_TRUE(PumpUntil([&] { return a.closed; }));
  EXPECT_EQ(a.replies.back(), "421 Too many failed logins.");  // the session's own limit

  RawSession b(server_.ListeningPort(), guesser);
  ASSERT_EQ(b.First().substr(0, 3), "220");
  b.Ask("USER " + user_);
  EXPECT_EQ(b.Ask("PASS guess3"), "530 Login incorrect.");
  b.Ask("USER " + user_);
  b.Ask("PASS guess4");  // the fifth failure of the address
  ASSERT_TRUE(PumpUntil([&] { return b.closed; }));
  EXPECT_EQ(b.replies.back(), "421 Too many failed logins from 127.0.0.2; try again later.");

  // Blocked: a new connection is refused at once, and the session opened
  // before gets no more tries, even with the right password.
  events_.clear();
  RawSession c(server_.ListeningPort(), guesser);
  EXPECT_EQ(c.First(), "421 Too many failed logins from 127.0.0.2; try again later.");
  ASSERT_TRUE(PumpUntil([&] { return c.closed; }));
  EXPECT_EQ(c.replies.size(), 1u);
  early.Ask("USER " + user_);
  EXPECT_EQ(early.Ask("PASS " + password_), "421 Too many failed logins from 127.0.0.2; try again later.");
  EXPECT_EQ(tries, 5);
  // The refused connection is no session of the program.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "connect 127.0.0.2"), 0);

  // Another address is not affected.
  RawSession other(server_.ListeningPort(), "127.0.0.1");
  EXPECT_TRUE(other.LogIn(user_, password_));

  // The block ends after its time.
  PumpFor(700);
  RawSession later(server_.ListeningPort(), guesser);
  EXPECT_TRUE(later.LogIn(user_, password_));
}

TEST_F(FtpTest, LoginFailuresOutsideTheWindowDoNotCount) {
  server_.LoginFailureWindow = std::chrono::milliseconds(300);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    RawSession s(server_.ListeningPort());
    ASSERT_EQ(s.First().substr(0, 3), "220");
    for (int i = 0; i < 3; ++i) {
      s.Ask("USER " + user_);
      s.Ask("PASS guess" + std::to_string(i));
    }
    ASSERT_TRUE(PumpUntil([&] { return s.closed; }));
    EXPECT_EQ(s.replies.back(), "421 Too many failed logins.");  // the session's limit, not the address's
    PumpFor(400);
  }
  RawSession s(server_.ListeningPort());
  EXPECT_TRUE(s.LogIn(user_, password_));
}

TEST_F(FtpTest, CommandsSentAfterTheSessionEndedAreNotCarriedOut) {
  int tries = 0;
  auto check = server_.OnAuthenticate;
  server_.OnAuthenticate = [&](TFtpServer* sv, TFtpCtrlSocket* c, const std::string& u, const std::string& p,
                               bool& ok) {
    ++tries;
    check(sv, c, u, p, ok);
  };
  struct Case {
    std::string pipeline;  // sent in one piece
    int tries;             // logins the server checked
  };
  const std::string login = "USER " + user_ + "\r\nPASS " + password_ + "\r\n";
  const std::string guess = "USER " + user_ + "\r\nPASS guess\r\n";
  const Case cases[] = {
      // The right password after the third failure is never checked.
      {guess + guess + guess + login + "MKD made\r\n", 3},
      {login + "QUIT\r\nMKD made\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pipeline);
    tries = 0;
    RawSession s(server_.ListeningPort());
    ASSERT_EQ(s.First().substr(0, 3), "220");
    s.ctrl.SendStr(c.pipeline);
    ASSERT_TRUE(PumpUntil([&] { return s.closed; }, 8000));
    EXPECT_EQ(tries, c.tries);
    EXPECT_FALSE(fs::exists(dir_ / "Data" / "made"));
    for (auto& r : s.replies) EXPECT_NE(r.substr(0, 3), "257") << r;
  }
}

TEST(FtpServerDefaults, FifthClientIsTurnedAwayWithTheBusyBanner) {
  TFtpServer server;
  server.Addr = "127.0.0.1";
  server.Port = "0";
  server.Start();
  std::vector<std::unique_ptr<RawSession>> sessions;
  for (int i = 0; i < 4; ++i) {
    sessions.push_back(std::make_unique<RawSession>(server.ListeningPort()));
    ASSERT_EQ(sessions.back()->First(), "220 FTP Server ready.");
  }
  RawSession fifth(server.ListeningPort());
  EXPECT_EQ(fifth.First(), "421 Too many users connected, please try later.");
  ASSERT_TRUE(PumpUntil([&] { return fifth.closed; }));
  EXPECT_EQ(server.ClientCount(), 4);
  server.Stop();
  server.DisconnectAll();
  PumpFor(20);
}

}  // namespace
