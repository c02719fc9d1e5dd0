// The readouts of the data panel that follow the chart pointer: the
// pointer's position, bearing and distance from own ship (the cursor panel
// in its four variants, or the narrow slave panel), the EBL and VRM of the
// bearing tool (three variants), the course and distance of the route leg
// being drawn, and the ETA or the CPA at the pointer.
//
// The controls are made by the main window (TForm1CursorPanels.cpp); the
// unit and reference choices are flags here, toggled by the panels'
// buttons.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

namespace vcl {
class TEdit;
class TLabel;
class TPanel;
class TSpeedButton;
}  // namespace vcl

struct CursorReadouts {
  // The cursor panel's four variants (one shown) and their labels:
  // longitude and latitude in the first two, bearing and distance in all
  // four, each variant with its unit button.
  vcl::TPanel *CursPanel = nullptr, *CursPanelB = nullptr, *CursPanelX = nullptr, *CursPanelY = nullptr;
  vcl::TLabel *txCursLon = nullptr, *txCursLonB = nullptr, *txCursLat = nullptr, *txCursLatB = nullptr;
  vcl::TLabel *txCursBrg = nullptr, *txCursBrgB = nullptr, *txCursBrgX = nullptr, *txCursBrgY = nullptr;
  vcl::TLabel *txCursDst = nullptr, *txCursDstB = nullptr, *txCursDstX = nullptr, *txCursDstY = nullptr;
  vcl::TSpeedButton *btnBrgNm = nullptr, *btnBrgNmB = nullptr, *btnBrgNmX = nullptr, *btnBrgNmY = nullptr;
  // The slave panel's copies (while the data panel is hidden).
  vcl::TLabel *txCursLon2 = nullptr, *txCursLat2 = nullptr, *txCursEBL2 = nullptr, *txCursVRM2 = nullptr;
  vcl::TSpeedButton* btnBearNm2 = nullptr;
  // The bearing tool's panels: EBL and VRM readouts (BrgPanel, BrgPanelX)
  // and the edits of the set bearing and range (BrgPanelY).
  vcl::TPanel *BrgPanel = nullptr, *BrgPanelX = nullptr, *BrgPanelY = nullptr;
  vcl::TLabel *txEbl = nullptr, *txEblX = nullptr, *txVrm = nullptr, *txVrmX = nullptr;
  vcl::TSpeedButton *btnEblNm = nullptr, *btnEblNmX = nullptr, *btnEblNmY = nullptr;
  vcl::TEdit *edEBL = nullptr, *edVRM = nullptr;
  // The route leg being drawn.
  vcl::TPanel* RoutePanel = nullptr;
  vcl::TLabel *txRouteCrs = nullptr, *txRouteDst = nullptr;
  vcl::TSpeedButton* btnRouteNm = nullptr;
  // ETA or CPA at the pointer.
  vcl::TPanel *EtaPanel = nullptr, *CpaPanel = nullptr;
  vcl::TLabel *txEtaEta = nullptr, *txCpaCpa = nullptr, *txCpaTcpa = nullptr;

  // Distances in metric units (cursor, EBL/VRM, route leg) and bearings
  // relative to the heading (cursor, EBL).
  bool cursorMetric = false, eblMetric = false, routeMetric = false;
  bool cursorRelative = false, eblRelative = false;
  // The bearing (degrees) and range (NM) set in the EBL and VRM edits.
  float eblSetting = 0, vrmSetting = 1;
  // 1 or more while the EBL/VRM edits are typed into (not overwritten).
  int32_t editHold = 0;
  // The bearing tool was started by an event mark: EBL and VRM texts in
  // the event-mark colour.
  bool eventMarkMode = false;
  // The longitude labels are 7 pixels to the right (a west longitude).
  bool longitudeShifted = false;
};

// The CPA readout: "-.-- NM" for 0, ">1000 NM" from 1000, else "%.2f NM".
std::string CpaReadout(float cpaNm);
// The TCPA readout (minutes, negative in the past): "-.- min" for 0; with
// R the whole minutes of its size, "%.1f min" below 120, "%.1f h." from
// 120, ">500 h." or "<-500 h." from 30000.
std::string TcpaReadout(float tcpaMin);

}  // namespace kovren
