#include "platform/win/SerialPort.h"

#include <gtest/gtest.h>

#include "testsupport/Pty.h"
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"

using namespace kovren::win;

namespace {

using kovren::testing::Pty;

// Waits until the port reports `n` bytes queued.
uint32_t WaitQueued(SerialPort& port, uint32_t n) {
  COMSTAT st;
  uint32_t errors = 0;
  uint64_t start = kovren::util::GetTickCount64();
  do {
    EXPECT_TRUE(port.ClearCommError(&errors, &st));
    if (st.cbInQue >= n) break;
    kovren::util::Sleep(5);
  } while (kovren::util::GetTickCount64() - start < 30000);
  return st.cbInQue;
}

std::string ReadQueued(SerialPort& port) {
  COMSTAT st;
  uint32_t errors = 0;
  EXPECT_TRUE(port.ClearCommError(&errors, &st));
  std::string buf(std::min<uint32_t>(st.cbInQue, 1024), '\0');
  uint32_t got = 0;
  EXPECT_TRUE(port.ReadFile(buf.data(), static_cast<uint32_t>(buf.size()), &got));
  buf.resize(got);
  return buf;
}

TEST(BuildCommDCB, BothDefinitionForms) {
  struct Case {
    const char* def;
    bool ok;
    uint32_t baud;
    uint8_t size, parity, stop;
  };
  const Case cases[] = {
      {"COM1:4800,N,8,1", true, 4800, 8, NOPARITY, ONESTOPBIT},
      {"COM9:38400,N,8,1", true, 38400, 8, NOPARITY, ONESTOPBIT},
      {"com3:9600,e,7,2", true, 9600, 7, EVENPARITY, TWOSTOPBITS},
      {"19200,N,8,1", true, 19200, 8, NOPARITY, ONESTOPBIT},
      {"COM2:9600", true, 9600, 5, ODDPARITY, TWOSTOPBITS},  // the rest kept
      {"baud=9600 parity=N data=8 stop=1", true, 9600, 8, NOPARITY, ONESTOPBIT},
      {"COM12: baud=19200 parity=N data=8 stop=1", true, 19200, 8, NOPARITY, ONESTOPBIT},
      {"stop=1  BAUD=38400", true, 38400, 5, ODDPARITY, ONESTOPBIT},
      {"COM1:4801,N,8,1", false, 0, 0, 0, 0},     // no such rate
      {"COM1:4800,M,8,1", false, 0, 0, 0, 0},     // mark parity
      {"COM1:4800,N,9,1", false, 0, 0, 0, 0},
      {"COM1:4800,N,8,1.5", false, 0, 0, 0, 0},
      {"COM1:4800,N,8,1,x", false, 0, 0, 0, 0},
      {"baud=9600 speed=fast", false, 0, 0, 0, 0},
      {"baud=", false, 0, 0, 0, 0},
      {"COMX:4800,N,8,1", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
      {"COM1:", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def);
    DCB d;
    d.BaudRate = 1;
    d.ByteSize = 5;
    d.Parity = ODDPARITY;
    d.StopBits = TWOSTOPBITS;
    const DCB before = d;
    EXPECT_EQ(BuildCommDCB(c.def, d), c.ok);
    if (c.ok) {
      EXPECT_EQ(d.BaudRate, c.baud);
      EXPECT_EQ(d.ByteSize, c.size);
      EXPECT_EQ(d.Parity, c.parity);
      EXPECT_EQ(d.StopBits, c.stop);
    } else {
      EXPECT_EQ(d.BaudRate, before.BaudRate);  // unchanged on failure
      EXPECT_EQ(d.ByteSize, before.ByteSize);
    }
  }
}

TEST(SerialPort, PortNames) {
  EXPECT_EQ(SerialPort::ComNumberOf("COM1"), 1);
  EXPECT_EQ(SerialPort::ComNumberOf("\\\\.\\COM12"), 12);
  EXPECT_EQ(SerialPort::ComNumberOf("com7:"), 7);
  EXPECT_EQ(SerialPort::ComNumberOf("COM0"), 0);
  EXPECT_EQ(SerialPort::ComNumberOf("COM"), 0);
  EXPECT_EQ(SerialPort::ComNumberOf("LPT1"), 0);
  EXPECT_EQ(SerialPort::ComNumberOf("COM1x"), 0);
}

TEST(SerialPort, PortsIniMapsComNumbersToDevices) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  char tmpl[] = "/tmp/kovren-ports-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string folder = tmpl;
  {
    FILE* f = fopen((folder + "/Ports.ini").c_str(), "w");
    ASSERT_TRUE(f);
    fprintf(f, "[Ports]\r\nCOM3=%s\r\ncom4 = /dev/ttyUSB1 \r\nCOM5=ttyS9\r\n", pty.path().c_str());
    fclose(f);
  }
  kovren::util::SetProgramFolder(folder);
  EXPECT_EQ(SerialPort::DevicePathOf(3), pty.path());
  EXPECT_EQ(SerialPort::DevicePathOf(4), "/dev/ttyUSB1");
  EXPECT_EQ(SerialPort::DevicePathOf(5), "/dev/ttyS4");  // not a path: the default
  EXPECT_EQ(SerialPort::DevicePathOf(1), "/dev/ttyS0");
  EXPECT_EQ(SerialPort::DevicePathOf(12), "/dev/ttyS11");
  EXPECT_EQ(SerialPort::DevicePathOf(0), "");

  // The program opens ports by their Windows names.
  SerialPort port;
  ASSERT_TRUE(port.Open("\\\\.\\COM3"));
  EXPECT_EQ(port.DevicePath(), pty.path());
  uint32_t written = 0;
  ASSERT_TRUE(port.WriteFile("$PKVR\r\n", 7, &written));
  EXPECT_EQ(pty.Read(7), "$PKVR\r\n");
  port.Close();

  kovren::util::SetProgramFolder("");
  remove((folder + "/Ports.ini").c_str());
  rmdir(folder.c_str());
}

TEST(SerialPort, SentencesBothWaysOverAPseudoTerminal) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(pty.path())) << port.LastError();
  ASSERT_TRUE(port.SetupComm(4096, 4096));
  DCB dcb;
  ASSERT_TRUE(BuildCommDCB("COM1:4800,N,8,1", dcb));
  ASSERT_TRUE(port.SetCommState(dcb));
  DCB back;
  ASSERT_TRUE(port.GetCommState(back));
  EXPECT_EQ(back.BaudRate, 4800u);
  EXPECT_EQ(back.ByteSize, 8);
  EXPECT_EQ(back.Parity, NOPARITY);
  EXPECT_EQ(back.StopBits, ONESTOPBIT);

  // Nothing queued: a read returns at once with nothing.
  char buf[64];
  uint32_t got = 99;
  ASSERT_TRUE(port.ReadFile(buf, sizeof buf, &got));
  EXPECT_EQ(got, 0u);

  // A sentence from the instrument, in two parts: each read gives what has come.
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  pty.Write(gga.substr(0, 20));
  ASSERT_EQ(WaitQueued(port, 20), 20u);
  EXPECT_EQ(ReadQueued(port), gga.substr(0, 20));
  pty.Write(gga.substr(20));
  ASSERT_EQ(WaitQueued(port, uint32_t(gga.size() - 20)), gga.size() - 20);
  EXPECT_EQ(ReadQueued(port), gga.substr(20));

  // Bytes pass untouched: no CR/LF translation, no echo, NUL and 0xFF kept.
  const std::string raw("\x07\xFF\x4D\x41\x4E\x00\x1D\r\n", 9);
  pty.Write(raw);
  ASSERT_EQ(WaitQueued(port, 9), 9u);
  EXPECT_EQ(ReadQueued(port), raw);

  // And the other way, one block per call.
  const std::string alr = "$ECALR,101010.00,001,A,V,Anchor watch*3B\r\n";
  uint32_t written = 0;
  ASSERT_TRUE(port.WriteFile(alr.data(), uint32_t(alr.size()), &written));
  EXPECT_EQ(written, alr.size());
  EXPECT_EQ(pty.Read(alr.size()), alr);
  EXPECT_EQ(pty.Read(1, 50), "");  // nothing echoed back

  // The line errors: a pseudo-terminal has none to report.
  uint32_t errors = 123;
  ASSERT_TRUE(port.ClearCommError(&errors, nullptr));
  EXPECT_EQ(errors, 0u);
}

