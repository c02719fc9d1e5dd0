#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/gdi/FontTable.h"
#include "platform/gdi/GraphicsRuntime.h"
#include "platform/util/Text.h"
#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi::test {
namespace {

constexpr uint32_t kTextWhite = 0xFFFFFF;

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0,
                     DEFAULT_QUALITY, 0, face);
}

// What a worker thread finds after drawing text into its own memory DC.
struct ThreadResult {
  bool drew = false;
  int inked = 0;
  RECT box{};
  SIZE extent{};
};

ThreadResult DrawHello() {
  ThreadResult r;
  Dib32 d(200, 60, kTextWhite);
  Selected f(d.dc(), MakeFont("Arial", -24));
  SetBkMode(d.dc(), TRANSPARENT);
  SetTextColor(d.dc(), RGB(0, 0, 0));
  r.drew = TextOutA(d.dc(), 10, 10, "Hello", 5) != 0;
  GetTextExtentPoint32A(d.dc(), "Hello", 5, &r.extent);
  r.inked = d.countNot(kTextWhite);
  r.box = d.boxNot(kTextWhite);
  return r;
}

TEST(Text, DrawsOnAWorkerThread) {
  ThreadResult r;
  std::thread t([&] { r = DrawHello(); });
  t.join();
  EXPECT_TRUE(r.drew);
  EXPECT_GT(r.inked, 100);
  EXPECT_GT(r.extent.cx, 40);
  EXPECT_GT(r.extent.cy, 20);
  // The ink lies in the text cell that starts at (10, 10).
  EXPECT_GE(r.box.left, 10);
  EXPECT_GE(r.box.top, 10);
  EXPECT_LE(r.box.right, 10 + r.extent.cx + 2);
  EXPECT_LE(r.box.bottom, 10 + r.extent.cy);

  // Several threads at once, each with its own DC and font.
  std::atomic<int> ok{0};
  std::vector<std::thread> pool;
  for (int i = 0; i < 4; ++i)
    pool.emplace_back([&] {
      ThreadResult x = DrawHello();
      if (x.drew && x.inked == r.inked) ++ok;
    });
  for (auto& th : pool) th.join();
  EXPECT_EQ(ok.load(), 4);
}

TEST(Text, AlignmentPlacesTheCellAroundTheReferencePoint) {
  Dib32 d(200, 80, kTextWhite);
  Selected f(d.dc(), MakeFont("Arial", -30));
  SetBkMode(d.dc(), TRANSPARENT);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(d.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 30);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);

  SetTextAlign(d.dc(), TA_BASELINE | TA_LEFT);
  TextOutA(d.dc(), 10, 50, "H", 1);
  RECT b = d.boxNot(kTextWhite);
  EXPECT_EQ(b.bottom, 50);  // sits on the baseline
  EXPECT_GT(b.top, 50 - tm.tmAscent - 1);

  Dib32 e(200, 80, kTextWhite);
  Selected g(e.dc(), MakeFont("Arial", -30));
  SetBkMode(e.dc(), TRANSPARENT);
  SetTextAlign(e.dc(), TA_RIGHT | TA_TOP);
  TextOutA(e.dc(), 150, 5, "H", 1);
  RECT c = e.boxNot(kTextWhite);
  EXPECT_LE(c.right, 150);
  EXPECT_GE(c.top, 5);
  EXPECT_EQ(c.bottom - c.top, b.bottom - b.top);
}

TEST(Text, OpaqueBackgroundFillsTheCell) {
  Dib32 d(200, 60, kTextWhite);
  Selected f(d.dc(), MakeFont("Courier New", -20));
  SetBkMode(d.dc(), OPAQUE);
  SetBkColor(d.dc(), RGB(0, 0, 255));
  SIZE sz;
  GetTextExtentPoint32A(d.dc(), "ab c", 4, &sz);
  TextOutA(d.dc(), 5, 5, "ab c", 4);
  EXPECT_EQ(d.px(5, 5), 0x0000FFu);
  EXPECT_EQ(d.px(5 + sz.cx - 1, 5 + sz.cy - 1), 0x0000FFu);
  EXPECT_EQ(d.px(5 + sz.cx, 5), kTextWhite);
  EXPECT_EQ(d.px(5, 5 + sz.cy), kTextWhite);

  // ExtTextOut with ETO_OPAQUE fills its rectangle whatever the mode.
  SetBkMode(d.dc(), TRANSPARENT);
  RECT r{100, 30, 150, 50};
  ExtTextOutA(d.dc(), 100, 30, ETO_OPAQUE | ETO_CLIPPED, &r, "W", 1, nullptr);
  EXPECT_EQ(d.px(149, 49), 0x0000FFu);
  EXPECT_EQ(d.px(150, 49), kTextWhite);
}

