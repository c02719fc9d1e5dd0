// Enhanced metafiles (EMF): pictures kept as the drawing calls that made
// them, in the Windows EMF record format, so that another program can write
// a page once and this one can draw it at any size.
//
// EmfRecorder collects the calls (pens, brushes, fonts, lines, rectangles,
// polylines and text) as EMF records over a page of a given size in logical
// pixels; Finish gives the file bytes: header, records, end-of-file record.
//
// PlayEnhMetaFile draws a metafile onto any device context, scaled from its
// frame onto a rectangle. The file is checked before anything is drawn:
// the header's signature and sizes, every record's size against the data
// left and against the smallest size of its kind, every object index
// against the header's handle count; a file that fails any check draws
// nothing and says why. Records of kinds it does not draw are skipped.
//
// Threads: a recorder belongs to one thread; playback draws on the DC of
// the calling thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace kovren::gdi {

// The record types written and read here (MS-EMF numbering).
enum EmfRecordType : uint32_t {
  kEmrHeader = 1,
  kEmrEof = 14,
  kEmrSetBkMode = 18,
  kEmrSetTextAlign = 22,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrMoveToEx = 27,
  kEmrSaveDc = 33,
  kEmrRestoreDc = 34,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrRectangle = 43,
  kEmrLineTo = 54,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutW = 84,
  kEmrPolyline16 = 87,
};

// Stock objects are selected as 0x80000000 plus the stock index.
inline constexpr uint32_t kEmfStockObject = 0x80000000u;

class EmfRecorder {
 public:
  // A page of width x height logical pixels at `dpi` pixels per inch.
  EmfRecorder(int width, int height, int dpi = 96);

  // Objects: each returns its index in the metafile's object table.
  uint32_t CreatePen(int style, int width, COLORREF color);
  uint32_t CreateSolidBrush(COLORREF color);
  uint32_t CreateFont(const LOGFONTA& font);
  // An index from the Create calls, or kEmfStockObject | stock index.
  void SelectObject(uint32_t index);
  void DeleteObject(uint32_t index);

  void SetTextColor(COLORREF color);
  void SetBkColor(COLORREF color);
  void SetBkMode(int mode);
  void SetTextAlign(UINT align);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  // Points must fit in 16 bits (pages are far smaller).
  void Polyline(const POINT* points, int count);
  // Windows-1252 text with its reference point at (x, y).
  void TextOut(int x, int y, const std::string& ansi);

  // The whole file; the recorder can take no more records afterwards.
  std::vector<uint8_t> Finish();
  // Finish and write to a file-system path; false when it cannot be written.
  bool SaveToFile(const std::string& path);

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void Begin(uint32_t type, uint32_t size);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Grow(int x, int y);

  int width_, height_, dpi_;
  uint32_t records_ = 0;
  uint32_t nextHandle_ = 1;  // index 0 is the metafile itself
  std::vector<uint8_t> body_;
  RECT drawn_{0, 0, -1, -1};
  bool finished_ = false;
};

// What a checked metafile's header says.
struct EmfInfo {
  RECT bounds{};   // logical pixels drawn
  RECT frame{};    // picture frame, 0.01 mm
  SIZE device{};   // reference device, pixels
  SIZE millimeters{};
  uint32_t records = 0;
  uint16_t handles = 0;
  // Size of the picture in pixels of the reference device.
  int width = 0, height = 0;
};

// Checks the file; false with the reason (record number and what is wrong)
// when it is not a sound EMF file.
bool CheckEnhMetaFile(const uint8_t* data, size_t size, EmfInfo* info, std::string* reason);

// Draws the metafile so that its frame fills `rect` (logical coordinates of
// dc). FALSE, with nothing drawn, when the file fails the check.
BOOL PlayEnhMetaFile(HDC dc, const uint8_t* data, size_t size, const RECT* rect, std::string* reason = nullptr);

}  // namespace kovren::gdi
