#include "sensors/SentenceRefusals.h"

#include <array>
#include <string>
#include <utility>

#include "platform/util/DebugOutput.h"
#include "sensors/FieldCursor.h"
#include "sensors/NoticeRateLimiter.h"
#include "sensors/TargetSentenceHooks.h"

namespace kovren {

namespace {
std::array<SentenceRefusal, kSentenceCount> Refusals;
// A refusal whose reason differs from its sentence's last one goes to the
// debug log, a few at once and then one every ten seconds, so a device
// sending a bad field is found without a steady stream filling the log.
NoticeRateLimiter RefusalLogLimit(5, 10000);

void LogRefusal(const std::string& reason) {
  int heldBack = 0;
  if (!RefusalLogLimit.Allow(TargetInputTicks(), heldBack)) return;
  std::string line = "<sentence input> refused: " + reason;
  if (heldBack > 0) line += " (" + std::to_string(heldBack) + " other refusals not logged)";
  util::OutputDebugString(line);
}
}  // namespace

bool NoteRefusal(Sentence s, const FieldCursor& f) {
  const size_t i = static_cast<size_t>(s);
  if (i < Refusals.size()) {
    ++Refusals[i].count;
    std::string reason = f.Error().empty() ? std::string(NumbersOf(s).name) + ": refused" : f.Error();
    if (reason != Refusals[i].lastReason) LogRefusal(reason);
    Refusals[i].lastReason = std::move(reason);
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

void ResetSentenceRefusals() {
  Refusals.fill(SentenceRefusal{});
  RefusalLogLimit.Reset();
}

}  // namespace kovren
