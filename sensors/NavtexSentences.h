// The handling of the NAVTEX receiver's sentences: NRX (a received message,
// in parts) and NRM (the receiver's message masks). Both are taken only from
// the Navtex entry (sensor entry 26); NRX only while `show_navtex` is on.
//
// NRX parts are assembled by NavtexAssembly in the working record of the
// NAVTEX store (NavtexTable[kNavtexWorkSlot], shell/NavtexStore.h). A
// complete message gets the positions found in its text and goes into the
// next free ring slot (slots kept by the operator are skipped), unless the
// same message (frequency and message code) was received within the last
// 2.75 days: then the stored one takes the new text only when the new one
// has fewer bad characters, and keeps the operator's notes. A message whose
// first part was not valid (status 'V' or no message code) is not stored.
//
// Both return no result flags. Threads: main thread (dispatch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sensors/NavtexAssembler.h"
#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t HandleNrx(const SentenceContext& ctx);
uint32_t HandleNrm(const SentenceContext& ctx);

// The NRX parts being assembled.
extern NavtexAssembler NavtexAssembly;

// The stored text `oldText` replaced by `newText`, keeping the operator's
// notes: when "Operator Notes:" starts in the old text with at least three
// characters after it, the old text from there on follows the new text
// after a line feed.
std::string ReplaceKeepingOperatorNotes(std::string_view oldText, std::string_view newText);

void ResetNavtexSentences();

}  // namespace kovren
