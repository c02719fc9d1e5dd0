// The tag blocks in front of each sentence line of an IEC 61162-450
// datagram (IEC 61162-1 "\s:EI0001,n:12*hh\"): framing of the whole line,
// the parameters s:, d:, n:, g:, t:, and the counting of what is wrong.
//
// Pure functions over the caller's records; any thread.
#pragma once

#include <string>
#include <string_view>

#include "sensors/Iec450Records.h"

// Checks the framing of `line` (without CR LF), parses its tag blocks into
// `tag` (only the last block's parameters remain unless `keepEarlier`) and
// counts faults in `errors` (all thirteen cleared first). True when the tag
// blocks are valid; `sentence` then holds the text after them (the whole
// line when no sentence follows).
bool ParseTagBlocks(std::string_view line, std::string& sentence, tag_data& tag, error_counters& errors,
                    std::string_view ownId, bool keepEarlier);

// One tag block without its backslashes ("s:EI0001,n:1*hh"). Returns the
// new valid flag of `tag`.
bool ParseTagBlock(std::string_view block, tag_data& tag, error_counters& errors, std::string_view ownId);
