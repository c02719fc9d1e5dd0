#include "mainwindow/TWaypointPanel.h"

#include <ctime>

#include "mainwindow/ColourScheme.h"
#include "platform/util/Text.h"
#include "platform/vcl/TColor.h"
#include "routes/LegTimes.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

// Which layout a value is written for: the next course goes to the layout
// on screen only (the first one's in one decimal, the second one's in
// whole degrees with the rate of turn beside it); every other value to both.
enum class WrittenFor { Both, FirstLayout, SecondLayout };

// Each row: its name (a fixed text, or one made from the ETA waypoint's
// caption), the label of its value with the text it shows, and its unit
// (a fixed text, or the text that carries it).
struct LabelSlot {
  const char* name;
  const char* nameWithCaption;  // "%s" takes the ETA waypoint caption, else null
  TLabel* TWaypointPanel::*label;
  std::string WaypointPanelTexts::*text;
  const char* unit;
  std::string WaypointPanelTexts::*unitText;
  WrittenFor writtenFor = WrittenFor::Both;
};
constexpr LabelSlot kLabels[] = {
    {"Cross-track", nullptr, &TWaypointPanel::txXTE, &WaypointPanelTexts::crossTrack, "",
     &WaypointPanelTexts::crossTrackUnit},
    {"Steering", nullptr, &TWaypointPanel::boxCTS, &WaypointPanelTexts::courseBox, "", nullptr},
    {"Course to steer", nullptr, &TWaypointPanel::txCTS, &WaypointPanelTexts::course, "", nullptr},
    {"Next leg course", nullptr, &TWaypointPanel::txCTS2, &WaypointPanelTexts::nextCourse, "", nullptr,
     WrittenFor::FirstLayout},
    {"Dist. to wheel-over", nullptr, &TWaypointPanel::txDTGwp, &WaypointPanelTexts::distanceToWheelOver, "NM",
     nullptr},
    {"Time to wheel-over", nullptr, &TWaypointPanel::txTTG, &WaypointPanelTexts::timeToGo, "", nullptr},
    {"ETA waypoint", nullptr, &TWaypointPanel::btnWpEta, &WaypointPanelTexts::etaWaypointCaption, "", nullptr},
    {"Dist. to ETA wp", "Dist. to %s", &TWaypointPanel::txDTGend, &WaypointPanelTexts::distanceToEta, "NM", nullptr},
    {"Time to ETA wp", "Time to %s", &TWaypointPanel::txTTGeta, &WaypointPanelTexts::timeToEta, "", nullptr},
    {"ETA", "ETA at %s", &TWaypointPanel::txETA, &WaypointPanelTexts::eta, "", nullptr},
    {"Course deviation", nullptr, &TWaypointPanel::txDev, &WaypointPanelTexts::deviation, "", nullptr},
};

// The large layout: each value's label, the text it shows, where it
// stands and its type size, with the name above it (null: the value is
// its own name, or stands beside the one before).
struct LargeSlot {
  const char* name;
  TLabel* TWaypointPanel::*label;
  std::string WaypointPanelTexts::*text;
  const char* controlName;
  int left, top, size;
  WrittenFor writtenFor = WrittenFor::Both;
};
constexpr LargeSlot kLargeLabels[] = {
    {nullptr, &TWaypointPanel::boxCTSX, &WaypointPanelTexts::courseBox, "boxCTSX", 4, 4, 10},
    {nullptr, &TWaypointPanel::txCTSX, &WaypointPanelTexts::course, "txCTSX", 4, 22, 24},
    {"Next", &TWaypointPanel::txCTS2X, &WaypointPanelTexts::nextCourseShort, "txCTS2X", 168, 32, 14,
     WrittenFor::SecondLayout},
    {"ROT \xB0/min", &TWaypointPanel::txROT, &WaypointPanelTexts::rateOfTurn, "txROT", 168, 96, 14,
     WrittenFor::SecondLayout},
    {"Time to wheel-over", &TWaypointPanel::txTTGX, &WaypointPanelTexts::timeToGo, "txTTGX", 4, 96, 16},
    {"Cross-track", &TWaypointPanel::txXTEX, &WaypointPanelTexts::crossTrack, "txXTEX", 4, 150, 16},
    {nullptr, &TWaypointPanel::txXTEXnm, &WaypointPanelTexts::crossTrackUnit, "txXTEXnm", 80, 154, 12},
};
constexpr int kLargeNameGap = 16, kLargeUnitGap = 6;