TEST(Text, MeasuresAndDrawsWindows1252AndSymbolFaces) {
  Dib32 d(100, 40, kTextWhite);
  Selected f(d.dc(), MakeFont("Arial", -20));
  SIZE deg, none;
  GetTextExtentPoint32A(d.dc(), "12\xB0", 3, &deg);  // degree sign
  GetTextExtentPoint32A(d.dc(), "12", 2, &none);
  EXPECT_GT(deg.cx, none.cx);

  Dib32 w(100, 40, kTextWhite);
  Selected g(w.dc(), MakeFont("Webdings", -20));
  SetBkMode(w.dc(), TRANSPARENT);
  TextOutA(w.dc(), 10, 5, "5", 1);  // an up triangle
  RECT b = w.boxNot(kTextWhite);
  ASSERT_GT(b.right, b.left);
  // Widest at the bottom: compare the ink of the first and last rows.
  int top = 0, bottom = 0;
  for (int x = 0; x < 100; ++x) {
    top += w.px(x, b.top) != kTextWhite;
    bottom += w.px(x, b.bottom - 1) != kTextWhite;
  }
  EXPECT_GT(bottom, top);
  char face[40];
  EXPECT_EQ(GetTextFaceA(w.dc(), sizeof face, face), 8);
  EXPECT_STREQ(face, "Webdings");
}

// Letters are drawn as they are, without a font's ligatures: "TTM" (a
// sentence name on Setup's input grid) is as wide as its three letters
// side by side, not "T" and a trade mark sign.
TEST(Text, NoLigatures) {
  Dib32 d(200, 40, kTextWhite);
  for (const char* face : {"MS Sans Serif", "Tahoma", "Arial"}) {
    SCOPED_TRACE(face);
    Selected f(d.dc(), MakeFont(face, -11));
    SIZE whole, t, m;
    GetTextExtentPoint32A(d.dc(), "TTM", 3, &whole);
    GetTextExtentPoint32A(d.dc(), "T", 1, &t);
    GetTextExtentPoint32A(d.dc(), "M", 1, &m);
    EXPECT_EQ(whole.cx, 2 * t.cx + m.cx);
  }
}

TEST(Text, EscapementTurnsTheText) {
  Dib32 d(120, 120, kTextWhite);
  Selected f(d.dc(), CreateFontA(-20, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                 "Arial"));
  SetBkMode(d.dc(), TRANSPARENT);
  TextOutA(d.dc(), 40, 110, "HHHHH", 5);
  RECT b = d.boxNot(kTextWhite);
  EXPECT_GT(b.bottom - b.top, 2 * (b.right - b.left));
  EXPECT_LE(b.bottom, 111);  // runs upwards from the reference point
}

TEST(Text, DrawTextBreaksWordsAndMeasures) {
  Dib32 d(200, 200, kTextWhite);
  Selected f(d.dc(), MakeFont("Arial", -16));
  TEXTMETRICA tm;
  GetTextMetricsA(d.dc(), &tm);
  RECT r{0, 0, 60, 0};
  int h = DrawTextA(d.dc(), "one two three four", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, h);
  EXPECT_LE(r.right, 60);
  EXPECT_EQ(d.countNot(kTextWhite), 0);  // measuring draws nothing
  RECT one{0, 0, 200, 0};
  EXPECT_EQ(DrawTextA(d.dc(), "a\r\nb", -1, &one, DT_CALCRECT), 2 * tm.tmHeight);
}

