/*
 * Writes drawing calls as EMF records, checks the bytes of such a file, and replays them on a
 * device context. While recording, calls append to one byte buffer and update running state: the
 * record count, the next object index and the box drawn so far. The header depends on those
 * totals, so it is built last and put in front of the buffer. Playback walks the data twice: the
 * first pass checks sizes, offsets and object indexes without drawing, and the second reads the
 * same fields with no checks of its own. A new record kind therefore needs its minimum size, its
 * field checks and its drawing code added together.
 */
#include "platform/gdi/Metafile.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"

namespace kovren::gdi {

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kHeaderSize = 108;           // with both header extensions
constexpr uint32_t kTextRecordFixed = 76;       // EMR_EXTTEXTOUTW up to its string
// 8 bytes of type and size, 4 of object index, 28 of LOGFONTW fields before the face name, and 32
// UTF-16 units of face name: 8 + 4 + 28 + 64 = 104.
constexpr uint32_t kFontRecordSize = 104;       // EMR_EXTCREATEFONTINDIRECTW with a LOGFONTW

// Assembles the value byte by byte, so it reads little-endian data at an unaligned address and on
// a host of either byte order. The caller must have made sure that 4 bytes are there.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// --- recording ----------------------------------------------------------------

EmfRecorder::EmfRecorder(int width, int height, int dpi)
    : width_(std::max(1, width)), height_(std::max(1, height)), dpi_(std::max(1, dpi)) {}

// Starts a record. `size` covers these 8 bytes as well as the fields that follow, and nothing here
// compares it with what is then appended: a caller that writes more or fewer bytes shifts the
// start of the records after it.
void EmfRecorder::Begin(uint32_t type, uint32_t size) {
  U32(type);
  U32(size);
  ++records_;
}

void EmfRecorder::U32(uint32_t v) { PutU32(body_, v); }

// Widens the inclusive box that becomes the header's bounds. The starting box {0, 0, -1, -1} has
// right < left, which means "nothing drawn"; the first point replaces it, since merging would pull
// the origin into the bounds of a picture that lies elsewhere.
void EmfRecorder::Grow(int x, int y) {
  if (drawn_.right < drawn_.left) {
    drawn_ = {x, y, x, y};
    return;
  }
  drawn_.left = std::min<LONG>(drawn_.left, x);
  drawn_.top = std::min<LONG>(drawn_.top, y);
  drawn_.right = std::max<LONG>(drawn_.right, x);
  drawn_.bottom = std::max<LONG>(drawn_.bottom, y);
}

// Indexes are handed out in call order and are not reused after DeleteObject, so the final
// nextHandle_ is also the size of the handle table playback needs.
uint32_t EmfRecorder::CreatePen(int style, int width, COLORREF color) {
  const uint32_t index = nextHandle_++;
  Begin(kEmrCreatePen, 28);
  U32(index);
  U32(static_cast<uint32_t>(style));
  I32(width);
  // The width is stored as a point, of which x carries the pen width. The field still has to be
  // written to fill the 28 bytes announced.
  I32(0);
  U32(color);
  return index;
}

uint32_t EmfRecorder::CreateSolidBrush(COLORREF color) {
  const uint32_t index = nextHandle_++;
  Begin(kEmrCreateBrushIndirect, 24);
  U32(index);
  U32(0);  // BS_SOLID
  U32(color);
  U32(0);
  return index;
}

uint32_t EmfRecorder::CreateFont(const LOGFONTA& f) {
  const uint32_t index = nextHandle_++;
  Begin(kEmrExtCreateFontIndirectW, kFontRecordSize);
  U32(index);
  I32(f.lfHeight);
  I32(f.lfWidth);
  I32(f.lfEscapement);
  I32(f.lfOrientation);
  I32(f.lfWeight);
  body_.push_back(f.lfItalic);
  body_.push_back(f.lfUnderline);
  body_.push_back(f.lfStrikeOut);
  body_.push_back(f.lfCharSet);
  body_.push_back(f.lfOutPrecision);
  body_.push_back(f.lfClipPrecision);
  body_.push_back(f.lfQuality);
  body_.push_back(f.lfPitchAndFamily);
  // strnlen bounds the read, because a face name that fills the array has no terminator.
  const std::u16string face = util::AnsiToUtf16(std::string(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName)));
  // Writes 32 units whatever the name's length, to keep the record at its fixed size. Unit 31 is
  // zero even for a longer name, so the reader finds a terminator.
  for (size_t i = 0; i < 32; ++i) {
    const char16_t c = i < face.size() && i < 31 ? face[i] : u'\0';
    body_.push_back(static_cast<uint8_t>(c & 0xFF));
    body_.push_back(static_cast<uint8_t>(c >> 8));
  }
  return index;
}

