// The rows of the language switch: the 37 sections of a language file in
// the order they are read, each read with the control it sets and the rule
// of its default. Controls are named as the windows name them; a window
// made later gets its texts by naming its controls so.
#include <string>
#include <vector>

#include "texts/LanguageSwitch.h"

namespace kovren {

namespace {

// Key texts made from numbers ("2" ... "43"), kept for the table's life.
const char* Number(int n) {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < 100; ++i) k.push_back(std::to_string(i));
    return k;
  }();
  return keys.at(static_cast<size_t>(n)).c_str();
}

// Builds the rows section by section: each call adds one row of the
// current section and window.
class Rows {
 public:
  Rows& Section(const char* section, const char* form) {
    section_ = section;
    form_ = form;
    return *this;
  }
  // Caption / hint, default the target's own text (a twin gets the same).
  Rows& Cap(const char* key, const char* control, const char* twin = nullptr) {
    return Add({section_, key, form_, control, LngTarget::Caption, 0, LngDefault::Own, nullptr, twin});
  }
  Rows& Hint(const char* key, const char* control, const char* twin = nullptr) {
    return Add({section_, key, form_, control, LngTarget::Hint, 0, LngDefault::Own, nullptr, twin});
  }
  // Default another control's text ("name" or "Window.name").
  Rows& CapFrom(const char* key, const char* control, const char* other) {
    return Add({section_, key, form_, control, LngTarget::Caption, 0, LngDefault::Other, other});
  }
  Rows& HintFrom(const char* key, const char* control, const char* other) {
    return Add({section_, key, form_, control, LngTarget::Hint, 0, LngDefault::Other, other});
  }
  // A literal default.
  Rows& CapLit(const char* key, const char* control, const char* text) {
    return Add({section_, key, form_, control, LngTarget::Caption, 0, LngDefault::Literal, text});
  }
  Rows& HintLit(const char* key, const char* control, const char* text) {
    return Add({section_, key, form_, control, LngTarget::Hint, 0, LngDefault::Literal, text});
  }
  Rows& Item(const char* key, const char* control, int index, const char* twin = nullptr) {
    return Add({section_, key, form_, control, LngTarget::Item, index, LngDefault::Own, nullptr, twin});
  }
  Rows& Append(const char* key, const char* control, const char* text = "!") {
    return Add({section_, key, form_, control, LngTarget::AddItem, 0, LngDefault::Literal, text});
  }
  Rows& Column(const char* key, const char* grid, int column, const char* text = nullptr) {
    return Add({section_, key, form_, grid, LngTarget::Column, column, text ? LngDefault::Literal : LngDefault::Own,
                text});
  }
  Rows& Message(const char* key, int index, const char* text = "!") {
    return Add({section_, key, form_, "", LngTarget::Message, index, text ? LngDefault::Literal : LngDefault::Own,
                text});
  }
  Rows& Kept(const char* key, const char* name, const char* text = nullptr) {
    return Add({section_, key, form_, name, LngTarget::Kept, 0, text ? LngDefault::Literal : LngDefault::Own, text});
  }
  // A kept copy of a control's caption (no read).
  Rows& KeepCaption(const char* name, const char* control) {
    return Add({section_, nullptr, form_, name, LngTarget::Kept, 0, LngDefault::Other, control});
  }
  Rows& Notice(const char* key, int notice, const char* text) {
    return Add({section_, key, form_, "", LngTarget::Notice, notice, LngDefault::Literal, text});
  }
  Rows& Begin(const char* control) { return Add({section_, nullptr, form_, control, LngTarget::ListBegin}); }
  Rows& End(const char* control, int index = -1) {
    return Add({section_, nullptr, form_, control, LngTarget::ListEnd, index});
  }
  Rows& Step(int number) { return Add({section_, nullptr, form_, "", LngTarget::Step, number}); }
  // The previous row applies only while `condition` holds.
  Rows& When(LngCondition condition) {
    rows_.back().condition = condition;
    return *this;
  }

  std::vector<LngRow> Take() { return std::move(rows_); }

 private:
  Rows& Add(LngRow row) {
    rows_.push_back(row);
    return *this;
  }
  const char* section_ = "";
  const char* form_ = "";
  std::vector<LngRow> rows_;
};

constexpr const char* kMain = "Form1";

// The route generator dialog's facility labels, in the order of their keys.
constexpr const char* kFacilityLabels[] = {"LabelFacility1", "LabelFacility2", "LabelFacility3",
                                           "LabelFacility4", "LabelFacility5", "LabelFacility6"};

