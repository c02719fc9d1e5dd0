// The download area of the order page: the visible chart or a rectangle
// picked on it, clipped to the chosen model's coverage and reduced to the
// model's size limit, shown with its corners and size and drawn on the
// chart through the main window.
#include <cmath>
#include <cstdio>

#include "platform/zeza/CoordText.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/Geodesy.h"
#include "weather/forms/TWeatherDlg2.h"
#include "weather/forms/WeatherDownloadArea.h"

namespace kovren {

using namespace vcl;

namespace {

double AreaWidth(const GeoRect& r) {
  double w = nrm2deg(r.east) - nrm2deg(r.west);
  // A rectangle across the 180 degree line has its east edge numerically below its west edge: west
  // 170, east -170 gives -340, and adding 360 makes it 20.
  if (w < 0) w += 360.0;
  return w;
}

double AreaHeight(const GeoRect& r) { return nrm2deg(r.north) - nrm2deg(r.south); }

// A longitude brought back into -180..180.
double WrapLongitude(double lon) {
  // One turn is enough, as callers pass edges less than a full turn out of range.
  if (lon > 180.0) return lon - 360.0;
  if (lon < -180.0) return lon + 360.0;
  return lon;
}

// An unset hook counts as no main window, the same as one that answers no.
bool AreaHasMainWindow(const WeatherPanelHooks& h) { return h.mainWindowExists && h.mainWindowExists(); }

}  // namespace

double DownloadAreaSquareDegrees(const GeoRect& r) { return AreaHeight(r) * AreaWidth(r); }

// Shrinks the area until it fits the limit, keeping its proportions. Without a centre it trims all
// sides evenly; with one it places the smaller rectangle around that point, or against the
// coverage edge when the point is too near it or outside.
GeoRect ReduceDownloadArea(const GeoRect& area, const GeoRect& coverage, double maxSquareDegrees,
                           const GeoPoint* centre) {
  const double w = AreaWidth(area), h = AreaHeight(area), m = maxSquareDegrees;
  // A zero width or height must leave here, because both are divisors below. A limit of zero or
  // less means no reduction.
  if (w == 0 || h == 0 || w * h < m || m <= 0) return area;
  // Scaling both sides by the same factor keeps the shape; the small deductions keep the product
  // under the limit. For 40 wide by 20 high and a limit of 200, h2 is 9.9999 and w2 19.9997, about
  // 199.995 square degrees.
  const double h2 = std::sqrt(h * m / w) - 0.0001;
  const double w2 = w * h2 / h - 0.0001;
  const double hh = h2 / 2, hw = w2 / 2;
  double north, south, east, west;
  if (!centre) {
    const double dw = (w - w2) / 2, dh = (h - h2) / 2;
    east = WrapLongitude(nrm2deg(area.east) - dw);
    west = WrapLongitude(nrm2deg(area.west) + dw);
    north = nrm2deg(area.north) - dh;
    south = nrm2deg(area.south) + dh;
    return GeoRect{deg2nrm(west), deg2nrm(south), deg2nrm(east), deg2nrm(north)};
  }
  const double x = nrm2deg(centre->x), y = nrm2deg(centre->y);
  const double mn = nrm2deg(coverage.north), ms = nrm2deg(coverage.south);
  // An east edge kept one unit inside 180 degrees reads as 180.
  const double me = coverage.east == INT32_MAX ? 180.0 : nrm2deg(coverage.east);
  const double mw = nrm2deg(coverage.west);
  // Centre north of the coverage: the rectangle hangs from the coverage's north edge.
  if (coverage.north < centre->y) {
    north = mn;
    south = mn - h2;
  } else if (coverage.south > centre->y) {
    south = ms;
    north = ms + h2;
  } else {
    const double dn = mn - y, ds = y - ms;
    // Centred only if half the height fits both ways and stays off the poles. Otherwise it rests
    // on the nearer edge: with coverage 0 to 60, centre 3 and height 10, it becomes 0 to 10.
    if (dn >= hh && ds >= hh && y + hh < 90 && y - hh > -90) {
      north = y + hh;
      south = y - hh;
    } else if (dn > ds) {
      south = y - ds;
      north = y + (h2 - ds);
    } else {
      north = y + dn;
      south = y - (h2 - dn);
    }
  }
  if (coverage.east < centre->x) {
    east = me;
    west = me - w2;
  } else if (coverage.west > centre->x) {
    west = mw;
    east = mw + w2;
  } else {
    double de = me - x, dw = x - mw;
    if (de < 0) de += 360;
    if (dw < 0) dw += 360;
    // Taken in 64 bits, since the difference of two 32-bit edges can overflow.
    const int64_t span = static_cast<int64_t>(coverage.east) - static_cast<int64_t>(coverage.west);
    // Edges that span the full integer range, or nearly coincide, are taken as coverage all round
    // the globe. With 180 free degrees each way the centred case below applies, so the rectangle
    // may cross the 180 degree line.
    if (span >= (int64_t{1} << 32) - 3 || std::llabs(span) <= 2) de = dw = 180;
    if (de >= hw && dw >= hw) {
      east = x + hw;
      west = x - hw;
    } else if (de > dw) {
      double rest = w2 - dw;
      if (rest < 0) rest += 360;
      west = x - dw;
      east = x + rest;
    } else {
      double rest = w2 - de;
      if (rest < 0) rest += 360;
      east = x + de;
      west = x - rest;
    }
  }
  // Longitudes may have passed 180 by now: centre 175 with half width 10 gives east 185, stored as
  // -175.
  return GeoRect{deg2nrm(WrapLongitude(west)), deg2nrm(south), deg2nrm(WrapLongitude(east)), deg2nrm(north)};
}

void TWeatherDlg2::ShowAreaCorners() {
  WDSlblCovNorth->Caption = LatitudeText(nrm2deg(downloadArea.north));
  WDSlblCovSouth->Caption = LatitudeText(nrm2deg(downloadArea.south));
  WDSlblCovWest->Caption = LongitudeText(nrm2deg(downloadArea.west));
  WDSlblCovEast->Caption = LongitudeText(nrm2deg(downloadArea.east));
  for (TLabel* l : {WDSlblCovNorth, WDSlblCovSouth, WDSlblCovWest, WDSlblCovEast}) l->Visible = true;
  // Undoes the warning colour that a failed check leaves on this label.
  WDSlblAreaDegrees->Font->Color = clWindowText;
  areaSquareDegrees = DownloadAreaSquareDegrees(downloadArea);
  char text[64];
  std::snprintf(text, sizeof text, "%.0f sq.deg (Max %.0f)", areaSquareDegrees, modelMaxArea);
  WDSlblAreaDegrees->Caption = text;
}

void TWeatherDlg2::CheckDownloadArea(GeoRect screen) {
  // Stored even when the check below is skipped, as it is the fallback when no visibleChartArea
  // hook is set.
  screenArea = screen;
  const bool main = AreaHasMainWindow(hooks);
  const bool picking = hooks.areaPickActive && hooks.areaPickActive();
  if (sbtData->Down && PageControlData->ActivePage == TabDataSetupReq && WDSpnlArea->Visible && main && !picking) {
    GeoCover cover;
    // A picked rectangle is clipped again from its own last result; otherwise the area follows the
    // screen.
    const GeoRect from = areaPicked ? downloadArea : screenArea;
    GeoCover__asn_GeoRect(&cover, &from);
    // Intersects the area with the model's coverage; zero parts means they do not overlap.
    const int parts = GeoCover__mul_GeoRect(&cover, &modelCoverage);
    GeoRect bounds{};
    const int flags = parts == 0 ? GEOCOVER_EMPTY : GeoCover__calc_GeoRect(&cover, &bounds);
    const char* failure = parts == 0 ? "The Model has no data here!!"
                          : (flags == 0 || (flags & 1)) ? "Could not use Screen Area!"
                                                        : nullptr;
    auto redraw = [&] {
      if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
    };
    if (failure) {
      WDSlblAreaDegrees->Caption = failure;
      WDSlblAreaDegrees->Font->Color = SchemeColours().attentionText;
      for (TLabel* l : {WDSlblCovNorth, WDSlblCovSouth, WDSlblCovWest, WDSlblCovEast}) l->Visible = false;
      // Cleared along with areaSquareDegrees, so no earlier area remains when UpdateStartButton
      // runs.
      downloadArea = GeoRect{};
      if (hooks.setAreaFrame) hooks.setAreaFrame(false, downloadArea);
      redraw();
      areaSquareDegrees = 0;
    } else {
      GeoPoint centre{};
      const bool haveCentre = hooks.mainViewCentre && hooks.mainViewCentre(&centre);
      downloadArea = ReduceDownloadArea(bounds, modelCoverage, modelMaxArea, haveCentre ? &centre : nullptr);
      if (areaPicked) {
        SetDownloadArea(downloadArea);
      } else {
        ShowAreaCorners();
      }
      if (WDScmbModel->ItemIndex >= 0 && hooks.setAreaFrame) hooks.setAreaFrame(true, downloadArea);
      redraw();
    }
    // Success and failure both arrive here; an early return added above would have to clear the
    // cover too.
    GeoCover__clear(&cover);
  }
  UpdateStartButton();
}

void TWeatherDlg2::SetDownloadArea(GeoRect area) {
  // Ignored in screen mode, where CheckDownloadArea sets the area itself.
  if (!areaPicked) return;
  downloadArea = area;
  ShowAreaCorners();
  UpdateStartButton();
}

void TWeatherDlg2::WDSbtnMapCoverageClick(TObject*) {
  if (!AreaHasMainWindow(hooks)) return;
  if (!areaPicked) {
    // Tested before any state changes, so the button and page stay as they were.
    if (!hooks.startAreaPick) return;  // the main window cannot pick
    areaPicked = true;
    WDSlblAreaCaption->Caption = "Area";
    WDSbtnMapCoverage->Caption = "Selecting...";
    // Stays disabled during the pick until SetAreaSelectMode enables it again.
    TabDataSetupReq->Enabled = false;
    if (hooks.setAreaFrame) hooks.setAreaFrame(false, downloadArea);
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
    hooks.startAreaPick(modelMaxArea);
    return;
  }
  WDSbtnMapCoverage->Caption = "Select on Map";
  WDSlblAreaCaption->Caption = "Area (Screen)";
  // Must be reset before the check, which would otherwise start from the picked rectangle instead
  // of the screen.
  areaPicked = false;
  CheckDownloadArea(hooks.visibleChartArea ? hooks.visibleChartArea() : screenArea);
}

void TWeatherDlg2::SetAreaSelectMode(bool keep) {
  // Done before the main window test, so the page is usable again even if that window has gone.
  TabDataSetupReq->Enabled = true;
  if (AreaHasMainWindow(hooks)) {
    if (keep) {
      // areaPicked stays true here, so the next click on this button returns to the screen area.
      WDSbtnMapCoverage->Caption = "Select Screen";
      if (hooks.setAreaFrame) hooks.setAreaFrame(true, downloadArea);
    } else {
      areaPicked = false;
      WDSlblAreaCaption->Caption = "Area (Screen)";
      WDSbtnMapCoverage->Caption = "Select on Map";
      CheckDownloadArea(hooks.visibleChartArea ? hooks.visibleChartArea() : screenArea);
      if (hooks.setAreaFrame) hooks.setAreaFrame(true, downloadArea);
      if (hooks.endAreaPick) hooks.endAreaPick();
    }
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  }
}

}  // namespace kovren
