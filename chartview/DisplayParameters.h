// Per-object-class display overrides of a view: one slot per object class
// code the chart display knows (+1 shown, -1 hidden, 0 the S-52 rules).
// Slot 0 takes writes for codes without a slot and is never read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kovren {

struct DisplayParameters {
  std::array<int32_t, 228> slots{};

  // Slots 1..227 to 0 (slot 0 keeps its value).
  void Clear();
  // The slot of a class code, slot 0 for a code without one.
  int32_t* FieldAddress(int32_t code);
  // The override of a class code, 0 without a slot.
  int32_t Get(int32_t code) const;
  bool IsAnySet() const;
  // The slot number of a code, 0 when it has none.
  static int SlotOf(int32_t code);
};

// The English name of an object class code; "Unknwown (<code>)" for a code
// the table does not hold.
std::string GetObjectClassName(int32_t code);

}  // namespace kovren
