/*
 * Records minute by minute which chart cell is in use at the position, in a fixed-size ring file
 * that repeats every twelve hours, and makes hourly read-only copies of it with a check value. An
 * update reads the whole ring, replaces the slot of the minute, marks the slot after it and writes
 * the file back in one atomic step. Nothing is held in memory between calls, so the file is the
 * only state. Decoding and encoding share one byte layout and must be changed together.
 */
#include "tools/EncUsage.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "chartview/DisplayedCells.h"
#include "platform/util/Crc32.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace kovren {

namespace {

// Writes the lowest byte first by shifting, so the file is the same whatever the byte order of the
// machine. EncGetLe is its inverse.
void EncPutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t EncGetLe(const uint8_t* at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return v;
}

// A date (days since 30 December 1899) as the slot's whole day number;
// dates outside what 16 bits hold are brought to its ends.
uint16_t EncSlotDayNumber(double date) {
  // Written as a negated test so that a NaN also gives 0 and never reaches the cast. A date of
  // 45000.75 gives 45000.
  if (!(date > 0)) return 0;
  if (date >= 65535.0) return 65535;
  return static_cast<uint16_t>(std::trunc(date));
}

}  // namespace

// A name that fills the whole field has no terminating zero, so the search is bounded by the field
// size.
std::string EncUsageSlot::Name() const { return std::string(name.data(), strnlen(name.data(), name.size())); }

std::string EncUsageFilePath() { return util::ProgramPath("\\log\\ENCused.dat"); }

std::string EncSnapshotPath(util::TDateTime now) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  util::DecodeDate(now, year, month, day);
  util::DecodeTime(now, hour, minute, second, ms);
  return util::ProgramPath(util::Format("\\Log\\%02d%02d%02d%02d.enc", year % 100, month, day, hour));
}

// 01:05 and 13:05 both give 65; the slot's afternoon byte tells them apart.
int EncUsageSlotIndex(int hour, int minute) { return (hour % 12) * 60 + minute; }

// The index is not checked here, so callers must keep it within the ring. The offsets are the file
// format: the name occupies the bytes from 6 up to 14, and the four 16-bit values follow it.
EncUsageSlot DecodeEncUsageSlot(const EncUsageRing& ring, int index) {
  const uint8_t* at = ring.data() + static_cast<size_t>(index) * kEncUsageSlotSize;
  EncUsageSlot s;
  s.afternoon = at[0];
  s.enc = at[1];
  s.agency = static_cast<int32_t>(EncGetLe(at + 2, 4));
  std::memcpy(s.name.data(), at + 6, s.name.size());
  s.edition = static_cast<int16_t>(EncGetLe(at + 14, 2));
  s.editionDay = static_cast<uint16_t>(EncGetLe(at + 16, 2));
  s.update = static_cast<int16_t>(EncGetLe(at + 18, 2));
  s.updateDay = static_cast<uint16_t>(EncGetLe(at + 20, 2));
  return s;
}

void EncodeEncUsageSlot(EncUsageRing& ring, int index, const EncUsageSlot& s) {
  uint8_t* at = ring.data() + static_cast<size_t>(index) * kEncUsageSlotSize;
  at[0] = s.afternoon;
  at[1] = s.enc;
  EncPutLe(at + 2, static_cast<uint32_t>(s.agency), 4);
  std::memcpy(at + 6, s.name.data(), s.name.size());
  EncPutLe(at + 14, static_cast<uint16_t>(s.edition), 2);
  EncPutLe(at + 16, s.editionDay, 2);
  EncPutLe(at + 18, static_cast<uint16_t>(s.update), 2);
  EncPutLe(at + 20, s.updateDay, 2);
}

std::optional<EncUsageRing> ReadEncUsageRing(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  EncUsageRing ring{};
  in.read(reinterpret_cast<char*>(ring.data()), static_cast<std::streamsize>(ring.size()));
  // A file shorter than the ring ends the read early without setting this flag, so it is accepted
  // and the remainder is zeroed below. Only a real read error gives nothing.
  if (in.bad()) return std::nullopt;
  // A cut last slot ends the ring: only whole slots count.
  const size_t whole = static_cast<size_t>(in.gcount()) / kEncUsageSlotSize * kEncUsageSlotSize;
  std::fill(ring.begin() + static_cast<std::ptrdiff_t>(whole), ring.end(), 0);
  return ring;
}