void MainWindowBars(Rows& r) {
  r.Section("PopUps", kMain)
      .Hint("h1", "OffsetPanel").Hint("h2", "pnDR").Hint("h3", "EtaPanel").Hint("h4", "edCross").Hint("h5", "CpaPanel");

  r.Section("Nmea", kMain)
      .Hint("1", "GpsPanel").HintFrom("1", "GpsPanelX", "GpsPanel")
      .Cap("2", "lbGpsTitle")
      .Hint("h2", "txSats")
      .Hint("h1", "HdgPanel")
      .Hint("h3", "CursPanel").HintFrom("h3", "CursPanelB", "CursPanel").HintFrom("h3", "CursPanelX", "CursPanel")
      .HintFrom("h3", "CursPanelY", "CursPanel")
      .HintFrom("h4", "BrgPanel", "CursPanel").HintFrom("h4", "BrgPanelX", "CursPanel")
      .HintFrom("h4", "BrgPanelY", "CursPanel")
      .Cap("4", "txCursor").Cap("4", "txCursor2").CapFrom("4", "txCursor3", "txCursor2")
      .Hint("h5", "DepthPanel")
      .HintFrom("h6", "btnBrgNm", "btnBrgNmX").HintFrom("h6", "btnBrgNmB", "btnBrgNmY").Hint("h6", "btnBrgNmX")
      .Hint("h6", "btnBrgNmY").Hint("h6", "btnVRM1").Hint("h6", "btnVRM2")
      .Hint("h7", "WindPanel")
      .Cap("8", "lbWindTitle")
      .Hint("h8", "DriftPanel")
      .Cap("9", "lbDepthTitle")
      .Hint("h9", "btnDepthUp")
      .Hint("h11", "udMiniSpeed").Hint("h11", "edMiniSpeed")
      .Hint("h12", "AlarmPanel")
      .Cap("13", "lbAlarmTitle")
      .Cap("14", "lbDriftTitle")
      .Hint("h14", "btnWindUp")
      .Hint("h15", "btnDriftUp")
      .Hint("h3", "SlavePanel");

  // Each hint of the top tool bar also goes to its twin on the side bar.
  r.Section("ToolBar", kMain)
      .Hint("h1", "ExitBtn", "ExitBtn2")
      .Hint("h2", "Daylight", "Daylight2")
      .Item("2a", "Daylight", 0, "Daylight2").Item("2b", "Daylight", 1, "Daylight2").Item("2c", "Daylight", 2, "Daylight2")
      .Hint("h3", "DispMode", "DispMode2")
      .Item("3a", "DispMode", 0, "DispMode2").Item("3b", "DispMode", 1, "DispMode2")
      .Item("3c", "DispMode", 2, "DispMode2").Item("3d", "DispMode", 3, "DispMode2")
      .Item("3e", "DispMode", 4, "DispMode2")
      .Step(kLngStepToolBarSelection)
      .Hint("h4", "StdBtn", "StdBtn2").HintFrom(nullptr, "StdBtnX", "StdBtn").Step(kLngStepStandardHint)
      .Hint("h5", "UserBtn", "UserBtn2")
      .Hint("h6", "WeatherBtn", "WeatherBtn2")
      .HintLit("h7c", "RadarBtn", "Left:Radar overlay, Right:Video toggle").When(LngCondition::VideoToggle)
      .Hint("h7", "RadarBtn").When(LngCondition::NoVideoToggle)
      .Step(kLngStepRadarButton)
      .Hint("h8", "ZoomInBtn", "ZoomInBtn2")
      .Hint("h9", "ZoomPanel", "ZoomPanel2")
      .Hint("h10", "ZoomOutBtn", "ZoomOutBtn2")
      .Hint("hW", "Wbtn", "Wbtn2")
      .Hint("hA", "Abtn", "Abtn2").Hint("hB", "Bbtn", "Bbtn2").Hint("hC", "Cbtn", "Cbtn2").Hint("hD", "Dbtn", "Dbtn2")
      .Hint("hE", "Ebtn", "Ebtn2").Hint("hF", "Fbtn", "Fbtn2").Hint("hG", "Gbtn", "Gbtn2")
      .Hint("h11", "AutoBtn", "AutoBtn2")
      .Hint("h12", "QueryBtn", "QueryBtn2")
      .Hint("h13", "BearingBtn", "BearingBtn2")
      .Step(kLngStepArpaHints)  // "h14", "h15"
      .Hint("h16", "AisBtn", "AisBtn2")
      .Hint("h17", "EventMarkBtn", "EventMarkBtn2")
      .Hint("h18", "RouteBtn", "RouteBtn2")
      .Hint("h19", "TrackBtn", "TrackBtn2")
      .Hint("h20", "SymbolBtn", "SymbolBtn2")
      .Hint("h21", "ToolBtn", "ToolBtn2").HintFrom(nullptr, "ToolBtnX", "ToolBtn")
      .Cap("22", "ckHide", "ckHide2").Hint("h22", "ckHide", "ckHide2")
      .Hint("h23", "ConningBtn", "ConningBtn2")
      .Hint("h24", "CalcBtn", "CalcBtn2")
      .HintFrom("h25", "DefBtn", "CalcBtn").HintFrom(nullptr, "DefBtn2", "DefBtn");
}

