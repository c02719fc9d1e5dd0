// A number typed into an entry, checked when the typing ends (Enter,
// leaving the entry, a pause in the typing): the value is taken when it
// reads and lies inside the entry's range, else it is refused with a
// message that names the entry, the text, the reason and the range, and
// what the entry held before the typing is kept. The main window's edits
// and the dialogs' fields share this rule; each entry gives its name, its
// range in its own steps and how a value in steps is written.
//
// Threads: any (pure functions).
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace kovren::util {

struct TypedCheck {
  const char* what;  // the entry as the message names it ("Draught")
  double lowest;
  double highest;  // +infinity: no upper bound
  // A value in the entry's steps as the message writes it, with its unit.
  std::function<std::string(double)> text;
  // Why a value below the lowest is refused (nullptr: "below" the lowest).
  const char* belowReason = nullptr;
  // The range as written when the lowest and highest do not say it all
  // (nullptr: from the lowest and highest).
  const char* range = nullptr;
};

// Why `steps` (nothing: the text is no number) is refused; empty when the
// value is taken.
inline std::string TypedRefusalReason(const TypedCheck& check, std::optional<double> steps) {
  if (!steps || !std::isfinite(*steps)) return "not a number";
  if (*steps < check.lowest) return check.belowReason ? check.belowReason : "below " + check.text(check.lowest);
  if (*steps > check.highest) return "above " + check.text(check.highest);
  return {};
}

// The range as a message writes it: the entry's own words, else
// "lowest to highest" or "lowest or more".
inline std::string TypedRangeText(const TypedCheck& check) {
  if (check.range) return check.range;
  if (std::isinf(check.highest)) return check.text(check.lowest) + " or more";
  return check.text(check.lowest) + " to " + check.text(check.highest);
}

// The refusal as two lines: `What "typed" refused: reason` and
// `Enter range; kept kept` (`kept` in steps).
struct TypedRefusal {
  std::string what;
  std::string instead;
};
inline TypedRefusal TypedRefusalLines(const TypedCheck& check, const std::string& typed, const std::string& reason,
                                      double kept) {
  return {std::string(check.what) + " \"" + typed + "\" refused: " + reason,
          "Enter " + TypedRangeText(check) + "; " + check.text(kept) + " kept"};
}

}  // namespace kovren::util
