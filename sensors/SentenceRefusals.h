// The input statistics of refused sentences: per sentence, how many a
// handler or field parser refused and why the newest one was refused, as
// its field cursor put it ("TTM field 3: not an angle"). A reason that
// differs from the sentence's last one is also written to the debug log,
// rate-limited. Zeroed with the field parsers' state (ResetFieldParsers).
//
// Threads: main thread only (the sentence input).
#pragma once

#include <cstdint>
#include <string>

#include "sensors/Sentences.h"

namespace kovren {

class FieldCursor;

struct SentenceRefusal {
  uint64_t count = 0;
  std::string lastReason;
};

// Counts a refusal of `s` with the cursor's first error (or "refused" when
// it has none); false, so a parser can `return NoteRefusal(...)`.
bool NoteRefusal(Sentence s, const FieldCursor& f);
// The same for a parser that returns a number: gives `result`.
int NoteRefusal(Sentence s, const FieldCursor& f, int result);
// A handler's refusal, by the sentence's table number (SentenceContext::
// number); gives 0, the flags of a refused sentence.
uint32_t NoteRefusal(int tableNumber, const FieldCursor& f);

const SentenceRefusal& RefusalsOf(Sentence s);
void ResetSentenceRefusals();

}  // namespace kovren