void MainWindowPages(Rows& r) {
  r.Section("MenuAis", kMain)
      .Cap("0", "TabAis").Cap("1", "lbAisSleeping").Cap("2", "lbAisDist")
      .Hint("h1", "cmbAisRange")
      .Cap("3", "ckAisClassB").Hint("h3", "ckAisClassB")
      .Cap("4", "lbAisActive").Hint("h4", "cmbAisActive")
      .Cap("17", "txAisClassBMore")
      .Cap("5", "lbAisTrack").Hint("h5", "cmbAisTrack")
      .Cap("6", "lbAisLost").Cap("7", "lbAisLostDist").Cap("8", "ckLostAlarm")
      .Cap("15", "lbCpaPos").Hint("h15", "cmbCpaPos")
      .Item("15a", "cmbCpaPos", 0).Item("15b", "cmbCpaPos", 1).Item("15c", "cmbCpaPos", 2)
      .Step(kLngStepCpaPosition)
      .Cap("16", "ckAssRadarShow").Hint("h16", "ckAssRadarShow")
      .Cap("18", "ckAisRelCrs").Hint("h18", "ckAisRelCrs")
      .Cap("19", "ckTargetNames").Hint("h19", "ckTargetNames")
      .Cap("20", "ckShowAtoN").Hint("h20", "ckShowAtoN")
      .Hint("h21", "ckShowSART");

  r.Section("MenuSafety", kMain)
      .Cap("1", "TabSafety")
      .Cap("2", "gbSafeContour").Cap("2", "gbSafeDepth")
      .CapFrom("2b", "lbSafeContour", "gbSafeContour").CapFrom("2c", "lbSafeDepth", "gbSafeDepth")
      .Hint("h3", "edSafetyContour").Hint("h3", "udSafetyContour")
      .Hint("h3b", "edSafetyDepth").Hint("h3b", "udSafetyDepth")
      .Cap("6", "lbForward")
      .Hint("h7", "cbFwd").Hint("h8", "cbSector")
      .Cap("9", "ckAlarmWp").Hint("h9", "ckAlarmWp")
      .Cap("12", "ckSpesAreWarn").Hint("h12", "ckSpesAreWarn")
      .Cap("13", "ckNavHazWarn").Hint("h13", "ckNavHazWarn")
      .Cap("17", "ckShortWarnInterval").Hint("h17", "ckShortWarnInterval")
      .Cap("21", "ckRouteActivate").Hint("h21", "ckRouteActivate")
      .Cap("22", "ckSafeHazards").Hint("h22", "ckSafeHazards")
      .Cap("23", "ckNoAlarm").Hint("h23", "ckNoAlarm")
      .Cap("24", "btnDangerHighlight").Hint("h24", "btnDangerHighlight")
      .Cap("25", "lbHarbourTitle").Hint("h25", "AlarmOffPanel");

  r.Section("MenuLog", kMain)
      .Cap("1", "TabLog").Cap("2", "lbLogDate").Cap("21", "lbLogHour")
      .Cap("22", "btnLogLog").Hint("h22", "btnLogLog")
      .Cap("23", "btnLogNoon").Hint("h23", "btnLogNoon")
      .Cap("24", "btnLogDetail").Hint("h24", "btnLogDetail")
      .Cap("3", "lbLogReports")
      .Cap("31", "btn12hENC").Hint("h31", "btn12hENC")
      .Cap("4", "lbLogReplay")
      .Cap("41", "btnReplay").Hint("h41", "btnReplay")
      .Cap("7", "btnScreenshots").Hint("h7", "btnScreenshots")
      .Cap("6", "btnDRfix").Hint("h6", "btnDRfix")
      .Step(kLngStepLogHours);

  r.Section("MenuBoat", kMain)
      .Cap("1", "TabBoat")
      .Cap("2", "lbBoatVector").Hint("h2", "cbBoatVector")
      .Cap("3", "ckCurvedVector").Hint("h3", "ckCurvedVector")
      .Cap("4", "ckShipsign").Hint("h4", "ckShipsign")
      .Cap("7", "ckShipoutline").Hint("h7", "ckShipoutline")
      .Cap("8", "lbBoatOff").Cap("9", "lbBoatSens").Cap("10", "lbWheelover").Hint("h10", "edWheelover")
      .Cap("9c", "btnPosOffset").Hint("h9c", "btnPosOffset")
      .Cap("11", "lbOwnShipSize");

  r.Section("MenuChart", kMain)
      .Cap("1", "TabChart")
      .Hint("h2", "btnS52").Hint("h3", "btnInt1").Hint("h4", "btnLegend").Hint("h5", "btnSupData")
      .Hint("h6", "btnChartMore")
      .Cap("7", "ckWorldCheck").Hint("h7", "ckWorldCheck")
      .Cap("9", "btnScrollOff").Hint("h9", "btnScrollOff")
      .Step(kLngStepChartSettings);

  r.Section("MenuSetup", kMain)
      .Cap("1", "TabSetup")
      .Step(kLngStepSetupMenus)  // "2a" ... "2i", "5a" ... "5f"
      .Cap("7", "txDraught").Hint("h7", "txDraught").Hint("h7", "edDraught").Hint("h7", "udDraught")
      .Hint("h3", "edTimeZone").Hint("h3", "udTimeZone")
      .Hint("h4", "tbAlarmVolume")
      .Cap("9", "txTimeZone").Cap("10", "lbAlarmVolume")
      .Cap("6", "ckHints").Hint("h6", "ckHints")
      .Cap("8", "ckScrollWheel").Hint("h8", "ckScrollWheel")
      .Cap("11", "ckCamera").Hint("h11", "ckCamera");

  r.Section("MenuData", kMain)
      .Cap("1", "TabData").Hint("h2", "rgDataData")
      .Step(kLngStepDataFunctions)  // "2a", "2b", "2c", "2cx", "2d"
      .Cap("3", "gbDataSelection").Hint("h3", "gbDataSelection")
      .Cap("5", "ckDataArea").Hint("h5", "ckDataArea")
      .Item("5a", "cklDataCopy", 0).Item("5b", "cklDataCopy", 1).Item("5c", "cklDataCopy", 2)
      .Item("5d", "cklDataCopy", 3)
      .Hint("h6", "cklDataCopy")
      .Cap("6a", "rbDataAll").Cap("6b", "rbDataShown").Cap("6c", "ckOldFormat").Cap("6d", "lbCopyFrom")
      .Cap("7", "btnDataExecute").Hint("h7", "btnDataExecute");

  r.Section("BtnHint", kMain)
      .Hint("1", "btnR1").Hint("2", "btnR2").Hint("3", "btnRx").Hint("4", "btnDrawRt").Hint("5", "btnDrawPlusRt")
      .Hint("6", "btnChangeRt").Hint("7", "btnAddRt").Hint("8", "btnCopyRt").Hint("9", "btnCalcRt")
      .Hint("10", "btnPrintRt")
      .Hint("11b", "btnPickRt").When(LngCondition::TrackToRoute)
      .Hint("11", "btnPickRt").When(LngCondition::NoTrackToRoute)
      .Hint("12", "btnDelRt").Hint("12", "btnSyDel").Hint("12", "btnLiDel")
      .Hint("13", "btnSyEdit").Hint("14", "btnSyDraw")
      .Hint("15", "btnRtOk").Hint("15", "btnSyOk").Hint("15", "btnLiOk")
      .Hint("16", "SymbSelBtn").Hint("17", "btnLine").Hint("18", "btnPoly").Hint("19", "btnCircle")
      .Hint("20", "btnRect").Hint("21", "btnPosLine").Hint("22", "btnLiEdit")
      .Hint("23", "btnRtDng").Message("23", 49).Message("23b", 50)
      .Hint("24", "btnLiDraw").Hint("25", "btnCurrent1").Hint("26", "btnCurrent2").Hint("27", "btnSWRouting")
      .Hint("28", "btnTR").Hint("29", "btnSar")
      .HintLit("30", "btnLiList", "!").HintLit("31", "btnCRoutes", "!").HintLit("32", "btnActivate", "!")
      .HintLit("33", "btnRtIndex", "!").HintLit("34", "btnRtBack", "!").HintLit("35", "btnRtUndo", "!");

  r.Section("PanelHint", kMain)
      .Hint("1", "WpPanel").Hint("2", "txWpEta")
      .Hint("4", "boxCTS").HintFrom("4", "boxCTSX", "boxCTS")
      .Hint("5", "boxDTG").Hint("6", "boxTTG");
}

