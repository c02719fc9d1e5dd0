// How long a selected object lives, and what its handles reach after it
// is freed: a selection holds the object, DeleteObject of a selected object
// frees it when the last selection lets go, and a handle kept past that
// (the old object a caller selects back) reaches nothing, for every kind
// that a device context holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/tests/GdiTestUtil.h"

namespace kovren::gdi::test {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;

// One kind of selectable object: how to make one, select it, and which
// GetCurrentObject kind reports it.
struct SelectableKind {
  const char* name;
  DWORD type;
  std::function<HGDIOBJ()> make;
  std::function<HGDIOBJ(HDC, HGDIOBJ)> select;
};

HGDIOBJ TwoColourPalette() {
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  lp->palPalEntry[1] = PALETTEENTRY{40, 50, 60, 0};
  return CreatePalette(lp);
}

HGDIOBJ SmallArial() {
  LOGFONTA lf{};
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "Arial");
  return CreateFontIndirectA(&lf);
}

const std::vector<SelectableKind>& SelectableKinds() {
  static const std::vector<SelectableKind> kinds = {
      {"pen", OBJ_PEN, [] { return HGDIOBJ(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))); }, SelectObject},
      {"brush", OBJ_BRUSH, [] { return HGDIOBJ(CreateSolidBrush(RGB(0, 0, 255))); }, SelectObject},
      {"font", OBJ_FONT, SmallArial, SelectObject},
      {"bitmap", OBJ_BITMAP, [] { return HGDIOBJ(CreateBitmap(8, 8, 1, 32, nullptr)); }, SelectObject},
      {"palette", OBJ_PAL, TwoColourPalette,
       [](HDC dc, HGDIOBJ p) { return HGDIOBJ(SelectPalette(dc, static_cast<HPALETTE>(p), FALSE)); }},
  };
  return kinds;
}

// The callers' pattern: the DC holds an object that its owner deleted
// while it was selected (a canvas whose pen or font changed); the caller
// selects its own object, draws, selects the old one back and deletes its
// own. The old one went with the first select: selecting it back is
// refused, and no later object takes over its handle.
TEST(Selection, SelectingBackAnObjectTheDcFreedIsRefusedForEveryKind) {
  for (const SelectableKind& k : SelectableKinds()) {
    SCOPED_TRACE(k.name);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ owners = k.make();
    ASSERT_NE(owners, nullptr);
    ASSERT_NE(k.select(dc, owners), nullptr);
    EXPECT_TRUE(DeleteObject(owners)) << "deleting a selected object succeeds";
    EXPECT_EQ(GetObjectType(owners), k.type) << "and it lives while selected";
    EXPECT_EQ(GetCurrentObject(dc, k.type), owners);

    HGDIOBJ callers = k.make();
    HGDIOBJ old = k.select(dc, callers);
    EXPECT_EQ(old, owners);
    EXPECT_EQ(GetObjectType(old), 0u) << "freed when deselected";
    // Objects made now take the freed memory and slot: none answers to it.
    std::vector<HGDIOBJ> later;
    for (int i = 0; i < 8; ++i) later.push_back(k.make());
    for (HGDIOBJ l : later) EXPECT_NE(l, old);
    EXPECT_EQ(GetObjectType(old), 0u);
    EXPECT_EQ(GetObjectA(old, 0, nullptr), 0);
    EXPECT_EQ(k.select(dc, old), nullptr) << "selecting a freed object back";
    EXPECT_EQ(GetCurrentObject(dc, k.type), callers) << "the DC keeps what it had";
    EXPECT_FALSE(DeleteObject(old));

    // The caller's own object, deleted while still selected, lives until
    // the DC lets it go.
    EXPECT_TRUE(DeleteObject(callers));
    EXPECT_EQ(GetObjectType(callers), k.type);
    for (HGDIOBJ l : later) DeleteObject(l);
    DeleteDC(dc);
    EXPECT_EQ(GetObjectType(callers), 0u) << "freed with the DC";
  }
}

