// Wide-pen strokes remembered as spans. Private to platform/gdi.
//
// A wide pen's outline comes from the path stroker and is scan converted
// on every call; overlays draw the same small shapes (target symbols,
// marks, short lines) thousands of times a frame at different places. The
// stroke of a path is computed with the path moved so that its first point
// lies in the pixel at the origin, scan converted there, and its spans are
// kept per thread under the moved path and the pen's geometry. Drawing it
// again anywhere shifts the spans by whole pixels, which the exact integer
// scan conversion does itself for a whole-pixel move; so a shape looks the
// same wherever it is drawn. (The stroker computes in floating point: at
// the place itself its outline could differ from the moved one in the last
// bits, which changes a pixel only when an outline point falls within
// about 1e-12 of a sampling boundary.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Draw_p.h"

namespace kovren::gdi {

// Paints the stroke of device-space `paths` with `spec` and `paint` when
// the path is small enough to be remembered (every point within 1024
// pixels of the first); returns false, painting nothing, otherwise.
bool PaintRememberedStroke(Target& t, const std::vector<std::vector<PointD>>& paths,
                           const std::vector<bool>& closed, const StrokeSpec& spec,
                           const Paint& paint);

// Most shapes remembered by one thread.
inline constexpr size_t kRememberedStrokeShapes = 4096;
// Most bytes of spans and keys remembered by one thread.
inline constexpr size_t kRememberedStrokeBytes = size_t(2) << 20;

// Forgets this thread's remembered strokes (tests and memory pressure).
void ForgetRememberedStrokes();
// Strokes remembered by this thread.
size_t RememberedStrokeCount();
// Bytes of the spans and keys this thread remembers.
size_t RememberedStrokeBytes();
// Strokes this thread painted from memory since it last forgot them.
uint64_t RememberedStrokeHits();

}  // namespace kovren::gdi