constexpr TColor kBarColour = 0x0000C000;  // green
constexpr int kRowHeight = 17;
// 252 pixels in all: the data panel's width less its margins.
constexpr int kNameWidth = 112, kValueWidth = 90, kUnitWidth = 42;

}  // namespace

TWaypointPanel::TWaypointPanel(TComponent* Owner) : TPanel(Owner) {
  Width = 4 + kNameWidth + kValueWidth + kUnitWidth + 4;
  Height = kRowHeight * static_cast<int>(std::size(kLabels)) + 52;
  Visible = false;  // shown while a route is monitored
  const int layoutHeight = 2 + kRowHeight * static_cast<int>(std::size(kLabels));
  pnWpCts = new TPanel(this);
  pnWpCtsX = new TPanel(this);
  for (TPanel* layout : {pnWpCts, pnWpCtsX}) {
    layout->Parent = this;
    layout->SetBounds(0, 0, Width, layoutHeight);
    layout->BevelOuter = bvNone;
    layout->Caption = "";
  }
  pnWpCts->Name = "pnWpCts";
  pnWpCtsX->Name = "pnWpCtsX";
  pnWpCtsX->Visible = false;
  for (const LargeSlot& slot : kLargeLabels) {
    if (slot.name) {
      auto* name = new TLabel(this);
      name->Parent = pnWpCtsX;
      name->Left = slot.left;
      name->Top = slot.top - kLargeNameGap;
      name->Caption = slot.name;
      largeNames.push_back(name);
    }
    auto* label = new TLabel(this);
    label->Parent = pnWpCtsX;
    label->Name = slot.controlName;
    label->Left = slot.left;
    label->Top = slot.top;
    label->Font->Size = slot.size;
    label->Font->Style = TFontStyles() << fsBold;
    this->*slot.label = label;
  }
  int top = 2;
  for (const LabelSlot& slot : kLabels) {
    auto* name = new TLabel(this);
    name->Parent = pnWpCts;
    name->SetBounds(4, top, kNameWidth, kRowHeight - 2);
    name->Caption = slot.name;
    rowNames.push_back(name);
    auto* label = new TLabel(this);
    label->Parent = pnWpCts;
    label->SetBounds(4 + kNameWidth, top, kValueWidth, kRowHeight - 2);
    label->Alignment = taRightJustify;
    this->*slot.label = label;
    auto* unit = new TLabel(this);
    unit->Parent = pnWpCts;
    unit->SetBounds(8 + kNameWidth + kValueWidth, top, kUnitWidth - 4, kRowHeight - 2);
    unit->Caption = slot.unit;
    rowUnits.push_back(unit);
    top += kRowHeight;
  }
  PaintCrs = new TPaintBox(this);
  PaintCrs->Parent = this;
  PaintCrs->SetBounds(4, top + 4, 45, 45);
  PaintCrs->OnPaint = [this](TObject*) {
    if (cleared_) {
      PaintCrs->Canvas->Brush->Color = clBtnFace;
      PaintCrs->Canvas->FillRect(TRect(0, 0, 45, 45));
      return;
    }
    DrawDeviationArrow(*PaintCrs->Canvas.get(), courseDifference_);
  };
  paintXTE = new TPaintBox(this);
  paintXTE->Parent = this;
  paintXTE->SetBounds(60, top + 19, Width - 70, 14);
  paintXTE->OnPaint = [this](TObject*) {
    DrawCrossTrackBar(*paintXTE->Canvas.get(), paintXTE->Width, paintXTE->Height, cleared_ ? 0 : crossTrack_, lane_,
                      kBarColour);
  };
}

