// The route editor's form life and grid: showing and hiding, layout, the
// current cell (selection rules, Tab, mouse), following the chart to the
// waypoint, and drawing the cells (icons, colours, frames).
#include <algorithm>
#include <cstdlib>

#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/WinUser.h"
#include "routes/LegTableLook.h"
#include "routes/LegTimes.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "sensors/SensorSupervision.h"
#include "shell/MainSettingsFile.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

RouteEditorHooks RouteEditorLink;
// -1 means that no waypoint is picked; FollowRow leaves the chart where it is while another value
// stands here.
int PickedWaypointRow = -1;
int PanelFocus = 0;
int CursorOwner = 0;
int EditTypingCountdown = 0;
bool LoadedRouteFlag = false;
TColor HighlightTextColour = clRed;
TColor AttentionTextColour = static_cast<TColor>(0x0000A5FF);  // orange

namespace {

// The waypoint of ActiveRoute nearest (rhumb line) to `centre`; -1 when
// the route has none.
int NearestWaypoint(const GeoPoint& centre) {
  const R_typ& r = *ActiveRoute;
  int best = -1;
  float bestDistance = 99999.9f;
  for (int i = 0; i < std::min(r.count, kMaxRouteWaypoints); ++i) {
    float distance = 0;
    double bearing = 0;
    RhumbBearingDistance(distance, bearing, centre, r.wp[i].pos);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// The keypad's target of a column: 3 positions, 1 values, 2 notes, else 0.
int PanelFocusOf(int col) {
  if (col == 2 || col == 3) return 3;
  if (col >= 6 && col <= 11) return 1;
  if (col == 12) return 2;
  return 0;
}

}  // namespace

void TWpDlg::FormShow() {
  panelEntry_.Enter(3);
  LegTable.routeChanged = false;
  // Stays false until the table and the current cell are set up. ZoneStepped hands this flag on to
  // SetRouteDefault, which can thus tell a change made during filling from a later one.
  shown = false;
  const char* headings[] = {"wp", "GC", "Lat.", "Lon."};
  for (int c = 0; c < 4; ++c) Grid->Cells[c][0] = headings[c];
  KeyPreview = true;
  LegTable.editPending = false;

  int mainHeight = 0, chartWidth = 0;
  if (RouteEditorLink.frameSize && RouteEditorLink.frameSize(&mainHeight, &chartWidth)) {
    Top = mainHeight - Height;
    Width = chartWidth;
    int used = Grid->Left;
    for (int c = 0; c <= 11; ++c) used += Grid->ColWidths[c];
    Grid->ColWidths[12] = std::max(chartWidth - used - 46, 20);
  }
  // Column 13 carries a number that GridDrawCell reads back, not text for the operator, so it is
  // kept almost closed.
  Grid->ColWidths[13] = 2;

  // The minimum must be in place before the route's radius is loaded below, because that line
  // clamps to udTurn->Min: with a minimum of 50 a stored 30 becomes 50 and shows as 0.50.
  if (TrackControlAvailable() && Settings.tc_radius_min > 0) {
    udTurn->Min = Settings.tc_radius_min;
    if (udTurn->Position < udTurn->Min) udTurn->Position = udTurn->Min;
  }
  const R_typ& r = *ActiveRoute;
  // The up-downs hold whole numbers, speed in tenths and lane and radius in hundredths, so a
  // stdSpeed of 125 shows as 12.5 and a stdLane of 25 as 0.25.
  udSpd->Position = r.stdSpeed;
  edSpd->Text = util::Format("%.1f", udSpd->Position * 0.1);
  udIdx->Position = r.stdLane;
  edIdx->Text = util::Format("%.2f", udIdx->Position * 0.01);
  udTurn->Position = std::max<short>(r.stdTurn, udTurn->Min);
  edTurn->Text = util::Format("%.2f", udTurn->Position * 0.01);
  udEta->Position = static_cast<int8_t>(Settings.wp_t_eta);

  ckEditWp->Checked = RouteEditorLink.routeEditing && RouteEditorLink.routeEditing();
  ckShowInfo->Checked = Settings.info_lane;
  // Column 10 is the start when positions are locked, since GridSelectCell refuses columns 2 and 3
  // while ckEditWp is unchecked; the box therefore has to be set before the current cell.
  int col = 10;
  if (ckEditWp->Checked) {
    col = 2;
    PanelFocus = 3;
  }

  GeoPoint centre;
  const int nearest = RouteEditorLink.viewCentre && RouteEditorLink.viewCentre(&centre) ? NearestWaypoint(centre) : -1;
  FillLegTable();
  const int lastRow = Grid->RowCount - 1;
  Grid->Col = col;
  // Index plus 1 is the waypoint's grid row, and 4 more the row that becomes current, held to the
  // last row: index 2 gives row 7, or 5 in a table ending at row 5.
  Grid->Row = nearest >= 0 ? std::min(nearest + 1 + 4, lastRow) : lastRow;
  shown = true;
  // The leg icons in the colours of the scheme in use.
  if (RouteEditorLink.recolourGlyphs) RouteEditorLink.recolourGlyphs(5);
  if (RouteEditorLink.arrangePanels) RouteEditorLink.arrangePanels();
  if (RouteEditorLink.dockAbove) RouteEditorLink.dockAbove(Height);
}

void TWpDlg::FormResize() {
  Grid->Height = ClientHeight - 36;
  Grid->Width = ClientWidth - kDefaultsWidth;
  // The default boxes stay in their column right of the grid when the form
  // takes the chart's width.
  gbDefault->SetBounds(ClientWidth - kDefaultsWidth + 2, 0, kDefaultsWidth - 4, ClientHeight - 36);
  const int bottom = ClientHeight - 30;
  for (TControl* c : {static_cast<TControl*>(ckEditWp), static_cast<TControl*>(ckShowLanes),
                      static_cast<TControl*>(ckShowInfo)})
    c->Top = bottom;
  iKeyBoard1->Width = 240;
  if (ScreenWidth >= 1020) {
    iKeyBoard1->Height = Grid->Height - 2;
    iKeyBoard1->Top = Grid->Top + 1;
    // The keypad ends one pixel short of the client's right edge, reaching across the column of
    // the default boxes: at ClientWidth 1200 the grid is 1110 wide, so Left is 959 and the right
    // side 1199.
    iKeyBoard1->Left = Grid->Width + 89 - iKeyBoard1->Width;
    const int right = iKeyBoard1->Left + iKeyBoard1->Width;
    btnX->SetBounds(right - 24, bottom, 24, 23);
    btnKbd->SetBounds(right - 24 - 80, bottom, 76, 23);
  } else {
    iKeyBoard1->Visible = false;
    btnX->Visible = false;
    btnKbd->SetBounds(ClientWidth - 84, bottom, 76, 23);
  }
}

bool TWpDlg::HandleDialogKey(WORD key) {
  if (key != VK_TAB) return false;
  const int col = Grid->Col, row = Grid->Row;
  if (col < 2 || col > 11) return true;
  const bool edit = ckEditWp->Checked;
  const int lastRow = Grid->RowCount - 1;
  // Forward the path is 2, 3, 6 to 11 and then column 2 of the next row, or 6 to 11 and then
  // column 6 when positions are locked. Columns 4 and 5 are skipped because GridSelectCell refuses
  // them. On the last row column 11 stays current.
  if (!shiftDown) {
    if (col == 2 && edit) Grid->Col = 3;
    else if (col <= 5) Grid->Col = 6;
    else if (col <= 10) Grid->Col = col + 1;
    else if (row < lastRow) {
      Grid->Col = edit ? 2 : 6;
      Grid->Row = row + 1;
      FollowRow(row + 1);
    }
    return true;
  }
  // Backward, the first branch stays in the row; row 1 takes it for every column so that the
  // heading row is not reached. From the first editable column of a later row, 2 with editing and
  // 6 without, the move goes to column 11 of the row above.
  if ((col > 2 && (edit || col > 6)) || row == 1) {
    if (col >= 4 && col <= 6 && edit) Grid->Col = 3;
    else if (col > 3) Grid->Col = col - 1;
    else Grid->Col = 2;
  } else {
    Grid->Col = 11;
    Grid->Row = row - 1;
    FollowRow(row - 1);
  }
  return true;
}

bool TWpDlg::FollowRow(int row) {
  const RouteEditorHooks& link = RouteEditorLink;
  const R_typ& r = *ActiveRoute;
  // Cleared first so that an early return cannot leave an older waypoint's pixel behind for Enter.
  followPixelSet = false;
  if (row < 1 || row > std::min(r.count, kMaxRouteWaypoints)) return false;
  if ((link.autoFollow && link.autoFollow()) || PickedWaypointRow != -1) return false;
  if (!link.geoToScreen || !link.chartRect || !link.centerAt) return false;
  const GeoPoint& position = r.wp[row - 1].pos;
  if (position.x == 0 || position.y == 0) return false;
  TPoint pixel;
  if (!link.geoToScreen(position, &pixel)) return false;
  const TRect chart = link.chartRect();
  const bool inside = pixel.x >= chart.Left && pixel.x < chart.Right && pixel.y >= chart.Top && pixel.y < chart.Bottom;
  bool moved = false;
  if (!inside) {
    moved = link.centerAt(position) != 0;
    if (moved && link.chartMoved) link.chartMoved();
    // Centring has moved the chart, so the pixel is converted again; if that fails, followPixelSet
    // stays false while the move is still reported.
    if (!link.geoToScreen(position, &pixel)) return moved;
  }
  followPixel = pixel;
  followPixelSet = true;
  return moved;
}

bool TWpDlg::GridSelectCell(int col, int row) {
  // The typed text is committed while selCol and selRow still name the cell being left. This
  // happens even when the new cell is refused further down.
  if (LegTable.commitPending) CommitNow();
  if (RouteEditorLink.routeChangeMark) RouteEditorLink.routeChangeMark(1);
  const R_typ& r = *ActiveRoute;
  if (col == 12) {
    // The notes open the waypoint's information of the stored route.
    const int index = row - 1;
    IdRecord stored;
    // Row 0 gives index -1 and is turned away here, which together with the upper bound keeps
    // r.wp[index] below within the table.
    if (index < 0 || index >= kRouteSlots || r.number == 0 || !UserDb.id.isOpen() ||
        ReadIdRecord(kObjRoute, static_cast<uint32_t>(r.number), stored) != 0)
      return false;
    IdBuffer = stored;
    if (RouteEditorLink.showRoutePointInfo) RouteEditorLink.showRoutePointInfo(index, r.wp[index].srcPoint + 1);
    return false;
  }
  if (col == 1 || col == 4 || col == 5) return false;
  if ((col == 2 || col == 3) && !ckEditWp->Checked) return false;
  if (r.state == 1 && LoadedRouteFlag && col < 6) return false;
  selCol = col;
  selRow = row;
  return true;
}

void TWpDlg::GridMouseDown(TMouseButton button, int x, int y) {
  NoteOperatorActivity(0);
  Grid->MouseToCell(x, y, downCol, downRow);
  R_typ& r = *ActiveRoute;
  // With 5 waypoints row 6 stands for slot 5, the one past the last; the kRouteSlots test keeps
  // the write inside the array when the route is full.
  if (downRow == r.count + 1 && r.count < kRouteSlots) {
    // The row after the last waypoint: the cursor slot is emptied.
    r.wp[r.count].pos = GeoPoint{0, 0};
    UpdateLegRow(r.count);
  }
  if (button == mbRight) {
    if (downRow <= 0) return;
    ToggleOwnValue(downCol, downRow);
    // The toggled cell becomes the current one.
    if (downCol >= 6 && downCol <= 8) {
      Grid->Col = downCol;
      Grid->Row = downRow;
      if (Grid->CanFocus()) Grid->SetFocus();
    }
    return;
  }
  if (downCol > 1) FollowRow(downRow);
  // The panel keys type what the column takes: letters and digits of a
  // position, digits of a value, text of a note, commands elsewhere.
  PanelFocus = PanelFocusOf(downCol);
  PanelEntryMode = PanelFocus;
}

void TWpDlg::GridDrawCell(int col, int row, const TRect& rect) {
  if (row < 1 || col < 1) return;
  const R_typ& r = *ActiveRoute;
  TCanvas* canvas = Grid->Canvas;
  const int highlight = LegHighlightRow(r, RouteMon.toWaypoint, RouteDirectionForward != 0, PickedWaypointRow);
  const LegCellLook look = LegCellLookOf(r, col, row, highlight, LegTable.etaRefRow,
                                         std::atoi(Grid->Cells[13][row].get().c_str()));
  if (col == 1) {
    canvas->Brush->Color = Grid->Color;
    canvas->FillRect(rect);
    canvas->Font->Color = Grid->Font->Color;
    if (look.noLeg) canvas->TextOut(rect.Left + 2, rect.Top + 2, "---");
    else if (look.icon >= 0) ImageList1->Draw(canvas, rect.Left + 4, rect.Top + 3, look.icon);
  } else if (look.text != LegCellText::Normal && col < 13) {
    // Only cells with a special look are painted over here; a normal one keeps the text the grid
    // has drawn.
    canvas->Brush->Color = Grid->Color;
    canvas->FillRect(rect);
    canvas->Font->Color = look.text == LegCellText::Highlight ? HighlightTextColour
                          : look.text == LegCellText::Attention ? AttentionTextColour
                                                                : clGrayText;
    canvas->TextOut(rect.Left + 2, rect.Top + 2, Grid->Cells[col][row]);
    canvas->Font->Color = Grid->Font->Color;
  }
  canvas->Brush->Color = clGray;
  canvas->FrameRect(TRect(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1));
  if (col == selCol && row == selRow) canvas->FrameRect(rect);
}

void TWpDlg::ZoneStepped(short position) {
  SetRouteDefault(RouteDefault::Zone, position, shown);
  // Within 800 ms of a key the box is left alone, so that a number still being typed is not
  // overwritten. Otherwise 2 shows as +2 and -3 as -3, each after a blank.
  if (util::GetTickCount() - lastKeyTime > 800)
    edEta->Text = position < 0 ? util::Format(" %d", position) : util::Format(" +%d", position);
  if (RouteEditorLink.routeChangeMark) RouteEditorLink.routeChangeMark(2);
}

void TWpDlg::MakeIcons() {
  // Four kinds of leg (rhumb line, great circle, great circle of the
  // monitored route, other) in four colours of the route-check marks
  // (flag bit 2, bit 0, bit 4, none), drawn on white, which is transparent;
  // then the four kinds in black, the design the schemes recolour.
  ImageList1 = new TImageList(16, 16, this);
  DesignIcons = new TImageList(16, 16, this);
  // The order of colours and kinds fixes the index by which GridDrawCell picks an icon: group
  // times 4 plus kind, so the orange great circle is 4 + 1 = 5. The fifth entry fills DesignIcons.
  const TColor groups[] = {clRed, static_cast<TColor>(0x000080FF), clBlue, clBlack, clBlack};
  for (int group = 0; group < 5; ++group) {
    const TColor colour = groups[group];
    TImageList* list = group == 4 ? DesignIcons : ImageList1;
    for (int kind = 0; kind < 4; ++kind) {
      TBitmap bitmap;
      bitmap.SetSize(16, 16);
      TCanvas* c = bitmap.Canvas;
      c->Brush->Color = clWhite;
      c->FillRect(TRect(0, 0, 16, 16));
      c->Pen->Color = colour;
      c->Pen->Width = kind == 2 ? 2 : 1;
      switch (kind) {
        case 0:
          c->MoveTo(2, 13);
          c->LineTo(14, 2);
          break;
        case 1:
        case 2:
          // Only the upper half of the ellipse is drawn, as the arc runs counterclockwise from its
          // right end at (15, 14) to its left end at (1, 14).
          c->Arc(1, 3, 15, 25, 15, 14, 1, 14);
          break;
        default:
          for (int x = 2; x < 14; x += 4) {
            c->MoveTo(x, 8);
            c->LineTo(x + 2, 8);
          }
          break;
      }
      list->AddMasked(&bitmap, clWhite);
    }
  }
}

}  // namespace kovren
