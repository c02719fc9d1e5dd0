// The display port input: frame assembly and checks, the display's type
// and brightness, and the relay between the forward port and the display,
// with both ports on pseudo-terminals.
#include <gtest/gtest.h>

#include <vector>

#include "PtyPorts.h"
#include "sensors/DisplayControl.h"
#include "sensors/DisplayPortInput.h"
#include "sensors/OutputThreads.h"
#include "sensors/PeriodicOutput.h"
#include "shell/DisplayState.h"

using namespace kovren;

namespace {

std::string InputBytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A frame of kind `kind` from address `address` (the display's replies and
// the forward port's commands share the layout of the display frames).
std::string Frame(uint8_t kind, uint8_t address, const char* command, const std::string& data) {
  std::vector<uint8_t> f = {kind, address, uint8_t(command[0]), uint8_t(command[1]), uint8_t(command[2]),
                            uint8_t(data.size())};
  f.push_back(DisplayCheckByte(f.data(), 6));
  if (!data.empty()) {
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(DisplayCheckByte(f.data() + 7, data.size()));
  }
  return InputBytes(f);
}

class DisplayPortInputTest : public kovren::testing::PtyPortsTest<2> {
 protected:
  void SetUp() override {
    PtyPortsTest::SetUp();
    ResetDisplayPortInput();
    DisplayTypeText.clear();
    DisplayBrightness = 0;
    DisplayModelFlag = 0;
    Entry(kEntryMonitorControl, 1);  // the display on COM1
    std::strcpy(Settings.monitor_model_code, "MDX-4711AB");
  }
  void TearDown() override {
    ResetDisplayPortInput();
    DisplayTypeText.clear();
    PtyPortsTest::TearDown();
  }
  void FromDisplay(const std::string& bytes) { HandleDisplayPortInput(0, false, bytes.data(), int(bytes.size())); }
  void FromForward(const std::string& bytes) { HandleDisplayPortInput(1, true, bytes.data(), int(bytes.size())); }
  // Both ports open with their threads running.
  void Relay() {
    OpenPort(1);
    OpenPort(2);
    Settings.monitor_forward_port = 2;
    PublishOutputRoles();
    StartMonitorComOutThread();
    StartMonFwdComOutThread();
  }
};

TEST_F(DisplayPortInputTest, RepliesAreCompleteAtTheirLength) {
  // n = 0: complete after 7 bytes; n = 3: after 11.
  const std::string typ = Frame(6, 0, "TYP", "MDX-4711AB rev 2");
  FromDisplay(typ.substr(0, 5));
  EXPECT_EQ(DisplayTypeText, "");
  FromDisplay(typ.substr(5, typ.size() - 6));
  EXPECT_EQ(DisplayTypeText, "");
  FromDisplay(typ.substr(typ.size() - 1));
  EXPECT_EQ(DisplayTypeText, "MDX-4711AB rev 2");
  EXPECT_EQ(DisplayModelFlag, 1);
  // The type text is taken once.
  FromDisplay(Frame(6, 0, "TYP", "OTHER MODEL"));
  EXPECT_EQ(DisplayTypeText, "MDX-4711AB rev 2");
  // Supervision of the display's control link.
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorMonitorControl], 30);
}

TEST_F(DisplayPortInputTest, OtherModelsAndNegativeReplies) {
  FromDisplay(Frame(21, 3, "TYP", "MDX-4711AB"));  // a negative reply is no type
  EXPECT_EQ(DisplayTypeText, "");
  FromDisplay(Frame(6, 255, "TYP", "MDX-47"));
  EXPECT_EQ(DisplayTypeText, "MDX-47");
  EXPECT_EQ(DisplayModelFlag, 0);
}

