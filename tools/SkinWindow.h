// The skins of the docking conning window and the autopilot panel: the
// window shape cut from a skin bitmap and the face picture of the colour
// mode, both from the skin archive (chartview/SkinArchive.h).
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/TColor.h"

namespace kovren {

namespace vcl {
class TBitmap;
class TForm;
}  // namespace vcl

// What the skinned windows need of the main window (set by the program).
struct SkinWindowHooks {
  // The palette mode: 0 day, 1 dusk, 2 night.
  std::function<int()> colourMode;
};
extern SkinWindowHooks SkinWindowLink;

// The palette mode through the hook; 0 without it.
int SkinColourMode();

// The region of a bitmap's pixels that are not transparent: a pixel is
// transparent when each of its red, green and blue lies within 10 of the
// transparent colour's. One rectangle per run of shown pixels in a row.
// Null for an empty bitmap.
HRGN SkinRegion(vcl::TBitmap& bitmap, vcl::TColor transparent);

// Cuts the form's outline from archive entry `entry` (white is
// transparent), placed at the client area's offset within the window; the
// client area takes the bitmap's size. A missing or empty entry leaves the
// window rectangular. Returns the archive's result.
int LoadSkinShape(vcl::TForm* form, const std::string& archive, const std::string& entry);

// The face entry of a palette mode: `day` for 0 (and any other value),
// `dark` for 1 (dusk) and 2 (night).
const char* SkinFaceEntry(int mode, const char* day, const char* dark);

}  // namespace kovren