void TargetAndObjectWindows(Rows& r) {
  r.Section("ArpaDlg", "ArpaDlg")
      .Message("1a", 6, nullptr).Message("1b", 7, nullptr).Message("1c", 8, nullptr)
      .Hint("2", "edArpaId")
      .Cap("3", "ckActive").Hint("h3", "ckActive")
      .Cap("4", "Save").Hint("h4", "Save")
      .Cap("5", "Delete").Hint("h5", "Delete")
      .Cap("6", "ckCPA").Hint("h6", "ckCPA")
      .Cap("7", "btnMess").Hint("h7", "btnMess")
      .Hint("h8", "btnAis")
      .Cap("9", "btnOK").Hint("h9", "btnOK")
      .Cap("10", "btnOwn");

  r.Section("ListDlg", "DbObj")
      .Cap("1", "").Cap("2", "rbSort").Cap("3", "rbSearch").Cap("4", "btnSelect").Cap("5", "btnExport")
      .Cap("6", "btnImport").Cap("7", "btnOK")
      .Item("8a", "cmbSort", 0).Item("8b", "cmbSort", 1).Item("8c", "cmbSort", 2).Item("8d", "cmbSort", 3)
      .Item("8e", "cmbSort", 4)
      .Item("9a", "cmbSearch", 0).Item("9b", "cmbSearch", 1).Item("9c", "cmbSearch", 2).Item("9d", "cmbSearch", 3)
      .Item("9e", "cmbSearch", 4)
      .Message("10a", 63, "modified").Message("10b", 64, "map center")
      .Step(kLngStepUserObjectList)
      .Step(kLngStepCopyDateFormat);

  // Its one read names its section itself.
  r.Section("PosDlg", "PositionDlg").CapLit("1", "", "!");

  // The object information window has no name label: "6c" is the picture
  // window's caption.
  r.Section("QueryDlg", "QueryDlg")
      .Hint("1", "Text").Hint("2", "ObjInfo")
      .Cap("3", "QueryBtn").Cap("4", "ckWarning").Cap("5", "rbMinutes")
      .CapFrom("6", "FileBtn", "QueryBtn").KeepCaption("fileCaption", "FileBtn")
      .Kept("6b", "noFile")
      .Section("QueryDlg", "ObjPic").Cap("6c", "").Cap("7", "ButtonRemovePic");

  r.Section("SimDlg", "SimDlg")
      .Cap("1", "").Cap("2", "txTop").Cap("3", "txCourse").Cap("4", "txSpeed").Cap("5", "txAge").Cap("6", "CancelBtn");

  // The selection choice is the radio button rbSel; the select and list
  // buttons have hints only.
  r.Section("SymbolDlg", "SymbDlg")
      .Cap("1", "")
      .Cap("2", "gbSelection").Hint("h2", "gbSelection")
      .Cap("3", "txFrom").Cap("4", "txTo").Cap("5", "txAfter").Cap("6", "rbSel")
      .Hint("h7", "btnSelect").Hint("h8", "btnPrint")
      .Cap("9", "btnEditSymb").Hint("h9", "btnEditSymb")
      .Cap("10", "btnEditLine").Hint("h10", "btnEditLine")
      .Cap("11", "btnShow").Hint("h11", "btnShow")
      .Cap("12", "btnHide").Hint("h12", "btnHide")
      .Item("14a", "cklSelObjColor", 0).Item("14b", "cklSelObjColor", 1).Item("14c", "cklSelObjColor", 2)
      .Item("14d", "cklSelObjColor", 3).Item("14e", "cklSelObjColor", 4).Item("14f", "cklSelObjColor", 5)
      .Hint("h14", "cklSelObjColor")
      .CapLit("15", "ckShowDate", "!").HintLit("h15", "ckShowDate", "!")
      .Cap("13", "ckAll");

  // cbTimeLast is filled again: the track length first, then "23l",
  // "23a"-"23h", and "23j" last; its selection is kept.
  r.Section("TrackDlg", "TrackDlg")
      .Cap("1", "").Cap("7", "txFrom").Cap("8", "txTo").Cap("9", "txAfter")
      .Hint("h11", "btnSelect").Hint("h12", "btnDel").Hint("h13", "btnCut")
      .Cap("21", "ckShowName").Hint("h21", "ckShowName")
      .Cap("22", "ckShowMark").Hint("h22", "ckShowMark")
      .Begin("cbTimeLast")
      .Kept("23k", "unitSingular", "!").Kept("23kb", "unitPlural", "!")
      .Step(kLngStepTrackLastFirst)
      .Append("23l", "cbTimeLast")
      .Append("23a", "cbTimeLast").Append("23b", "cbTimeLast").Append("23c", "cbTimeLast").Append("23d", "cbTimeLast")
      .Append("23e", "cbTimeLast").Append("23f", "cbTimeLast").Append("23g", "cbTimeLast").Append("23h", "cbTimeLast")
      .CapLit("27", "gbTrackConv", "!").HintLit("h27", "gbTrackConv", "!").CapLit("28", "ckTrack2Route", "!")
      .Cap("2", "gbPrimary").Cap("3", "rbSpan").Cap("4", "rbLast").Cap("6", "gbSecondary").Cap("10", "ckVisible2")
      .Cap("14", "rb1h").Cap("15", "rb12h").Cap("16", "ckMark2").Cap("17", "btnExecute").Cap("18", "btnTrkClear")
      .HintLit("h19", "btnColor", "!").HintLit("h19", "pnColor", "!").HintLit("h19", "pnRed", "!")
      .HintLit("h19", "pnBlue", "!").HintLit("h19", "pnGreen", "!").HintLit("h19", "pnYellow", "!")
      .HintLit("h19", "pnMagenta", "!").HintLit("h19", "pnBlack", "!")
      .Cap("20", "pnTotal")
      .Append("23j", "cbTimeLast")
      .End("cbTimeLast");
}

