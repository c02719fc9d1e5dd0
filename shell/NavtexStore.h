// The NAVTEX message store: the table of received NAVTEX messages with its
// ring discipline, the text file Navtex.txt that carries them across
// restarts, the search for positions in a message text, and the letter
// masks that select which messages the NAVTEX list shows.
//
// The sentence input assembles each message in slot 300 and stores finished
// messages in the ring; the NAVTEX dialog lists, marks and annotates them;
// the main window draws their positions.
//
// Threads: everything here belongs to the main thread; there is no lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "shell/GlobalTables.h"

namespace kovren {

// One NAVTEX message.
struct navtexmsgtyp {
  int32_t id = 0;        // sequential message identifier of the NRX sentence (0-99)
  int32_t badChars = 0;  // bad characters reported by the receiver, truncated
  // B1B2B3B4: transmitter letter, message type letter, serial number; empty
  // means the slot is free.
  char code[6] = {};
  double received = 0;   // TDateTime of receipt; 0 when the sentence had no valid date
  uint8_t freq = 0;      // 1 = 490 kHz, 2 = 518 kHz, 3 = 4209.5 kHz, other: none given
  bool keep = false;     // kept by the operator: never overwritten
  bool read = false;     // opened, or older than a day: no longer new
  bool listed = false;   // listed by the NAVTEX dialog now; not stored
  GeoPoint pos;          // first position found in the text; (0, 0) = none
  std::vector<GeoPoint> positions;  // all positions, only when there are two or more
  ScreenPoint screenPos;            // chart overlay cache; (-100, -100) when assembled
  std::vector<ScreenPoint> screenPositions;
  std::string text;      // line breaks are single LF characters
};

inline constexpr int kNavtexRingSize = 300;      // slots 0..299
inline constexpr int kNavtexWorkSlot = 300;      // the message being received
inline constexpr int kNavtexTableSize = 301;
inline constexpr int kNavtexMaxKept = 280;

extern navtexmsgtyp NavtexTable[kNavtexTableSize];
// Slot of the newest stored message (initially 299); older ones follow at
// decreasing slots, wrapping from 0 to 299.
extern int32_t NavtexNewestIndex;

// Flag n stands for the letter 'A' + n; flags 0..25 are used. The dialog
// lists a message when its B3B4 is "00", or when the flag of its B1 in the
// area selection and the flag of its B2 in the type selection are both set.
inline constexpr int kNavtexMaskFlags = 32;
extern bool NavtexAreaSelection[kNavtexMaskFlags];
extern bool NavtexTypeSelection[kNavtexMaskFlags];

// A NAVTEX receiver's message mask as its mask sentence reports it.
struct navtexmask {
  int32_t functionCode = 0;
  int32_t frequencyIndex = 0;
  std::string areaMask;  // 8 hexadecimal digits
  std::string typeMask;  // 8 hexadecimal digits
};
// Keyed by function code and frequency index formatted with "%01d%01d".
extern std::map<std::string, navtexmask> NavtexMasks;

// The longest text a header of Navtex.txt may announce. Real messages are a
// few kilobytes; a larger length marks a damaged file.
inline constexpr int32_t kNavtexMaxTextLength = 65536;

// Navtex.txt in the program folder. The start-up load, the periodic save
// and the save at exit run only while `Settings.show_navtex` is set; the
// callers check it.
std::string NavtexFilePath();

// Writes every ring slot with a non-empty text to `path`, newest first, as
// one header line "## %2d %d %4s %f %d %d %d %ld %ld %d" (id, badChars, code,
// received, keep, read, freq, latitude and longitude of `pos`, text length in
// memory characters) followed by the text, every LF written as CR LF (the
// header therefore ends in CR CR LF). NavtexNewestIndex is first clamped to
// 0..299. The file is replaced through a temporary file, so an interrupted
// save leaves the previous file whole. False when it could not be written.
bool SaveNavtexMessages(const std::string& path);
bool SaveNavtexMessages();

// What LoadNavtexMessages found.
struct NavtexLoadResult {
  int loaded = 0;       // slots filled, from 299 downwards
  bool stoppedOnBadHeader = false;
  std::string error;    // what stopped the reading, empty when the file simply ended
};

// Reads `path` into the ring: the first (newest) entry goes to slot 299,
// the next to 298, and so on, at most 300 entries; NavtexNewestIndex is not
// changed. A header with a text length below 1 is skipped; a line that is
// not a complete header beginning with "##", that is longer than 127
// characters, or that announces more than kNavtexMaxTextLength characters
// stops the reading (what was read stays). A text cut short by the end of
// the file leaves that slot's text empty. Positions found in a text replace
// the header's position. A missing file does nothing.
NavtexLoadResult LoadNavtexMessages(const std::string& path);
NavtexLoadResult LoadNavtexMessages();
// The same on the file's bytes.
NavtexLoadResult LoadNavtexText(std::string_view fileBytes);

// Clears `positions`, fills it with the positions found in `text` in text
// order and returns true when at least one was found. Three patterns are
// tried in turn, the next only when the one before found nothing:
// "58-30.5N 010-20.3E" (degrees, minutes with the hemisphere after them),
// "58 30N - 010 20E" and "58.50N - 010.25E". A latitude or longitude of
// exactly 0 counts as not found. Only characters inside the text are read.
bool ExtractPositionsFromText(std::string_view text, std::vector<GeoPoint>& positions);

// Sets flags 0..25 to `defaultValue`, then takes the characters of `mask`
// from the last: the i-th from the end (i < 8) sets flags 4i..4i+3 from its
// bits 0..3 when it is "0"-"9" or "A"-"F"; any other character leaves those
// flags as they are.
void DecodeLetterMask(std::string_view mask, bool flags[kNavtexMaskFlags], bool defaultValue);
// For each complete group of four flags the hexadecimal digit f0 + 2 f1 +
// 4 f2 + 8 f3, the first group last: 32 flags give 8 digits.
std::string EncodeLetterMask(const bool* flags, int count);
// The letters set in `mask` (decoded with default true) in alphabetical
// runs: "A-D, F, H, K, L"; "<empty>" when none is set.
std::string FormatLetterMask(std::string_view mask);

}  // namespace kovren
