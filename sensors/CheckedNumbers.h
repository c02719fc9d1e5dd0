// Range checks for received numbers before they are converted to the type
// that keeps them. A double converted to an integer type outside that
// type's range has no defined result, and a double beyond the float range
// becomes an infinity when stored in a float; a sentence handler or field
// parser checks with these while it checks its fields, so such a value is
// refused with its field instead of being converted.
//
// Pure functions: any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kovren {

// Finite and within the float range, so storing it in a float keeps a
// finite value.
inline bool FitsFloat(double v) {
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

// lo <= v <= hi; NaN never is.
inline bool IsWithin(double v, double lo, double hi) { return v >= lo && v <= hi; }

// `v` cut toward zero, when that whole number lies in lo..hi; nothing for
// NaN, infinities and every value beyond.
inline std::optional<int32_t> WholePartWithin(double v, int32_t lo, int32_t hi) {
  if (!std::isfinite(v)) return std::nullopt;
  const double whole = std::trunc(v);
  if (!IsWithin(whole, lo, hi)) return std::nullopt;
  return static_cast<int32_t>(whole);
}

}  // namespace kovren
