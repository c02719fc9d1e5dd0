// The chart notices over the main chart: chosen from the notice conditions
// on every paint of the chart box, their hints under the pointer and their
// click actions.
#include <algorithm>

#include "chartview/HighlightNotices.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/DisplayControl.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

// The notice colours: the pair of the colour scheme's panels.
constexpr int kNoticePair = 10;

}  // namespace

void TForm1::InstallNoticeActions() {
  NoticeManager& m = Notices();
  m.SetAction(2, [this] {
    if (Settings.pres_mode == 0) return false;
    btnS52->Down = true;
    btnS52Click(nullptr);
    return true;
  });
  m.SetAction(3, [this] {
    if (!mainView() || KovNoticeStates.betterEncScale >= 20000000) return false;
    mainView()->SetScale(KovNoticeStates.betterEncScale, 0);
    return true;
  });
  for (int key : {11, 12})
    m.SetAction(key, [this, key] {
      if (!showDangerHighlights) return false;
      showDangerHighlights(key == 11 ? 0 : 1);
      return true;
    });
  for (int key : {16, 17})
    m.SetAction(key, [] {
      if (CurrentColourMode < 0 || CurrentColourMode > 2) return false;
      SendDisplayCommand(2 + CurrentColourMode);
      const uint8_t levels[3] = {SettingsBlock.BackDay, SettingsBlock.BackDusk, SettingsBlock.BackNight};
      SettingsBlock.Brightness = levels[CurrentColourMode];
      return true;
    });
}

void TForm1::DrawChartNotices(TCanvas* canvas, bool quick) {
  NoticeManager& m = Notices();
  m.HideAll();
  if (quick) return;
  NoticeInputs in;
  in.replay = ReplayMode;
  in.int1Presentation = Settings.pres_mode != 0;
  ShowChartNotices(m, in);
  const int size = std::max(12, static_cast<int>(3.1 * ScreenWidth / 320.0));
  const PanelColourPair& pair = CurrentColourScheme.panels[kNoticePair];
  m.SetStyle("Arial Narrow", size, pair.text, pair.background);
  m.Draw(canvas, TRect{0, 0, MapBox->Width, MapBox->Height});
}

}  // namespace kovren
