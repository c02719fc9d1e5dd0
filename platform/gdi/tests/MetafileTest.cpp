#include "platform/gdi/Metafile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi {
namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void PutU32At(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A 200 x 100 page: a black frame, a red filled box at its right half and a
// line of text.
std::vector<uint8_t> SamplePage() {
  EmfRecorder rec(200, 100);
  const uint32_t pen = rec.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const uint32_t red = rec.CreateSolidBrush(RGB(255, 0, 0));
  rec.SelectObject(pen);
  rec.SelectObject(kEmfStockObject | NULL_BRUSH);
  rec.Rectangle(0, 0, 200, 100);
  rec.SelectObject(red);
  rec.Rectangle(100, 0, 200, 100);
  LOGFONTA lf{};
  lf.lfHeight = -20;
  std::strcpy(lf.lfFaceName, "Arial");
  const uint32_t font = rec.CreateFont(lf);
  rec.SelectObject(font);
  rec.SetBkMode(TRANSPARENT);
  rec.SetTextColor(RGB(0, 0, 255));
  rec.TextOut(5, 40, "N\xB0 1");
  const POINT line[] = {{5, 90}, {95, 90}};
  rec.Polyline(line, 2);
  rec.SelectObject(kEmfStockObject | BLACK_PEN);
  rec.DeleteObject(pen);
  return rec.Finish();
}

TEST(Metafile, RecordedPageIsASoundEmfFile) {
  const std::vector<uint8_t> emf = SamplePage();
  ASSERT_GE(emf.size(), 128u);
  EXPECT_EQ(U32At(emf, 0), 1u);                         // header first
  EXPECT_EQ(U32At(emf, 40), 0x464D4520u);               // " EMF"
  EXPECT_EQ(U32At(emf, 48), emf.size());                // bytes
  EXPECT_EQ(U32At(emf, emf.size() - 20), 14u);          // EOF last
  EmfInfo info;
  std::string why;
  ASSERT_TRUE(CheckEnhMetaFile(emf.data(), emf.size(), &info, &why)) << why;
  EXPECT_EQ(info.width, 200);
  EXPECT_EQ(info.height, 100);
  EXPECT_EQ(info.handles, 4);  // the file itself and three objects
}

TEST(Metafile, PlaybackScalesTheFrameOntoTheRectangle) {
  const std::vector<uint8_t> emf = SamplePage();
  test::Dib32 dib(400, 200);
  const RECT r{0, 0, 400, 200};
  ASSERT_TRUE(PlayEnhMetaFile(dib.dc(), emf.data(), emf.size(), &r));
  // The red half doubled: x 200..399.
  EXPECT_EQ(dib.px(300, 100), 0xFF0000u);
  EXPECT_EQ(dib.px(100, 20), 0xFFFFFFu);
  // Text in blue somewhere left, scaled.
  int blue = 0;
  for (int y = 60; y < 140; ++y)
    for (int x = 0; x < 200; ++x) blue += dib.px(x, y) == 0x0000FFu;
  EXPECT_GT(blue, 10);
  // The polyline at logical y 90: device y 180.
  EXPECT_EQ(dib.px(100, 180), 0x000000u);
  // The DC's own state is back: a rectangle drawn now is not scaled.
  HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(dib.dc(), b);
  Rectangle(dib.dc(), 0, 0, 10, 10);
  SelectObject(dib.dc(), old);
  DeleteObject(b);
  EXPECT_EQ(dib.px(5, 5), 0x00FF00u);
  EXPECT_EQ(dib.px(15, 15), 0xFFFFFFu);
}

// Damaged files are refused with the reason and draw nothing.
TEST(Metafile, DamagedFilesDrawNothing) {
  const std::vector<uint8_t> good = SamplePage();
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    const char* reason;
  };
  const Case cases[] = {
      {"signature", [](std::vector<uint8_t>& b) { b[40] = 'X'; }, "no EMF signature"},
      {"cut", [](std::vector<uint8_t>& b) { b.resize(b.size() - 24); }, "file size in the header is wrong"},
      {"record size beyond", [](std::vector<uint8_t>& b) { PutU32At(b, 108 + 4, 0x7FFFFFF0); }, "record 2: size is wrong"},
      {"odd record size", [](std::vector<uint8_t>& b) { PutU32At(b, 108 + 4, 30); }, "record 2: size is wrong"},
      {"pen too small", [](std::vector<uint8_t>& b) {
         // The first record (a pen, 28 bytes) claims 12 and the rest shifts.
         PutU32At(b, 108 + 4, 12);
       }, "record 2: smaller than its kind"},
      {"object index", [](std::vector<uint8_t>& b) { PutU32At(b, 108 + 8, 40); }, "record 2: object index outside the handle table"},
      {"no end", [](std::vector<uint8_t>& b) { PutU32At(b, b.size() - 20, 70); }, "no end-of-file record"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    std::string why;
    EXPECT_FALSE(CheckEnhMetaFile(bad.data(), bad.size(), nullptr, &why)) << c.name;
    EXPECT_EQ(why, c.reason) << c.name;
    test::Dib32 dib(50, 50);
    const RECT r{0, 0, 50, 50};
    EXPECT_FALSE(PlayEnhMetaFile(dib.dc(), bad.data(), bad.size(), &r)) << c.name;
    EXPECT_EQ(dib.countNot(0xFFFFFF), 0) << c.name;
  }
}

// A frame and a reference device at the 32-bit limits: the size in pixels
// is the largest kept, not what a product past 64 bits wraps round to.
TEST(Metafile, FramesAtTheLimitsKeepTheLargestSize) {
  std::vector<uint8_t> emf = SamplePage();
  PutU32At(emf, 24, 0x80000000u);  // frame left, top, right, bottom
  PutU32At(emf, 28, 0x80000000u);
  PutU32At(emf, 32, 0x7FFFFFFFu);
  PutU32At(emf, 36, 0x7FFFFFFFu);
  PutU32At(emf, 72, 0x7FFFFFFFu);  // reference device pixels
  PutU32At(emf, 76, 0x7FFFFFFFu);
  EmfInfo info;
  std::string why;
  ASSERT_TRUE(CheckEnhMetaFile(emf.data(), emf.size(), &info, &why)) << why;
  EXPECT_EQ(info.width, 1 << 20);
  EXPECT_EQ(info.height, 1 << 20);
  test::Dib32 dib(50, 50);
  const RECT r{0, 0, 50, 50};
  EXPECT_TRUE(PlayEnhMetaFile(dib.dc(), emf.data(), emf.size(), &r));
}

TEST(Metafile, TextPointCountsAreCheckedAgainstTheRecord) {
  EmfRecorder rec(50, 50);
  rec.TextOut(1, 1, "abc");
  std::vector<uint8_t> emf = rec.Finish();
  // The text record is the first after the header; claim 1000 characters.
  PutU32At(emf, 108 + 44, 1000);
  std::string why;
  EXPECT_FALSE(CheckEnhMetaFile(emf.data(), emf.size(), nullptr, &why));
  EXPECT_EQ(why, "record 2: text beyond the record");
}

}  // namespace
}  // namespace kovren::gdi
