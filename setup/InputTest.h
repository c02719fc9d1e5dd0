// The live test of the sensor inputs on the "Nmea Data" page: the twelve
// serial ports held open and read every 100 ms, the NMEA sentences of every
// port assembled and checked, the sentences each sensor slot expects
// decoded and the slot's grid row marked while valid data arrives; the
// sentences of the selected row's source in the received-data panel and
// the log window; the TCP/UDP test socket of the network inputs IP 1..IP 4;
// the receiver queues of the IEC 61162-450 network window for "SF"; the
// operator panel's status and the display's control frame once a second.
//
// Test channels 0..11 are COM1..COM12, 12..15 IP 1..IP 4, 16 SF; a slot's
// channel is its port code minus 1. What a sentence kind reads and which
// rows it marks is a table (kKindRules in the source).
//
// Threads: main thread only (the timer, the socket events and the handlers
// run one after another).
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/TPanel.h"
#include "platform/win/SerialPort.h"
#include "platform/win/WSocket.h"

namespace kovren {
class T450Receiver;
}

namespace kovren::setup {

class TForm1;

inline constexpr int kTestChannels = 17;
inline constexpr int kTestSerialPorts = 12;
inline constexpr int kTestChannelSf = 16;
inline constexpr int kMarkedRows = 20;
// Ticks a row stays marked after its last valid sentence (1.5 s).
inline constexpr int kMarkTicks = 15;
// The display's control frame: "MAN", no data, and its check byte.
inline constexpr uint8_t kMonitorControlFrame[7] = {0x07, 0xFF, 0x4D, 0x41, 0x4E, 0x00, 0x1D};

// The names of the line error bits of a serial read, in the order the
// test shows them ("Break", "Frame", "I/O", ...), without separators.
std::string LineErrorNames(uint32_t errors);

class InputTest {
 public:
  explicit InputTest(TForm1& form);
  // The lamps pn1..pn12 in the group " Serial port activity " on `parent`.
  void CreateLamps(vcl::TWinControl* parent);
  ~InputTest();
  InputTest(const InputTest&) = delete;
  InputTest& operator=(const InputTest&) = delete;

  // One channel's sentence assembly.
  struct Channel {
    std::array<uint8_t, 1024> input{};
    std::string line;  // commas turned into blanks, at most 159 characters
    bool inSentence = false;
    size_t star = 0;  // position of "*" in the line, 0 before it
    uint8_t checksum = 0;
    int kind = -1;
    bool proprietary = false;
    char previous = 0;
  };
  std::array<Channel, kTestChannels> channels;

  // The serial ports (channels 0..11).
  bool OpenTestPort(int channel);
  void CloseTestPort(int channel);
  bool ReadTestPort(int channel);
  bool PortOpen(int channel) const;
  // Writes to an open test port (the monitor control frame).
  bool WriteTestPort(int channel, const void* data, uint32_t count);

  // Assembles and decodes `count` bytes of `channel`'s input buffer (queue
  // -1 for serial and socket data); true when a CR was among them.
  bool DecodeTestInput(int channel, int queue, int count);
  // The next at most 1023 characters of socket text; true while text
  // remains.
  bool DecodeSocketText();
  // The network window's receiver queues, 1023 bytes a read.
  void PollTestQueues();
  // The same over a given receiver: each queue holding data is read again
  // while a read returned a full 1023 bytes.
  void PollQueues(::kovren::T450Receiver& receiver);
  void Timer1Timer();

  // The test channel: the selected row's port code minus 1 (-1: none).
  int TestChannel() const;

  // Rows 1..20 at 1..20: ticks left of the row's mark (-1: none running).
  std::array<int, kMarkedRows + 1> countdown{};
  // The received-data text of the test channel.
  std::string receivedText;
  bool collecting = false;
  // The line errors of the last serial read (CE_ bits).
  uint32_t lineErrors = 0;
  // Text from the test socket not yet decoded and how much of it was.
  std::string socketText;
  size_t socketDecoded = 0;
  int ticks = 0;

  // The socket test (network inputs IP 1..IP 4).
  std::unique_ptr<win::TWSocket> WSocket1;
  void btnTestIpClick();
  void WSocket1ChangeState(win::TSocketState newState);
  void WSocket1SessionConnected(uint16_t error);
  void WSocket1SocksError();
  void WSocket1DataAvailable();
  // Closes a connected test socket (another row or port was chosen); true
  // when one was.
  bool CloseConnectedSocket();

  // The lamps of " Serial port activity " (pn1..pn12) and their marks.
  std::array<vcl::TPanel*, kTestSerialPorts> lamps{};
  std::array<bool, kTestSerialPorts> activity{};

 private:
  void Arm(int row) { countdown[size_t(row)] = kMarkTicks; }
  void FirstTick();
  void CountDownMarks();
  void SecondWork();
  void EndSentence(int channel, int queue, bool testChannel);
  void Decode(int channel, int queue, const Channel& ch);
  bool SlotCounts(int slot, int channel, int queue, std::initializer_list<int> codes) const;
  bool SlotCountsAny(int slot, int channel, int queue) const;

  TForm1& form_;
  std::array<std::unique_ptr<win::SerialPort>, kTestSerialPorts> ports_;
  std::string logLine_;  // the log line of the test channel's sentence
  bool firstTickDone_ = false;
};

}  // namespace kovren::setup
