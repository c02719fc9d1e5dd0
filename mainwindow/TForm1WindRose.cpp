// The wind panels of the data panel: the small one with the wind speed and
// direction, and the large one with the wind rose - a compass circle, the
// ship's silhouette, the wind arrow with its speed barbs (one from 5 m/s,
// two from 9.5, three from 14.5) and the values as numbers. The relative
// rose has the ship pointing up; the true rose is north up with the ship
// turned by the heading.
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kWindRoseSize = 164;
constexpr int kWindRoseCentre = 82;
constexpr double kKnotsPerMetreSecond = 1.9438;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The silhouette's fill by colour mode (day, dusk, night).
constexpr std::array<TColor, 3> kWindRoseShipGrey = {0xA0A0A0, 0x606060, 0x404040};
// A barb: from radius `from` on the arrow to radius `to` at the arrow's
// angle plus `turn`, drawn from wind speed `speed` (m/s) on.
struct WindBarb {
  double speed;
  int from, to;
  double turn;
};
constexpr std::array<WindBarb, 3> kWindBarbs = {{{5.0, 61, 70, 0.2}, {9.5, 53, 63, 0.235}, {14.5, 45, 56, 0.27}}};

TPoint OnRose(double radius, double angle) {
  return TPoint(kWindRoseCentre + static_cast<int>(std::lround(radius * std::cos(angle))),
                kWindRoseCentre + static_cast<int>(std::lround(radius * std::sin(angle))));
}

void RoseLine(TCanvas* c, TPoint a, TPoint b) {
  c->MoveTo(a.x, a.y);
  c->LineTo(b.x, b.y);
}

}  // namespace

void TForm1::CreateWindPanels() {
  const int width = DepthPanel->Width;
  WindPanel = new TPanel(this);
  WindPanel->Name = "WindPanel";
  WindPanel->Parent = MainPanel;
  WindPanel->SetBounds(DepthPanel->Left, DepthPanel->Top + 32, width, 28);
  WindPanel->Caption = "";
  WindPanel->Visible = false;
  auto label = [this](TWinControl* parent, int left, const char* text) {
    auto* l = new TLabel(this);
    l->Parent = parent;
    l->Left = left;
    l->Top = 6;
    l->Caption = text;
    return l;
  };
  label(WindPanel, 6, "Wind")->Name = "lbWindTitle";
  txWndSpd = label(WindPanel, 50, "");
  txWndSpd->Name = "txWndSpd";
  txWndDir = label(WindPanel, 110, "");
  txWndDir->Name = "txWndDir";
  auto small = [this](TWinControl* parent, int left, const char* caption, const char* name) {
    auto* b = new TSpeedButton(this);
    b->Name = name;
    b->Parent = parent;
    b->SetBounds(left, 4, 20, 20);
    b->Caption = caption;
    return b;
  };
  // The unit of the wind speeds, in the button's caption.
  btnWindKnot = small(WindPanel, 150, "m/s", "btnWindKnot");
  btnWindKnot->Width = 30;
  btnWindKnot->Hint = "Change to kn";
  btnWindKnot->ShowHint = true;
  btnWindKnot->OnClick = Bind(this, &TForm1::btnWindKnotClick);
  btnTR = small(WindPanel, width - 66, "T", "btnTR");
  btnWindDn = small(WindPanel, width - 44, "6", "btnWindDn");
  btnWindDn->Font->Name = "Webdings";
  btnTR->OnClick = Bind(this, &TForm1::btnTRClick);
  btnWindDn->OnClick = Bind(this, &TForm1::btnWindDnClick);

  WindPanelX = new TPanel(this);
  WindPanelX->Name = "WindPanelX";
  WindPanelX->Parent = MainPanel;
  WindPanelX->SetBounds(DepthPanel->Left, DepthPanel->Top + 32, width, 166);
  WindPanelX->Caption = "";
  WindPanelX->Visible = false;
  pbWind = new TPaintBox(this);
  pbWind->Name = "pbWind";
  pbWind->Parent = WindPanelX;
  pbWind->SetBounds(1, 1, kWindRoseSize, kWindRoseSize);
  // A repaint draws the rose again from the present values.
  pbWind->OnPaint = [this](TObject*) { DrawWindRose(btnTR && btnTR->Caption.get() == "R"); };
  btnWindUp = small(WindPanelX, width - 22, "5", "btnWindUp");
  btnWindUp->Font->Name = "Webdings";
  btnWindUp->OnClick = Bind(this, &TForm1::btnDepthUpClick);
}

// Wind speeds in knots or in m/s: the readout empties until the next
// tick shows it in the new unit; the rose is drawn again.
void TForm1::btnWindKnotClick(TObject*) {
  windInKnots = !windInKnots;
  btnWindKnot->Caption = windInKnots ? "kn" : "m/s";
  btnWindKnot->Hint = windInKnots ? "Change to m/s" : "Change to kn";
  if (txWndSpd) txWndSpd->Caption = "---";
  windRedrawDue = true;
  if (pbWind && WindPanelX->Visible) pbWind->Invalidate();
}

