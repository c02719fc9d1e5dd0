// The operator panel driver ("tfkb.dll", on Linux libtfkb.so), loaded by
// name: the keyboard panel with knobs and trackball (_TFKB), two compact key
// panels with lamps (_TKKB, _TKKB2) and the camera head (_TNN3). Every entry
// is optional: a missing library or export leaves its pointer null and the
// feature it serves off. The entries use the C calling convention and 8-bit
// text; the driver may be called from any thread except where its users
// say otherwise (the program serialises _TFKBPutString under its panel-string
// lock).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win/LoadedLibrary.h"

namespace kovren::win {

struct PanelDriverLibrary : LoadedLibrary {
  // Keyboard panel. Status 2 = present.
  using FKBGetStat = int32_t (*)();
  // Next command word: code in the high 16 bits, value in the low 16 bits;
  // 0 when none is waiting.
  using FKBGetCmd = uint32_t (*)();
  // A text command to the panel ("A01,%03d", "TA,%d", "TW,%d"...).
  using FKBPutString = void (*)(const char* text);
  // The serial port (1..12) the panel is attached to (Setup).
  using FKBPutSPort = void (*)(int32_t port);
  // Key panel 1 or 2: status (low byte 4 = present, bit 0x200 a key word is
  // waiting, bit 0x400 lamp output blocked), the waiting key word, the lamp
  // word to show, the lamp word shown.
  using KKBGetStat = uint32_t (*)();
  using KKBGetKB = uint32_t (*)();
  using KKBPutLedCmd = void (*)(int32_t lamps);
  using KKBGetLED = int32_t (*)();
  // Camera head: state of camera n (3 and 7 carry a field of view, above 16
  // an error), the error code of a state, the field of view as text
  // "pan tilt zoom" (read with "%f%f%f"; returns the text length, or -1),
  // target text "%04X%04X%04XT", current object name and text (at most 40
  // characters each), pan reset (1), command (1 on, 2 off).
  using NN3GetStat = int32_t (*)(int32_t camera);
  using NN3GetError = int32_t (*)(int32_t state);
  using NN3GetFOVPT = int32_t (*)(char* text, int32_t size);
  using NN3PutTP = void (*)(const char* text);
  using NN3PutCurOBJ = void (*)(const char* name, const char* text);
  using NN3SetResetPan = void (*)(int32_t reset);
  using NN3PutCmd = void (*)(int32_t command);

  // Each entry: its type and its pointer, taken from the export of the
  // pointer's name with a leading "_".
#define KOVREN_PANEL_DRIVER_ENTRIES(X) \
  X(FKBGetStat, TFKBGetStat) \
  X(FKBGetCmd, TFKBGetCmd) \
  X(FKBPutString, TFKBPutString) \
  X(FKBPutSPort, TFKBPutSPort) \
  X(KKBGetStat, TKKBGetStat) \
  X(KKBGetKB, TKKBGetKB) \
  X(KKBPutLedCmd, TKKBPutLedCmd) \
  X(KKBGetLED, TKKBGetLED) \
  X(KKBGetStat, TKKB2GetStat) \
  X(KKBGetKB, TKKB2GetKB) \
  X(KKBPutLedCmd, TKKB2PutLedCmd) \
  X(KKBGetLED, TKKB2GetLED) \
  X(NN3GetStat, TNN3GetStat) \
  X(NN3GetError, TNN3GetError) \
  X(NN3GetFOVPT, TNN3GetFOVPT) \
  X(NN3PutTP, TNN3PutTP) \
  X(NN3PutCurOBJ, TNN3PutCurOBJ) \
  X(NN3SetResetPan, TNN3SetResetPan) \
  X(NN3PutCmd, TNN3PutCmd)
  KOVREN_PANEL_DRIVER_ENTRIES(KOVREN_DECLARE_ENTRY)

  // Loads the library by its Windows name (see util::DynamicLibrary::Load)
  // and takes every entry it exports. Never fails: without the library all
  // entries stay null and LoadError() says why.
  static PanelDriverLibrary Load(std::string_view name = "tfkb.dll");
};

}  // namespace kovren::win