TEST(SerialPort, LargeBlockGoesOutWholeWhileTheOtherSideReads) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(pty.path()));
  DCB dcb;
  ASSERT_TRUE(BuildCommDCB("baud=38400 parity=N data=8 stop=1", dcb));
  ASSERT_TRUE(port.SetCommState(dcb));
  std::string block;
  for (int i = 0; block.size() < 60000; ++i) block += "$IIXDR,A," + std::to_string(i) + ",D,ROLL*00\r\n";
  std::string received;
  std::thread reader([&] { received = pty.Read(block.size(), 10000); });
  uint32_t written = 0;
  EXPECT_TRUE(port.WriteFile(block.data(), uint32_t(block.size()), &written)) << port.LastError();
  reader.join();
  EXPECT_EQ(written, block.size());
  EXPECT_EQ(received, block);
}

TEST(SerialPort, OpenIsExclusive) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SerialPort a, b;
  ASSERT_TRUE(a.Open(pty.path()));
  EXPECT_FALSE(b.Open(pty.path()));
  EXPECT_EQ(b.LastError(), ERROR_SHARING_VIOLATION);
  a.Close();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_TRUE(b.Open(pty.path()));
}

TEST(SerialPort, OpenFailures) {
  SerialPort port;
  EXPECT_FALSE(port.Open("/dev/no-such-port"));
  EXPECT_EQ(port.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(port.Open("/dev/null"));  // not a terminal
  EXPECT_EQ(port.LastError(), ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(port.Open("LPT1"));
  EXPECT_FALSE(port.IsOpen());
  // Everything on a closed port fails cleanly.
  uint32_t n = 7;
  char c;
  EXPECT_FALSE(port.ReadFile(&c, 1, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(port.WriteFile("x", 1, &n));
  EXPECT_FALSE(port.PurgeComm(PURGE_RXCLEAR));
  EXPECT_FALSE(port.EscapeCommFunction(SETDTR));
  EXPECT_EQ(port.LastError(), ERROR_INVALID_HANDLE);
  DCB d;
  d.BaudRate = 4800;
  EXPECT_FALSE(port.SetCommState(d));
}

TEST(SerialPort, PurgeDropsQueuedInputAndTheOtherSideSeesTheFlush) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  int on = 1;
  ASSERT_EQ(ioctl(pty.master(), TIOCPKT, &on), 0);  // the master reports flushes
  SerialPort port;
  ASSERT_TRUE(port.Open(pty.path()));
  pty.Write("ALARM ACK");
  ASSERT_EQ(WaitQueued(port, 9), 9u);
  ASSERT_TRUE(port.PurgeComm(PURGE_RXABORT | PURGE_RXCLEAR));
  COMSTAT st;
  ASSERT_TRUE(port.ClearCommError(nullptr, &st));
  EXPECT_EQ(st.cbInQue, 0u);
  std::string pkt = pty.Read(1);
  ASSERT_EQ(pkt.size(), 1u);
  EXPECT_TRUE(pkt[0] & TIOCPKT_FLUSHREAD);
  EXPECT_FALSE(port.PurgeComm(0));
  EXPECT_EQ(port.LastError(), ERROR_INVALID_PARAMETER);
}

// What a pseudo-terminal can show of the modem lines and break: the Linux
// pty driver keeps no modem lines (DTR requests fail with "not supported")
// and accepts break requests without passing anything to the other side.
// On a real UART the same calls drive the lines; this test pins the
// behaviour the program meets on a pty (as in the tests and the demo).
TEST(SerialPort, DtrAndBreakOnAPseudoTerminal) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SerialPort port;
  ASSERT_TRUE(port.Open(pty.path()));
  EXPECT_TRUE(port.SetCommBreak());
  EXPECT_TRUE(port.ClearCommBreak());
  EXPECT_FALSE(port.EscapeCommFunction(SETDTR));
  EXPECT_EQ(port.LastError(), ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(port.EscapeCommFunction(CLRDTR));
  EXPECT_FALSE(port.EscapeCommFunction(77));
  EXPECT_EQ(port.LastError(), ERROR_INVALID_PARAMETER);
  // The port still carries data afterwards.
  uint32_t written = 0;
  ASSERT_TRUE(port.WriteFile("$X\r\n", 4, &written));
  EXPECT_EQ(pty.Read(4), "$X\r\n");
}

}  // namespace
