// The name-base link library ("XNAME.DLL", on Linux libXNAME.so), loaded by
// name: the link to an outside name-base program that follows the chart.
// Every entry is optional; the link counts as available only when the five
// entries of Linked() are all present. Called on the main thread; the
// library must answer at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win/LoadedLibrary.h"

namespace kovren::win {

struct NameBaseLibrary : LoadedLibrary {
  // Positions are in 1/600000 degree.
  using PutWPos = void (*)(int32_t a, int32_t b);
  using PutLimit = void (*)(int32_t north, int32_t south, int32_t west, int32_t east, int32_t range);
  // 1 or 2 while the name-base program is active, 2 when it takes positions.
  using GetActive = int32_t (*)();
  using GetMark = void (*)(int32_t* longitude, int32_t* latitude);
  using PutCursor = void (*)(int32_t latitude, int32_t longitude);
  using PutActive = void (*)(int32_t state);

  // Each entry: its type and its pointer, taken from the export of the
  // pointer's name with a leading "_"; _TPutActive is optional even for a
  // linked library.
#define KOVREN_NAME_BASE_ENTRIES(X) \
  X(PutWPos, TPutWPos) \
  X(PutLimit, TPutLimit) \
  X(GetActive, TGetActive) \
  X(GetMark, TGetMark) \
  X(PutCursor, TPut_Cursor) \
  X(PutActive, TPutActive)
  KOVREN_NAME_BASE_ENTRIES(KOVREN_DECLARE_ENTRY)

  static NameBaseLibrary Load(std::string_view name = "XNAME.DLL");

  // _TPutLimit, _TPut_Cursor, _TPutWPos, _TGetMark and _TGetActive are all
  // present.
  bool Linked() const { return TPutLimit && TPut_Cursor && TPutWPos && TGetMark && TGetActive; }
};

}  // namespace kovren::win
