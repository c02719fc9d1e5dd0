// The dispatch of a complete, checked sentence to the handler of its
// number, through its `Sentence` (Sentences.h) and a table of handlers.
// Numbers 1..39 are the sentence table, 87..99 the proprietary sentences.
// A number without a handler is counted in UnhandledSentenceCounts and
// otherwise ignored.
#pragma once

#include <cstdint>

#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t DispatchSentence(const SentenceContext& ctx);

}  // namespace kovren
