// Mouse cursors made from ordinary bitmaps: one colour of the bitmap is
// transparent, every other pixel is drawn in its own colour. The colour
// schemes draw some cursors in the day, dusk or night colours and turn them
// into cursors this way when a scheme is first applied.
//
// The conversion reads and writes pixel by pixel: it is meant for
// cursor-sized bitmaps (32 x 32), not for large pictures.
//
// Threads: main thread (the GDI objects are the caller's).
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace kovren {

// Makes the two bitmaps of a cursor from `bitmap`, both of its size and
// compatible with the screen: `mask` white (0xFFFFFF) where the pixel has
// the colour `transparent`, black elsewhere; `colour` black where the pixel
// is transparent, the pixel's colour elsewhere. The caller deletes both.
// False, with both null, when `bitmap` is no bitmap or cannot be read (it
// is selected into another device context).
bool SplitTransparentBitmap(HBITMAP bitmap, COLORREF transparent, HBITMAP* mask, HBITMAP* colour);

// A cursor of `bitmap` with `transparent` as its see-through colour and
// its hot spot at (hotX, hotY), taken as given even outside the bitmap.
// Null for a null bitmap or when the bitmap cannot be split or the cursor
// made. The bitmap stays the caller's; the cursor keeps its own copies.
HCURSOR CreateCursorFromBitmap(HBITMAP bitmap, COLORREF transparent, int hotX, int hotY);

}  // namespace kovren
