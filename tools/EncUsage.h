// The record of the chart cells in use during the last twelve hours: a
// ring of 720 one-minute slots in "\log\ENCused.dat" (15,840 bytes, 22 a
// slot, no header), written once a minute from the legend rows at own ship
// or the view centre, and the hourly sealed copies "\Log\yymmddhh.enc" (the
// ring followed by its CRC-32) made when the navigator prints or saves the
// 12-hour ENC log.
//
// Slot n holds minute n of the current half day, n = (hour mod 12) x 60 +
// minute; all integers little-endian:
//   0  1  afternoon flag (written at hour 12 or later)
//   1  1  ENC flag of the cell
//   2  4  producing agency (signed); 0 no cell; 999999 the slot after the newest
//   6  8  cell name, 8-bit, ended by a zero byte when shorter (zeros after it)
//  14  2  edition number (signed)
//  16  2  edition date, whole days since 30 December 1899 (unsigned)
//  18  2  update number (signed)
//  20  2  update date, as the edition date
//
// Both files are replaced whole through a temporary file and a rename, so a
// crash during a write never loses the ring or leaves half a snapshot. A
// snapshot, once made, is read-only and the first one of each hour stays.
// Every failure is silent to the navigator (the minute is skipped); it is
// written to the diagnostic output.
//
// Threads: main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chartview/LegendData.h"
#include "platform/util/DateTime.h"

namespace kovren {

inline constexpr int kEncUsageSlots = 720;
inline constexpr size_t kEncUsageSlotSize = 22;
inline constexpr size_t kEncUsageFileSize = kEncUsageSlots * kEncUsageSlotSize;  // 15,840
inline constexpr size_t kEncSnapshotSize = kEncUsageFileSize + 4;
// The agency value of the slot after the newest one.
inline constexpr int32_t kEncUsageNewestMarker = 999999;
// The start value of every snapshot's check value (reflected CRC-32 steps,
// no final inversion).
inline constexpr uint32_t kEncSnapshotCrcStart = 0xFFFFFFFFu;

struct EncUsageSlot {
  uint8_t afternoon = 0;
  uint8_t enc = 0;
  int32_t agency = 0;
  std::array<char, 8> name{};  // zero-padded
  int16_t edition = 0;
  uint16_t editionDay = 0;
  int16_t update = 0;
  uint16_t updateDay = 0;

  // The name up to its first zero byte.
  std::string Name() const;
};

using EncUsageRing = std::array<uint8_t, kEncUsageFileSize>;

// "\log\ENCused.dat" and "\Log\%02d%02d%02d%02d.enc" (two-digit year,
// month, day and hour of `now`) under the program folder.
std::string EncUsageFilePath();
std::string EncSnapshotPath(util::TDateTime now);

int EncUsageSlotIndex(int hour, int minute);
EncUsageSlot DecodeEncUsageSlot(const EncUsageRing& ring, int index);
void EncodeEncUsageSlot(EncUsageRing& ring, int index, const EncUsageSlot& slot);

// The ring as stored: whole slots from the front of the file, zeros behind
// a short file's end (a cut last slot is left out, and nothing beyond the
// 720th slot is read). Nothing when the file cannot be read.
std::optional<EncUsageRing> ReadEncUsageRing(const std::string& path);

// The cell in use: the first legend row flagged at the legend's reference
// point, as a slot (afternoon flag from `hour`). None without such a row.
std::optional<EncUsageSlot> EncUsageSlotOfRows(const std::vector<TMapLegendData>& rows, int hour);

// The minute's update: slot (hour mod 12) x 60 + minute gets the cell in
// use (or agency 0 when no row is flagged, its other bytes kept), the slot
// after it the marker; the ring is written back whole. A missing or
// unreadable file starts a ring of zeros. False when the file could not be
// written (it is then as it was).
bool UpdateEncUsage(const std::string& path, int hour, int minute, const std::vector<TMapLegendData>& rows);

// The check value of a snapshot's 15,840 data bytes.
uint32_t EncSnapshotCheckValue(std::span<const uint8_t> data);

// Makes the snapshot `snapshotPath` of the usage file: its ring as
// ReadEncUsageRing reads it and the ring's check value, then read-only.
// An existing snapshot of that name is left as it is. False when no new
// snapshot was made.
bool SaveEncUsageSnapshot(const std::string& usagePath, const std::string& snapshotPath);

}  // namespace kovren
