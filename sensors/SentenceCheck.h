// The gate every IEC 61162-450 sentence passes before it is counted, queued
// or shown, and the fixed sentence tables of the network input.
//
// CheckNmeaSentence decides whether a line is a well-formed IEC 61162-1
// sentence: length 8..80, start character, checksum (upper-case hex),
// reserved characters, address field and the field syntax of its formatter
// (FieldChecks.h). It names the talker and formatter by their places in
// the tables below and counts what it finds wrong, once, as "NMEA syntax
// error" or "NMEA checksum error". Talkers and formatters outside the
// tables are no error: they pass with number 0.
//
// Pure functions over constant tables: any thread, on separate buffers.
#pragma once

#include <cstdint>
#include <string_view>

#include "sensors/Iec450Records.h"

namespace kovren::iec450 {

inline constexpr int kTalkerCount = 65;
// Formatters of the main program (1..115); the setup program's table stops
// at 114 (no RRT).
inline constexpr int kFormatterCount = 115;
inline constexpr int kSetupFormatterCount = 114;

// Formatter numbers the receiver, the queues and the route transfer treat
// specially.
inline constexpr int32_t kFormatterHBT = 41;
inline constexpr int32_t kFormatterTTM = 85;
inline constexpr int32_t kFormatterVDM = 90;
inline constexpr int32_t kFormatterVDO = 91;
inline constexpr int32_t kFormatterRRT = 115;

// Checks `line` (a sentence without tag blocks and without CR LF). The line
// is first copied into `buffer`, which must hold strlen(line) + 1 bytes and
// may be the line's own storage; the check works there, cutting it in
// place. `info` and `errors` must come in their start state for the line
// (sentence_info{}, the line's counters with both NMEA counters at 0).
// True when neither NMEA counter is above zero at the end; then `buffer`
// holds the unchanged line. After false its contents are unspecified.
bool CheckNmeaSentence(const char* line, char* buffer, sentence_info& info, error_counters& errors,
                       ProgramVariant variant = ProgramVariant::Main);

// The place of two talker letters in the talker list (1..65), 0 when absent.
int32_t TalkerNumberOf(std::string_view letters);
// The place of (start character, three letters) in the formatter table, 0
// when absent: "!" + "VDM" gives 90, "$" + "VDM" gives 0.
int32_t FormatterNumberOf(char startChar, std::string_view letters,
                          ProgramVariant variant = ProgramVariant::Main);
// The three letters of formatter 1..115, empty otherwise.
std::string_view FormatterLettersOf(int32_t formatterNumber);

// Formatters whose newest sentence replaces a pending one of the same
// formatter and talker in a queue (33 of them: DBT, GGA, HDT, RMC, ...).
bool IsStateSentence(int32_t formatterNumber);
bool IsStateSentence(const nmea_message& message);

// The data category 0..9 of a formatter (1 position, 2 heading, 3 speed,
// 4 AIS, 5 targets, 6 environment, 7 propulsion, 8 proprietary, 9 route;
// 0 everything else), by which the available-data page tints its rows.
int32_t SentenceCategory(int32_t formatterNumber);
int32_t SentenceCategory(const nmea_message& message);

// The five-character key text of an IEC 61162-450 port: "60001".."60016"
// for those ports, "99999" for 999, "00000" for every other value.
const char* PortKeyText(int32_t port);

}  // namespace kovren::iec450
