// The program colours from the chart kernel's colour table of the current
// palette, and the reserved colour-table entries of the user-symbol sheet
// "symbols4.bmp" that follow them.
#include <filesystem>
#include <memory>

#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/zeza/S52Colours.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

void TForm1::LoadSymbolSheet() {
  const std::string path = util::ProgramPath("symbols4.bmp");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    util::OutputDebugString("<TForm1::LoadSymbolSheet> no user-symbol sheet " + path +
                            ": user symbols are not drawn");
    return;
  }
  auto sheet = std::make_unique<TBitmap>();
  try {
    sheet->LoadFromFile(path);
  } catch (const std::exception& e) {
    util::OutputDebugString("<TForm1::LoadSymbolSheet> " + path + ": " + e.what());
    return;
  }
  symbolSheet_ = std::move(sheet);
}

void TForm1::LoadChartColours(int palette) {
  static constexpr int kTablePalette[3] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};
  if (palette < 0 || palette > 2) palette = 2;
  uint8_t table[kColourTableTokens * 3] = {};
  // Without a table the colours stay as they were.
  if (!mainView() || !mainView()->GetColourTable(kTablePalette[palette], table)) return;
  LoadProgramColours(table, Settings.pres_mode, palette, &ProgramColour);
  ProgramColour.symbol245 = CurrentColourScheme.glyphs[kGlyphOrange];
  if (!symbolSheet_ || symbolSheet_->PixelFormat != pf8bit) return;
  for (auto [index, colour] : SymbolSheetEntries(ProgramColour)) {
    const RGBQUAD q{static_cast<BYTE>((colour >> 16) & 0xFF), static_cast<BYTE>((colour >> 8) & 0xFF),
                    static_cast<BYTE>(colour & 0xFF), 0};
    SetDIBColorTable(symbolSheet_->Canvas->Handle, static_cast<UINT>(index), 1, &q);
  }
}

}  // namespace kovren
