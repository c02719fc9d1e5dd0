// The IEC 61162-1 tag blocks in front of every sentence of an IEC 61162-450
// datagram: "\s:GP0001,n:12,g:1-3-42*hh\$GPGGA,...*hh".
//
// ParseTagBlocks checks the framing of a whole line (where tag blocks, gaps
// and the sentence may stand, which characters may appear where), parses
// each tag block with ParseTagBlock and moves the sentence to the front of
// the line buffer. A line without a tag block is a framing error: the
// network input accepts tagged sentences only. Every fault is counted once
// in the line's error_counters; the first one ends the walk that found it.
//
// Pure functions: any thread, on separate buffers.
#pragma once

#include "sensors/Iec450Records.h"

namespace kovren::iec450 {

// Parses `line` (text without CR LF). The line is first copied into
// `buffer`, which must hold strlen(line) + 1 bytes and may be the line's own
// storage. `tag` and all thirteen `errors` are cleared first. `ownId` is
// this system's 6-character identifier, compared with d:. With
// `keepEarlier` off (as the receiver always calls it) only the parameters
// of the last tag block in front of the sentence are kept. True when the
// tag blocks are valid and a sentence follows them; `buffer` then holds the
// sentence alone, from its start character to its end.
bool ParseTagBlocks(const char* line, char* buffer, tag_data& tag, error_counters& errors, const char* ownId,
                    bool keepEarlier = false);

// Parses one tag block (the text between its backslashes, writable; it is
// cut at its '*'). Parameters s:, n:, g:, d: and t: are checked and stored;
// other letters are ignored. Returns the new value of tag.valid: true when
// no counter from "Tag checksum error" to "Output buffer overflow" is above
// zero.
bool ParseTagBlock(char* block, tag_data& tag, error_counters& errors, const char* ownId);

// True for a 6-character IEC 61162-450 identifier: two characters of codes
// 32..125 other than '!', '$', '*', '\', '^' and ',', then four digits.
bool IsIec450Identifier(const char* text, int length);

}  // namespace kovren::iec450
