// Field-by-field parsers of the sentences that feed the target table, the
// radar input state, the INS and alert status and the NAVTEX store: OSD,
// TLB, TTD, TTM, NSR, HBT, NRM, NRX and RRT.
//
// Each parser takes the line as received, from its start character ('$')
// to its last field, without '*' and checksum (SentenceContext::raw). The
// common frame: the line must be 9..77 characters long (a longer minimum
// per sentence, see below) and free of reserved characters after its start
// character; fields are numbered from 1 behind the address field. Every
// field is checked against IEC 61162-1 before anything is stored: the first
// bad field ends the parse, and a refused sentence changes nothing (the RRT
// outputs are the one exception, see there). Fields beyond the ones a
// parser knows are accepted and ignored.
//
// Units: a speed unit field holds 'K' (km, km/h), 'N' (NM, knots) or 'S'
// (statute miles, mph); 'K' and 'S' values are converted to NM and knots
// with the factors kKilometreToNm and kStatuteMileToNm. Only values that
// were given are converted: a not-available value stays not available.
//
// Threads: main thread only (the sentence input).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/util/DateTime.h"
#include "sensors/encaps_collector.h"
#include "shell/GlobalTables.h"

namespace kovren {

inline constexpr double kKilometreToNm = 0.53995680809021;
inline constexpr double kStatuteMileToNm = 0.8689762353897095;
inline constexpr int kMaxParsedSentence = 77;

// Result flag of the target parsers: a target record was stored or updated
// (the value UpdateTargetTable returns).
inline constexpr int kTargetStored = 2;

// OSD from radar `radar` (0 radar 1, 1 radar 2): fills that radar's entry of
// RadarInputState (life 5). True when stored.
bool ParseOsdSentence(int radar, std::string_view line);

// TLB target labels of radar `radar`, target numbers offset by `offset`
// (1000/2000 radar 1, 3000/4000 radar 2). Taken only in the target
// connector's TTD mode; labels link radar targets to MMSIs, name them, or
// map TTM numbers to TTD target numbers. Returns 0.
int ParseTlbSentence(int radar, int offset, std::string_view line);

// TTD tracked target data of radar `radar` (TTD mode only): single-sentence
// messages are decoded at once, others are collected per radar until
// complete. Returns the OR of the target table results (kTargetStored).
int ParseTtdSentence(int radar, int offset, std::string_view line);

// TTM tracked target message of radar `radar`. Returns the target table's
// result (kTargetStored), 0 when nothing was stored.
int ParseTtmSentence(int radar, int offset, std::string_view line);

// The encapsulated TTD payload: each record starts with its two-bit type;
// type 0 (90 bits) is one target, type 1 (42 bits) is skipped, anything
// else ends the walk. Returns the OR of the target table results.
int DecodeTtdPayload(int radar, int offset, std::string_view payload);
// One type-0 record starting at payload character `charIndex`: checks it
// and, when accepted, hands its target report to the target table.
// Returns the target table's result, 0 when refused.
int DecodeTtdTarget(int radar, int offset, std::string_view payload, int charIndex);

// The TTD parts being assembled, per radar.
extern encaps_collector TtdCollectors[2];

// NSR: the 13 status marks go into `record` in the order of NsrStatus_typ,
// its validity count becomes 70; its heartbeat count is left as it is.
bool ParseNsrSentence(std::string_view line, NsrStatus_typ& record);

// The longest HBT repeat interval taken, a day.
inline constexpr double kMaxHeartbeatIntervalS = 86400;

// HBT: `status` gets the equipment status when given; `intervalSeconds` the
// repeat interval raised to the next whole second when given. An interval
// above kMaxHeartbeatIntervalS refuses the sentence.
bool ParseHbtSentence(std::string_view line, char& status, float& intervalSeconds);

// NRM: a report ('R') of function code 1..9 keeps the two masks in
// NavtexMasks; a command ('C') and function code 0 pass without storing.
bool ParseNrmSentence(std::string_view line);

// NRX: checks the header fields of a NAVTEX received-message sentence;
// stores nothing.
bool CheckNrxSentence(std::string_view line);

// RRT route transfer report: `type` and the three texts are written as each
// field passes (so a sentence that fails later leaves them written); the two
// status outputs are preset to a blank and written when given.
bool ParseRrtSentence(std::string_view line, char& type, std::string& text1, std::string& text2,
                      std::string& text3, char& status1, char& status2);

// The index (0..299) of the first stored NAVTEX message with the frequency
// index `freq` and message code `code` received after `now` - 2.75 days;
// -1 when none.
int FindRecentNavtexMessage(std::string_view code, uint8_t freq, util::TDateTime now);
// The same for the working record (NavtexTable[300]) and the current time.
int FindRecentNavtexMessage();

// Decodes the text of an NRX sentence in place: '_' becomes a blank, '*'
// ends the text, "^0D" is removed, "^0A" becomes a line feed, and '^'
// followed by two other hexadecimal digits becomes that character ('*'
// when they are not two hexadecimal digits; a character code 0 ends the
// text).
void UnescapeNavtexText(std::string& text);

// Puts the collectors and the radar input state back to their start state.
void ResetFieldParsers();

}  // namespace kovren
