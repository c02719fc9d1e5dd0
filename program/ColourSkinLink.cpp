#include "program/ColourSkinLink.h"

#include "chartview/forms/TInt1Dic.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TPanel.h"
#include "tools/SkinWindow.h"

namespace kovren {

void InstallColourSkinHooks() {
  SkinWindowLink.colourMode = [] { return CurrentColourMode; };
  if (Int1Dic)
    Int1Dic->hooks.anchor = [](int* mainHeight, int* mapPanelWidth) {
      if (!Form1) return;
      *mainHeight = Form1->Height;
      *mapPanelWidth = Form1->MapPanel->Width;
    };
}

}  // namespace kovren