void EmfRecorder::SelectObject(uint32_t index) {
  Begin(kEmrSelectObject, 12);
  U32(index);
}

void EmfRecorder::DeleteObject(uint32_t index) {
  Begin(kEmrDeleteObject, 12);
  U32(index);
}

void EmfRecorder::SetTextColor(COLORREF color) {
  Begin(kEmrSetTextColor, 12);
  U32(color);
}

void EmfRecorder::SetBkColor(COLORREF color) {
  Begin(kEmrSetBkColor, 12);
  U32(color);
}

void EmfRecorder::SetBkMode(int mode) {
  Begin(kEmrSetBkMode, 12);
  U32(static_cast<uint32_t>(mode));
}

void EmfRecorder::SetTextAlign(UINT align) {
  Begin(kEmrSetTextAlign, 12);
  U32(align);
}

void EmfRecorder::MoveTo(int x, int y) {
  Begin(kEmrMoveToEx, 16);
  I32(x);
  I32(y);
  // The position counts towards the bounds even if no line follows it.
  Grow(x, y);
}

void EmfRecorder::LineTo(int x, int y) {
  Begin(kEmrLineTo, 16);
  I32(x);
  I32(y);
  Grow(x, y);
}

void EmfRecorder::Rectangle(int left, int top, int right, int bottom) {
  Begin(kEmrRectangle, 24);
  I32(left);
  I32(top);
  I32(right);
  I32(bottom);
  Grow(left, top);
  // The right and bottom edges of a GDI rectangle are exclusive while the bounds are inclusive: a
  // rectangle from 10 to 20 covers pixels 10 to 19.
  Grow(right - 1, bottom - 1);
}

// Finds the bounding box before writing anything, because it precedes the points in the record. A
// null or empty list leaves no record and does not touch the bounds.
void EmfRecorder::Polyline(const POINT* points, int count) {
  if (!points || count < 1) return;
  RECT b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 0; i < count; ++i) {
    b.left = std::min(b.left, points[i].x);
    b.top = std::min(b.top, points[i].y);
    b.right = std::max(b.right, points[i].x);
    b.bottom = std::max(b.bottom, points[i].y);
  }
  // 8 bytes of type and size, 16 of bounds and 4 of count make 28; a point then takes 4 bytes, so
  // 3 points give a record of 40.
  Begin(kEmrPolyline16, 28 + 4 * static_cast<uint32_t>(count));
  I32(b.left);
  I32(b.top);
  I32(b.right);
  I32(b.bottom);
  U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto x = static_cast<uint16_t>(static_cast<int16_t>(points[i].x));
    const auto y = static_cast<uint16_t>(static_cast<int16_t>(points[i].y));
    // x goes in the low half and y in the high half. The casts through 16 bits keep a negative x
    // from spilling into y: (-2, 3) becomes 0x0003FFFE.
    U32(uint32_t(x) | uint32_t(y) << 16);
  }
  Grow(b.left, b.top);
  Grow(b.right, b.bottom);
}

void EmfRecorder::TextOut(int x, int y, const std::string& ansi) {
  const std::u16string text = util::AnsiToUtf16(ansi);
  const auto chars = static_cast<uint32_t>(text.size());
  // Rounds the string up to a multiple of 4 so that the width array after it is aligned. For 3
  // characters the 6 bytes become 8, the record is 76 + 8 + 12 = 96 bytes, and the widths start at
  // offset 84.
  const uint32_t stringBytes = (chars * 2 + 3) & ~3u;
  const uint32_t size = kTextRecordFixed + stringBytes + 4 * chars;
  Begin(kEmrExtTextOutW, size);
  // Bounds are not known without a font here: the reference point stands.
  I32(x);
  I32(y);
  I32(x);
  I32(y);
  U32(1);  // GM_COMPATIBLE
  U32(0);  // exScale, eyScale: unused in compatible mode
  U32(0);
  I32(x);
  I32(y);
  U32(chars);
  U32(kTextRecordFixed);  // offString
  U32(0);                 // options
  I32(0);
  I32(0);
  I32(-1);
  I32(-1);
  U32(chars > 0 ? kTextRecordFixed + stringBytes : 0);  // offDx: none given (0 widths)
  for (char16_t c : text) {
    body_.push_back(static_cast<uint8_t>(c & 0xFF));
    body_.push_back(static_cast<uint8_t>(c >> 8));
  }
  // Pads the string to the length counted in `size`; one zero width per character follows.
  for (uint32_t i = chars * 2; i < stringBytes; ++i) body_.push_back(0);
  for (uint32_t i = 0; i < chars; ++i) U32(0);
  Grow(x, y);
}

