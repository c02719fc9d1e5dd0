// TCRoutesDlg: showing and hiding, the controls' states, the stop list and
// its grid, the preview.
#include <algorithm>
#include <cmath>

#include "chartview/MapView.h"
#include "links/forms/TCRoutesDlg.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/zeza/Geodesy.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

bool Started() { return CRoutesMgr && CRoutesMgr->started(); }
int DraughtDm() { return CRoutesDlgLink.draughtDm ? CRoutesDlgLink.draughtDm() : 0; }
GeoPoint OwnShip() { return CRoutesDlgLink.ownShipPosition ? CRoutesDlgLink.ownShipPosition() : GeoPoint{}; }
void RedrawOverlay() {
  if (CRoutesDlgLink.requestOverlayRedraw) CRoutesDlgLink.requestOverlayRedraw();
}
void RestrictionDrawState(int state) {
  if (CRoutesDlgLink.setRestrictionDrawState) CRoutesDlgLink.setRestrictionDrawState(state);
}
void RestrictionDeleteCursor(bool on) {
  if (CRoutesDlgLink.setRestrictionDeleteCursor) CRoutesDlgLink.setRestrictionDeleteCursor(on);
}
// 1/600000 degree, as the program's position texts take them.
int32_t Units(int32_t nrm) { return static_cast<int32_t>(std::lround(nrm2deg(nrm) * 600000.0)); }

// The stop grid's colours when no overlay colours are given: text and
// background of the clear, unchecked and too-shallow marks.
constexpr TColor kCrMarkText[] = {static_cast<TColor>(0x000000), static_cast<TColor>(0x000000),
                                  static_cast<TColor>(0xFFFFFF)};
constexpr TColor kCrMarkBack[] = {static_cast<TColor>(0x80E080), static_cast<TColor>(0x80E0F0),
                                  static_cast<TColor>(0x3030D0)};
// The overlay colour entries of the highlighted marks 0, 1 and 2.
constexpr int kCrHighlightEntry[] = {14, 12, 7};

TColor Darker(TColor c, int by) {
  const COLORREF v = ColorToRGB(c);
  auto d = [by](uint8_t x) { return static_cast<uint8_t>(std::max(0, x - by)); };
  return static_cast<TColor>(RGB(d(GetRValue(v)), d(GetGValue(v)), d(GetBValue(v))));
}

}  // namespace

std::pair<TColor, TColor> CRoutesRowColours(int mark, bool highlighted, int row) {
  TColor text = clWindowText, back = clWindow;
  if (mark >= 0 && highlighted) {
    text = back = CRoutesDlgLink.overlayColour ? CRoutesDlgLink.overlayColour(kCrHighlightEntry[mark]) : kCrMarkBack[mark];
    back = Darker(back, 128);
  } else if (mark >= 0) {
    text = kCrMarkText[mark];
    back = kCrMarkBack[mark];
    if (row % 2 == 1) {
      text = Darker(text, 13);
      back = Darker(back, 13);
    }
  }
  return {text, back};
}

// --- show and hide --------------------------------------------------------------------

