// The live input test: sentences written to pseudo-terminals standing in
// for the COM ports (Ports.ini), to loopback TCP and UDP test sockets, and
// what the grid marks, the received-data panel and the log show.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/util/DynamicLibrary.h"
#include "platform/win/SerialPort.h"
#include "platform/win/sim/DriverSims.h"
#include "sensors/Iec450Input.h"
#include "sensors/TManage450Win.h"
#include "sensors/TPCapReceiveThread.h"
#include "sensors/tests/Iec450TestSupport.h"
#include "setup/NetConfigWin.h"
#include "setup/SetupEntry.h"
#include "platform/util/MainThread.h"
#include "platform/win/MessageBus.h"
#include "setup/InputPage.h"
#include "setup/InputTest.h"
#include "setup/MonitorToolsPage.h"
#include "platform/vcl/TApplication.h"
#include "setup/NmeaLog.h"
#include "setup/tests/SetupPageFixture.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/Pump.h"

namespace kovren::setup {
namespace {

// "$" + body + "*hh\r\n" with the right checksum, or a wrong one.
std::string NmeaWithChecksum(const std::string& body, bool goodChecksum = true) {
  uint8_t sum = 0;
  for (char c : body.substr(1)) sum ^= uint8_t(c);
  if (!goodChecksum) sum ^= 0x5A;
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

class InputTestTest : public SetupPageTest {
 protected:
  void SetUp() override {
    SetupPageTest::SetUp();
    Form1 = form.get();  // the log window's heading names the main window's source
    ASSERT_TRUE(com1.ok() && com2.ok());
    std::ofstream(folder / "Ports.ini") << "[Ports]\nCOM1=" << com1.path() << "\nCOM2=" << com2.path() << "\n";
    for (int s = 0; s < kSlotCount; ++s) Model.SetSlotPort(s, 0);
    Model.block.port_alarm = 255;
    Model.block.port_baud[0] = kBaud4800;
    Model.block.port_baud[1] = kBaud4800;
    Tick();  // the first tick opens the ports
    ASSERT_TRUE(test().PortOpen(0) && test().PortOpen(1));
  }
  void TearDown() override {
    if (NmeaLog == log.get()) NmeaLog = nullptr;
    log.reset();
    Form1 = nullptr;
    SetupPageTest::TearDown();
  }
  InputTest& test() { return *form->inputTest; }
  InputPage& page() { return *form->inputPage; }
  void Tick() { form->Timer1Timer(nullptr); }
  void Use(int slot, int port, int code) {
    Model.SetSlotPort(slot, port);
    Model.SetSlotId(slot, code);
  }
  void ClearMarks() {
    test().countdown.fill(-1);
    page().receiveMark.fill(false);
  }
  bool Marked(int row) { return page().receiveMark[size_t(row - 1)]; }
  // The bytes waiting in a terminal's input, not yet read by its port.
  static size_t Unread(int tty) {
    int n = 0;
    return ::ioctl(tty, FIONREAD, &n) == 0 && n > 0 ? size_t(n) : 0;
  }
  // Writes to the pty and ticks (the test reads what is queued at each
  // tick) until the port has read all of it, four ticks at least.
  void Feed(const testing::Pty& pty, const std::string& bytes) {
    using namespace std::chrono_literals;
    int ticks = 0;
    if (!bytes.empty()) {
      const int tty = ::open(pty.path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);  // to look, not to read
      ASSERT_GE(tty, 0);
      pty.Write(bytes);
      const bool arrived = kovren::testing::WaitUntil([&] { return Unread(tty) >= bytes.size(); }, 30s, 1ms);
      const bool read = arrived && kovren::testing::WaitUntil(
                                       [&] {
                                         Tick();
                                         ++ticks;
                                         return Unread(tty) == 0;
                                       },
                                       30s, 1ms);
      ::close(tty);
      ASSERT_TRUE(arrived) << "the bytes did not reach the terminal";
      ASSERT_TRUE(read) << "the port did not read the bytes";
    }
    for (; ticks < 4; ++ticks) Tick();
  }
  void ShowLog(int limitItem) {
    log = std::make_unique<TNmeaLog>(nullptr);
    NmeaLog = log.get();
    log->Show();
    log->cbLines->ItemIndex = limitItem;
    log->cbLinesChange(nullptr);
  }

  testing::Pty com1, com2;
  std::unique_ptr<TNmeaLog> log;
};

TEST_F(InputTestTest, SentencesMarkTheirRowsOnlyWhenTheyPassTheirChecks) {
  struct Case {
    const char* what;
    int slot, code, row;
    std::string sentence;
    bool marks;
  };
  const Case cases[] = {
      {"GGA", 0, 1, 1, NmeaWithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), true},
      {"GGA, zero minutes", 0, 1, 1, NmeaWithChecksum("$GPGGA,123519,4800.000,N,01100.000,E,1,08,0.9,545.4,M,46.9,M,,"), false},
      {"GGA, no hemisphere", 0, 1, 1, NmeaWithChecksum("$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), false},
      {"GGA for a GNS input", 0, 0, 1, NmeaWithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), false},
      {"GNS", 0, 0, 1, NmeaWithChecksum("$GNGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,"), true},
      {"GLL", 1, 2, 2, NmeaWithChecksum("$GPGLL,4807.038,N,01131.000,E,123519,A,A"), true},
      {"GLL, one minute value 0", 1, 2, 2, NmeaWithChecksum("$GPGLL,4800.000,N,01131.000,E,123519,A,A"), false},
      {"GLL, mode N", 1, 2, 2, NmeaWithChecksum("$GPGLL,4807.038,N,01131.000,E,123519,A,N"), false},
      {"RMC A position", 0, 3, 1, NmeaWithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), true},
      {"RMC V position", 0, 3, 1, NmeaWithChecksum("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), false},
      {"RMC V course", 2, 11, 3, NmeaWithChecksum("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), false},
      {"RMC A course 400: position", 0, 3, 1, NmeaWithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,400.0,230394,,"), true},
      {"RMC A course 400: course", 2, 11, 3, NmeaWithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,400.0,230394,,"), false},
      {"RMC on Position 2 with code 5", 1, 5, 2, NmeaWithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"), true},
      {"HDT T", 4, 20, 5, NmeaWithChecksum("$HEHDT,274.07,T"), true},
      {"HDT M", 4, 20, 5, NmeaWithChecksum("$HEHDT,274.07,M"), false},
      {"HDT above 360", 4, 20, 5, NmeaWithChecksum("$HEHDT,361.0,T"), false},
      {"VTG, empty true course reads 0", 2, 10, 3, NmeaWithChecksum("$GPVTG,,T,,M,5.5,N,10.2,K,A"), true},
      {"VTG, course 400", 2, 10, 3, NmeaWithChecksum("$GPVTG,400.0,T,,M,5.5,N,10.2,K,A"), false},
      {"VBW, water status V", 6, 42, 7, NmeaWithChecksum("$VDVBW,5.1,0.1,V,5.0,0.1,A,,V,,V"), false},
      {"VBW, water status A", 6, 42, 7, NmeaWithChecksum("$VDVBW,5.1,0.1,A,5.0,0.1,A,,V,,V"), true},
      {"TTM", 7, 9, 8, NmeaWithChecksum("$RATTM,11,2.5,123.4,T,10.1,200.0,T,0.5,3.2,N,TGT11,T,,"), true},
      {"TTM, target 100", 7, 9, 8, NmeaWithChecksum("$RATTM,100,2.5,123.4,T,10.1,200.0,T,0.5,3.2,N,TGT,T,,"), false},
      {"TTM, status Q", 7, 9, 8, NmeaWithChecksum("$RATTM,11,2.5,123.4,T,10.1,200.0,T,0.5,3.2,N,TGT11,Q,,"), true},
      {"DPT", 12, 30, 13, NmeaWithChecksum("$SDDPT,12.3,0.5"), true},
      {"DBT for a DPT input", 12, 30, 13, NmeaWithChecksum("$SDDBT,40.4,f,12.3,M,6.7,F"), false},
      {"VDM on AIS", 11, 29, 12, "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n", true},
      {"PANZS on track control", 28, 38, 19, NmeaWithChecksum("$PANZS,1,2,3"), true},
      {"ROT marks nothing", 4, 20, 5, NmeaWithChecksum("$HEROT,1.0,A"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int s = 0; s < kSlotCount; ++s) Model.SetSlotPort(s, 0);
    Use(c.slot, 1, c.code);
    ClearMarks();
    Feed(com1, c.sentence);
    EXPECT_EQ(Marked(c.row), c.marks);
  }
}

TEST_F(InputTestTest, AWrongChecksumCountsOnlyAwayFromTheTestChannel) {
  // The selected row (Monitor ctrl.) listens on COM1: the test channel.
  Use(kSlotMonitorCtrl, 1, 48);
  page().SelectRow(16);
  const std::string bad = NmeaWithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false);
  Use(0, 1, 1);
  ClearMarks();
  Feed(com1, bad);
  EXPECT_FALSE(Marked(1)) << "refused on the test channel";
  uint8_t sum = 0;
  for (char c : std::string("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")) sum ^= uint8_t(c);
  char prefix[12];
  std::snprintf(prefix, sizeof prefix, "(*%02X) ", sum);
  EXPECT_EQ(form->Tx[0]->Caption.get().substr(0, 6), prefix) << form->Tx[0]->Caption.get();
  EXPECT_NE(form->Tx[0]->Caption.get().find("$GPGGA"), std::string::npos);

  Use(0, 2, 1);
  ClearMarks();
  Feed(com2, bad);
  EXPECT_TRUE(Marked(1)) << "another port does not compare checksums";
}

TEST_F(InputTestTest, AMarkLastsFifteenTicksAndOnlyOnTheNmeaDataPage) {
  Use(4, 1, 20);
  ClearMarks();
  Feed(com1, NmeaWithChecksum("$HEHDT,10.0,T"));
  ASSERT_TRUE(Marked(5));
  // Feed ticked until the CR was read; count what is left.
  const int left = test().countdown[5];
  for (int i = 0; i < left - 1; ++i) Tick();
  EXPECT_TRUE(Marked(5)) << "one tick before the end";
  Tick();
  EXPECT_FALSE(Marked(5));

  form->PageControl1->ActivePage = form->TabSheet2;
  ClearMarks();
  Feed(com1, NmeaWithChecksum("$HEHDT,10.0,T"));
  EXPECT_FALSE(Marked(5)) << "not marked while another page is shown";
  EXPECT_EQ(test().countdown[5], kMarkTicks) << "armed, waiting for the page";
}

TEST_F(InputTestTest, KindsShareTheirLinesAndTheFifteenthAndLaterShareTheLast) {
  Use(0, 1, 1);
  page().SelectRow(1);
  std::string bytes;
  for (int k = 0; k < 17; ++k) {
    char talker[4];
    std::snprintf(talker, sizeof talker, "%c%c", 'A' + k, 'A' + k);
    bytes += NmeaWithChecksum(std::string("$") + talker + "ZZZ,1,2");
  }
  bytes += NmeaWithChecksum("$AAZZZ,3,4");  // the first kind again: its own line
  Feed(com1, bytes);
  EXPECT_EQ(form->Tx[0]->Caption.get().substr(0, 11), "$AAZZZ,3,4*") << form->Tx[0]->Caption.get();
  EXPECT_EQ(form->Tx[13]->Caption.get().substr(0, 6), "$NNZZZ");
  EXPECT_EQ(form->Tx[14]->Caption.get().substr(0, 6), "$QQZZZ") << "the latest kind without a line of its own";
}

TEST_F(InputTestTest, ALineBeyond159CharactersIsDroppedAndTheLogKeepsItsLimit) {
  Use(4, 1, 20);
  page().SelectRow(5);
  ClearMarks();
  const std::string padding(160, '1');
  Feed(com1, NmeaWithChecksum("$HEHDT,10.0,T," + padding));
  EXPECT_FALSE(Marked(5)) << "too long";
  EXPECT_LE(form->Tx[0]->Caption.get().size(), 159u);

  ShowLog(0);  // 10 lines
  ASSERT_EQ(log->lineLimit, 10);
  ASSERT_EQ(log->Memo1->Lines->Count, 2) << "the heading and a blank line";
  EXPECT_EQ(std::string(log->Memo1->Lines->Strings[0]).substr(0, 5), "COM 1");
  std::string many;
  for (int i = 0; i < 20; ++i) many += NmeaWithChecksum("$HEHDT,1" + std::to_string(i) + ".0,T");
  Feed(com1, many);
  EXPECT_EQ(log->Memo1->Lines->Count, 10);
  EXPECT_EQ(std::string(log->Memo1->Lines->Strings[2]).substr(0, 13), "$HEHDT,10.0,T");
  // "Save" writes the lines as text.
  const std::string saved = (folder / "nmea.txt").string();
  dialogs->AnswerFile(saved);
  log->btnSaveClick(nullptr);
  ASSERT_FALSE(dialogs->Requests.empty());
  EXPECT_FALSE(dialogs->Requests.back().placesBar) << "the save dialog shows no places bar";
  std::ifstream in(saved);
  std::string first, blank, third;
  std::getline(in, first);
  std::getline(in, blank);
  std::getline(in, third);
  EXPECT_EQ(first, std::string(log->Memo1->Lines->Strings[0]) + "\r") << "Windows line ends";
  EXPECT_EQ(third.substr(0, 13), "$HEHDT,10.0,T");
  log->btnClearClick(nullptr);
  EXPECT_EQ(log->Memo1->Lines->Count, 2);
}

TEST_F(InputTestTest, TheMonitorControlFrameGoesOutOnceASecond) {
  Use(kSlotMonitorCtrl, 2, 48);
  com2.Drain(50);
  for (int i = 0; i < 10; ++i) Tick();
  const std::string frame = com2.Read(7, 1000);
  EXPECT_EQ(frame, std::string(reinterpret_cast<const char*>(kMonitorControlFrame), 7));
  EXPECT_EQ(com2.Drain(100), "") << "once per ten ticks";
  // The check byte: the ones' complement of the low byte of the sum.
  unsigned sum = 0;
  for (int i = 0; i < 6; ++i) sum += kMonitorControlFrame[i];
  EXPECT_EQ(kMonitorControlFrame[6], uint8_t(~sum));
  // The display's acknowledge byte marks the row.
  ClearMarks();
  com2.Write(std::string(1, '\x06'));
  EXPECT_TRUE(kovren::testing::WaitUntil(
      [&] {
        Tick();
        return Marked(16);
      },
      std::chrono::seconds(30), std::chrono::milliseconds(5)));
}

// A monitor tool takes the "Monitor ctrl." line from the input test; back on
// "Nmea Data" the test opens it again, after asking a connection test tool
// that still runs to close. A port the test never held stays closed.
TEST_F(InputTestTest, BackOnNmeaDataTheMonitorLineIsOpenedAgain) {
  // Shown first: showing the window reads the settings files again.
  form->Show();
  Use(kSlotMonitorCtrl, 2, 48);
  form->PageControl1->ActivePage = form->TabSheet3;
  ASSERT_TRUE(form->portOpen[2]);
  form->monitorToolsPage->releaseSerialPort(2);
  ASSERT_FALSE(test().PortOpen(1)) << "the tool has the line";
  int closes = 0;
  const win::HWND tool = win::CreateTopLevelWindow("TfrmSCom", kMonitorTestToolTitle, [&](win::UINT msg, win::WPARAM, win::LPARAM) {
    if (msg == win::WM_CLOSE) ++closes;
    return win::LRESULT(0);
  });
  form->PageControl1->ActivePage = form->TabSheet1;
  vcl::Application->ProcessMessages();
  win::DestroyWindow(tool);
  EXPECT_EQ(closes, 1) << "the connection test tool was asked to close";
  EXPECT_TRUE(test().PortOpen(1));
  EXPECT_TRUE(form->portOpen[2]);
  // Written to the pty, read by the reopened port: the line is the test's.
  ClearMarks();
  com2.Write(std::string(1, '\x06'));
  EXPECT_TRUE(kovren::testing::WaitUntil(
      [&] {
        Tick();
        return Marked(16);
      },
      std::chrono::seconds(30), std::chrono::milliseconds(5)));

  // A line the test did not hold (its flag clear) is left alone.
  form->PageControl1->ActivePage = form->TabSheet3;
  test().CloseTestPort(1);
  form->portOpen[2] = false;
  form->PageControl1->ActivePage = form->TabSheet1;
  EXPECT_FALSE(test().PortOpen(1));
  form->Hide();
}

// The alarm contact's port is never read: any byte or line event marks
// "Alarm ctrl." and is thrown away. Line errors are named in a fixed order.
TEST_F(InputTestTest, TheAlarmPortIsWatchedNotReadAndLineErrorsAreNamedInOrder) {
  Model.block.port_alarm = 1;  // COM2, counted from 0
  ASSERT_TRUE(test().OpenTestPort(1));
  Use(kSlotAlarmCtrl, 2, 17);
  ClearMarks();
  Feed(com2, NmeaWithChecksum("$HEHDT,10.0,T"));
  EXPECT_TRUE(Marked(17));
  EXPECT_TRUE(test().channels[1].line.empty()) << "nothing of it was assembled";
  ClearMarks();
  Feed(com2, "");
  EXPECT_FALSE(Marked(17)) << "the purge left nothing behind";

  EXPECT_EQ(LineErrorNames(win::CE_RXPARITY | win::CE_BREAK | win::CE_OVERRUN | win::CE_RXOVER),
            "BreakOverrunRxoverrunParity");
  EXPECT_EQ(LineErrorNames(0), "");
}

// A loopback TCP server that accepts one client.
struct LoopbackServer {
  int fd = -1, client = -1;
  int port = 0;
  LoopbackServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~LoopbackServer() {
    if (client >= 0) ::close(client);
    if (fd >= 0) ::close(fd);
  }
};

TEST_F(InputTestTest, TcpAndUdpTestSocketsOnLoopbackFeedTheSelectedRow) {
  // TCP: IP 1 at the server's address.
  LoopbackServer server;
  Use(0, 13, 1);
  Model.SetAddress(1, "127.0.0.1");
  Model.SetAddressPort(1, server.port);
  form->RefreshInputGrid();
  page().SelectRow(1);
  ASSERT_TRUE(page().rbTCP->Checked);
  test().btnTestIpClick();
  server.client = ::accept(server.fd, nullptr, nullptr);
  ASSERT_GE(server.client, 0);
  ASSERT_TRUE(testing::PumpUntil([&] { return test().WSocket1->State() == win::wsConnected; }));
  const std::string gga = NmeaWithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  ClearMarks();
  ASSERT_EQ(::send(server.client, gga.data(), gga.size(), 0), ssize_t(gga.size()));
  ASSERT_TRUE(testing::PumpUntil([&] {
    Tick();
    return Marked(1);
  }));
  EXPECT_EQ(form->Tx[0]->Caption.get().substr(0, 6), "$GPGGA");
  test().btnTestIpClick();
  EXPECT_NE(test().WSocket1->State(), win::wsConnected) << "Test again closes a connected socket";

  // UDP: IP 2 at "0.0.0.0" listens on its port.
  int udpPort = 0;
  {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &n);
    udpPort = ntohs(a.sin_port);
    ::close(probe);
  }
  testing::PumpFor(50);
  Use(4, 14, 20);
  Model.SetAddress(2, "0.0.0.0");
  Model.SetAddressPort(2, udpPort);
  form->RefreshInputGrid();
  page().SelectRow(5);
  ASSERT_TRUE(page().rbUDP->Checked);
  test().btnTestIpClick();
  ASSERT_EQ(test().WSocket1->State(), win::wsListening);
  test().btnTestIpClick();
  EXPECT_EQ(test().WSocket1->State(), win::wsListening) << "a listening UDP test is not stopped by Test";
  const std::string hdt = NmeaWithChecksum("$HEHDT,123.4,T");
  const int tx = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(uint16_t(udpPort));
  ClearMarks();
  ASSERT_EQ(::sendto(tx, hdt.data(), hdt.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to), ssize_t(hdt.size()));
  ::close(tx);
  EXPECT_TRUE(testing::PumpUntil([&] {
    Tick();
    return Marked(5);
  }));
  test().WSocket1->Close();
}

TEST_F(InputTestTest, ARefusedConnectionShowsItsCodeAndText) {
  LoopbackServer server;
  const int port = server.port;
  ::close(server.fd);
  server.fd = -1;
  Use(0, 13, 1);
  Model.SetAddress(1, "127.0.0.1");
  Model.SetAddressPort(1, port);
  form->RefreshInputGrid();
  page().SelectRow(1);
  test().btnTestIpClick();
  EXPECT_TRUE(testing::PumpUntil([&] { return form->Tx[13]->Caption.get() == "Error 10061 - Connection refused"; }))
      << form->Tx[13]->Caption.get();
  EXPECT_EQ(form->pnIp->Color, vcl::clRed);
}

// A network receiver whose queues hold given texts; it hands out at most
// the buffer's size less one, whole sentences only, and records each read.
class RecordingReceiver : public ::kovren::T450Receiver {
 public:
  bool running = true;
  std::vector<std::string> queues;
  std::vector<std::pair<int, int>> reads;  // (queue, bytes)
  bool IsRunning() const override { return running; }
  int QueueCount() const override { return int(queues.size()); }
  bool QueueHasData(int i) override { return !queues[size_t(i)].empty(); }
  bool ReadQueue(int i, char* buffer, int& size) override {
    std::string& q = queues[size_t(i)];
    size_t n = 0;
    for (size_t end; (end = q.find('\n', n)) != std::string::npos && end + 1 <= size_t(size - 1);) n = end + 1;
    std::memcpy(buffer, q.data(), n);
    buffer[n] = 0;
    q.erase(0, n);
    size = int(n);
    reads.emplace_back(i, size);
    return n > 0;
  }
};

TEST_F(InputTestTest, ABusyNetworkQueueIsReadInBlocksOf1023UntilAShorterRead) {
  // Queue 0: sentences of 31 characters and their CR LF; 33 of them are
  // exactly 1023 bytes, so two full reads come before a shorter one.
  const std::string hdt = NmeaWithChecksum("$HEHDT,100.0,T,,,,,,,,,,,,");
  ASSERT_EQ(hdt.size(), 31u);
  RecordingReceiver rx;
  rx.queues = {"", ""};
  for (int i = 0; i < 66 + 5; ++i) rx.queues[0] += hdt;
  rx.queues[1] = NmeaWithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // Heading 1 takes queue 0 of the network input, Position 1 queue 1.
  Use(4, kPortSf, 20);
  Use(0, kPortSf, 1);
  SensorQueueIndex[4 + 1] = 0;
  SensorQueueIndex[0 + 1] = 1;
  ClearMarks();
  test().PollQueues(rx);
  Tick();
  const std::vector<std::pair<int, int>> expected = {{0, 1023}, {0, 1023}, {0, 155}, {1, int(rx.reads.back().second)}};
  EXPECT_EQ(rx.reads, expected);
  EXPECT_EQ(rx.reads.back().first, 1);
  EXPECT_TRUE(Marked(5)) << "the heading from its queue";
  EXPECT_TRUE(Marked(1)) << "the position from its own";
  // A sentence counts only for the slot of its queue.
  ClearMarks();
  rx.queues[1] = NmeaWithChecksum("$HEHDT,100.0,T");
  test().PollQueues(rx);
  Tick();
  EXPECT_FALSE(Marked(5));
  // Nothing is read while the window's input is not ready.
  rx.running = false;
  rx.reads.clear();
  rx.queues[0] = hdt;
  test().PollQueues(rx);
  EXPECT_TRUE(rx.reads.empty());
  SensorQueueIndex[4 + 1] = -1;
  SensorQueueIndex[0 + 1] = -1;
}

// The operator panel's driver (the simulator) marks "Control unit" while
// it reports the panel present.
TEST_F(InputTestTest, TheControlUnitRowFollowsThePanelDriversStatus) {
  ::setenv("KOVREN_LIBRARY_PATH", KOVREN_BIN_DIR, 1);
  form->panelDriver = win::PanelDriverLibrary::Load("tfkb.dll");
  ::unsetenv("KOVREN_LIBRARY_PATH");
  ASSERT_TRUE(form->panelDriver.Loaded());
  auto setStatus = form->panelDriver.Library()->Get<win::sim::TfkbSimSetPanelStatus>("TfkbSimSetPanelStatus");
  ASSERT_NE(setStatus, nullptr);
  setStatus(2);
  Tick();
  EXPECT_FALSE(Marked(18)) << "no port for the control unit";
  Model.SetSlotPort(kSlotControlUnit, 5);
  Tick();
  EXPECT_TRUE(Marked(18));
  setStatus(0);
  Tick();
  EXPECT_FALSE(Marked(18));
  setStatus(2);
}

// A capture file (the classic pcap format, Ethernet frames) of the given
// frames.
void WriteSfCaptureFile(const std::string& path, const std::vector<std::vector<uint8_t>>& frames) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  u32(0xA1B2C3D4);
  u16(2);
  u16(4);
  u32(0);
  u32(0);
  u32(65535);
  u32(1);
  uint32_t second = 1700000000;
  for (const auto& f : frames) {
    u32(second++);
    u32(0);
    u32(uint32_t(f.size()));
    u32(uint32_t(f.size()));
    out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  }
}

// Setup's network window, made as Setup makes it, replays a capture file;
// its configuration comes from Network.ini through the network dialog, and
// the heading it queues marks the "SF" heading row.
TEST_F(InputTestTest, AnSfQueueFedByTheNetworkWindowsReplayMarksItsRow) {
  std::ofstream(folder / "Network.ini") << "[Network]\r\nsystem_function_id=EI0001\r\niec_ip=127.0.0.1\r\n"
                                           "brisca_ip=127.0.0.1\r\n";
  auto netWin = std::make_unique<TNetConfigWin>(nullptr);
  NetConfigWin = netWin.get();
  Use(4, kPortSf, 20);
  Model.SetSlotSource(4, 60004, "HE0001");
  TManage450Win::Variant = SetupNetworkWindowVariant();
  auto window = std::make_unique<TManage450Win>(nullptr);
  Manage450Win = window.get();
  TManage450Win::Variant = {};
  auto cleanup = [&] {
    Manage450Win = nullptr;
    window.reset();
    NetConfigWin = nullptr;
    netWin.reset();
    SensorQueueIndex[5] = -1;
  };
  if (!window->Engine().LibraryBound()) {
    cleanup();
    GTEST_SKIP() << "no packet capture library";
  }
  window->Timer1SecTimer(nullptr);  // loads the configuration
  EXPECT_EQ(form->localAddress, "127.0.0.1") << "the station address from Network.ini";
  EXPECT_EQ(window->Receiver().OwnSourceId(), std::string("EI0001"));
  ASSERT_EQ(window->Receiver().QueueCount(), 1);
  ASSERT_EQ(SensorQueueIndex[4 + 1], 0);

  const std::string file = (folder / "nav.pcap").string();
  WriteSfCaptureFile(file, {iec450::testing::UdpFrame(
                             iec450::testing::Datagram({iec450::testing::Tagged("s:HE0001,n:1", "$HEHDT,10.0,T")}),
                             60004, 0xEFC00004)});
  ASSERT_TRUE(window->OpenInput(iec450::CAP_REPLAY, file));
  // The replay has ended once the input reports itself disconnected.
  ASSERT_TRUE(testing::PumpUntil(
      [&] {
        return window->Receiver().QueueHasData(0) &&
               window->Engine().StatusCaption().find("Input disconnected") != std::string::npos;
      },
      20000))
      << window->Engine().StatusCaption();
  ClearMarks();
  Tick();
  EXPECT_FALSE(Marked(5)) << "the queues are read only while the window's input is ready";
  win::PostMessage(window->Handle, iec450::WM_CAP_OPENED, 0, 0);
  ASSERT_TRUE(testing::PumpUntil([&] { return window->Engine().Connected(); }, 10000));
  window->Timer1SecTimer(nullptr);
  ASSERT_TRUE(window->Engine().Ready()) << window->Engine().StatusCaption();
  Tick();
  EXPECT_TRUE(Marked(5));
  EXPECT_FALSE(window->Receiver().QueueHasData(0));
  window->CloseInput();
  cleanup();
}

TEST_F(InputTestTest, AnAvailableDataRowBecomesTheSourceOfTheSelectedInput) {
  page().SelectRow(1);
  form->AssignNetworkSource(60004, "GP0001", "GGA");
  EXPECT_EQ(Model.SlotPort(0), kPortSf);
  EXPECT_EQ(Model.values.sfPort[0], 60004);
  EXPECT_EQ(Model.values.sfi[0], "GP0001");
  EXPECT_EQ(Model.SlotId(0), 1) << "GGA";
  EXPECT_TRUE(form->Modified);

  // Other ports and identifiers are not a source.
  for (auto [port, sfi] : {std::pair{60017, "GP0002"}, std::pair{60000, "GP0002"}, std::pair{60004, "GP002"}}) {
    page().SelectRow(2);
    form->AssignNetworkSource(uint16_t(port), sfi, "GGA");
    EXPECT_NE(Model.SlotPort(1), kPortSf) << port << " " << sfi;
  }
  // A row that does not offer the network input keeps its port.
  page().SelectRow(16);
  form->AssignNetworkSource(60004, "GP0001", "GGA");
  EXPECT_EQ(Model.SlotPort(kSlotMonitorCtrl), 0);
}

}  // namespace
}  // namespace kovren::setup
