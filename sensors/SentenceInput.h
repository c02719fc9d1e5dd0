// Sentence input: the readers of the twelve serial ports, the six network
// input buffers and the IEC 61162-450 receiver queues, the per-channel line
// assembly, the talker and sentence tables, and the dispatch of each
// complete sentence to its handler.
//
// Input channels 0..11 are the serial ports COM1..COM12, 12..17 the network
// input buffers 1..6, 18 the IEC 61162-450 receiver queues (the queue index
// travels with the data). Settings name a source by its port number, the
// channel number plus 1.
//
// Threads: main thread only (the 100 ms tick). The serial read itself holds
// the port's lock, because output threads write the same port.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kovren {

inline constexpr int kInputChannelCount = 19;
inline constexpr int kFirstNetworkChannel = 12;
inline constexpr int kIec450Channel = 18;
inline constexpr int kMaxSentenceLength = 159;  // characters before CR; longer lines are dropped

// Result flags of ParseNmeaInput, OR-ed over the sentences it completed.
inline constexpr uint32_t kInputPrimaryFix = 1;      // a fix of the primary position sensor
inline constexpr uint32_t kInputTargetUpdated = 2;   // a target record was updated
inline constexpr uint32_t kInputHeadingUpdated = 4;  // the own heading was updated

// The line assembly state of one channel. A line survives between reads, so
// a sentence split over two reads is completed by the next read of the
// same channel.
struct InputChannel {
  uint8_t inSentence;     // 1 between a start character and the end of the line
  // The working line: the sentence with every ',' replaced by a blank, an
  // empty field (other than the last) filled with '0', and a blank inside a
  // field replaced by '_' (kept for the handlers that read fields by blanks).
  char line[1025];
  int32_t lineLength;
  int32_t checksumPos;    // index of '*' in the working line, -1 while none was seen
  uint8_t runningChecksum;  // XOR of the characters after the start character, before '*'
  int32_t charsAfterStar;   // characters received after '*'
  int32_t sentenceNumber;   // 0 not recognised, 1..39 from the sentence table, 87..99 proprietary
  char rawLine[161];        // the line as received, commas kept; without '*' and checksum once checked
  int32_t rawLength;
  int32_t rawChecksumPos;   // index of '*' in the raw line, -1 none
  char previousChar;
  int32_t talkerNumber;     // 1..20 from the talker table, 99 not in it
  char talkerSecondLetter;
  uint8_t recognised;       // 1 once a proprietary or table sentence was recognised
};

extern InputChannel InputChannels[kInputChannelCount];

// What a handler is given about a complete, checked sentence.
struct SentenceContext {
  int channel = 0;
  int queue = -1;           // IEC 61162-450 queue index on channel 18, else -1
  int number = 0;           // sentence number
  int talkerNumber = 0;     // 1..20, 99 not in the table
  char talkerSecondLetter = 0;
  std::string_view raw;     // "$GPGGA,..." without '*' and checksum
  const char* line = nullptr;  // the working line (see InputChannel)
};

// The talker number of a three-character start ("$GP" -> 1, "!AI" -> 10),
// 99 for one not in the table.
int TalkerNumber(std::string_view firstThree);
// The sentence table number of a six-character start ("$GPGGA" -> 1,
// "!AIVDM" -> 22), 0 when it is not in the table.
int SentenceTableNumber(std::string_view firstSix);

// The most one read hands on: a serial port's or a network buffer's read,
// and an IEC 61162-450 queue's.
inline constexpr int kMaxReadBytes = 1024;
inline constexpr int kMaxIec450ReadBytes = 1023;

// Assembles the bytes of one read of `channel` into lines and handles every
// sentence completed; returns the OR of the handlers' flags. Only the first
// kMaxReadBytes (kMaxIec450ReadBytes on channel 18) bytes count. `queue` is
// the IEC 61162-450 queue the bytes came from on channel 18, else -1.
// Channel outside 0..18: 0, nothing done.
uint32_t ParseNmeaInput(int channel, std::span<const char> bytes, int queue = -1);

// Reads what port `port` (0..11) has queued (at most 1024 bytes) and hands
// it on; on the alarm port in contact mode any byte or line error is an
// acknowledgement instead.
void ReadSerialPort(int port);
// Hands up to 1024 unread characters of network buffer `buffer` (0..5) to
// the sentence input; true while unread text remains.
bool ReadNetworkInput(int buffer);
// Reads every IEC 61162-450 queue that has data, 1023 bytes at a time, again
// while a read comes back full; true when any read was full.
bool PollIec450Queues();
// The 100 ms tick's input pass: every open serial port in order; each
// network buffer while it has text, with at most 128 repeat reads shared by
// all six, after which each buffer is emptied; then the IEC 61162-450
// queues.
void ReadSensorInputs();

// What the readers do with the flags of a read.
void ActOnInputFlags(uint32_t flags);

// Where the main window and later parts of the input plug in. Each is
// optional; unset means the step has nothing to do yet.
struct SensorInputHooks {
  // The alarm acknowledge key action of the main window (AcknowledgeAlarms
  // with list 1, direct 1, target 0), run by a byte or line error on the
  // alarm contact port when remote silencing is off.
  std::function<void()> acknowledgeAlarms;
  // A fix of the primary sensor arrived while the position is not set by
  // hand: the main window ends dead reckoning when its panel is shown.
  std::function<void()> primaryFixReceived;
  // The own heading was updated, start-up is complete and a conning client
  // is connected: send the heading to the conning clients.
  std::function<void()> sendHeadingToClients;
  // The bytes of a display port (forward = the monitor forward port, else
  // the display entry's port).
  std::function<void(int port, bool forward, const char* data, int size)> displayPortInput;
};
extern SensorInputHooks InputHooks;

// Per sentence number (0..99): sentences dispatched, and of them those
// whose handler is not part of the program yet (recognised, checked and
// counted, not parsed).
extern uint64_t SentenceCounts[100];
extern uint64_t UnhandledSentenceCounts[100];

// True when a sentence handled on `channel` with `queue` comes from sensor
// entry `entry`: its port is channel + 1 and the queue is the entry's
// (-1 for an entry that is not an IEC 61162-450 sensor).
bool ComesFromEntry(int entry, int channel, int queue);

// Puts every channel back to its start state (nothing assembled) and zeroes
// the counts.
void ResetSentenceInput();

}  // namespace kovren