void TCRoutesDlg::FormShow(TObject*) {
  if (CRoutesDlgLink.arrangePanels) CRoutesDlgLink.arrangePanels();
  if (CRoutesDlgLink.setGeneratorButton) CRoutesDlgLink.setGeneratorButton(true);
  if (!Started()) return;
  CRoutesMgr->SetDraught(DraughtDm() * 0.1);
  CRoutesMgr->ApplySettings();
  SetHeight(false);
  EditRouteName->Text = "";
  double scale = 0, rotation = 0;
  int32_t lon = 0, lat = 0;
  uint32_t query = 0;
  if (MapView* view = MainMapView.load(); view && view->GetView(&scale, &lon, &lat, &rotation, &query) == 0) {
    ShowPickedPosition(GeoPoint{lon, lat});
  } else {
    specified_ = GeoPoint{};
  }
  detailsPosition_ = GeoPoint{};
  rememberedCountry_ = -1;
  typedLength_ = 0;
  rememberedPort_ = -1;
  RadioButtonToSpecified->Caption = Text("posCaption", "Pos");
  RadioButtonToPort->Checked = true;
  for (TSpeedButton* b : {SpeedButtonToPortInfo, SpeedButtonMore, SpeedButtonKey}) b->Down = false;
  settingChecks_ = true;
  CheckBoxInshore->Checked = CRoutesMgr->useInshore();
  CheckBoxRivers->Checked = CRoutesMgr->useRivers();
  CheckBoxDeepwater->Checked = CRoutesMgr->useDeepwater();
  CheckBoxDefaultDev->Checked = !CRoutesMgr->useDeviation();
  CheckBoxIgnoreDraft->Checked = CRoutesMgr->ignoreDraft();
  settingChecks_ = false;
  std::vector<std::string> countries;
  if (SUCCEEDED(CRoutesMgr->GetCountries(&countries))) {
    ComboBoxToCountry->Items->Clear();
    ComboBoxToCountry->Items->Add("ALL");
    for (const auto& c : countries) ComboBoxToCountry->Items->Add(c);
  }
  pendingPortText_.clear();
  ComboBoxToCountry->ItemIndex = 0;
  ComboBoxToCountryChange(nullptr);
  passages_.clear();
  if (SUCCEEDED(CRoutesMgr->GetPassages(&passages_))) {
    CheckListBoxPassages->Items->Clear();
    for (size_t k = 0; k < passages_.size(); ++k) {
      CheckListBoxPassages->Items->Add(passages_[k].name);
      CheckListBoxPassages->Checked[static_cast<int>(k)] = passages_[k].allowed;
    }
  }
  if (ComboBoxToPort->CanFocus()) ComboBoxToPort->SetFocus();
  CRoutesMgr->ClearRestrictions();
  SpdBtnNewRestrict->Down = false;
  SpdBtnDelRestrict->Down = false;
  RestrictionDrawState(-1);
  RestrictionDeleteCursor(false);
  FillStopsGrid();
  UpdateControls();
  RedrawOverlay();
}

void TCRoutesDlg::FormHide(TObject*) {
  if (CRoutesDlgLink.arrangePanels) CRoutesDlgLink.arrangePanels();
  if (CRoutesDlgLink.setGeneratorButton) CRoutesDlgLink.setGeneratorButton(false);
  ports_.clear();
  stops_.clear();
  FillStopsGrid();
  if (CRoutesMgr) {
    CRoutesMgr->ClearPassageOutline();
    CRoutesMgr->ClearPreview();
    CRoutesMgr->ClearRestrictions();
  }
  ReleaseRestrictionButtons();
  RedrawOverlay();
}

void TCRoutesDlg::ReleaseRestrictionButtons() {
  SpdBtnNewRestrict->Down = false;
  SpdBtnDelRestrict->Down = false;
  RestrictionDrawState(-1);
  RestrictionDeleteCursor(false);
}

// --- the controls' states -----------------------------------------------------------------

bool TCRoutesDlg::StopTooShallow(const TCRoutesStop& s) const {
  return s.stopKind == 2 && s.maxDepth >= 0 && DraughtDm() > s.maxDepth * 10;
}

int TCRoutesDlg::StopMark(const TCRoutesStop& s) const {
  if (s.maxDepth < 0) return 1;
  if (DraughtDm() <= s.maxDepth * 10) return 0;
  return !CRoutesMgr || CRoutesMgr->ignoreDraft() ? 1 : 2;
}

bool TCRoutesDlg::GenerateEnabled() const {
  const bool ignoring = Started() && CRoutesMgr->ignoreDraft();
  if (stops_.empty()) return false;
  if (stops_.size() == 1) {
    const TCRoutesStop& s = stops_[0];
    return s.stopKind != 0 && !(s.position == OwnShip()) && (!StopTooShallow(s) || ignoring);
  }
  bool another = false;
  for (const TCRoutesStop& s : stops_) {
    another = another || !(s.position == stops_[0].position);
    if (StopTooShallow(s) && !ignoring) return false;
  }
  return another;
}

