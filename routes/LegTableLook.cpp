#include "routes/LegTableLook.h"

namespace kovren {

int LegHighlightRow(const R_typ& r, int toWaypoint, bool forward, int pickedRow) {
  if (r.state == 2) return r.count + 1;
  if (r.state == 3) return pickedRow;
  return forward ? toWaypoint : toWaypoint + 1;
}

int LegIconImage(int code) {
  if (code >= 48) return code - 48;
  if (code >= 32) return code - 28;
  if (code < 16) return code + 12;
  return code - 8;
}

LegCellLook LegCellLookOf(const R_typ& r, int col, int row, int highlightRow, int etaRefRow, int iconCode) {
  LegCellLook look;
  const int index = row - 1;
  const bool waypoint = index >= 0 && index < kRouteSlots;
  const WP_typ* wp = waypoint ? &r.wp[index] : nullptr;
  const bool showsDefault = wp && ((col == 6 && wp->speed == 0) || (col == 7 && wp->lane == 0) ||
                                   (col == 8 && wp->turn == 0) || (col == 11 && wp->delay <= 0));
  if (col == 10 && row == etaRefRow) look.text = LegCellText::Attention;
  else if (row == highlightRow) look.text = LegCellText::Highlight;
  else if (showsDefault) look.text = LegCellText::Grey;
  if (col == 8 && wp && wp->noTurnArc && wp->delay <= 0) look.text = LegCellText::Attention;
  if (col == 1) {
    look.noLeg = r.state == 2 ? row > r.count : row >= r.count;
    if (!look.noLeg) {
      const int image = LegIconImage(iconCode);
      look.icon = image >= 0 && image < 16 ? image : -1;
    }
  }
  return look;
}

}  // namespace kovren
