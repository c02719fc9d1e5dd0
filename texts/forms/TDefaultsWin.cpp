/*
 * Builds the settings window in code and runs its user page, where settings are saved to a file or
 * loaded from one. The main window is reached through hooks and through controls found by name, so
 * handlers end early when it is not there. Save and load each put map configuration, viewing
 * groups and user settings through one file, and exceptions end in an error box. Loading changes
 * the live settings as it goes and then asks the main window to apply them. The page must be
 * chosen before the window is shown, because the caption is set on showing.
 */
#include "texts/forms/TDefaultsWin.h"

#include <cstring>
#include <exception>
#include <filesystem>

#include "alerts/forms/TAlarmDlg.h"
#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "chartview/TMapViewingGroup.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "sensors/TSetupPort.h"
#include "shell/Settings.h"
#include "texts/forms/NamedControls.h"
#include "texts/forms/UserSettings.h"

namespace kovren {

using namespace vcl;
using namespace namedcontrols;

TDefaultsWin* DefaultsWin = nullptr;

namespace {

// One description and mask pair, separated by a bar, shared by both dialogs. FilterIndex counts
// from 1, so 1 selects this pair.
constexpr const char* kFilter = "Brisca Settings (*.kovcfg)|*.kovcfg";

// Accepts null, so callers can pass a dialog's global pointer before that dialog exists.
void HideIfVisible(TForm* form) {
  if (form && form->Visible) form->Hide();
}

}  // namespace

// The form owns each control and dialog created here and frees them with itself, so the pointers
// need no delete.
TDefaultsWin::TDefaultsWin(TComponent* Owner) : TForm(Owner) {
  FormStyle = fsStayOnTop;
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 511;
  ClientHeight = 133;
  pcMain = new TPageControl(this);
  pcMain->Parent = this;
  pcMain->Align = alClient;
  // The tabs are hidden, so the user cannot change pages; only setting ActivePage does.
  auto page = [this]() {
    auto* sheet = new TTabSheet(this);
    sheet->PageControl = pcMain;
    sheet->TabVisible = false;
    return sheet;
  };
  tsDefault = page();
  tsUser = page();
  // As wide as the client area (511), so centred text sits in the middle of the window.
  auto label = [this](TTabSheet* sheet, int top, const char* text) {
    auto* l = new TLabel(this);
    l->Parent = sheet;
    l->SetBounds(0, top, 511, 24);
    l->Alignment = taCenter;
    l->Caption = text;
    return l;
  };
  // Lefts of 16, 185 and 355 with a width of 140 put the right edges at 156, 325 and 495, which
  // leaves a 16 pixel margin on both sides of 511.
  auto button = [this](TTabSheet* sheet, int left, const char* text) {
    auto* b = new TButton(this);
    b->Parent = sheet;
    b->SetBounds(left, 80, 140, 32);
    b->Caption = text;
    return b;
  };
  lblDefaultLine1 = label(tsDefault, 12, "This action will change operator control settings to their standard-specified");
  lblDefaultLine2 = label(tsDefault, 38, "default values.");
  btnSetDefault = button(tsDefault, 16, "Confirm");
  btnCancel = button(tsDefault, 355, "Cancel");
  // Enter presses the default button, so a stray Enter cancels instead of resetting the settings.
  btnCancel->Default = true;
  Label1 = label(tsUser, 12, "Save the current operator control settings to file, or load and apply a");
  Label2 = label(tsUser, 38, "previously saved user control settings file.");
  ButtonUserSave = button(tsUser, 16, "Save settings");
  ButtonUserLoad = button(tsUser, 185, "Load settings");
  Button2 = button(tsUser, 355, "Cancel");
  Button2->Default = true;
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->Options = TOpenOptions() << ofHideReadOnly << ofPathMustExist << ofOldStyleDialog
                                        << ofDontAddToRecent << ofNoChangeDir;
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Options = TOpenOptions() << ofHideReadOnly << ofOverwritePrompt << ofNoChangeDir
                                        << ofOldStyleDialog << ofDontAddToRecent;
  btnSetDefault->OnClick = Bind(this, &TDefaultsWin::btnSetDefaultClick);
  btnCancel->OnClick = Bind(this, &TDefaultsWin::btnCancelClick);
  Button2->OnClick = Bind(this, &TDefaultsWin::btnCancelClick);
  ButtonUserSave->OnClick = Bind(this, &TDefaultsWin::ButtonUserSaveClick);
  ButtonUserLoad->OnClick = Bind(this, &TDefaultsWin::ButtonUserLoadClick);
  OnShow = Bind(this, &TDefaultsWin::FormShow);
  OnHide = Bind(this, &TDefaultsWin::FormHide);
  pcMain->ActivePage = tsDefault;
}

// Null when the hook is unset, the main window is absent or no component has the name. The helpers
// in NamedControls.h test the type with dynamic_cast, which passes null through, so results go to
// them unchecked.
TComponent* TDefaultsWin::MainControl(const std::string& name) const {
  TForm* main = hooks.mainWindow ? hooks.mainWindow() : nullptr;
  return main ? main->FindComponent(name) : nullptr;
}

std::string TDefaultsWin::UserSettingsFolder() const { return util::ProgramPath(".\\user_settings\\"); }

// Any value but 0 selects the user page. The caption is left alone here and follows at the next
// FormShow.
void TDefaultsWin::ShowPage(int page) { pcMain->ActivePage = page == 0 ? tsDefault : tsUser; }

void TDefaultsWin::FormShow(TObject*) {
  TForm* main = hooks.mainWindow ? hooks.mainWindow() : nullptr;
  if (!main) return;
  Caption = pcMain->ActivePage == tsDefault ? "Default control settings" : "Load/save user control settings";
  // Places the window at the bottom of the main window's height: heights of 1080 and 160 give a
  // Top of 920.
  Top = main->Height - Height;
  const int panel = hooks.chartPanelWidth ? hooks.chartPanelWidth() : main->Width;
  // Centres on the chart panel, or on the whole main window without that hook. A panel of 1000 and
  // a Width of 520 give 500 - 260 = 240.
  Left = panel / 2 - Width / 2;
}

// Runs on each way of closing, since Cancel, save and load all end in Hide. It releases the
// buttons without running their click events, so no command starts from here.
void TDefaultsWin::FormHide(TObject*) {
  if (!hooks.mainWindow || !hooks.mainWindow()) return;
  if (!ButtonDown(MainControl("DefBtn"))) return;
  SetButtonDown(MainControl("DefBtn"), false);
  SetButtonDown(MainControl("DefBtn2"), false);
}

void TDefaultsWin::btnCancelClick(TObject*) { Hide(); }

void TDefaultsWin::ButtonUserSaveClick(TObject*) {
  if (!hooks.mainWindow || !hooks.mainWindow()) return;
  const std::string folder = UserSettingsFolder();
  std::error_code ec;
  // The error_code form does not throw. An existing folder is fine, and after a failure the dialog
  // still opens.
  std::filesystem::create_directories(folder, ec);
  SaveDialog1->InitialDir = folder;
  SaveDialog1->Filter = kFilter;
  SaveDialog1->FilterIndex = 1;
  SaveDialog1->Title = "Save user settings file";
  if (!SaveDialog1->Execute()) return;
  const std::string file = UserSettingsFileName(SaveDialog1->FileName);
  try {
    // A false result is turned into an exception so that it ends in the same error box as a
    // failure in WriteUserSettings. Without a map configuration this step is skipped and the rest
    // is still saved.
    if (CurrentMapConfig && !CurrentMapConfig->SaveToIni(file, "MapConfig"))
      throw util::EIniFileException("Unable to write to " + file);
    if (!ViewingGroupPresets[CurrentPresetIndex].SaveStates(file, "ViewGroups"))
      throw util::EIniFileException("Unable to write to " + file);
    util::TIniFile ini(file);
    WriteUserSettings(ini);
  } catch (const std::exception& e) {
    // A settings file that could not be written must not look saved.
    util::OutputDebugString(util::Format("<TDefaultsWin::ButtonUserSaveClick> %s", e.what()));
    // Hidden before the box opens, so FormHide has already released the main window's buttons
    // while the box waits for an answer.
    Hide();
    ::MessageBox(0, util::Format("User settings could not be saved to\n%s\n%s", file.c_str(), e.what()),
                 "Save settings error", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  Hide();
  ::MessageBox(0, util::Format("User settings have been successfully saved to\n%s", file.c_str()),
               "User settings saved", MB_OK | MB_TOPMOST);
}

// The default command passes false and only hands the highlight on; a load passes true, so that
// open dialogs show the new values first. Hidden dialogs are left as they are.
void TDefaultsWin::HighlightStep(bool refreshDialogs) {
  if (refreshDialogs) {
    if (DngHighlightDlg && DngHighlightDlg->Visible) DngHighlightDlg->UpdateChecks();
    if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->HighlightSelectedResult();
  }
  if (hooks.applyHighlightMode) hooks.applyHighlightMode();
}

void TDefaultsWin::ButtonUserLoadClick(TObject*) {
  if (!hooks.mainWindow || !hooks.mainWindow()) return;
  const std::string folder = UserSettingsFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  OpenDialog1->InitialDir = folder;
  OpenDialog1->Filter = kFilter;
  OpenDialog1->FilterIndex = 1;
  OpenDialog1->Title = "Load user settings file";
  if (!OpenDialog1->Execute()) return;
  const std::string file = OpenDialog1->FileName;
  // With ec this gives false for a missing path or a folder instead of throwing. The window stays
  // open, so the user can try again.
  if (!std::filesystem::is_regular_file(file, ec)) {
    ::MessageBox(0, "Could not find specified file.", "Load settings error", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  if (::MessageBox(0, "Are you sure you want to load user control settings?", "Confirm load settings",
                   MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
    return;
  // Starts as the mode in use. ReadUserSettings gets its address and the callback below holds it
  // by reference, so both work on this one variable and it must outlive the call.
  int presMode = Settings.pres_mode;
  try {
    ViewingGroupPresets[CurrentPresetIndex].LoadStates(file, "ViewGroups");
    if (CurrentMapConfig) CurrentMapConfig->LoadFromIni(file, "MapConfig");
    // Gives the reader access to controls by name and ties window actions to single setting keys,
    // so a key's side effect belongs in these callbacks.
    UserSettingsLoadContext context;
    context.control = [this](const std::string& name) { return MainControl(name); };
    context.before = [](const std::string& key) {
      if (key == "obj_sel_fixed") HideIfVisible(SymbDlg);
    };
    context.after = [this, &presMode](const std::string& key) {
      if (key == "route_highlight_always") HighlightStep(true);
      else if (key == "ship_pos2_show") HideIfVisible(SetupPort);
      else if (key == "info_lane") {
        HideIfVisible(WpDlg);
        HideIfVisible(TrackDlg);
      } else if (key == "t2r_ud") {
        if (hooks.hideNavtexDialog) hooks.hideNavtexDialog();
      } else if (key == "pres_mode") {
        if (presMode == 1 && hooks.setInt1Magnification) hooks.setInt1Magnification(Settings.user_res);
      } else if (key == "dispmode" && presMode != Settings.pres_mode) {
        const char* button = presMode == 1 ? "btnInt1" : "btnS52";
        SetButtonDown(MainControl(button), true);
        RunClickEvent(MainControl(button));
      }
    };
    ReadUserSettings(util::TIniFile(file), context, &presMode);
  } catch (const std::exception& e) {
    util::OutputDebugString(util::Format("<TDefaultsWin::ButtonUserLoadClick> %s", e.what()));
    ::MessageBox(0, util::Format("User settings could not be loaded from\n%s\n%s", file.c_str(), e.what()),
                 "Load settings error", MB_OK | MB_ICONERROR | MB_TOPMOST);
  }
  // Also reached after a failed load, because values read before the exception are already in
  // place and the display has to match them.
  if (hooks.applySettings) hooks.applySettings(1);
  Hide();
}

}  // namespace kovren