int TCRoutesDlg::SelectedStop() const {
  const int row = StringGridStops->Row;
  if (StringGridStops->RowCount <= 0 || row < 0 || row >= static_cast<int>(stops_.size())) return -1;
  return row;
}

void TCRoutesDlg::UpdateControls() {
  try {
    const int sel = SelectedStop();
    const int n = static_cast<int>(stops_.size());
    SpdBtnSelInfo->Enabled = sel >= 0 && stops_[sel].stopKind == 2;
    ButtonSelUp->Enabled = sel >= 1 && n >= 2;
    ButtonSelDown->Enabled = sel >= 0 && n >= 2 && sel < n - 1;
    ButtonSelDel->Enabled = sel >= 0;
    if (!SpdBtnNewRestrict->Down && CRoutesMgr && !CRoutesMgr->restrictions().empty()) {
      SpdBtnDelRestrict->Enabled = true;
    } else {
      SpdBtnDelRestrict->Down = false;
      SpdBtnDelRestrict->Enabled = false;
      RestrictionDeleteCursor(false);
    }
    if (SpdBtnDelRestrict->Down) {
      SpdBtnNewRestrict->Down = false;
      SpdBtnNewRestrict->Enabled = false;
      RestrictionDrawState(-1);
    } else {
      SpdBtnNewRestrict->Enabled = true;
    }
    const GeoPoint own = OwnShip();
    ButtonAddWP->Enabled = (RadioButtonToCurrent->Checked && !(own == GeoPoint{})) ||
                           (RadioButtonToPort->Checked && ComboBoxToPort->ItemIndex >= 0) ||
                           (RadioButtonToSpecified->Checked && !(specified_ == GeoPoint{}));
    ButtonGenerate->Enabled = GenerateEnabled();
  } catch (const std::exception&) {
  }
}

// --- the stop list ----------------------------------------------------------------------

int TCRoutesDlg::RowMark(int row) const {
  return row >= 0 && row < static_cast<int>(marks_.size()) ? marks_[row] : -1;
}