// Drawing goes on with a pen deleted while selected, and the select-back
// pattern leaves the DC drawing with live objects only.
TEST(Selection, ADeletedPenDrawsUntilDeselectedAndTheSelectBackIsSafe) {
  Dib32 d(40, 20, kPaper);
  HPEN canvasPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ original = SelectObject(d.dc(), canvasPen);
  ASSERT_EQ(original, GetStockObject(BLACK_PEN));
  DeleteObject(canvasPen);  // the canvas's pen changed: its old handle goes
  MoveToEx(d.dc(), 0, 0, nullptr);
  LineTo(d.dc(), 40, 0);
  EXPECT_EQ(d.px(20, 0), 0xFF0000u) << "the deleted pen still draws";

  // DrawGeometricEllipse: its own pen and a null brush, back afterwards.
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 255), 0};
  HPEN ring = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  HGDIOBJ oldPen = SelectObject(d.dc(), ring);
  HGDIOBJ oldBrush = SelectObject(d.dc(), GetStockObject(NULL_BRUSH));
  Ellipse(d.dc(), 5, 5, 35, 18);
  EXPECT_EQ(SelectObject(d.dc(), oldBrush), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(SelectObject(d.dc(), oldPen), nullptr) << "the canvas's pen is gone";
  EXPECT_TRUE(DeleteObject(ring));
  EXPECT_EQ(GetObjectType(ring), OBJ_EXTPEN) << "still selected, so still alive";
  MoveToEx(d.dc(), 0, 2, nullptr);
  LineTo(d.dc(), 40, 2);
  EXPECT_EQ(d.px(20, 2), 0x0000FFu) << "the DC draws with the pen it kept";
  // The next selection lets the ring go.
  EXPECT_EQ(SelectObject(d.dc(), original), ring);
  EXPECT_EQ(GetObjectType(ring), 0u);
}

// A SaveDC level and a second DC hold an object as a selection does.
TEST(Selection, SavedLevelsAndOtherDcsKeepADeletedObject) {
  Dib32 d(10, 10, kPaper);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ original = SelectObject(d.dc(), green);
  const int level = SaveDC(d.dc());
  SelectObject(d.dc(), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(DeleteObject(green));
  EXPECT_EQ(GetObjectType(green), OBJ_BRUSH) << "the saved level holds it";
  EXPECT_EQ(SelectObject(d.dc(), green), nullptr) << "a deleted object is not selected again";
  ASSERT_TRUE(RestoreDC(d.dc(), level));
  EXPECT_EQ(GetCurrentObject(d.dc(), OBJ_BRUSH), green);
  RECT r{0, 0, 10, 10};
  FillRect(d.dc(), &r, static_cast<HBRUSH>(GetCurrentObject(d.dc(), OBJ_BRUSH)));
  EXPECT_EQ(d.px(5, 5), 0x00FF00u);

  HDC other = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(d.dc(), pen);
  SelectObject(other, pen);
  EXPECT_TRUE(DeleteObject(pen));
  SelectObject(d.dc(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN) << "the other DC holds it";
  DeleteDC(other);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(SelectObject(d.dc(), original), green);
  EXPECT_EQ(GetObjectType(green), 0u);
}

// Handles are checked without reading through them: values that are no
// object's handle are refused, whatever they point at.
TEST(Selection, ValuesThatAreNoHandleAreRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  int local = 0;
  std::vector<uint64_t> block(16, 0);
  const std::vector<std::pair<std::string, HGDIOBJ>> values = {
      {"small number", reinterpret_cast<HGDIOBJ>(uintptr_t(5))},
      {"system colour brush", reinterpret_cast<HGDIOBJ>(uintptr_t(COLOR_WINDOW + 1))},
      {"a device context", reinterpret_cast<HGDIOBJ>(dc)},
      {"a stack address", &local},
      {"a heap block", block.data()},
      {"an unmapped address", reinterpret_cast<HGDIOBJ>(uintptr_t(0x1000))},
      {"all bits", reinterpret_cast<HGDIOBJ>(~uintptr_t(0))},
  };
  for (const auto& [what, h] : values) {
    SCOPED_TRACE(what);
    EXPECT_EQ(GetObjectType(h), 0u);
    EXPECT_EQ(GetObjectA(h, 0, nullptr), 0);
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_EQ(SelectObject(dc, h), nullptr);
  }
  // Stock objects answer and are never freed.
  HGDIOBJ stock = GetStockObject(WHITE_BRUSH);
  EXPECT_EQ(GetObjectType(stock), OBJ_BRUSH);
  EXPECT_FALSE(DeleteObject(stock));
  EXPECT_EQ(GetObjectType(stock), OBJ_BRUSH);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kovren::gdi::test
