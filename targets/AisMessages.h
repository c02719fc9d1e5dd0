// AIS text messages and the own voyage data as the target window sends
// them to the own AIS unit: the ABM and BBM sentences of a text (six-bit
// payload, armouring, fragments, fill bits), the VSD sentence of the voyage
// data with its clamps, the first line a stored message begins with, and
// the text rules of the message editor.
//
// Threads: any; pure functions of their arguments.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace kovren {

inline constexpr int kMaxMessageText = 150;
// Stored messages have ids above this (the time of storing); the info
// file's other records have smaller ids.
inline constexpr uint32_t kFirstMessageId = 1000000000u;
// Messages older than this are deleted when a list is built.
inline constexpr uint32_t kMessageKeepSeconds = 2678400;  // 31 days

struct AisTextMessage {
  std::string text;      // characters 32..95, at most 150 of them
  bool safety = false;   // a safety message (IDs 12 and 14), else normal (6 and 8)
  bool broadcast = false;
  int32_t mmsi = 0;      // the addressee of an addressed message
  int channel = 0;       // 1 A, 2 B, 3 A+B, 0 none chosen
  int sequence = 0;      // the sequential message identifier, 0..3
  int32_t ownMmsi = 0;   // the own MMSI, for a normal message's header
};

// The payload characters: a safety text armoured as it is; a normal text
// after five leading values from the own MMSI's first three digits.
std::string AisTextPayload(const AisTextMessage& m);
// The sentences, each with checksum and CR LF, to be written together:
// one for up to 48 payload characters, two (48 and the rest) up to 108,
// three (42, 54, the rest) beyond.
std::vector<std::string> AisTextSentences(const AisTextMessage& m);

// The first line of a message sent: date and time (AisMessageTimeText,
// targets/AisDecoder.h), then "  Broadcast   " or "  %09d  " with the
// addressee, then "Tx" (a safety message "Tx Safe") when it was written to
// the AIS unit, "Not sent" ("Not sent Safe") when it was not.
std::string SentMessageFirstLine(time_t when, const AisTextMessage& m, bool written);
// The MMSI of a first line (the number at character 17); 0 none.
int32_t FirstLineMmsi(const std::string& firstLine);

// The message editor's text: upper case, characters 32..95 only, at most
// 150 of them (pasted text goes through the same rules as typed keys).
std::string CleanMessageText(const std::string& text);

// The own voyage data.
struct VoyageData {
  int typeIndex = 22;   // the ship type list index; 22 "---" sends an empty type
  int cargoIndex = 0;   // the cargo list index, added to the type's base code
  double draught = 0;   // metres, at most 25.5
  int persons = 0;      // at most 8191
  std::string destination;
  std::string eta;      // as typed: "dd/mm  hh:mm"
  int navStatus = 0;    // the navigational status list index
};
// "$AIVSD,..." with checksum and CR LF. ETA fields above their range are
// clamped: day 31, month 12, hour above 24 gives 24:60, minute 60; an
// empty destination is sent as one blank.
std::string VsdSentence(const VoyageData& v);

// The clamps of the voyage data editor's fields, as texts.
std::string ClampPersonsText(const std::string& text);  // 8192 or more: "8191"
std::string ClampDraughtText(const std::string& text);  // above 25.5: "25.5"

}  // namespace kovren