// Builds the file once. A second call returns an empty vector, which callers can tell from a
// result because a finished file holds at least its header and end record.
std::vector<uint8_t> EmfRecorder::Finish() {
  std::vector<uint8_t> out;
  if (finished_) return out;
  finished_ = true;
  // records_ counts the body alone; the header and the end-of-file record add 2, and the latter's
  // 20 bytes are added to the total size below.
  const uint32_t totalRecords = records_ + 2;
  const uint32_t totalBytes = kHeaderSize + static_cast<uint32_t>(body_.size()) + 20;
  out.reserve(totalBytes);
  // Millimetres of the reference device from its pixels and resolution.
  const int mmX = std::max(1, static_cast<int>(width_ * 254 / (dpi_ * 10)));
  const int mmY = std::max(1, static_cast<int>(height_ * 254 / (dpi_ * 10)));
  PutU32(out, kEmrHeader);
  PutU32(out, kHeaderSize);
  // A page without drawing gets zero bounds instead of the inverted starting box.
  const RECT b = drawn_.right < drawn_.left ? RECT{0, 0, 0, 0} : drawn_;
  for (LONG v : {b.left, b.top, b.right, b.bottom}) PutU32(out, static_cast<uint32_t>(v));
  // Frame: the whole page in 0.01 mm, inclusive.
  const auto frameX = static_cast<uint32_t>(static_cast<int64_t>(width_) * 254000 / (dpi_ * 100) - 1);
  const auto frameY = static_cast<uint32_t>(static_cast<int64_t>(height_) * 254000 / (dpi_ * 100) - 1);
  for (uint32_t v : {0u, 0u, frameX, frameY}) PutU32(out, v);
  PutU32(out, kEmfSignature);
  PutU32(out, 0x10000);
  PutU32(out, totalBytes);
  PutU32(out, totalRecords);
  // The table size counts index 0, so two created objects give 3. Little-endian order puts the
  // 16-bit count first and leaves the reserved word zero while the count stays below 65536.
  PutU32(out, nextHandle_);  // handles (16 bits) and the reserved word
  PutU32(out, 0);            // nDescription
  PutU32(out, 0);            // offDescription
  PutU32(out, 0);            // nPalEntries
  PutU32(out, static_cast<uint32_t>(width_));
  PutU32(out, static_cast<uint32_t>(height_));
  PutU32(out, static_cast<uint32_t>(mmX));
  PutU32(out, static_cast<uint32_t>(mmY));
  PutU32(out, 0);  // cbPixelFormat
  PutU32(out, 0);  // offPixelFormat
  PutU32(out, 0);  // bOpenGL
  // The device size in micrometres, the last two header fields. Playback prefers them to the
  // rounded millimetres when it works out the picture's pixel size.
  PutU32(out, static_cast<uint32_t>(static_cast<int64_t>(width_) * 25400 / dpi_));
  PutU32(out, static_cast<uint32_t>(static_cast<int64_t>(height_) * 25400 / dpi_));
  out.insert(out.end(), body_.begin(), body_.end());
  // The end record has no palette entries; its last field repeats the record's size of 20.
  PutU32(out, kEmrEof);
  PutU32(out, 20);
  PutU32(out, 0);
  PutU32(out, 16);
  PutU32(out, 20);
  body_.clear();
  return out;
}

// Uses up the recorder through Finish whether or not the write succeeds. It returns false if the
// recorder was already finished.
bool EmfRecorder::SaveToFile(const std::string& path) {
  const std::vector<uint8_t> bytes = Finish();
  if (bytes.empty()) return false;
  return util::WriteFileAtomic(path, std::span<const uint8_t>(bytes)).ok();
}

