// The program colours from the chart kernel's colour table of the current
// palette, and the reserved colour-table entries of the user-symbol sheet
// "symbols4.bmp" that follow them.
#include <filesystem>
#include <memory>
#include <vector>

#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/UserObjects.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TBitmap.h"
#include "platform/zeza/S52Colours.h"
#include "shell/Settings.h"
#include "targets/forms/TArpaDlg.h"

namespace kovren {

using namespace vcl;

void TForm1::LoadChartColours(int palette) {
  static constexpr int kTablePalette[3] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};
  if (palette < 0 || palette > 2) palette = 2;
  uint8_t table[kColourTableTokens * 3] = {};
  // Without a table the chart's colours stay as they were.
  const bool haveTable = mainView() && mainView()->GetColourTable(kTablePalette[palette], table);
  if (haveTable) {
    LoadProgramColours(table, Settings.pres_mode, palette, &ProgramColour);
    ProgramColour.symbol245 = CurrentColourScheme.glyphs[kGlyphOrange];
    FollowPaletteInUserObjectColours(palette, table);
  }
  // Under INT 1 at dusk and night the own ship and its past track take the
  // scheme's own-ship colour.
  if (Settings.pres_mode == 1 && palette >= 1)
    ProgramColour.token[kSHIPS] = ProgramColour.token[kPSTRK] = CurrentColourScheme.ownShip;
  // The target window recolours its panels while it is shown.
  if (ArpaDlg && ArpaDlg->Visible && recolourTargetWindow) recolourTargetWindow();
  if (recolourReportWindow) recolourReportWindow();
  // The user-symbol sheet loaded at start-up (LoadInitials).
  if (!SymbolImages || SymbolImages->Empty() || SymbolImages->PixelFormat != pf8bit) return;
  HDC sheet = SymbolImages->Canvas->Handle;
  if (haveTable) {
    for (auto [index, colour] : SymbolSheetEntries(ProgramColour)) {
      const RGBQUAD q{static_cast<BYTE>((colour >> 16) & 0xFF), static_cast<BYTE>((colour >> 8) & 0xFF),
                      static_cast<BYTE>(colour & 0xFF), 0};
      SetDIBColorTable(sheet, static_cast<UINT>(index), 1, &q);
    }
  }
  // The sheet's fixed colours (its yellow, greens, greys...) do not follow
  // the chart: at dusk and night they are dimmed, hue kept, to the scheme's
  // red, so that no user symbol stays at day brightness; by day they are as
  // loaded.
  const double ceiling =
      palette == 0 ? 1.0 : vcl::RelativeLuminance(static_cast<COLORREF>(CurrentColourScheme.glyphs[kGlyphRed]));
  const std::vector<uint32_t>& loaded = symbolSheetLoadedColours;
  for (size_t i = 1; i < loaded.size() && i < 245; ++i) {
    const uint32_t v = loaded[i];
    const COLORREF c = vcl::DimToLuminance(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF), ceiling);
    const RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    SetDIBColorTable(sheet, static_cast<UINT>(i), 1, &q);
  }
}

}  // namespace kovren
