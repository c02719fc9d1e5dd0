/*
 * Fills the callback tables of the replay and screenshot windows with lambdas that act on the main
 * window, and gives the log and the AIS ship database a way to drive the replay. The lambdas look
 * up Form1, ReplayDlg and ObjPic again at each call, so an absent window means that nothing
 * happens or that a neutral value such as 0 or an empty rectangle comes back. The replay table has
 * to be filled before the screenshot table, which takes one entry from it. Hooks stored in Form1
 * itself are set only if the main window exists at installation.
 */
#include "program/ReplayFormLink.h"

#include <cmath>

#include "chartview/MapView.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/SensorSupervision.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TAisDbDlg.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TScreenDlg.h"
#include "routes/forms/TObjPic.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TPanel.h"
#include "shell/Screenshot.h"
#include "shell/StartupState.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"

namespace kovren {

namespace {

void PressTool(vcl::TToolButton* b) {
  if (b) b->Down = true;
}

void InstallReplayDlgHooks() {
  ReplayDlgHooks& h = ReplayDlgLink;
  // The rectangle is built from position and size as left, top, right, bottom: a window at 100, 50
  // that is 800 wide and 600 high gives 100, 50, 900, 650.
  h.mainWindowBounds = [] {
    if (!Form1) return vcl::TRect{};
    return vcl::TRect(Form1->Left, Form1->Top, Form1->Left + Form1->Width, Form1->Top + Form1->Height);
  };
  h.sideToolbarWidth = [] {
    return UseToolBar2 && Form1 && Form1->ToolBar2 && Form1->ToolBar2->Visible ? Form1->ToolBar2->Width.get() : 0;
  };
  // The main window's clock labels, found by name: the window lays them out
  // with its clock.
  h.clockLabels = [](const std::string& date, const std::string& hour, const std::string& minute) {
    if (!Form1) return;
    const std::pair<const char*, const std::string*> labels[] = {
        {"TimeDateLabel", &date}, {"TimeHrLabel", &hour}, {"TimeMinLabel", &minute}};
    // A name that is not found, or that belongs to a component of another class, gives a null cast
    // and is skipped, so the other labels are still written.
    for (const auto& [name, text] : labels)
      if (auto* label = dynamic_cast<vcl::TLabel*>(Form1->FindComponent(name))) label->Caption = *text;
  };
  // The replay put the own ship: the main window no longer counts the
  // shown position as fresh sensor data (as at every start of dead
  // reckoning).
  h.manualPositionOff = [] {
    if (Form1) Form1->newSensorData = false;
  };
  h.showTargets = [] {
    if (!Form1) return;
    Form1->ShowArpaButtons(true);
    for (vcl::TToolButton* b :
         {Form1->Arpa1Btn, Form1->Arpa2Btn, Form1->AisBtn, Form1->Arpa1Btn2, Form1->Arpa2Btn2, Form1->AisBtn2})
      PressTool(b);
  };
  h.headingLabel = [](const std::string& text) {
    if (Form1 && Form1->txHDT) Form1->txHDT->Caption = text;
  };
  h.refreshDisplay = [] {
    if (Form1) Form1->iTimers1Timer1(nullptr);
  };
  h.requestRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  h.endFollowing = [](GeoPoint position) {
    if (!Form1) return;
    if (Form1->AutoBtn) Form1->AutoBtn->Down = false;
    if (Form1->AutoBtn2) Form1->AutoBtn2->Down = false;
    if (Form1->mainView()) Form1->mainView()->CenterAt(&position);
  };
  h.hidden = [] {
    // With the button already up nothing more is done, so a hide that follows the button's own
    // release does not run the click handler a second time.
    if (!Form1 || !Form1->btnReplay || !Form1->btnReplay->Down) return;
    Form1->btnReplay->Down = false;
    Form1->btnReplayClick(Form1->btnReplay);
  };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
}

void InstallScreenDlgHooks() {
  ScreenDlgHooks& h = ScreenDlgLink;
  // Taken over from the replay table, so InstallReplayDlgHooks must have run first; otherwise this
  // entry would be empty.
  h.mainWindowBounds = ReplayDlgLink.mainWindowBounds;
  h.mainPanelWidth = [] {
    return Form1 && Form1->MainPanel && Form1->MainPanel->Visible ? Form1->MainPanel->Width.get() : 0;
  };
  h.takeScreenshot = [] {
    // A failed save ends here as a debug message. The exception does not travel on into the window
    // that asked for the picture.
    try {
      SaveScreenshot();
    } catch (const std::exception& e) {
      util::OutputDebugString(util::Format("screenshot not taken: %s", e.what()));
    }
  };
  h.pictureShown = [] { return ObjPic && ObjPic->Visible; };
  h.showPicture = [](const std::string& path, const std::string& caption) {
    // When the picture cannot be shown, the caption and the remove button keep their earlier
    // state.
    if (!ObjPic || !ObjPic->ShowPicture(path)) return;
    ObjPic->ButtonRemovePic->Visible = false;
    ObjPic->Caption = caption;
  };
  h.hidePicture = [] {
    if (ObjPic && ObjPic->Visible) ObjPic->Hide();
  };
  h.hidden = [] {
    if (Form1 && Form1->btnScreenshots) Form1->btnScreenshots->Down = false;
  };
  h.operatorActivity = [] { NoteOperatorActivity(0); };
}

}  // namespace

void InstallReplayFormHooks() {
  InstallReplayDlgHooks();
  InstallScreenDlgHooks();
  if (Form1) {
    Form1->logHooks.stopReplay = [] {
      if (ReplayDlg) ReplayDlg->StopReplay();
    };
    Form1->logHooks.resetReplayTime = [] {
      if (ReplayDlg) ReplayDlg->SecondsCount = 0;
    };
  }
  // The AIS ship database's show button: replay mode on, the replay's
  // date and time at the vessel's stored record, and "Show positions".
  AisDbLink.startReplay = [] {
    if (!ReplayDlg || !Form1 || !Form1->btnReplay) return;
    // The click handler runs only when replay mode is off, and after Down is set, so that it finds
    // the button pressed. A replay mode already on is not switched again.
    if (!Form1->btnReplay->Down) {
      Form1->btnReplay->Down = true;
      Form1->btnReplayClick(Form1->btnReplay);
    }
    // The whole days go to the date field and the fraction of a day to the time field: 45000.75
    // gives date 45000 and time 0.75, which is 18:00. Both must be set before the start button's
    // handler is called.
    ReplayDlg->dtDate->Date = std::floor(ReplayStartTime);
    ReplayDlg->dtTime->Time = ReplayStartTime - std::floor(ReplayStartTime);
    ReplayDlg->btnStartClick(ReplayDlg->btnStart);
  };
}

}  // namespace kovren