TColor TWaypointPanel::RequiredEtaColour() {
  return CurrentColourMode < 0 ? clTeal : static_cast<TColor>(CurrentColourScheme.glyphs[kGlyphTeal]);
}

WaypointPanelInput TWaypointPanel::CurrentInput() {
  WaypointPanelInput in;
  in.route = &PrimaryRoute;
  in.monitor = &RouteMon;
  in.sog = OwnShipState.ownSog;
  in.now = static_cast<int64_t>(std::time(nullptr));
  in.trackControl = TrackControlAvailable();
  in.trackCourseAsCts = Settings.track_course_as_cts;
  in.etaAtCurrentSpeed = Settings.wp_eta_curr;
  in.timeZoneTenMinutes = Settings.time_zone;
  in.etaHours = static_cast<int8_t>(Settings.wp_t_eta);  // signed hours in a byte
  in.wol = Settings.wol_dist * 0.01;
  in.etaReferenceRow = LegTable.etaRefRow;
  in.etaReferenceTime = LegTable.etaReferenceTime;
  return in;
}

void TWaypointPanel::Refresh(const WaypointPanelInput& in) {
  texts_ = MakeWaypointPanelTexts(in);
  cleared_ = false;
  const WrittenFor shown = pnWpCts->Visible ? WrittenFor::FirstLayout : WrittenFor::SecondLayout;
  const auto written = [shown](WrittenFor w) { return w == WrittenFor::Both || w == shown; };
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    const LabelSlot& slot = kLabels[i];
    if (written(slot.writtenFor)) (this->*slot.label)->Caption = texts_.*slot.text;
    if (slot.nameWithCaption) rowNames[i]->Caption = util::Format(slot.nameWithCaption, texts_.etaWaypointCaption.c_str());
    if (slot.unitText) rowUnits[i]->Caption = texts_.*slot.unitText;
  }
  for (const LargeSlot& slot : kLargeLabels)
    if (written(slot.writtenFor)) (this->*slot.label)->Caption = texts_.*slot.text;
  // The cross-track's unit right after its number.
  txXTEXnm->Left = txXTEX->Left + txXTEX->Width + kLargeUnitGap;
  // A required arrival (typed ETA at the ETA waypoint) stands out from the
  // ETA worked out along the route.
  txETA->Font->Color = texts_.etaIsRequired ? RequiredEtaColour() : clWindowText;
  if (in.monitor) {
    courseDifference_ = in.monitor->values.courseDifference;
    crossTrack_ = in.monitor->values.crossTrack;
    lane_ = in.monitor->values.laneLimit * 100;
  }
  PaintCrs->Invalidate();
  paintXTE->Invalidate();
}

void TWaypointPanel::Clear() {
  texts_ = WaypointPanelTexts{};
  cleared_ = true;
  courseDifference_ = crossTrack_ = 0;
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    const LabelSlot& slot = kLabels[i];
    (this->*slot.label)->Caption = "";
    (this->*slot.label)->Font->Color = clWindowText;
    if (slot.nameWithCaption) rowNames[i]->Caption = slot.name;
    if (slot.unitText) rowUnits[i]->Caption = "";
  }
  for (const LargeSlot& slot : kLargeLabels) (this->*slot.label)->Caption = "";
  PaintCrs->Invalidate();
  paintXTE->Invalidate();
}

std::string TWaypointPanel::Summary() const {
  std::string out;
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    const std::string unit = rowUnits[i]->Caption;
    out += std::string(rowNames[i]->Caption) + ": " + std::string((this->*kLabels[i].label)->Caption) +
           (unit.empty() ? "" : " " + unit) + (i + 1 < std::size(kLabels) ? " | " : "");
  }
  return out;
}

}  // namespace kovren
