// Records of the IEC 61162-450 network input: the error counters, the
// parameters of a line's tag blocks, the identity of a checked sentence and
// a received line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The thirteen IEC 61162-450 error categories, in their fixed order.
enum Iec450Counter : int {
  kUdpInputBufferOverflow = 0,
  kUdpHeaderError,
  kUdpChecksumError,
  kTagChecksumError,
  kTagSyntaxError,
  kTagFramingError,
  kTagBlockFormattingError,
  kTagContentError,
  kNmeaSyntaxError,
  kNmeaChecksumError,
  kOutputBufferOverflow,
  kNoErrorIgnored,
  kNoErrorForwarded,
  kIec450CounterCount
};

struct error_counters {
  std::array<int32_t, kIec450CounterCount> value{};
  int32_t& operator[](Iec450Counter c) { return value[c]; }
  int32_t operator[](Iec450Counter c) const { return value[c]; }
  void Clear() { value.fill(0); }
  void Add(const error_counters& other) {
    for (size_t i = 0; i < value.size(); ++i) value[i] += other.value[i];
  }
};

// The parameters of a line's tag block.
struct tag_data {
  std::string source;        // s:, 6 characters; empty when absent
  bool sourcePresent = false;
  std::string destination;   // d:, 6 characters; empty when absent
  bool addressedToUs = false;
  bool addressedToAnother = false;
  int32_t lineCount = -1;          // n:, 1..999
  int32_t groupSentence = -1;      // g: first number
  int32_t groupTotal = -1;         // g: second number
  int32_t groupId = -1;            // g: third number, 1..99
  std::string text;                // t:
  bool valid = false;              // the last tag block parsed without error
};

// The identity of a checked sentence.
struct sentence_info {
  int32_t formatter = 0;  // 1..115 table position; 0 unknown; 777 query; 888 proprietary
  int32_t talker = 0;     // 1..65 list position; 0 unknown; 888 proprietary
  std::string talkerLetters;
  std::string formatterLetters;
  int32_t sentenceNumber = -1;
  int32_t totalSentences = -1;
  int32_t sequentialId = -1;
};

// One line of a datagram.
struct nmea_message {
  std::string text;  // the sentence without tag blocks, followed by CR LF
  tag_data tag;
  sentence_info sentence;
  int32_t port = 0;
};