TEST_F(DisplayPortInputTest, BadFramesAreDropped) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badHeader = Frame(6, 0, "TYP", "X");
  badHeader[6] ^= 1;
  std::string badData = Frame(6, 0, "TYP", "XYZ");
  badData.back() ^= 1;
  std::string tooLong = Frame(6, 0, "TYP", "X");
  tooLong[5] = 75;
  tooLong[6] = static_cast<char>(DisplayCheckByte(reinterpret_cast<const uint8_t*>(tooLong.data()), 6));
  const Case cases[] = {
      {"header check", badHeader},
      {"data check", badData},
      {"length 75", tooLong + std::string(75, 'A')},
      {"address 16", Frame(6, 16, "TYP", "X")},
      // In display mode a stray 7 opens a frame that is dropped at its
      // seventh byte.
      {"command kind", Frame(7, 0, "TYP", "X")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FromDisplay(c.bytes);
    EXPECT_EQ(DisplayTypeText, "");
  }
  // After a dropped frame the next opening byte starts a new one, in the
  // same read.
  FromDisplay(badHeader + "\x01\x02" + Frame(6, 0, "TYP", "GOOD"));
  EXPECT_EQ(DisplayTypeText, "GOOD");
}

TEST_F(DisplayPortInputTest, WrongPortsAreIgnored) {
  FromDisplay(std::string());  // nothing read
  HandleDisplayPortInput(1, false, "\x06", 1);  // not the display's port
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorMonitorControl], 300);
  // The forward port counts only when it is configured, the display port
  // open and the display thread running.
  Settings.monitor_forward_port = 2;
  FromForward(Frame(7, 0, "BRT", "\x33"));
  EXPECT_EQ(DisplayBrightness, 0);
  HandleDisplayPortInput(12, false, "\x06", 1);
  HandleDisplayPortInput(-1, true, "\x06", 1);
}

TEST_F(DisplayPortInputTest, BrightnessWithoutAForwardPort) {
  OpenPort(1);
  PublishOutputRoles();
  StartMonitorComOutThread();
  // A display BRT reply changes the brightness only while forwarding is
  // configured.
  FromDisplay(Frame(6, 0, "BRT", "\x40"));
  EXPECT_EQ(DisplayBrightness, 0);
}

TEST_F(DisplayPortInputTest, CommandsAndRepliesAreRelayed) {
  Relay();
  // A command from the forward port goes to the display with its mark and
  // sets the brightness.
  const std::string brt = Frame(7, 1, "BRT", "\x22");
  FromForward(brt.substr(0, 4));
  FromForward(brt.substr(4));
  EXPECT_EQ(DisplayBrightness, 0x22);
  ExpectNext(1, brt);
  // The display's matching reply goes back.
  const std::string reply = Frame(6, 1, "BRT", "\x22");
  FromDisplay(reply);
  ExpectNext(2, reply);
  // A reply to a command of this station is not forwarded, unless it is a
  // brightness reply.
  SendDisplayCommand(36);
  EXPECT_EQ(Pty(1).Read(7), InputBytes(DisplayFrame("TYP", {})));
  FromDisplay(Frame(6, 0xFF, "TYP", "MDX"));
  EXPECT_EQ(Pty(2).Drain(100), "");
  const std::string own = Frame(6, 0xFF, "BRT", "\x11");
  FromDisplay(own);
  ExpectNext(2, own);
  EXPECT_EQ(DisplayBrightness, 0x11);
  // A forwarded command whose reply does not match is not answered.
  FromForward(Frame(7, 1, "MCC", "\x81?"));
  EXPECT_EQ(Pty(1).Read(10), Frame(7, 1, "MCC", "\x81?"));
  FromDisplay(Frame(6, 1, "BRT", "\x01"));
  EXPECT_EQ(Pty(2).Drain(100), "");
}

TEST_F(DisplayPortInputTest, LongFramesAreNotRelayed) {
  Relay();
  const std::string longCommand = Frame(7, 1, "MCC", std::string(13, 'x'));  // 21 bytes
  FromForward(longCommand);
  EXPECT_EQ(Pty(1).Drain(100), "");
}

TEST_F(DisplayPortInputTest, TheSerialReadHandsTheBytesOver) {
  Relay();
  InstallOutputHooks();
  const std::string cmd = Frame(7, 2, "BRT", "\x05");
  Pty(2).Write(cmd);
  const uint64_t start = util::GetTickCount64();
  while (DisplayBrightness != 5 && util::GetTickCount64() - start < 30000) {
    util::Sleep(10);
    ReadSerialPort(1);
  }
  EXPECT_EQ(DisplayBrightness, 5);
  ExpectNext(1, cmd);
}

}  // namespace
