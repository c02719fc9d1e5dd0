// The records the IEC 61162-450 network input passes around: the error
// counters of a line or a receiver, the identity of a checked sentence, the
// parsed tag block parameters, one received line and one logged rejected
// line, with the status codes and texts under which they are counted.
//
// Plain values: any thread may hold its own copies.
#pragma once

#include <cstdint>
#include <string>

namespace kovren::iec450 {

// The two programs that carry the network input. The setup program checks
// sentences with a formatter table of 114 entries (no RRT) and has no field
// check of its own for NRM; everything else is shared.
enum class ProgramVariant { Main, Setup };

// The thirteen error categories, in their fixed order (the index into
// error_counters::count).
enum ErrorCounter : int {
  kUdpInputBufferOverflow = 0,
  kUdpHeaderError = 1,
  kUdpChecksumError = 2,
  kTagChecksumError = 3,
  kTagSyntaxError = 4,
  kTagFramingError = 5,
  kTagBlockFormattingError = 6,
  kTagContentError = 7,
  kNmeaSyntaxError = 8,
  kNmeaChecksumError = 9,
  kOutputBufferOverflow = 10,
  kNoErrorIgnored = 11,
  kNoErrorForwarded = 12,
};
inline constexpr int kErrorCounterCount = 13;

// Counts per error category: one record per received line (filled by the
// tag block parser, the sentence check and the receiver) and one
// cumulative record per receiver, to which each line's record is added.
struct error_counters {
  int32_t count[kErrorCounterCount] = {};

  int32_t& operator[](int i) { return count[i]; }
  int32_t operator[](int i) const { return count[i]; }
  void Clear() { *this = error_counters{}; }
  // Adds every counter of `other` (wrapping like the 32-bit counters they
  // are, never overflowing into undefined behaviour).
  void Add(const error_counters& other);
  // True when any counter from `first` to `last` (both included) is above 0.
  bool AnyAbove0(int first, int last) const;
  friend bool operator==(const error_counters&, const error_counters&) = default;
};

// Status codes of rejected records (and of counters, see StatusOfCounters).
inline constexpr int32_t kStatusForwarded = 0;
inline constexpr int32_t kStatusIgnored = 1;
inline constexpr int32_t kStatusUdpHeaderError = 3;
inline constexpr int32_t kStatusUdpChecksumError = 4;
inline constexpr int32_t kStatusTagContentError = 9;
inline constexpr int32_t kStatusIncompleteGroup = 13;
inline constexpr int32_t kStatusUnknown = 99;

// The status code of counter position i (0..12): 2..12, then 1 and 0.
int32_t StatusCodeOfCounter(int counter);
// The status code of the first counter that is not zero; 99 when all are.
int32_t StatusOfCounters(const error_counters& counters);
// The text of a status code 0..13 or 99 ("Tag syntax error", "Unknown
// error"); empty for every other code.
std::string StatusText(int32_t statusCode);

// Formatter numbers: 1..115 are places in the formatter table; these mark
// the rest.
inline constexpr int32_t kFormatterUnknown = 0;
inline constexpr int32_t kFormatterQuery = 777;
inline constexpr int32_t kFormatterProprietary = 888;
inline constexpr int32_t kTalkerProprietary = 888;

// The identity of one checked sentence. The caller starts every line from
// this state; the sentence check and the field checks only write.
struct sentence_info {
  int32_t formatterNumber = 0;  // 1..115, 0 not in the table, 777 query, 888 proprietary
  int32_t talkerNumber = 0;     // 1..65, 0 not in the list, 888 proprietary
  char talker[3] = {};          // two talker letters; "P" for a proprietary sentence
  char formatter[9] = {};       // three letters; a proprietary address after its start character
  int32_t sentenceNumber = -1;  // within a multi-sentence message, -1 until a field check sets it
  int32_t totalSentences = -1;
  int32_t sequentialId = -1;    // sequential message identifier
};

// The tag block parameters of one line (the last tag block in front of the
// sentence).
struct tag_data {
  char source[7] = {};         // s:, six characters; empty when absent
  bool sourcePresent = false;
  char destination[7] = {};    // d:, six characters; empty when absent
  bool addressedToUs = false;     // d: equals the receiver's own identifier
  bool addressedToOther = false;  // d: present and different
  int32_t lineCount = -1;      // n:, 1..999
  int32_t groupNumber = -1;    // g: first number, 1..9999999
  int32_t groupTotal = -1;     // g: second number, not below the first
  int32_t groupId = -1;        // g: third number, 1..99
  std::string text;            // t:
  bool valid = false;          // the last tag block parsed without any error

  void Clear() { *this = tag_data{}; }
};

// One line of a datagram as the receiver sees it.
inline constexpr int kMessageTextSize = 88;
struct nmea_message {
  // The sentence without its tag blocks and with CR LF, once the line has
  // passed every check and has a queue (or every source is monitored); at
  // most 80 characters, CR LF and NUL. Without the CR LF in the
  // available-data table.
  char text[kMessageTextSize] = {};
  tag_data tag;
  sentence_info sentence;
  int32_t port = 0;  // UDP destination port of the datagram
};

// One logged rejected datagram or line.
struct nmea_rejected {
  int32_t port = 0;
  std::string text;  // the whole payload (datagram errors) or the line as received
  int32_t statusCode = kStatusUnknown;
};

}  // namespace kovren::iec450
