// The editing state the tool commands set for the chart clicks: which
// symbol or line tool is active and what it works with. The symbol and line
// bars of the main window (TForm1ToolCommands.cpp) set it; the chart click
// handling applies it to the clicked position and the painting shows it.
// The cursor mode is CursorMode (OverlayPass.h); the line tool's mode,
// kind, colour and point count are those of RouteEdit (RouteEditing.h).
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>

namespace kovren {

// What a chart click deletes (CursorMode).
enum ToolCursorMode : int32_t {
  kCursorNothing = 0,
  kCursorTrack = 1,
  kCursorRoute = 2,
  kCursorLine = 3,
  kCursorSymbol = 5,
  kCursorRestriction = 7,
};

// The line tool's mode (RouteEdit.lineToolMode).
enum LineToolMode : int32_t { kLineToolNone = 0, kLineToolDraw = 2, kLineToolEdit = 3 };

// Colours of symbols and lines: 1 red, 2 blue, 3 green, 4 yellow, 5
// magenta, 6 black.
inline constexpr uint8_t kToolYellow = 4;

struct ToolEditing_typ {
  bool objectEdit = false;  // a delete, edit or draw tool of the symbol or line bar is on
  bool symbolDraw = false, symbolEdit = false;
  bool pending = false;     // companion of the cursor mode, cleared with it
  uint32_t currentObjectId = 0;  // the user object being drawn or edited (0 none)
  uint8_t symbol = 0;
  uint8_t symbolColour = kToolYellow;
  int symbolButtonTag = 0;       // the tag of the last symbol button pressed
  int objectListPickMode = 0;    // 0 off, 3 pick a line to edit
};
extern ToolEditing_typ ToolEditing;

// The symbol number behind an image of the symbol sheet (0..49; others
// give 0): the choice buttons and the symbol picker show these images.
inline constexpr int kSymbolImageCount = 50;
inline constexpr std::array<uint8_t, kSymbolImageCount> kSymbolOfImage = {
    30, 1,  3,  18, 8,  19, 20, 9,  27, 28, 0,  2,  21, 4,  29, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35,
    11, 36, 37, 10, 14, 15, 16, 38, 39, 40, 13, 41, 42, 12, 17, 7,  5,  6,  43, 44, 45, 46, 47, 48, 49};
uint8_t SymbolOfImage(int imageIndex);

// A stored line or area recoloured: the colour, plus 10 for an area
// (stored type above 10), so that an area keeps being an area.
uint16_t RecolouredObjectType(uint16_t storedType, uint8_t colour);

// The object window's time filter before drawing a new object: an "after"
// time in the future while the present lies outside from..to hides the new
// object, so "after" becomes the present. True when it was moved.
bool ShowObjectsFromNow(double from, double to, double* after, double now);

}  // namespace kovren