// --- checking -------------------------------------------------------------------

namespace {

// Smallest size of each record kind drawn here; 0: not drawn (skipped).
uint32_t MinimumRecordSize(uint32_t type) {
  struct Entry {
    uint32_t type, size;
  };
  static constexpr Entry kSizes[] = {
      {kEmrEof, 20},         {kEmrSetBkMode, 12},      {kEmrSetTextAlign, 12},
      {kEmrSetTextColor, 12}, {kEmrSetBkColor, 12},     {kEmrMoveToEx, 16},
      {kEmrSaveDc, 8},       {kEmrRestoreDc, 12},      {kEmrSelectObject, 12},
      {kEmrCreatePen, 28},   {kEmrCreateBrushIndirect, 24}, {kEmrDeleteObject, 12},
      {kEmrRectangle, 24},   {kEmrLineTo, 16},         {kEmrExtCreateFontIndirectW, kFontRecordSize},
      {kEmrExtTextOutW, kTextRecordFixed}, {kEmrPolyline16, 28},
  };
  for (const Entry& e : kSizes)
    if (e.type == type) return e.size;
  // 0 makes the checker test such a record's framing alone and makes playback step over it.
  return 0;
}

std::string RecordFault(uint32_t number, const char* what) {
  return util::Format("record %u: %s", number, what);
}

// The record's own fields past its fixed part: counts and offsets that must
// stay inside the record.
bool CheckRecordBody(const uint8_t* r, uint32_t type, uint32_t size, uint16_t handles, std::string* why) {
  // Selection takes either a stock object or a slot from 1 to handles - 1. With 3 handles, 1 and 2
  // pass; 0 stands for the metafile itself and is refused.
  auto index = [&](uint32_t i) { return (i & kEmfStockObject) != 0 || (i > 0 && i < handles); };
  switch (type) {
    case kEmrSelectObject:
      if (!index(ReadU32(r + 8))) return *why = "object index outside the handle table", false;
      return true;
    case kEmrCreatePen:
    case kEmrCreateBrushIndirect:
    case kEmrDeleteObject:
    case kEmrExtCreateFontIndirectW: {
      // Creating and deleting work on table slots, so an index with the stock bit is refused here:
      // it is at least 2^31, far above a 16-bit handle count.
      const uint32_t i = ReadU32(r + 8);
      if (i == 0 || i >= handles) return *why = "object index outside the handle table", false;
      return true;
    }
    case kEmrPolyline16: {
      // Held in 64 bits so that the product cannot wrap. In 32 bits, a count of 0x40000000 times 4
      // would become 0 and pass the test.
      const uint64_t count = ReadU32(r + 24);
      if (28 + 4 * count > size) return *why = "point count beyond the record", false;
      return true;
    }
    case kEmrExtTextOutW: {
      const uint64_t chars = ReadU32(r + 44);
      const uint64_t offString = ReadU32(r + 48);
      const uint64_t offDx = ReadU32(r + 72);
      // Offsets count from the start of the record. The string may not begin inside the fixed
      // fields; with no characters the offsets are not read at playback, so they are not tested.
      if (chars > 0 && (offString < kTextRecordFixed || offString + 2 * chars > size))
        return *why = "text beyond the record", false;
      if (chars > 0 && offDx != 0 && offDx + 4 * chars > size) return *why = "widths beyond the record", false;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

namespace {

// A frame length (0.01 mm) in pixels of a reference device `pixels` wide
// over `micrometres`, rounded and held within 1 .. 2^20. A frame of 2^32
// units on a device of 2^31 pixels is past 64 bits before the division.
int ReferencePixels(int64_t frame, int64_t pixels, int64_t micrometres) {
  // Frame units are 10 micrometres, hence the factor of 10; adding half the divisor rounds to
  // nearest. 25400 units on 960 pixels over 254000 micrometres give 960 again. The divisor must be
  // positive, and clamping comes before the cast so that the result fits an int.
  const __int128 scaled = (__int128(frame) * pixels * 10 + micrometres / 2) / micrometres;
  return static_cast<int>(std::clamp<__int128>(scaled, 1, 1 << 20));
}

}  // namespace

// Checks the header first and then walks the records. `info` is filled in on success and left
// alone on failure; both `info` and `reason` may be null. In the returns below, the assignment to
// `why` binds tighter than the comma, so the value returned is false.
bool CheckEnhMetaFile(const uint8_t* data, size_t size, EmfInfo* info, std::string* reason) {
  std::string local;
  std::string& why = reason ? *reason : local;
  // 88 bytes is the header without its extensions, and the fixed offsets read below stay inside
  // it.
  if (!data || size < 88) return why = "too short for a metafile header", false;
  if (ReadU32(data) != kEmrHeader) return why = "first record is not a header", false;
  const uint32_t headerSize = ReadU32(data + 4);
  if (headerSize < 88 || headerSize % 4 != 0 || headerSize > size) return why = "header size is wrong", false;
  if (ReadU32(data + 40) != kEmfSignature) return why = "no EMF signature", false;
  EmfInfo in;
  in.bounds = {ReadI32(data + 8), ReadI32(data + 12), ReadI32(data + 16), ReadI32(data + 20)};
  in.frame = {ReadI32(data + 24), ReadI32(data + 28), ReadI32(data + 32), ReadI32(data + 36)};
  const uint32_t bytes = ReadU32(data + 48);
  in.records = ReadU32(data + 52);
  in.handles = ReadU16(data + 56);
  in.device = {ReadI32(data + 72), ReadI32(data + 76)};
  in.millimeters = {ReadI32(data + 80), ReadI32(data + 84)};
  // The header's own byte count limits the walk. Data after it is tolerated and not looked at.
  if (bytes > size || bytes < headerSize) return why = "file size in the header is wrong", false;
  // Also keeps the divisors of ReferencePixels above zero.
  if (in.device.cx <= 0 || in.device.cy <= 0 || in.millimeters.cx <= 0 || in.millimeters.cy <= 0)
    return why = "reference device has no size", false;
  if (in.frame.right < in.frame.left || in.frame.bottom < in.frame.top) return why = "frame is empty", false;
  // Widened before subtracting, as the difference of two 32-bit edges can exceed 32 bits. The + 1
  // is there because both edges belong to the frame.
  const int64_t fw = int64_t(in.frame.right) - in.frame.left + 1, fh = int64_t(in.frame.bottom) - in.frame.top + 1;
  // The reference device's size in micrometres when the header has it
  // (finer than its millimetres), rounded to the nearest pixel.
  int64_t umX = int64_t(in.millimeters.cx) * 1000, umY = int64_t(in.millimeters.cy) * 1000;
  // These two fields exist in a header of 108 bytes or more; in a shorter one the same offsets
  // would fall in the first record.
  if (headerSize >= 108 && ReadI32(data + 100) > 0 && ReadI32(data + 104) > 0) {
    umX = ReadI32(data + 100);
    umY = ReadI32(data + 104);
  }
  in.width = ReferencePixels(fw, in.device.cx, umX);
  in.height = ReferencePixels(fh, in.device.cy, umY);
  // Every record: its size, its kind's smallest size, its own fields.
  size_t at = headerSize;
  // The header is record 1, so the first record after it is reported as number 2.
  uint32_t number = 1;
  bool ended = false;
  while (at < bytes) {
    ++number;
    if (bytes - at < 8) return why = RecordFault(number, "cut short"), false;
    const uint32_t type = ReadU32(data + at), recSize = ReadU32(data + at + 4);
    // The minimum of 8 makes the walk advance, and the limit of bytes - at keeps `at` from passing
    // `bytes`, so the unsigned subtraction cannot wrap on the next turn.
    if (recSize < 8 || recSize % 4 != 0 || recSize > bytes - at) return why = RecordFault(number, "size is wrong"), false;
    const uint32_t minimum = MinimumRecordSize(type);
    if (minimum && recSize < minimum) return why = RecordFault(number, "smaller than its kind"), false;
    std::string body;
    if (minimum && !CheckRecordBody(data + at, type, recSize, in.handles, &body))
      return why = RecordFault(number, body.c_str()), false;
    at += recSize;
    if (type == kEmrEof) {
      ended = true;
      break;
    }
  }
  if (!ended) return why = "no end-of-file record", false;
  if (info) *info = in;
  return true;
}

// --- playback -------------------------------------------------------------------

namespace {

// Replays single records on a DC and owns the objects they create. The table is indexed by the
// file's object indexes, with one slot per handle in the header; empty slots are null.
class Player {
 public:
  Player(HDC dc, uint16_t handles) : dc_(dc), objects_(handles, nullptr) {}
  ~Player() {
    for (HGDIOBJ o : objects_)
      if (o) ::DeleteObject(o);
  }

  // `r` must point at a record that passed CheckEnhMetaFile with the same handle count: field
  // reads and table indexes here rely on that check.
  void Play(const uint8_t* r, uint32_t type, uint32_t size) {
    switch (type) {
      case kEmrSetBkMode: ::SetBkMode(dc_, static_cast<int>(ReadU32(r + 8))); break;
      case kEmrSetTextAlign: ::SetTextAlign(dc_, ReadU32(r + 8)); break;
      case kEmrSetTextColor: ::SetTextColor(dc_, ReadU32(r + 8)); break;
      case kEmrSetBkColor: ::SetBkColor(dc_, ReadU32(r + 8)); break;
      case kEmrMoveToEx: ::MoveToEx(dc_, ReadI32(r + 8), ReadI32(r + 12), nullptr); break;
      case kEmrLineTo: ::LineTo(dc_, ReadI32(r + 8), ReadI32(r + 12)); break;
      case kEmrSaveDc: ::SaveDC(dc_); break;
      case kEmrRestoreDc: ::RestoreDC(dc_, ReadI32(r + 8) < 0 ? ReadI32(r + 8) : -1); break;
      case kEmrRectangle:
        ::Rectangle(dc_, ReadI32(r + 8), ReadI32(r + 12), ReadI32(r + 16), ReadI32(r + 20));
        break;
      case kEmrCreatePen:
        Keep(ReadU32(r + 8), ::CreatePen(static_cast<int>(ReadU32(r + 12)), ReadI32(r + 16), ReadU32(r + 24)));
        break;
      case kEmrCreateBrushIndirect: {
        // For other styles nothing is kept and the slot stays as it was; selecting an empty slot
        // then leaves the DC's current brush in place.
        LOGBRUSH lb;
        lb.lbStyle = ReadU32(r + 12);
        lb.lbColor = ReadU32(r + 16);
        lb.lbHatch = ReadU32(r + 20);
        // Pattern brushes need a bitmap record this player does not take.
        if (lb.lbStyle == 0 || lb.lbStyle == 1 || lb.lbStyle == 2) Keep(ReadU32(r + 8), ::CreateBrushIndirect(&lb));
        break;
      }
      case kEmrExtCreateFontIndirectW: Keep(ReadU32(r + 8), ::CreateFontIndirectA(ReadFont(r + 12))); break;
      case kEmrSelectObject: {
        const uint32_t i = ReadU32(r + 8);
        HGDIOBJ o = (i & kEmfStockObject) ? ::GetStockObject(static_cast<int>(i & 0x7FFFFFFF)) : objects_[i];
        if (o) ::SelectObject(dc_, o);
        break;
      }
      case kEmrDeleteObject: {
        const uint32_t i = ReadU32(r + 8);
        if (objects_[i]) {
          // A selected object is replaced by its stock default first.
          const DWORD kind = ::GetObjectType(objects_[i]);
          // The table holds just pens, brushes and fonts, so three defaults are enough: stock 7 is
          // the black pen, 0 the white brush and 13 the system font.
          if (::GetCurrentObject(dc_, kind) == objects_[i])
            ::SelectObject(dc_, ::GetStockObject(kind == OBJ_PEN ? 7 : kind == OBJ_BRUSH ? 0 : 13));
          ::DeleteObject(objects_[i]);
          objects_[i] = nullptr;
        }
        break;
      }
      case kEmrPolyline16: {
        const uint32_t count = ReadU32(r + 24);
        // The count was checked against the record's size, which bounds this allocation. Going
        // through int16_t restores the sign of a coordinate: 0xFFFE becomes -2.
        std::vector<POINT> pts(count);
        for (uint32_t k = 0; k < count; ++k)
          pts[k] = {static_cast<int16_t>(ReadU16(r + 28 + 4 * k)), static_cast<int16_t>(ReadU16(r + 30 + 4 * k))};
        if (count > 0) ::Polyline(dc_, pts.data(), static_cast<int>(count));
        break;
      }
      case kEmrExtTextOutW: {
        // The text is converted back to ANSI for ExtTextOutA. The record's character widths are
        // not passed on, so spacing comes from the selected font.
        const uint32_t chars = ReadU32(r + 44), off = ReadU32(r + 48);
        std::u16string text;
        for (uint32_t k = 0; k < chars; ++k) text.push_back(static_cast<char16_t>(ReadU16(r + off + 2 * k)));
        const std::string ansi = util::Utf16ToAnsi(text);
        ::ExtTextOutA(dc_, ReadI32(r + 36), ReadI32(r + 40), 0, nullptr, ansi.data(), static_cast<UINT>(ansi.size()),
                      nullptr);
        (void)size;
        break;
      }
      default:
        break;
    }
  }

 private:
  // Takes ownership of `o`. A file may create an object at an index still in use; the older one is
  // deleted first, or it would leak. `o` may be null when creation failed, which leaves the slot
  // empty.
  void Keep(uint32_t index, HGDIOBJ o) {
    if (objects_[index]) ::DeleteObject(objects_[index]);
    objects_[index] = o;
  }

  // `p` points past the type, size and index, at the LOGFONTW. The result is the player's own
  // member, overwritten by the next call.
  const LOGFONTA* ReadFont(const uint8_t* p) {
    font_ = LOGFONTA{};
    font_.lfHeight = ReadI32(p);
    font_.lfWidth = ReadI32(p + 4);
    font_.lfEscapement = ReadI32(p + 8);
    font_.lfOrientation = ReadI32(p + 12);
    font_.lfWeight = ReadI32(p + 16);
    font_.lfItalic = p[20];
    font_.lfUnderline = p[21];
    font_.lfStrikeOut = p[22];
    font_.lfCharSet = p[23];
    font_.lfOutPrecision = p[24];
    font_.lfClipPrecision = p[25];
    font_.lfQuality = p[26];
    font_.lfPitchAndFamily = p[27];
    std::u16string face;
    for (int k = 0; k < 32; ++k) {
      const char16_t c = ReadU16(p + 28 + 2 * k);
      if (c == 0) break;
      face.push_back(c);
    }
    const std::string ansi = util::Utf16ToAnsi(face);
    // Copies at most one byte less than the array holds; the structure was zeroed above, so the
    // name stays terminated.
    std::memcpy(font_.lfFaceName, ansi.data(), std::min(ansi.size(), sizeof font_.lfFaceName - 1));
    return &font_;
  }

  HDC dc_;
  std::vector<HGDIOBJ> objects_;
  LOGFONTA font_{};
};

}  // namespace

BOOL PlayEnhMetaFile(HDC dc, const uint8_t* data, size_t size, const RECT* rect, std::string* reason) {
  EmfInfo info;
  if (!dc || !rect) {
    if (reason) *reason = "no device context or rectangle";
    return FALSE;
  }
  if (!CheckEnhMetaFile(data, size, &info, reason)) return FALSE;
  // Saved before the mapping is changed, so that restoring this level brings back the caller's
  // mapping, colours and selected objects together.
  const int saved = ::SaveDC(dc);
  if (saved == 0) return FALSE;
  // The frame's logical pixels onto rect, through the DC's own mapping.
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::LPtoDP(dc, corners, 2);
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowOrgEx(dc, 0, 0, nullptr);
  ::SetWindowExtEx(dc, info.width, info.height, nullptr);
  ::SetViewportOrgEx(dc, corners[0].x, corners[0].y, nullptr);
  ::SetViewportExtEx(dc, corners[1].x - corners[0].x, corners[1].y - corners[0].y, nullptr);
  {
    Player player(dc, info.handles);
    const uint32_t headerSize = ReadU32(data + 4);
    const uint32_t bytes = ReadU32(data + 48);
    size_t at = headerSize;
    // The same walk as in the check, stopping at the same end record. Kinds with no minimum size
    // are skipped here because their fields were not checked.
    while (at < bytes) {
      const uint32_t type = ReadU32(data + at), recSize = ReadU32(data + at + 4);
      if (MinimumRecordSize(type)) player.Play(data + at, type, recSize);
      at += recSize;
      if (type == kEmrEof) break;
    }
    // The player's objects are deleted after the DC let go of them.
    ::RestoreDC(dc, saved);
  }
  return TRUE;
}

}  // namespace kovren::gdi
