// The check of one IEC 61162-1 sentence received over IEC 61162-450, and the
// fixed sentence tables: talkers, formatters, state sentences, port texts.
//
// The check is a gate, not a parser: it decides whether the line is a
// well-formed sentence (length, start character, checksum, reserved
// characters, address field, field counts), identifies talker and formatter
// by number and counts what is wrong. Talkers and formatters not in the
// tables pass with number 0.
//
// Field checks: every formatter gets the field-count rule of the table
// (minimum fields and group size); HBT and RRT, the sentences of the route
// transfer link, also get their field rules. The field rules of the other
// formatters belong to the network input's own field checks and are not
// applied here.
//
// Pure functions over the caller's records; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sensors/Iec450Records.h"

// Formatter numbers used by the callers.
inline constexpr int32_t kFormatterHBT = 41;
inline constexpr int32_t kFormatterRRT = 115;
inline constexpr int32_t kFormatterQuery = 777;
inline constexpr int32_t kFormatterProprietary = 888;

// Checks the sentence (tag blocks removed, no CR LF), fills `info` and adds
// to the "NMEA syntax error" and "NMEA checksum error" counters. True when
// neither is above zero.
bool CheckNmeaSentence(std::string_view line, sentence_info& info, error_counters& errors);

// True for the formatters whose newer sentence replaces an older one of the
// same talker in a queue.
bool IsStateSentence(int32_t formatter);

// "60001".."60016", "99999" for 999, "00000" for every other port.
std::string PortKeyText(int32_t port);