void TCRoutesDlg::FillStopsGrid() {
  try {
    const int n = static_cast<int>(stops_.size());
    const int scrollBar = n >= 6 ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    StringGridStops->ColWidths[0] = 22;
    StringGridStops->ColWidths[1] = std::max(10, StringGridStops->Width - 29 - scrollBar);
    StringGridStops->Cells[0][0] = "";
    StringGridStops->Cells[1][0] = "";
    marks_.assign(1, -1);
    StringGridStops->RowCount = std::max(1, n);
    marks_.assign(static_cast<size_t>(std::max(1, n)), -1);
    for (int k = 0; k < n; ++k) {
      marks_[k] = StopMark(stops_[k]);
      StringGridStops->Cells[0][k] = std::to_string(k + 1);
      StringGridStops->Cells[1][k] = stops_[k].listText;
    }
    StringGridStops->Invalidate();
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::StringGridStopsDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  try {
    TCanvas* c = StringGridStops->Canvas;
    const auto [text, back] =
        CRoutesRowColours(RowMark(ARow), State.Contains(gdSelected) || State.Contains(gdFocused), ARow);
    c->Brush->Color = back;
    c->Font->Color = text;
    c->FillRect(Rect);
    const std::string s = StringGridStops->Cells[ACol][ARow];
    c->TextOut(Rect.Left + 4, Rect.Top + (Rect.Bottom - Rect.Top - c->TextHeight(s)) / 2, s);
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::SelectStopRow(int row) {
  if (row < 0 || row >= StringGridStops->RowCount) return;
  try {
    StringGridStops->Row = row;
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::ButtonAddWPClick(TObject*) {
  try {
    TCRoutesStop s;
    if (RadioButtonToCurrent->Checked) {
      s.stopKind = 0;
      s.position = OwnShip();
      s.listText = RadioButtonToCurrent->Caption;
    } else if (RadioButtonToSpecified->Checked) {
      s.stopKind = 1;
      s.position = specified_;
      s.listText = FormatLatLon(Units(s.position.y), false) + "  " + FormatLatLon(Units(s.position.x), true);
    } else {
      const int port = ComboBoxToPort->ItemIndex;
      if (port < 0 || port >= static_cast<int>(ports_.size())) return;
      s.stopKind = 2;
      s.position = ports_[port].position;
      s.shortText = ports_[port].name.substr(0, 14);
      s.listText = ports_[port].name;
      TCRoutesPortDetails d;
      if (CRoutesMgr && SUCCEEDED(CRoutesMgr->GetPortDetails(ports_[port].name, &d)) && d.maxDepth != 0)
        s.maxDepth = d.maxDepth;
    }
    if (s.stopKind != 2) s.shortText = CRoutesShortText(s.position);
    stops_.push_back(s);
    FillStopsGrid();
    SelectStopRow(static_cast<int>(stops_.size()) - 1);
    ComboBoxToPort->ItemIndex = -1;
    RefreshPreview();
    UpdateControls();
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::ButtonSelDelClick(TObject*) {
  try {
    const int row = StringGridStops->Row;
    if (stops_.size() == 1)
      stops_.clear();
    else if (row >= 0 && row < static_cast<int>(stops_.size()))
      stops_.erase(stops_.begin() + row);
    FillStopsGrid();
    if (!stops_.empty()) SelectStopRow(std::max(0, row - 1));
    RefreshPreview();
    UpdateControls();
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::ButtonSelUpClick(TObject*) {
  try {
    const int row = SelectedStop();
    if (row < 1) return;
    std::swap(stops_[row], stops_[row - 1]);
    FillStopsGrid();
    SelectStopRow(row - 1);
    RefreshPreview();
    UpdateControls();
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::ButtonSelDownClick(TObject*) {
  try {
    const int row = SelectedStop();
    if (row < 0 || row + 1 >= static_cast<int>(stops_.size())) return;
    std::swap(stops_[row], stops_[row + 1]);
    FillStopsGrid();
    SelectStopRow(std::min(row + 1, static_cast<int>(stops_.size()) - 1));
    RefreshPreview();
    UpdateControls();
  } catch (const std::exception&) {
  }
}

void TCRoutesDlg::RefreshPreview() {
  if (!Started()) return;
  try {
    if (stops_.empty()) {
      CRoutesMgr->ClearPreview();
      RedrawOverlay();
      return;
    }
    PanelGenWait->Visible = true;
    PanelGenWait->Repaint();
    const HRESULT hr = CRoutesMgr->GeneratePreview(stops_, OwnShip());
    PanelGenWait->Visible = false;
    StringGridStops->Invalidate();
    if (FAILED(hr))
      CRoutesMgr->ClearPreview();
    RedrawOverlay();
  } catch (const std::exception&) {
    PanelGenWait->Visible = false;
  }
}

void TCRoutesDlg::DraughtChanged() {
  if (!Visible || !Started()) return;
  CRoutesMgr->SetDraught(DraughtDm() * 0.1);
  CRoutesMgr->ApplySettings();
  FillStopsGrid();
  UpdateControls();
  RefreshPreview();
}

// --- positions ----------------------------------------------------------------------------

void TCRoutesDlg::edLatChange(TObject*) {
  specified_ = CRoutesParsePosition(edLat->Text, edLon->Text);
  UpdateControls();
}

void TCRoutesDlg::ShowPickedPosition(GeoPoint position) {
  if (position == GeoPoint{}) return;
  edLat->Text = CRoutesLatText(position.y);
  edLon->Text = CRoutesLonText(position.x);
  specified_ = position;
  UpdateControls();
}

}  // namespace kovren