// Every face of the table resolves to a font that is installed, and every
// symbol the symbol faces map to exists in the font they are drawn with.
// Labels drawn again (a new font object with the same fields, as a canvas
// makes one per property change) come out pixel for pixel as the first time,
// in another colour at the same places, moved by whole pixels with the
// position, and a different text of the same length differs.
TEST(Text, RepeatedLabelsDrawTheSamePixels) {
  auto draw = [](const char* text, int x, UINT align, uint32_t colour, int escapement = 0) {
    auto d = std::make_unique<Dib32>(160, 60, kTextWhite);
    HFONT font = CreateFontA(-13, 0, escapement, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             DEFAULT_QUALITY, 0, "MS Sans Serif");
    Selected f(d->dc(), font);
    SetBkMode(d->dc(), TRANSPARENT);
    SetTextAlign(d->dc(), align);
    SetTextColor(d->dc(), colour);
    TextOutA(d->dc(), x, 20, text, static_cast<int>(std::strlen(text)));
    return d;
  };
  for (UINT align : {UINT(TA_LEFT), UINT(TA_CENTER)}) {
    SCOPED_TRACE(align);
    const auto first = draw("257000123", 60, align, RGB(0, 0, 0));
    ASSERT_GT(first->countNot(kTextWhite), 30);
    EXPECT_EQ(draw("257000123", 60, align, RGB(0, 0, 0))->snapshot(), first->snapshot());
    const auto red = draw("257000123", 60, align, RGB(255, 0, 0));
    const auto moved = draw("257000123", 63, align, RGB(0, 0, 0));
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x + 3 < 160; ++x) {
        ASSERT_EQ(red->px(x, y) == kTextWhite, first->px(x, y) == kTextWhite) << x << "," << y;
        ASSERT_EQ(moved->px(x + 3, y), first->px(x, y)) << x << "," << y;
      }
    EXPECT_NE(draw("257000124", 60, align, RGB(0, 0, 0))->snapshot(), first->snapshot());
  }
  const auto turned = draw("257000123", 60, TA_LEFT, RGB(0, 0, 0), 900);
  EXPECT_EQ(draw("257000123", 60, TA_LEFT, RGB(0, 0, 0), 900)->snapshot(), turned->snapshot());
  EXPECT_NE(turned->snapshot(), draw("257000123", 60, TA_LEFT, RGB(0, 0, 0))->snapshot());
}

TEST(Text, BlendsAlikeOnThirtyTwoAndTwentyFourBitSurfaces) {
  // The label over a background that changes from pixel to pixel: 32-bit
  // surfaces blend on their rows, 24-bit ones pixel by pixel; the colours
  // must agree, and a clip region keeps the text inside it.
  constexpr int kW = 140, kH = 40;
  auto background = [](int x, int y) { return uint32_t((x * 7 % 256) << 16 | (y * 13 % 256) << 8 | ((x + y) * 5 % 256)); };
  auto label = [](HDC dc) {
    Selected f(dc, MakeFont("Arial", -20));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(200, 40, 10));
    TextOutA(dc, 8, 10, "257000123 Wg", 12);
  };
  Dib32 whole(kW, kH), clipped(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      whole.set(x, y, background(x, y));
      clipped.set(x, y, background(x, y));
    }
  label(whole.dc());
  HRGN rgn = CreateRectRgn(30, 0, 70, kH);
  SelectClipRgn(clipped.dc(), rgn);
  DeleteObject(rgn);
  label(clipped.dc());

  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = kW;
  bi.bmiHeader.biHeight = -kH;
  bi.bmiHeader.biBitCount = 24;
  HDC dc24 = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp24 = CreateDIBSection(dc24, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp24, nullptr);
  HGDIOBJ old = SelectObject(dc24, bmp24);
  const int stride = (kW * 3 + 3) & ~3;
  auto* b = static_cast<uint8_t*>(bits);
  auto at24 = [&](int x, int y) { return b + y * stride + x * 3; };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t v = background(x, y);
      at24(x, y)[0] = v & 0xFF;
      at24(x, y)[1] = (v >> 8) & 0xFF;
      at24(x, y)[2] = (v >> 16) & 0xFF;
    }
  label(dc24);
  int inked = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = at24(x, y);
      const uint32_t v24 = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      ASSERT_EQ(whole.px(x, y), v24) << x << "," << y;
      inked += whole.px(x, y) != background(x, y);
      const bool inside = x >= 30 && x < 70;
      ASSERT_EQ(clipped.px(x, y), inside ? whole.px(x, y) : background(x, y)) << x << "," << y;
    }
  EXPECT_GT(inked, 60);
  SelectObject(dc24, old);
  DeleteObject(bmp24);
  DeleteDC(dc24);
}

TEST(FontTable, EveryFaceResolvesToAnInstalledFont) {
  ASSERT_TRUE(EnsureGraphicsRuntime());
  for (const char* face : {"Haettenschweiler", "Arial Narrow", "MS Sans Serif", "Courier New",
                           "Webdings", "Wingdings", "Arial", "Tahoma", "Symbol", "Marlett"}) {
    FontFace f = ResolveFontFace(face);
    EXPECT_TRUE(f.known) << face;
  }
  // Read after the first resolve, which adds the twins outside fontconfig.
  const QStringList families = QFontDatabase::families();
  ASSERT_GT(FontTableSize(), 0u);
  for (size_t i = 0; i < FontTableSize(); ++i) {
    std::string face(FontTableFace(i));
    FontFace f = ResolveFontFace(face);
    QString family = QString::fromLatin1(f.family.data(), int(f.family.size()));
    SCOPED_TRACE(face);
    EXPECT_TRUE(families.contains(family)) << family.toStdString();
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    // A face whose twin is installed is drawn by it, and by nothing else.
    std::string_view twin = FontTwinOf(face);
    const bool twinThere =
        !twin.empty() && families.contains(QString::fromLatin1(twin.data(), int(twin.size())));
    EXPECT_EQ(f.twin, twinThere);
    if (twinThere) EXPECT_EQ(f.family, twin);
  }
  EXPECT_FALSE(ResolveFontFace("No Such Face").known);
  EXPECT_EQ(ResolveFontFace("haettenschweiler").minWeight, 700);
}