void ToolWindows(Rows& r) {
  r.Section("TideDlg", "TideWin")
      .Cap("2", "m_lblMaxTide").Cap("3", "m_lblMinTide").Cap("4", "m_lblTime").Cap("4", "m_lblTime2")
      .Cap("5", "m_lblTide").Cap("6", "m_lblDate").Cap("6", "m_lblDate2").Cap("7", "m_btnClose")
      .Cap("7", "m_btnClose2").Cap("8", "m_lblFloodEbb").Cap("9", "m_lblStreamDirection")
      .Cap("10", "m_lblStreamSpeed");

  r.Section("SarDlg", "SarDlg")
      .Cap("1", "rgType").Item("2", "rgType", 0).Item("3", "rgType", 1).Item("4", "rgType", 2)
      .Cap("5", "rgStart").Item("6", "rgStart", 0).Item("7", "rgStart", 1)
      .Cap("8", "txCourse").Cap("9", "txDistance").Cap("10", "txIterations").Cap("11", "txWidth")
      .Cap("12", "btnRoute").Cap("13", "btnLine").Cap("14", "btnCancel");

  // The route editor reads its own keys ("3", "6"-"18").
  r.Section("WpDlg", "WpDlg").Step(kLngStepRouteEditor);

  r.Section("ReplayDlg", "ReplayDlg")
      .Cap("1", "")
      .Hint("2", "btnStart").Section("ReplayDlg", "AisDbDlg").Hint("2", "btnShow").Section("ReplayDlg", "ReplayDlg")
      .Hint("3", "ckDR").Hint("4", "tbSpd").Hint("5", "btnSpd")
      .Cap("6", "btnStart").Cap("7", "ckDR")
      .Section("ReplayDlg", "AisDbDlg").Cap("8", "");

  r.Section("MarCalc", "MarCalc")
      .Cap("1t", "TabSheet1").Cap("1", "").Cap("1", "gbCalc").Cap("2", "gbFrom").Cap("2c", "btnShowFrom")
      .Cap("2d", "btnCenterFrom").Cap("3", "gbTo").Cap("3c", "btnShowTo").Cap("3d", "btnCenterTo")
      .Cap("3e", "btnCalcTo").Cap("4", "gbTime").Cap("4c", "txSpeed").Cap("5", "gbDatum").Cap("6", "gbDist")
      .Cap("6h", "btnCalcDist").Cap("10", "txHeading").Cap("11", "gbBearing").Cap("12", "gbDistance")
      .Cap("13", "ckAutoDr").Cap("14", "btnMarkEP").Cap("15", "btnSetDR")
      .Cap("16", "btnAutoDR").CapFrom("16", "btnAutoDR2", "btnAutoDR")
      .Cap("17", "btnDrOff").CapFrom("17", "btnDrOff2", "btnDrOff")
      .Cap("18", "btnClearLop").CapFrom("18", "btnClearLop2", "btnClearLop")
      .Cap("19", "btnMove1")
      .CapFrom(nullptr, "btnMove2", "btnMove1").CapFrom(nullptr, "btnMove3", "btnMove1")
      .CapFrom(nullptr, "btnMove4", "btnMove1").CapFrom(nullptr, "btnMove5", "btnMove1")
      .CapFrom(nullptr, "btnMove6", "btnMove1");

  // The caption is composed from "1", the own address and the replication.
  r.Section("SetupPort", "SetupPort").Step(kLngStepSetupPort);

  r.Section("WeatherDlg", "WeatherDlg2")
      .CapLit("0", "", "!")
      .Begin("cmbGraphType")
      .Append("1a", "cmbGraphType").Append("1b", "cmbGraphType").Append("1c", "cmbGraphType")
      .Append("1d", "cmbGraphType").Append("1e", "cmbGraphType")
      .End("cmbGraphType")
      .Cap("2", "sbtEasyPres").Cap("3", "sbtEasyWind")
      .Cap("4", "sbtAlarms").Cap("4", "sbtEasyAlarms").CapFrom("4", "chbCustomAlarms", "sbtEasyAlarms")
      .Cap("5", "sbtEasyCyclones").Cap("5", "chbCustomCyclones")
      .Cap("6", "sbtEasyWaves").Cap("7", "sbtEasyTemp").Cap("8", "sbtEasyClouds").Cap("9", "sbtEasyRain")
      .Kept("10c", "captionShowCustom").Kept("10e", "captionShowEasy")
      .Begin("cmbCursorInfo")
      .Append("11a", "cmbCursorInfo").Append("11b", "cmbCursorInfo").Append("11c", "cmbCursorInfo")
      .Append("11d", "cmbCursorInfo").Append("11e", "cmbCursorInfo")
      .End("cmbCursorInfo")
      .Cap("13", "sbtUnits").Cap("14", "sbtTimeline").Cap("15", "lblRoute1Time").Cap("16", "lblRoute2Time")
      .Cap("17", "LabelGraphDays").Cap("18", "WbtnTimeNow").Cap("19", "lblCursorInfo").Cap("20", "lblCustomArea")
      .Cap("21", "lblCustomValues").Cap("22", "lblCustomLines1").Cap("23", "lblCustomLines2")
      .Cap("24", "lblCustomArrows").Cap("25", "chbCustomWind").Cap("26", "chbCustomTotalWaves")
      .Cap("27", "chbCustomSwell");

  r.Section("CRoutesDlg", "CRoutesDlg")
      .Cap("1", "").Cap("4", "RadioButtonToCurrent").Cap("6", "RadioButtonToPort").Cap("7", "LabelToPort")
      .Cap("8", "SpeedButtonMore").Cap("9", "ButtonGenerate").Cap("10", "CheckBoxInshore")
      .Cap("11", "CheckBoxRivers").CapLit("12", "CheckBoxDeepwater", "!").Cap("13", "CheckBoxIgnoreDraft")
      .Cap("14", "CheckBoxDefaultDev").Cap("15", "LabelPassages").Cap("16", "ButtonCancel")
      .Cap("17", "LabelRouteName").Cap("18", "PanelGenWait")
      .Cap("19", "GroupBoxAddStop").Kept("20", "posCaption").Cap("21", "SpeedButtonToPortInfo", "SpdBtnSelInfo")
      .Cap("22", "LabelRestrictions").Cap("23", "SpdBtnNewRestrict").Cap("24", "SpdBtnDelRestrict")
      .Cap("25", "SpeedButtonKey").Cap("26", "ButtonPortChart").Kept("27", "detailsFor")
      .Kept("28", "confirmGenerate").Kept("29", "ignoreDraftWarning").Kept("30", "notInitiated")
      .Kept("31", "invalidArguments").Kept("32", "noRoute").Kept("33", "reviewDraft").Kept("34", "tooManyWaypoints")
      .Cap("35", "LabelInfoCountryCaption").Cap("36", "LabelInfoDepthCaption").Cap("37", "LabelInfoSizeCaption")
      .Cap("38", "LabelInfoWebCaption").Cap("39", "LabelInfoEmailCaption");
  // The port's facilities (keys 40 to 45) and size classes (46 to 50).
  for (int key = 40; key <= 45; ++key) r.Cap(Number(key), kFacilityLabels[key - 40]);
  r.Kept("46", "sizeUnknown").Kept("47", "sizeVerySmall").Kept("48", "sizeSmall").Kept("49", "sizeMedium")
      .Kept("50", "sizeLarge");

  r.Section("Docking", "DockingForm")
      .Hint("h1", "sArrow").Hint("h1", "iLabel2").Hint("h2", "iWind").Cap("3", "iLabel3").Cap("4", "slMode")
      .Hint("h4", "slMode").Hint("h5", "ssRange").Hint("h6", "btnClear").Hint("h7", "btnMove").Hint("h8", "iDrift")
      .Hint("h9", "iRange");

  r.Section("FormMU", "FormMU")
      .Cap("1", "").KeepCaption("baseCaption", "")
      .Cap("2", "BtnMUAddNew").Cap("3", "BtnMUAttributesEdit").Cap("4", "BtnMUMetricsEdit")
      .Cap("5", "BtnMUDeleteObject").Cap("6", "BtnMUHighlight").Cap("7", "BtnMUReject")
      .Cap("8", "LblMUAttrCaption").Cap("8", "LblMUAttrComplexCaption")
      .Cap("9", "BtnMUAttrSave").Cap("9", "BtnMUMetricsSave")
      .Cap("10", "BtnMUAttrCancel").Cap("10", "BtnMUMetricsCancel").Cap("10", "BtnMUAddCancel")
      .Cap("10", "BtnMUMarinerCancel").Cap("10", "BtnMultiAttrCancel");
  const char* formMU[] = {"BtnMUShowHideObject", "TabMUInitial",        "TabMUAttributes",     "BtnMUAttrComplexAdd",
                          "BtnMUAttrComplexDel", "LabelMUAttrValues",   "BtnMUAttrValueEdit",  "CheckMUAttrDayWild",
                          "CheckMUAttrMonthWild", "TabMUMetrics",       "LabelMUMetrics",      "TabMUAdd",
                          "LabelMUAddCaption",   "BtnMUAddOk",          "RadioMUAddPoint",     "RadioMUAddLine",
                          "RadioMUAddArea",      "CheckMUAddFromNotice", "LabelMUAddFind",     "BtnMUAddFind",
                          "TabMUFromMariner",    "BtnMUMarinerOk"};
  for (int key = 11; key <= 32; ++key) r.Cap(Number(key), formMU[key - 11]);

  r.Section("BrgList", "BrgList")
      .Column("1", "Grid", 1, "Note").Column("2", "Grid", 2, "Timestamp").Column("3", "Grid", 3, "Bearing")
      .Column("11", "Grid", 4, "Range").CapLit("11", "btnUseRange", "Range")
      .Column("4", "Grid", 5, "LOP")
      .Cap("5", "btnAll").Cap("6", "btnNone").Cap("7", "btnDelete").Cap("8", "btnSaveEP").Cap("9", "btnExport")
      .Cap("10", "btnReAnchor")
      .Section("BrgList", "MarCalc").CapFrom("10", "btnReAnchor", "BrgList.btnReAnchor")
      .CapFrom("10", "btnReAnchor2", "BrgList.btnReAnchor")
      .Section("BrgList", "BrgList").KeepCaption("exportCaption", "btnExport")
      .KeepCaption("importCaption", "DbObj.btnImport")
      .Step(kLngStepBearingList);

  r.Section("AlarmDlg", "AlarmDlg")
      .Column("1", "Grid", 0, "Alert object type (Right click: Center)").Column("2", "Grid", 1, "Depth")
      .Column("3", "Grid", 2, "Chart")
      .Cap("4", "ButtonFirstLeg").Cap("5", "ButtonPrevLeg").Cap("6", "ButtonCurrentLeg").Cap("7", "ButtonNextLeg")
      .Cap("8", "ButtonLastLeg");

  r.Section("ScreenDlg", "ScreenDlg")
      .Cap("1", "").Kept("2", "showList").Kept("3", "hideList").Kept("4", "takeScreenshot").Kept("5", "export")
      .Cap("6", "ButtonShowScreen").Cap("7", "ButtonClose");

  // The report window: the buttons of its three bottom panels, the chart
  // report's options, and the texts it shows later (page label, wait texts).
  r.Section("FormReport", "FormReport")
      .Cap("1", "ButtonCloseRoute", "ButtonCloseCharts").Cap("1", "ButtonCloseWait")
      .Cap("2", "ButtonSaveRoute", "ButtonSaveCharts").Cap("3", "ButtonPrintRoute", "ButtonPrintCharts")
      .Cap("4", "ButtonChartReport").Cap("5", "LabelDBCharts").Cap("6", "cbChartsAllScales")
      .Cap("7", "cbChartsNonOfficial").Kept("8", "pageOf").Kept("9", "loading").Kept("10", "updating")
      .Kept("11", "printing").Kept("12", "savingPdf").Kept("13", "generating").Kept("14", "noPages")
      .Kept("15", "printCaption").Kept("16", "printQuestion").Kept("17", "longReport").Kept("18", "routeSaved")
      .Kept("19", "routeSavedCaption").Kept("20", "statusSaved").Kept("21", "statusSavedCaption");
}

