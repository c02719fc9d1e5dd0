#include "sensors/SentenceRefusals.h"

#include <array>

#include "sensors/FieldCursor.h"

namespace kovren {

namespace {
std::array<SentenceRefusal, kSentenceCount> Refusals;
}  // namespace

bool NoteRefusal(Sentence s, const FieldCursor& f) {
  const size_t i = static_cast<size_t>(s);
  if (i < Refusals.size()) {
    ++Refusals[i].count;
    Refusals[i].lastReason = f.Error().empty() ? std::string(NumbersOf(s).name) + ": refused" : f.Error();
  }
  return false;
}

int NoteRefusal(Sentence s, const FieldCursor& f, int result) {
  NoteRefusal(s, f);
  return result;
}

uint32_t NoteRefusal(int tableNumber, const FieldCursor& f) {
  NoteRefusal(SentenceOfTableNumber(tableNumber), f);
  return 0;
}

const SentenceRefusal& RefusalsOf(Sentence s) {
  const size_t i = static_cast<size_t>(s);
  return Refusals[i < Refusals.size() ? i : 0];
}

void ResetSentenceRefusals() { Refusals.fill(SentenceRefusal{}); }

}  // namespace kovren
