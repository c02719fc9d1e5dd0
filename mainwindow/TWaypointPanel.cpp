#include "mainwindow/TWaypointPanel.h"

#include <ctime>

#include "platform/vcl/TColor.h"
#include "routes/LegTimes.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

// Each label and the text it shows, in the panel's top-down order.
struct LabelSlot {
  TLabel* TWaypointPanel::*label;
  std::string WaypointPanelTexts::*text;
};
constexpr LabelSlot kLabels[] = {
    {&TWaypointPanel::btnWpEta, &WaypointPanelTexts::etaWaypointCaption},
    {&TWaypointPanel::txDTGend, &WaypointPanelTexts::distanceToEta},
    {&TWaypointPanel::boxCTS, &WaypointPanelTexts::courseBox},
    {&TWaypointPanel::txCTS, &WaypointPanelTexts::course},
    {&TWaypointPanel::txCTS2, &WaypointPanelTexts::nextCourse},
    {&TWaypointPanel::txROT, &WaypointPanelTexts::rateOfTurn},
    {&TWaypointPanel::txDTGwp, &WaypointPanelTexts::distanceToWheelOver},
    {&TWaypointPanel::txTTG, &WaypointPanelTexts::timeToGo},
    {&TWaypointPanel::txETA, &WaypointPanelTexts::eta},
    {&TWaypointPanel::txXTE, &WaypointPanelTexts::crossTrack},
    {&TWaypointPanel::txXTEXnm, &WaypointPanelTexts::crossTrackUnit},
    {&TWaypointPanel::txDev, &WaypointPanelTexts::deviation},
};

constexpr TColor kBarColour = 0x0000C000;  // green

}  // namespace

TWaypointPanel::TWaypointPanel(TComponent* Owner) : TPanel(Owner) {
  Width = 200;
  Height = 20 * static_cast<int>(std::size(kLabels)) + 60;
  int top = 2;
  for (const LabelSlot& slot : kLabels) {
    auto* label = new TLabel(this);
    label->Parent = this;
    label->SetBounds(4, top, 190, 18);
    this->*slot.label = label;
    top += 20;
  }
  PaintCrs = new TPaintBox(this);
  PaintCrs->Parent = this;
  PaintCrs->SetBounds(4, top, 45, 45);
  PaintCrs->OnPaint = [this](TObject*) { DrawDeviationArrow(*PaintCrs->Canvas.get(), courseDifference_); };
  paintXTE = new TPaintBox(this);
  paintXTE->Parent = this;
  paintXTE->SetBounds(54, top + 15, 140, 14);
  paintXTE->OnPaint = [this](TObject*) {
    DrawCrossTrackBar(*paintXTE->Canvas.get(), paintXTE->Width, paintXTE->Height, crossTrack_, lane_, kBarColour);
  };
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
  for (const LabelSlot& slot : kLabels) (this->*slot.label)->Caption = texts_.*slot.text;
  if (in.monitor) {
    courseDifference_ = in.monitor->values.courseDifference;
    crossTrack_ = in.monitor->values.crossTrack;
    lane_ = in.monitor->values.laneLimit * 100;
  }
  PaintCrs->Invalidate();
  paintXTE->Invalidate();
}

}  // namespace kovren