// The packaged twins are what the faces draw with: the fonts made to the
// Windows faces' metrics (their digits 6 px wide at 11 px, 8 points at
// 96 dpi, as the forms' number fields were sized for), in their own weights.
TEST(FontTable, TheWineTwinsDrawTheFormsFaces) {
  ASSERT_TRUE(EnsureGraphicsRuntime());
  if (!QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) GTEST_SKIP() << "fonts-wine is not installed";
  struct Case {
    const char* face;
    const char* family;
    bool bold;
  };
  for (const Case& c : {Case{"Tahoma", "Tahoma", false}, Case{"Tahoma", "Tahoma", true},
                        Case{"MS Sans Serif", "MS Sans Serif", false}, Case{"Microsoft Sans Serif", "MS Sans Serif", false},
                        Case{"MS Shell Dlg", "MS Sans Serif", false}, Case{"MS Shell Dlg 2", "Tahoma", false},
                        Case{"Small Fonts", "Small Fonts", false}, Case{"Marlett", "Marlett", false}}) {
    SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : ""));
    FontFace f = ResolveFontFace(c.face);
    ASSERT_TRUE(f.twin);
    EXPECT_EQ(f.family, c.family);
    QFont q(QString::fromLatin1(f.family.data(), int(f.family.size())));
    q.setPixelSize(11);
    q.setBold(c.bold);
    q.setKerning(false);
    EXPECT_EQ(QFontInfo(q).family(), QString::fromLatin1(c.family));
    EXPECT_EQ(QFontInfo(q).bold(), c.bold);
    if (!c.bold && std::string_view(c.face) != "Marlett" && std::string_view(c.face) != "Small Fonts")
      EXPECT_EQ(QFontMetrics(q).horizontalAdvance(QStringLiteral("0123456789")), 60);
  }
}

TEST(FontTable, SymbolFacesDrawTheirSymbols) {
  ASSERT_TRUE(EnsureGraphicsRuntime());
  QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("DejaVu Sans")));
  for (const char* face : {"Webdings", "Wingdings", "Symbol", "Marlett"}) {
    SCOPED_TRACE(face);
    EXPECT_TRUE(IsSymbolFace(face));
    int symbols = 0;
    for (int c = 0x20; c < 0x100; ++c) {
      std::u16string u;
      char ch = static_cast<char>(c);
      ASSERT_TRUE(SymbolText(face, std::string_view(&ch, 1), &u));
      if (u.size() == 1 && u[0] == util::AnsiToCodePoint(uint8_t(c))) continue;  // not a symbol code
      ++symbols;
      for (char16_t s : u) EXPECT_TRUE(raw.supportsCharacter(uint(s))) << std::hex << c;
    }
    EXPECT_GT(symbols, 5);
  }
  struct Case {
    const char* face;
    const char* text;
    std::u16string symbols;
  };
  for (const Case& c : {Case{"Webdings", "56", u"\u25B2\u25BC"}, Case{"Wingdings", "\xE1\xE2", u"\u2191\u2193"},
                        Case{"Symbol", "Dp\xB1", u"\u0394\u03C0\u00B1"}, Case{"Marlett", "r", u"\u2715"}}) {
    std::u16string u;
    ASSERT_TRUE(SymbolText(c.face, c.text, &u));
    EXPECT_EQ(u, c.symbols) << c.face;
  }
  std::u16string up;
  EXPECT_FALSE(SymbolText("Arial", "5", &up));
  EXPECT_FALSE(IsSymbolFace("Tahoma"));
  // Marlett's twin holds every code of the face: drawn as they are.
  if (ResolveFontFace("Marlett").twin) {
    EXPECT_FALSE(ResolveFontFace("Marlett").symbol);
    QRawFont marlett = QRawFont::fromFont(QFont(QStringLiteral("Marlett")));
    for (char c : std::string("0123456r")) EXPECT_TRUE(marlett.supportsCharacter(uint(c))) << c;
  }
}

}  // namespace
}  // namespace kovren::gdi::test
