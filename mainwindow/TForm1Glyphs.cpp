// The glyphs of the tool bars and of the waypoint dialog in the colours of
// the day, dusk or night scheme: each set's pictures are drawn once in
// design colours, and every colour switch maps those colours to the
// scheme's (ColourScheme.h) into the lists the controls show.
#include <utility>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/TWpDlg.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

std::vector<TColor> Colours(const std::vector<ColourValue>& values) {
  std::vector<TColor> out;
  out.reserve(values.size());
  for (ColourValue v : values) out.push_back(static_cast<TColor>(v & 0x00FFFFFFu));
  return out;
}

// Every image of `design` recoloured into `display`, which takes the design's
// size and count first.
void RecolourAll(TImageList* design, TImageList* display, const GlyphRecolouring& colours) {
  if (display->Width != design->Width || display->Height != design->Height || display->Count != design->Count)
    display->Assign(design);
  const std::vector<TColor> from = Colours(colours.design), to = Colours(colours.replacement);
  for (int i = 0; i < design->Count; ++i) RecolourImageList(design, i, from, i, display, to);
}

}  // namespace

void TForm1::RecolourGlyphs(int set) {
  if (set < kGlyphSetToolBar || set > kGlyphSetLogo || CurrentColourMode < 0) return;
  // Drawn each time the bar opens or the colours change: the image choice
  // and the colour may have changed since.
  if (set == kGlyphSetSymbolBar) DrawSymbolButtonGlyphs();
  const int mode = CurrentColourMode;
  if (glyphModeApplied_[static_cast<size_t>(set)] == mode) return;
  const ColourScheme& scheme = CurrentColourScheme;
  TImageList*& cached = glyphs_[static_cast<size_t>(((scheme.fixedColours ? 1 : 0) * 7 + set) * 3 + mode)];

  if (set == kGlyphSetWaypointIcons) {
    if (!WpDlg || !WpDlg->DesignIcons || !WpDlg->ImageList1) return;
    TImageList* display = WpDlg->ImageList1;
    if (cached) {
      display->Assign(cached);
    } else {
      // The four kinds of leg, once per mark group, in the group's colour.
      TImageList* design = WpDlg->DesignIcons;
      const std::array<ColourValue, 4> groups = WaypointIconColours(scheme);
      const int kinds = design->Count;
      if (display->Count < kinds * 4) return;
      for (int g = 0; g < 4; ++g)
        for (int k = 0; k < kinds; ++k)
          RecolourImageList(design, k, {clBlack}, g * kinds + k, display,
                            {static_cast<TColor>(groups[static_cast<size_t>(g)] & 0x00FFFFFFu)});
      cached = new TImageList(display->Width, display->Height, this);
      cached->Assign(display);
    }
    WpDlg->Grid->Invalidate();
  } else if (set == kGlyphSetLogo) {
    // The logo panel shows the program's name as its caption, in the
    // scheme's system colours: it has no picture to recolour.
  } else {
    const size_t bar = static_cast<size_t>(set - kGlyphSetToolBar);
    TImageList* design = barDesignImages[bar];
    TImageList* display = barImages[bar];
    if (!design || !display) return;
    if (cached) {
      display->Assign(cached);
    } else {
      RecolourAll(design, display,
                  set == kGlyphSetToolBar ? ToolBarGlyphRecolouring(scheme) : EditingBarGlyphRecolouring(scheme));
      cached = new TImageList(display->Width, display->Height, this);
      cached->Assign(display);
    }
    // The buttons take their pictures again from the display list.
    if (set == kGlyphSetToolBar) {
      for (TToolBar* b : {ToolBar1, ToolBar2})
        if (b) b->Images = display;
    }
  }
  glyphModeApplied_[static_cast<size_t>(set)] = mode;
}

// All on the main thread: no frame is drawn before every set is done.
void TForm1::RecolourShownGlyphs() {
  RecolourGlyphs(kGlyphSetToolBar);
  if (SymbBar && SymbBar->Visible) RecolourGlyphs(kGlyphSetSymbolBar);
  if (LineBar && LineBar->Visible) RecolourGlyphs(kGlyphSetLineBar);
  RecolourGlyphs(kGlyphSetRouteBar);
  if (WpDlg && WpDlg->Visible) RecolourGlyphs(kGlyphSetWaypointIcons);
  if (pnLogo && pnLogo->Visible) RecolourGlyphs(kGlyphSetLogo);
}

void TForm1::MarkGlyphColoursStale() { glyphModeApplied_.fill(-1); }

}  // namespace kovren