// The first row at the position wins and later ones are ignored, so the order of the rows matters.
// With no such row there is no slot, and the caller decides what to record.
std::optional<EncUsageSlot> EncUsageSlotOfRows(const std::vector<TMapLegendData>& rows, int hour) {
  for (const TMapLegendData& row : rows) {
    if (!row.atPosition) continue;
    EncUsageSlot s;
    s.afternoon = hour > 11 ? 1 : 0;
    s.enc = LegendRowIsEnc(row) ? 1 : 0;
    s.agency = row.datasetValueA;
    const std::string name = CellNameOf(row);
    // A longer name is cut to the field, and one that fits exactly is stored without a terminating
    // zero.
    std::memcpy(s.name.data(), name.data(), std::min(name.size(), s.name.size()));
    s.edition = static_cast<int16_t>(row.editionNumber);
    s.editionDay = EncSlotDayNumber(row.editionDate);
    s.update = static_cast<int16_t>(row.updateNumber);
    s.updateDay = EncSlotDayNumber(row.updateDate);
    return s;
  }
  return std::nullopt;
}

bool UpdateEncUsage(const std::string& path, int hour, int minute, const std::vector<TMapLegendData>& rows) {
  // A file that is missing or cannot be read starts a new ring of zeros.
  EncUsageRing ring = ReadEncUsageRing(path).value_or(EncUsageRing{});
  const int n = EncUsageSlotIndex(hour, minute);
  if (n < 0 || n >= kEncUsageSlots) return false;
  EncUsageSlot slot = DecodeEncUsageSlot(ring, n);
  // When no cell is in use, only the agency is cleared and the other fields keep what the slot
  // held before.
  slot.agency = 0;
  if (const auto inUse = EncUsageSlotOfRows(rows, hour)) slot = *inUse;
  EncodeEncUsageSlot(ring, n, slot);
  // The marker goes one slot ahead, so the newest record is the one just before it; the next
  // minute's update writes over it. The modulo carries it from the last slot to the first.
  const int next = (n + 1) % kEncUsageSlots;
  EncUsageSlot after = DecodeEncUsageSlot(ring, next);
  after.agency = kEncUsageNewestMarker;
  EncodeEncUsageSlot(ring, next, after);
  const util::FileResult r = util::WriteFileAtomic(path, std::span<const uint8_t>(ring));
  if (!r) util::OutputDebugString("<ENC usage> minute not recorded: " + r.message);
  return r.ok();
}

uint32_t EncSnapshotCheckValue(std::span<const uint8_t> data) { return util::Crc32Raw(data, kEncSnapshotCrcStart); }

bool SaveEncUsageSnapshot(const std::string& usagePath, const std::string& snapshotPath) {
  // The first snapshot of the hour stays: a rename would replace it even
  // though it is read-only.
  std::error_code e;
  if (std::filesystem::exists(snapshotPath, e)) return false;
  const auto ring = ReadEncUsageRing(usagePath);
  if (!ring) return false;
  std::vector<uint8_t> bytes(ring->begin(), ring->end());
  // The room for the check value must exist before it is written behind the ring. The value covers
  // the ring alone, as read and zero-filled, not its own four bytes.
  bytes.resize(kEncSnapshotSize);
  EncPutLe(bytes.data() + kEncUsageFileSize, EncSnapshotCheckValue(*ring), 4);
  const util::FileResult r = util::WriteFileAtomic(snapshotPath, bytes);
  if (!r) util::OutputDebugString("<ENC usage> snapshot not made: " + r.message);
  ::chmod(snapshotPath.c_str(), S_IRUSR | S_IRGRP | S_IROTH);
  return r.ok();
}

}  // namespace kovren