void SharedTexts(Rows& r) {
  r.Section("KovrenSync", kMain)
      .Message("1", 51, "A chart update has been received, apply it now?")
      .Message("2", 52, "Charts may be unavailable for several minutes.")
      .Message("3", 53, "Update now").Message("4", 54, "Wait 1 hour")
      .Message("5", 55, "Charts are being updated. All chart related functions are unavailable.")
      .Message("6", 56, "Anti grounding alarm is disabled!")
      .Message("7", 57, "The chart update will begin shortly, please wait.")
      .Message("8", 58, "Charts are being chekced for updates, making this function unavailable right")
      .Message("9", 59, "now. Please try again in a couple of minutes.");

  r.Section("Notice", kMain);
  for (int i = 0; i < 6; ++i) r.Message(Number(i + 1), i);
  r.Notice("1", 1, "No ENC available").Notice("2", 2, "Not official presentation")
      .Notice("3", 3, "Better ENC is available")
      .Notice("4", 4, "REPLAY MODE. Present position and status not monitored !")
      .Notice("7", 8, "Overlap").Notice("8", 7, "Non-ENC data").Notice("9", 9, "Display not real time")
      .Notice("10", 10, "Chart information not up-to-date").Notice("11", 15, "ECS : NOT TO BE USED FOR NAVIGATION")
      .Notice("12", 16, "Uncalibrated brightness (+)").Notice("13", 17, "Uncalibrated brightness (-)");

  // AuxText key -> LngTexts entry (no key "30").
  struct AuxEntry {
    int key, index;
  };
  constexpr AuxEntry kAux[] = {
      {1, 20},  {2, 21},  {3, 22},  {4, 23},  {5, 24},  {6, 25},  {7, 26},  {8, 27},  {9, 28},  {10, 29},
      {11, 30}, {12, 31}, {13, 33}, {14, 34}, {15, 35}, {16, 36}, {17, 37}, {18, 38}, {19, 39}, {20, 18},
      {21, 19}, {22, 32}, {23, 15}, {24, 16}, {25, 17}, {26, 14}, {27, 13}, {28, 12}, {29, 11}, {31, 40},
      {32, 41}, {33, 42}, {34, 43}, {35, 44}, {36, 45}, {37, 46}, {38, 47}, {39, 48}, {40, 60}, {41, 61},
      {42, 62},
  };
  r.Section("AuxText", kMain);
  for (const AuxEntry& a : kAux) {
    const char* literal = a.key == 40   ? "The route has been saved as"
                          : a.key == 41 ? "The route has been imported as"
                          : a.key == 42 ? "No valid routes were found to import in "
                                        : "!";
    r.Message(Number(a.key), a.index, literal);
    if (a.key == 2) r.Step(kLngStepDistanceUnitHints);
    // A shown anti-grounding dialog takes its new page caption (key 14 or
    // 15) and column titles by being shown again.
    if (a.key == 15) r.Step(kLngStepAlarmDlg);
    if (a.key == 35) r.Step(kLngStepBearingTrueHints);
  }

  r.Section("F1Text", kMain).Cap("1", "gbF1").Begin("F1Text");
  for (int key = 2; key <= 43; ++key) r.Append(Number(key), "F1Text");
  r.Step(kLngStepF1Lines);
}

}  // namespace

std::span<const LngRow> LanguageTable() {
  static const std::vector<LngRow> rows = [] {
    Rows r;
    MainWindowBars(r);
    MainWindowPages(r);
    TargetAndObjectWindows(r);
    ToolWindows(r);
    SharedTexts(r);
    return r.Take();
  }();
  return rows;
}

}  // namespace kovren
