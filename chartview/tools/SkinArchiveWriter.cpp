/*
 * Lays out named byte blocks as one archive and draws the default skins that can fill it.
 * DefaultSkins draws rounded panels through BitmapFile and returns them as entries; ArchiveBytes
 * turns entries into header, offset index and records, and WriteSkinArchive stores the result. The
 * index is written before the records it points to, so both loops must agree on order and record
 * size.
 */
#include "chartview/tools/SkinArchiveWriter.h"

#include <cmath>

#include "chartview/SkinArchive.h"
#include "platform/util/FileIo.h"

namespace kovren::skinarchive {

namespace {

// Lowest byte first: 0x4A5A66 is stored as 66 5A 4A 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Inside a rectangle of w x h with corners rounded by radius r.
bool InsideRounded(int x, int y, int w, int h, int r) {
  // The pixel is measured from the nearest point of the core left after taking r off each side.
  // With w 280 and r 24, x 0 and x 279 are both 24 from their centres 24 and 255, so the shape is
  // symmetric.
  const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
  const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

// One window's three skins: a face for the day, one for dusk and night,
// and the shape (white outside the panel).
void AddWindowSkins(std::vector<Entry>& out, const std::string& prefix, int w, int h, uint32_t day,
                    uint32_t dark) {
  constexpr int kRadius = 24;
  auto face = [&](uint32_t base) {
    return BitmapFile(w, h, [&](int x, int y) -> uint32_t {
      if (!InsideRounded(x, y, w, h, kRadius)) return 0x000000;
      // A lighter rim of 6 pixels inside the panel's edge.
      const bool rim = x < 6 || y < 6 || !InsideRounded(x - 6, y - 6, w - 12, h - 12, kRadius - 6);
      if (rim) {
        const uint32_t r = std::min<uint32_t>(255, ((base >> 16) & 0xFF) + 40);
        const uint32_t g = std::min<uint32_t>(255, ((base >> 8) & 0xFF) + 40);
        const uint32_t b = std::min<uint32_t>(255, (base & 0xFF) + 40);
        return r << 16 | g << 8 | b;
      }
      return base;
    });
  };
  out.push_back({prefix + "1.bmp", face(day)});
  out.push_back({prefix + "3.bmp", face(dark)});
  // The same test and radius as the faces, so the shape matches their outline pixel for pixel.
  out.push_back({prefix + "M.bmp", BitmapFile(w, h, [&](int x, int y) -> uint32_t {
                   return InsideRounded(x, y, w, h, kRadius) ? 0x000000 : 0xFFFFFF;
                 })});
}

}  // namespace

std::vector<uint8_t> ArchiveBytes(const std::vector<Entry>& entries) {
  std::vector<uint8_t> out;
  Put32(out, static_cast<uint32_t>(kSkinArchiveMagic));
  Put32(out, static_cast<uint32_t>(entries.size()));
  // Offsets count from the start of the archive: 8 header bytes plus 8 per index entry, so with
  // two entries the first record is at 24.
  uint64_t offset = 8 + 8 * entries.size();
  for (const Entry& e : entries) {
    Put64(out, offset);
    // This must equal what the loop below writes: two 32-bit sizes, the name and the data. An
    // 11-character name with 100 data bytes moves the offset by 119.
    offset += 8 + e.name.size() + e.data.size();
  }
  for (const Entry& e : entries) {
    Put32(out, static_cast<uint32_t>(e.data.size()));
    Put32(out, static_cast<uint32_t>(e.name.size()));
    // XOR with the same key restores the name; the data is stored unchanged.
    for (char c : e.name) out.push_back(static_cast<uint8_t>(c) ^ kSkinNameKey);
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

util::Result<void> WriteSkinArchive(const std::string& path, const std::vector<Entry>& entries) {
  const std::vector<uint8_t> bytes = ArchiveBytes(entries);
  if (auto r = util::WriteFileAtomic(path, bytes); !r) return util::MakeError(r.message);
  return {};
}

std::vector<Entry> DefaultSkins() {
  std::vector<Entry> out;
  AddWindowSkins(out, "skin3B", 280, 553, 0x4A5A66, 0x1E2428);  // docking conning window
  AddWindowSkins(out, "skin3C", 137, 370, 0x55606A, 0x20262A);  // autopilot panel
  return out;
}

}  // namespace kovren::skinarchive
