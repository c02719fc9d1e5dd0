// The language files: the language list on the setup page, the language
// switch (every text of the chosen file applied to this window and the
// other windows through the table of texts/LanguageTable.cpp), the steps of
// the switch that are more than one read, and the F1 key help.
//
// The switch runs at start-up, on a change of the language list, after a
// user settings load and when the track dialog's track-to-route option
// changes. Controls are found by name: this window names the controls it
// has as the table names them; windows made later name theirs.
#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>

#include "alerts/forms/TAlarmDlg.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMULanguage.h"
#include "targets/forms/TAisDbDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/ChartTools.h"
#include "links/forms/TCRoutesDlg.h"
#include "chartview/NoticeManager.h"
#include "mainwindow/TForm1.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TQueryDlg.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "sensors/TSetupPort.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "texts/LngTexts.h"
#include "tools/forms/TBrgList.h"

namespace kovren {

using namespace vcl;

namespace {

// The F1 help panel's height after a switch: 44 lines of 16 pixels less 7.
constexpr int kF1PanelHeight = 16 * 44 - 7;
// The radar button's image while it shows the overlay choice.
constexpr int kRadarImageIndex = 5;

// The window of a name ("ArpaDlg") among the program's forms: its class
// is "T" and the name.
TComponent* FindForm(const std::string& name) {
  const std::string className = "T" + name;
  for (int i = 0; i < Screen->FormCount; ++i) {
    TForm* form = Screen->Forms[i];
    if (form && util::AnsiSameText(form->ClassName(), className)) return form;
  }
  return nullptr;
}

template <class T>
T* Find(TComponent* owner, const char* name) {
  return owner ? dynamic_cast<T*>(owner->FindComponent(name)) : nullptr;
}

void SetHint(TComponent* owner, const char* name, const std::string& hint) {
  if (auto* c = Find<TControl>(owner, name)) c->Hint = hint;
}

}  // namespace

void TForm1::CreateLanguageControls() {
  cmbLanguage = new TComboBox(this);
  cmbLanguage->Parent = TabSetup;
  cmbLanguage->Name = "cmbLanguage";
  cmbLanguage->SetBounds(4, 180, 200, 22);
  cmbLanguage->Style = csDropDownList;
  cmbLanguage->OnChange = Bind(this, &TForm1::cmbLanguageChange);

  // The F1 help: a titled list of the keys on the help panel.
  pnF1Help->Name = "F1Panel";
  for (int i = pnF1Help->ControlCount - 1; i >= 0; --i) pnF1Help->Controls[i]->Visible = false;
  gbF1 = new TGroupBox(this);
  gbF1->Parent = pnF1Help;
  gbF1->Name = "gbF1";
  gbF1->Align = alClient;
  gbF1->Caption = "Keys";
  F1Text = new TListBox(this);
  F1Text->Parent = gbF1;
  F1Text->Name = "F1Text";
  F1Text->Align = alClient;
  for (const char* line : {"W A B C D E F G  scale bands", "PgUp / PgDn  zoom out / in", "Arrows  move the chart",
                           "Del / 3  standard display", "4  user display", "1  colours: day, dusk, night",
                           "2  orientation: north, head, course up", "0 AIS  8 bearing  9 ARPA",
                           "F2 query  F5 tools  F6 route", "F7 symbols  F8 lines  F9 track mark",
                           "F10 event  F11 position  F12 MOB", "Esc / Space  acknowledge"})
    F1Text->Items->Add(line);
  NameLanguageTargets();
}

// The controls of this window the language table reaches, named as the
// table names them (controls already named keep their names).
void TForm1::NameLanguageTargets() {
  const std::pair<TComponent*, const char*> named[] = {
#define KOVREN_NAMED(control) {control, #control}
      KOVREN_NAMED(ExitBtn), KOVREN_NAMED(ExitBtn2), KOVREN_NAMED(AutoBtn), KOVREN_NAMED(AutoBtn2),
      KOVREN_NAMED(ZoomInBtn), KOVREN_NAMED(ZoomInBtn2), KOVREN_NAMED(ZoomOutBtn), KOVREN_NAMED(ZoomOutBtn2),
      KOVREN_NAMED(Wbtn), KOVREN_NAMED(Wbtn2), KOVREN_NAMED(Abtn), KOVREN_NAMED(Abtn2), KOVREN_NAMED(Bbtn),
      KOVREN_NAMED(Bbtn2), KOVREN_NAMED(Cbtn), KOVREN_NAMED(Cbtn2), KOVREN_NAMED(Dbtn), KOVREN_NAMED(Dbtn2),
      KOVREN_NAMED(Ebtn), KOVREN_NAMED(Ebtn2), KOVREN_NAMED(Fbtn), KOVREN_NAMED(Fbtn2), KOVREN_NAMED(Gbtn),
      KOVREN_NAMED(Gbtn2), KOVREN_NAMED(StdBtn), KOVREN_NAMED(StdBtn2), KOVREN_NAMED(StdBtnX), KOVREN_NAMED(UserBtn),
      KOVREN_NAMED(UserBtn2), KOVREN_NAMED(RouteBtn), KOVREN_NAMED(RouteBtn2), KOVREN_NAMED(QueryBtn),
      KOVREN_NAMED(QueryBtn2), KOVREN_NAMED(BearingBtn), KOVREN_NAMED(BearingBtn2), KOVREN_NAMED(CalcBtn),
      KOVREN_NAMED(CalcBtn2), KOVREN_NAMED(TrackBtn), KOVREN_NAMED(TrackBtn2), KOVREN_NAMED(SymbolBtn),
      KOVREN_NAMED(SymbolBtn2), KOVREN_NAMED(AisBtn), KOVREN_NAMED(AisBtn2), KOVREN_NAMED(Arpa1Btn),
      KOVREN_NAMED(Arpa1Btn2), KOVREN_NAMED(Arpa2Btn), KOVREN_NAMED(Arpa2Btn2), KOVREN_NAMED(RadarBtn),
      KOVREN_NAMED(RadarBtn2), KOVREN_NAMED(WeatherBtn), KOVREN_NAMED(WeatherBtn2), KOVREN_NAMED(ConningBtn),
      KOVREN_NAMED(ConningBtn2), KOVREN_NAMED(EventMarkBtn), KOVREN_NAMED(EventMarkBtn2), KOVREN_NAMED(ToolBtn),
      KOVREN_NAMED(ToolBtn2), KOVREN_NAMED(ToolBtnX), KOVREN_NAMED(DefBtn), KOVREN_NAMED(DefBtn2),
      KOVREN_NAMED(ZoomPanel), KOVREN_NAMED(ZoomPanel2), KOVREN_NAMED(Daylight), KOVREN_NAMED(Daylight2),
      KOVREN_NAMED(DispMode), KOVREN_NAMED(DispMode2), KOVREN_NAMED(ckHide), KOVREN_NAMED(ckHide2),
      KOVREN_NAMED(GpsPanel), KOVREN_NAMED(DepthPanel), KOVREN_NAMED(DriftPanel), KOVREN_NAMED(SlavePanel),
      KOVREN_NAMED(txSats), KOVREN_NAMED(OffsetPanel), KOVREN_NAMED(pnDR), KOVREN_NAMED(btnDepthUp),
      KOVREN_NAMED(btnWindUp), KOVREN_NAMED(btnDriftUp), KOVREN_NAMED(edMiniSpeed), KOVREN_NAMED(udMiniSpeed),
      KOVREN_NAMED(TabAis), KOVREN_NAMED(cmbAisRange), KOVREN_NAMED(cmbAisActive), KOVREN_NAMED(cmbAisTrack),
      KOVREN_NAMED(cmbCpaPos), KOVREN_NAMED(ckAisClassB), KOVREN_NAMED(ckLostAlarm), KOVREN_NAMED(ckAssRadarShow),
      KOVREN_NAMED(ckAisRelCrs), KOVREN_NAMED(ckTargetNames), KOVREN_NAMED(ckShowAtoN), KOVREN_NAMED(ckShowSART),
      KOVREN_NAMED(txAisClassBMore), KOVREN_NAMED(TabSafety), KOVREN_NAMED(edSafetyContour),
      KOVREN_NAMED(udSafetyContour), KOVREN_NAMED(edSafetyDepth), KOVREN_NAMED(udSafetyDepth), KOVREN_NAMED(cbFwd),
      KOVREN_NAMED(cbSector), KOVREN_NAMED(ckAlarmWp), KOVREN_NAMED(ckSpesAreWarn), KOVREN_NAMED(ckNavHazWarn),
      KOVREN_NAMED(ckShortWarnInterval), KOVREN_NAMED(ckRouteActivate), KOVREN_NAMED(ckSafeHazards),
      KOVREN_NAMED(ckNoAlarm), KOVREN_NAMED(btnDangerHighlight), KOVREN_NAMED(AlarmOffPanel), KOVREN_NAMED(TabLog),
      KOVREN_NAMED(btnLogLog), KOVREN_NAMED(btnLogNoon), KOVREN_NAMED(btnLogDetail), KOVREN_NAMED(btn12hENC),
      KOVREN_NAMED(btnReplay), KOVREN_NAMED(btnScreenshots), KOVREN_NAMED(btnDRfix), KOVREN_NAMED(cbLogHr),
      KOVREN_NAMED(TabBoat), KOVREN_NAMED(cbBoatVector), KOVREN_NAMED(ckCurvedVector), KOVREN_NAMED(ckShipsign),
      KOVREN_NAMED(ckShipoutline), KOVREN_NAMED(edWheelover), KOVREN_NAMED(btnPosOffset), KOVREN_NAMED(btnS52),
      KOVREN_NAMED(btnInt1), KOVREN_NAMED(btnLegend), KOVREN_NAMED(btnSupData), KOVREN_NAMED(btnChartMore),
      KOVREN_NAMED(ckWorldCheck), KOVREN_NAMED(btnScrollOff), KOVREN_NAMED(TabSetup), KOVREN_NAMED(edDraught),
      KOVREN_NAMED(udDraught), KOVREN_NAMED(edTimeZone), KOVREN_NAMED(udTimeZone), KOVREN_NAMED(tbAlarmVolume),
      KOVREN_NAMED(ckHints), KOVREN_NAMED(ckScrollWheel), KOVREN_NAMED(ckCamera), KOVREN_NAMED(cmbSetup),
      KOVREN_NAMED(cmbAux), KOVREN_NAMED(TabData), KOVREN_NAMED(rgDataData), KOVREN_NAMED(gbDataSelection),
      KOVREN_NAMED(ckDataArea), KOVREN_NAMED(cklDataCopy), KOVREN_NAMED(rbDataAll), KOVREN_NAMED(rbDataShown),
      KOVREN_NAMED(ckOldFormat), KOVREN_NAMED(btnDataExecute), KOVREN_NAMED(dtCopyFrom), KOVREN_NAMED(btnR1),
      KOVREN_NAMED(btnR2), KOVREN_NAMED(btnRx), KOVREN_NAMED(btnDrawRt), KOVREN_NAMED(btnDrawPlusRt),
      KOVREN_NAMED(btnChangeRt), KOVREN_NAMED(btnAddRt), KOVREN_NAMED(btnCopyRt), KOVREN_NAMED(btnCalcRt),
      KOVREN_NAMED(btnPrintRt), KOVREN_NAMED(btnPickRt), KOVREN_NAMED(btnDelRt), KOVREN_NAMED(btnSyDel),
      KOVREN_NAMED(btnLiDel), KOVREN_NAMED(btnSyEdit), KOVREN_NAMED(btnSyDraw), KOVREN_NAMED(btnRtOk),
      KOVREN_NAMED(btnSyOk), KOVREN_NAMED(btnLiOk), KOVREN_NAMED(SymbSelBtn), KOVREN_NAMED(btnLine),
      KOVREN_NAMED(btnPoly), KOVREN_NAMED(btnCircle), KOVREN_NAMED(btnRect), KOVREN_NAMED(btnPosLine),
      KOVREN_NAMED(btnLiEdit), KOVREN_NAMED(btnRtDng), KOVREN_NAMED(btnLiDraw), KOVREN_NAMED(btnCurrent1),
      KOVREN_NAMED(btnCurrent2), KOVREN_NAMED(btnSWRouting), KOVREN_NAMED(btnTR), KOVREN_NAMED(btnSar),
      KOVREN_NAMED(btnLiList), KOVREN_NAMED(btnCRoutes), KOVREN_NAMED(btnActivate), KOVREN_NAMED(btnRtIndex),
      KOVREN_NAMED(btnRtBack), KOVREN_NAMED(btnRtUndo), KOVREN_NAMED(txWpEta), KOVREN_NAMED(btnBrgTrue),
      KOVREN_NAMED(btnBrgTrueX), KOVREN_NAMED(btnBrgTrueY), KOVREN_NAMED(btnEblTrue), KOVREN_NAMED(btnEblTrueX),
      KOVREN_NAMED(btnEblTrueY),
#undef KOVREN_NAMED
#define KOVREN_READOUT(control) {readouts.control, #control}
      KOVREN_READOUT(CursPanel), KOVREN_READOUT(CursPanelB), KOVREN_READOUT(CursPanelX), KOVREN_READOUT(CursPanelY),
      KOVREN_READOUT(BrgPanel), KOVREN_READOUT(BrgPanelX), KOVREN_READOUT(BrgPanelY), KOVREN_READOUT(btnBrgNm),
      KOVREN_READOUT(btnBrgNmB), KOVREN_READOUT(btnBrgNmX), KOVREN_READOUT(btnBrgNmY), KOVREN_READOUT(btnEblNm),
      KOVREN_READOUT(btnEblNmX), KOVREN_READOUT(btnEblNmY), KOVREN_READOUT(EtaPanel), KOVREN_READOUT(CpaPanel),
#undef KOVREN_READOUT
      // The harbour mode's safety contour line.
      {lblHarbourContour, "AlarmOffTxt"},
  };
  for (const auto& [control, name] : named)
    if (control && control->Name.get().empty()) control->Name = name;
}

// The controls of the windows made before this one knew their names (the
// target and alert dialogs), named as the language table names them.
static void NameDialogTargets() {
  std::vector<std::pair<TComponent*, const char*>> named;
  if (ArpaDlg) {
    named.insert(named.end(), {{ArpaDlg->edArpaId, "edArpaId"}, {ArpaDlg->ckActive, "ckActive"},
                               {ArpaDlg->Save, "Save"}, {ArpaDlg->Delete, "Delete"}, {ArpaDlg->ckCPA, "ckCPA"},
                               {ArpaDlg->btnMess, "btnMess"}, {ArpaDlg->btnAis, "btnAis"},
                               {ArpaDlg->btnOK, "btnOK"}, {ArpaDlg->btnOwn, "btnOwn"}});
  }
  if (AisDbDlg) named.push_back({AisDbDlg->btnShow, "btnShow"});
  if (AlarmDlg) {
    named.insert(named.end(), {{AlarmDlg->Grid, "Grid"}, {AlarmDlg->ButtonFirstLeg, "ButtonFirstLeg"},
                               {AlarmDlg->ButtonPrevLeg, "ButtonPrevLeg"},
                               {AlarmDlg->ButtonCurrentLeg, "ButtonCurrentLeg"},
                               {AlarmDlg->ButtonNextLeg, "ButtonNextLeg"}, {AlarmDlg->ButtonLastLeg, "ButtonLastLeg"}});
  }
  for (const auto& [control, name] : named)
    if (control && control->Name.get().empty()) control->Name = name;
  if (FormMU) NameFormMUControls(*FormMU);
}

void TForm1::LoadLanguageList() {
  cmbLanguage->Items->Clear();
  for (const std::string& name : ListLanguages(util::ProgramFolder())) cmbLanguage->Items->Add(name);
  if (Settings.language < 0 || Settings.language >= cmbLanguage->Items->Count) Settings.language = 0;
  cmbLanguage->ItemIndex = cmbLanguage->Items->Count > 0 ? Settings.language : -1;
  cmbLanguageChange(nullptr);
}

std::string TForm1::NumberedMessageLanguage() const {
  if (!cmbLanguage || cmbLanguage->ItemIndex < 1) return {};
  return std::string(cmbLanguage->Items->Strings[cmbLanguage->ItemIndex]) + ".lng";
}

void TForm1::cmbLanguageChange(TObject*) {
  // No language chosen (no "*.lng" in the program folder): the English
  // file's name, so every read gets its default when it is missing too.
  const int index = cmbLanguage->ItemIndex;
  std::string name;
  if (index >= 0 && index < cmbLanguage->Items->Count) {
    Settings.language = index;
    name = std::string(cmbLanguage->Items->Strings[index]);
  }
  const util::TIniFile file(LanguageFilePathFor(name));
  // Controls made since the last switch get their names.
  NameLanguageTargets();
  NameDialogTargets();

  // The forms by class name, found once for all the rows (a row names its
  // form; a search of the screen's forms per row costs most of a switch).
  std::unordered_map<std::string, TComponent*> forms;
  for (int i = 0; i < Screen->FormCount; ++i)
    if (TForm* form = Screen->Forms[i]) forms.emplace(util::AnsiUpperCase(form->ClassName()), form);
  LngContext context;
  context.findForm = [this, &forms](const std::string& form) -> TComponent* {
    if (form == "Form1") return this;
    const auto it = forms.find(util::AnsiUpperCase("T" + form));
    // A form a step made after the index was taken is searched for.
    return it != forms.end() ? it->second : FindForm(form);
  };
  context.condition = [this](LngCondition c) { return LanguageCondition(c); };
  context.step = [this](int step, const util::TIniFile& f) {
    try {
      LanguageStep(step, f);
    } catch (const std::exception& e) {
      util::OutputDebugString("<TForm1::cmbLanguageChange> step " + std::to_string(step) + ": " + e.what());
    }
  };
  context.setNotice = [](int notice, const std::string& text) { Notices().SetTexts(notice, text, ""); };
  languageSkipped.clear();
  for (const LngSkipped& s : ApplyLanguageRows(file, LanguageTable(), context))
    languageSkipped.push_back(s.form + "." + s.control + " [" + s.section + "] " + s.key);

  BreakMessageLines();
  if (FormMU) TakeFormMUBaseCaption(*FormMU);
  ApplyLanguageAfterFile();
  // The object information window on screen takes its new texts (its
  // picture button's caption among them).
  if (QueryDlg && QueryDlg->Visible) QueryDlg->FormShow(nullptr);
  // A shown route generator's keyboard follows the language.
  if (CRoutesDlg && CRoutesDlg->Visible) CRoutesDlg->SpeedButtonKeyClick(nullptr);
}

bool TForm1::LanguageCondition(LngCondition condition) const {
  const bool videoToggle = Settings.ecdis_video_source >= 0 && Settings.other_video_source[0] >= 0;
  // The track dialog's track-to-route option, through its hook.
  const bool trackToRoute = ChartToolLink.trackToRouteOption && ChartToolLink.trackToRouteOption();
  switch (condition) {
    case LngCondition::VideoToggle: return videoToggle;
    case LngCondition::NoVideoToggle: return !videoToggle;
    case LngCondition::TrackToRoute: return trackToRoute;
    case LngCondition::NoTrackToRoute: return !trackToRoute;
    case LngCondition::None: return true;
  }
  return false;
}

void TForm1::LanguageStep(int step, const util::TIniFile& file) {
  switch (step) {
    case kLngStepToolBarSelection:
      Daylight2->ItemIndex = Daylight->ItemIndex;
      DispMode2->ItemIndex = DispMode->ItemIndex;
      return;
    case kLngStepStandardHint:
      StandardDisplayHint = StdBtn->Hint;
      ChartButtonHint = StandardDisplayHint;
      return;
    case kLngStepRadarButton:
      RadarBtn->ImageIndex = kRadarImageIndex;
      RadarBtn2->Hint = RadarBtn->Hint.get();
      RadarBtn2->ImageIndex = RadarBtn->ImageIndex.get();
      return;
    case kLngStepArpaHints: {
      // The hint is the target source's description followed by the
      // file's text, whose default is the hint as it stands.
      TToolButton* buttons[2][2] = {{Arpa1Btn, Arpa1Btn2}, {Arpa2Btn, Arpa2Btn2}};
      const int sources[2] = {kEntryRadarTargets1, kEntryRadarTargets2};
      for (int i = 0; i < 2; ++i) {
        const std::string hint = std::string(Settings.sensor[sources[i]].txt) +
                                 file.ReadString("ToolBar", i == 0 ? "h14" : "h15", buttons[i][0]->Hint.get());
        for (TToolButton* b : buttons[i]) b->Hint = hint;
      }
      return;
    }
    case kLngStepCpaPosition:
      cmbCpaPos->ItemIndex = Settings.targets_cpa_pos_all ? 2 : Settings.ais_show_cpa ? 1 : 0;
      return;
    case kLngStepLogHours:
      cbLogHr->Items->BeginUpdate();
      cbLogHr->Items->Clear();
      for (int hour = 0; hour < 24; ++hour) cbLogHr->Items->Add(util::Format("%02d:00", hour));
      cbLogHr->Items->EndUpdate();
      cbLogHr->ItemIndex = 0;
      return;
    case kLngStepChartSettings:
      for (TMapConfig& c : MapConfigs) c.LoadTexts(&file);
      LoadChartSettingsTexts(&file);
      ShowChartSettings();
      FitChartTabTexts();
      return;
    case kLngStepSetupMenus:
      LoadChartMenuTexts(&file);
      LoadAuxMenuTexts(&file);
      return;
    case kLngStepDataFunctions:
      LoadDataFunctionItems(file);
      return;
    case kLngStepUserObjectList:
      // A shown object list's sort and search controls and its label
      // follow the new texts at once.
      if (DbObj && DbObj->Visible) DbObj->UpdateSortSearchControls();
      return;
    case kLngStepCopyDateFormat: {
      // "'<sort entry 1> 'dd.MMM.yy" with the object list's second sort
      // entry; the format stays when that list does not exist.
      auto* sort = Find<TComboBox>(FindForm("DbObj"), "cmbSort");
      if (sort && sort->Items->Count > 1)
        dtCopyFrom->Format = "'" + util::Trim(std::string(sort->Items->Strings[1])) + " 'dd.MMM.yy";
      return;
    }
    case kLngStepTrackLastFirst: {
      auto* last = Find<TComboBox>(FindForm("TrackDlg"), "cbTimeLast");
      if (!last) return;
      const double hours = Settings.tracks_hours_option_value;
      const std::string unit = LngKeptText("TrackDlg", hours > 1.0 ? "unitPlural" : "unitSingular");
      // "%g": a period of 12 hours must not read "1e+01".
      last->Items->Add(util::Format("%g %s", hours, unit.c_str()));
      return;
    }
    case kLngStepRouteEditor:
      if (WpDlg) WpDlg->ApplyLanguage(file);
      return;
    case kLngStepSetupPort:
      if (SetupPort) SetupPort->ApplyLanguage(file, LocalAddress, RouteReplicationOn);
      return;
    case kLngStepBearingList:
      // The Export button's two captions, then the list rebuilt. While the
      // list is empty the button showed the import caption, so the export
      // caption stays.
      if (BrgList) {
        if (!BearingTable.empty()) BrgList->ExportCaption = LngKeptText("BrgList", "exportCaption");
        const std::string import = LngKeptText("BrgList", "importCaption");
        if (!import.empty()) BrgList->ImportCaption = import;
        BrgList->FormatBearing();
      }
      return;
    case kLngStepAlarmDlg:
      // A shown anti-grounding dialog takes its new page caption and
      // column titles.
      if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->FormShow(nullptr);
      return;
    case kLngStepDistanceUnitHints: {
      const std::string cursor = LngTexts[readouts.cursorMetric ? 20 : 21];
      const std::string ebl = LngTexts[readouts.eblMetric ? 20 : 21];
      for (const char* name : {"btnBrgNm", "btnBrgNmB", "btnBrgNmX", "btnBrgNmY"}) SetHint(this, name, cursor);
      for (const char* name : {"btnEblNm", "btnEblNmX", "btnEblNmY"}) SetHint(this, name, ebl);
      return;
    }
    case kLngStepBearingTrueHints: {
      const std::string cursor = LngTexts[readouts.cursorRelative ? 43 : 44];
      const std::string ebl = LngTexts[readouts.eblRelative ? 43 : 44];
      for (const char* name : {"btnBrgTrue", "btnBrgTrueX", "btnBrgTrueY"}) SetHint(this, name, cursor);
      for (const char* name : {"btnEblTrue", "btnEblTrueX", "btnEblTrueY"}) SetHint(this, name, ebl);
      return;
    }
    case kLngStepF1Lines:
      pnF1Help->Height = kF1PanelHeight;
      return;
    default:
      util::OutputDebugString("<TForm1::LanguageStep> unknown step " + std::to_string(step));
  }
}

void TForm1::ApplyLanguageAfterFile() {
  // The ETA speed button's caption in the new language.
  btnWpSpdClick(nullptr);
  // The harbour mode's safety contour, in whole metres.
  if (lblHarbourContour)
    lblHarbourContour->Caption = util::Format("Safety contour %d m", Settings.harbour_mode_safety_contour);
}

}  // namespace kovren