void TForm1::DrawWindRose(bool relative) {
  if (!pbWind) return;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->PixelFormat = pf32bit;
  bitmap->SetSize(kWindRoseSize, kWindRoseSize);
  TCanvas* c = bitmap->Canvas;
  const TPoint centre(kWindRoseCentre, kWindRoseCentre);
  c->Brush->Style = bsSolid;
  c->Brush->Color = clBtnFace;
  c->Pen->Width = 1;
  c->Pen->Color = clWindowText;
  c->FillRect(TRect(0, 0, kWindRoseSize, kWindRoseSize));

  // The values.
  const float angle = relative ? OwnShipState.relativeWindAngle : OwnShipState.trueWindDirection;
  const double speed = relative ? OwnShipState.relativeWindSpeed : OwnShipState.trueWindSpeed;
  c->Font->Name = "Haettenschweiler";
  c->Font->Size = 18;
  c->Font->Color = clWindowText;
  c->Brush->Style = bsClear;
  c->TextOut(2, 140, WindSpeedText(speed, windInKnots));
  c->TextOut(130, 140, util::Format("%03.0f\xB0", static_cast<double>(angle)));
  c->Font->Size = 15;
  c->TextOut(32, 144, windInKnots ? "kn" : "m/s");

  // The compass circle with a tick every 30 degrees.
  c->Brush->Style = bsClear;
  c->Ellipse(5, 5, 160, 160);
  for (int i = 0; i < 12; ++i) {
    const double a = i * 30 * kRadiansPerDegree;
    RoseLine(c, OnRose(70, a), OnRose(77, a));
  }

  // The ship.
  c->Pen->Width = 2;
  c->Brush->Style = bsSolid;
  const int mode = CurrentColourMode < 0 || CurrentColourMode > 2 ? 0 : CurrentColourMode;
  c->Brush->Color = kWindRoseShipGrey[static_cast<size_t>(mode)];
  DrawShipSilhouette(centre, 130, c, relative ? 0.0 : OwnShipState.heading * kRadiansPerDegree, 38);

  // The arrow from the centre towards where the wind comes from, with its
  // head at the centre and the barbs at its outer end.
  const double w = (angle - 90.0) * kRadiansPerDegree;
  c->Pen->Color = windArrowColour;
  c->Pen->Width = 4;
  RoseLine(c, centre, OnRose(69, w));
  c->Pen->Width = 3;
  RoseLine(c, centre, OnRose(8, w + 0.785));
  RoseLine(c, centre, OnRose(8, w - 0.785));
  for (const WindBarb& b : kWindBarbs)
    if (speed >= b.speed) RoseLine(c, OnRose(b.from, w), OnRose(b.to, w + b.turn));

  pbWind->Canvas->Draw(0, 0, bitmap.get());
}

void TForm1::RecolourMessagePanelAndWindRose() {
  SetMessagePanelColour(-1);
  windArrowColour = static_cast<TColor>(CurrentColourScheme.windArrow);
  if (WindPanelX && WindPanelX->Visible) DrawWindRose(btnTR && btnTR->Caption.get() == "R");
}

std::string TForm1::WindSpeedText(double metresPerSecond, bool knots) {
  const double shown = knots ? metresPerSecond * kKnotsPerMetreSecond : metresPerSecond;
  return util::Format(shown >= 20 ? "%.0f" : "%.1f", shown);
}

void TForm1::DrawShipSilhouette(TPoint centre, int length, TCanvas* canvas, double angle, int beam) {
  if (!canvas) return;
  double b = beam;
  if (0.6 * b > length) b = length / 0.6;
  const double half = length / 2.0, halfBeam = b / 2.0;
  const double bowLength = 0.4 * length;
  const double cx = centre.x, cy = centre.y - 4;
  const double top = cy - half, bottom = cy + half, shoulder = top + bowLength;
  // Half widths of the bow at 0.2, 0.4, 0.6 and 0.8 of its length from the
  // stem.
  const double bow[4] = {0.37, 0.55, 0.83, 0.96};
  std::array<std::pair<double, double>, 17> hull{};
  size_t n = 0;
  hull[n++] = {cx, top};
  for (int i = 0; i < 4; ++i) hull[n++] = {cx + bow[i] * halfBeam, top + (i + 1) * 0.2 * bowLength};
  hull[n++] = {cx + halfBeam, shoulder};
  hull[n++] = {cx + halfBeam, bottom - 0.17 * halfBeam};
  hull[n++] = {cx + 0.83 * halfBeam, bottom};
  hull[n++] = {cx, bottom};
  hull[n++] = {cx - 0.83 * halfBeam, bottom};
  hull[n++] = {cx - halfBeam, bottom - 0.17 * halfBeam};
  hull[n++] = {cx - halfBeam, shoulder};
  for (int i = 3; i >= 0; --i) hull[n++] = {cx - bow[i] * halfBeam, top + (i + 1) * 0.2 * bowLength};
  hull[n++] = {cx, top};
  // Turned about the centre.
  const double ca = std::cos(angle), sa = std::sin(angle);
  std::array<TPoint, 17> points;
  for (size_t i = 0; i < hull.size(); ++i) {
    const double x = hull[i].first - centre.x, y = hull[i].second - centre.y;
    points[i] = TPoint(static_cast<int>(centre.x + x * ca - y * sa), static_cast<int>(centre.y + y * ca + x * sa));
  }
  canvas->Polygon(points);
}

}  // namespace kovren
