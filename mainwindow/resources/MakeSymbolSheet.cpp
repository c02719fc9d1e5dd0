// Writes the user-symbol sheet symbols4.bmp: an 8-bit bitmap of 16 x 16
// glyphs on a 17-pixel grid. Column code x 17 holds the glyph of symbol
// code `code`; row 0 its mask (black where the glyph is, white around it),
// row k x 17 the glyph in user colour k (k = 1..20) on black. The sheet is
// drawn through its mask (AND) and then a colour row (OR).
//
// The colour rows of the user colours that follow the chart palette use
// the sheet's reserved colour-table entries, which the program sets from
// the palette in use (245 orange, 249 DNGHL, 250 ARPAT, 252 UINFB, 253
// UINFM, 254 SNDG2, 248 white); the others have fixed colours.
//
// Usage: make_symbol_sheet <output.bmp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCell = 17, kGlyph = 16;
constexpr int kCodes = 52;    // codes 0..51 (code 60 uses column 850, code 50's)
constexpr int kColours = 20;  // colour rows 1..20
constexpr int kWidth = kCodes * kCell;
constexpr int kHeight = (kColours + 1) * kCell;
constexpr uint8_t kBlack = 0, kWhite = 255;

struct Rgb {
  uint8_t r, g, b;
};

// The palette entry of each user colour's row.
constexpr int kColourEntry[kColours + 1] = {0,   249, 252, 250, 4,  253, 254, 245, 8,  9,  10,
                                            11,  12,  13,  14,  248, 16,  17,  18,  19, 20};
// Fixed colours of the entries that are not reserved (the program replaces
// the reserved ones); the reserved ones get the day palette's colours.
Rgb EntryColour(int entry) {
  switch (entry) {
    case 4: return {230, 230, 0};      // yellow
    case 8: return {128, 128, 128};    // grey
    case 9: return {160, 96, 32};      // brown
    case 10: return {0, 160, 0};       // green
    case 11: return {192, 0, 192};     // chart magenta
    case 12: return {255, 0, 0};       // light red
    case 13: return {0, 255, 0};       // light green
    case 14: return {255, 200, 0};     // light yellow
    case 16: return {60, 60, 60};      // past track
    case 17: return {100, 100, 100};   // secondary track
    case 18: return {0, 0, 0};         // information
    case 19: return {0, 120, 200};     // blue
    case 20: return {200, 60, 0};      // traffic
    case 245: return {255, 128, 0};
    case 248: return {255, 255, 255};
    case 249: return {255, 0, 0};
    case 250: return {0, 170, 0};
    case 252: return {0, 0, 255};
    case 253: return {200, 0, 200};
    case 254: return {0, 0, 0};
    case kWhite: return {255, 255, 255};
    default: return {0, 0, 0};
  }
}

// Whether pixel (x, y) of the 16 x 16 cell belongs to the glyph of `code`:
// eight outlines (circle, square, triangle, diamond, cross, saltire, flag,
// ring with a dot), outlined for codes below 8 and from 16, filled from 8,
// smaller from 24, with a bar below from 32.
bool GlyphPixel(int code, int x, int y) {
  const double cx = 7.5, cy = 7.5, dx = x - cx, dy = y - cy;
  const bool filled = (code / 8) % 2 == 1;
  const double size = (code / 24) % 2 == 1 ? 5.0 : 7.0;
  const double line = 1.3;
  if ((code / 32) % 2 == 1 && y >= 14 && x >= 3 && x <= 12) return true;
  const double r = std::hypot(dx, dy);
  switch (code % 8) {
    case 0: return filled ? r <= size : std::fabs(r - size) <= line * 0.8;
    case 1: {
      const double m = std::fmax(std::fabs(dx), std::fabs(dy));
      return filled ? m <= size : std::fabs(m - size) <= line * 0.6;
    }
    case 2: {  // triangle pointing up
      const double top = cy - size, bottom = cy + size;
      if (y < top || y > bottom) return false;
      const double half = (y - top) / (bottom - top) * size;
      if (filled) return std::fabs(dx) <= half;
      return std::fabs(std::fabs(dx) - half) <= line || y >= bottom - 1;
    }
    case 3: {
      const double m = std::fabs(dx) + std::fabs(dy);
      return filled ? m <= size : std::fabs(m - size) <= line;
    }
    case 4: return (std::fabs(dx) <= (filled ? 2 : 1) && std::fabs(dy) <= size) ||
                   (std::fabs(dy) <= (filled ? 2 : 1) && std::fabs(dx) <= size);
    case 5: return std::fabs(std::fabs(dx) - std::fabs(dy)) <= (filled ? 2 : 1.2) && std::fabs(dx) <= size;
    case 6: {  // flag on a staff
      if (x >= 3 && x <= 4 && y >= 1 && y <= 15) return true;
      const bool inFlag = x >= 5 && x <= 13 && y >= 2 && y <= 8;
      return filled ? inFlag : inFlag && (x == 5 || x == 13 || y == 2 || y == 8);
    }
    default: return std::fabs(r - size) <= line * 0.8 || r <= (filled ? 3 : 1.6);
  }
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_symbol_sheet <output.bmp>\n");
    return 2;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight, kBlack);
  auto at = [&](int x, int y) -> uint8_t& { return pixels[static_cast<size_t>(y) * kWidth + x]; };
  for (int y = 0; y < kGlyph; ++y)
    for (int x = 0; x < kWidth; ++x) at(x, y) = kWhite;  // mask row: transparent
  for (int code = 0; code < kCodes; ++code)
    for (int y = 0; y < kGlyph; ++y)
      for (int x = 0; x < kGlyph; ++x) {
        if (!GlyphPixel(code, x, y)) continue;
        const int col = code * kCell + x;
        at(col, y) = kBlack;
        for (int k = 1; k <= kColours; ++k) at(col, k * kCell + y) = static_cast<uint8_t>(kColourEntry[k]);
      }
  const uint32_t paletteBytes = 256 * 4, dataOffset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = static_cast<uint32_t>(pixels.size());
  std::vector<uint8_t> file;
  file.reserve(dataOffset + imageBytes);
  file.push_back('B');
  file.push_back('M');
  Put32(file, dataOffset + imageBytes);
  Put32(file, 0);
  Put32(file, dataOffset);
  Put32(file, 40);
  Put32(file, kWidth);
  Put32(file, kHeight);
  Put16(file, 1);
  Put16(file, 8);
  Put32(file, 0);
  Put32(file, imageBytes);
  Put32(file, 2835);
  Put32(file, 2835);
  Put32(file, 256);
  Put32(file, 0);
  for (int e = 0; e < 256; ++e) {
    const Rgb c = EntryColour(e);
    file.push_back(c.b);
    file.push_back(c.g);
    file.push_back(c.r);
    file.push_back(0);
  }
  static_assert(kWidth % 4 == 0, "rows need no padding");
  for (int y = kHeight - 1; y >= 0; --y)
    file.insert(file.end(), pixels.begin() + static_cast<long>(y) * kWidth, pixels.begin() + static_cast<long>(y + 1) * kWidth);
  FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "make_symbol_sheet: writing %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
