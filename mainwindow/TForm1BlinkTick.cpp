// The 200 ms display tick (timer 2 of iThreadTimers1): the light phase
// counters, the blink of the alert message area and the alert list, the
// harbour-mode panel's colours and the trip distance.
#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/instruments/TiTimers.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

// The alert panel pairs of the colour scheme: alarm pairs 0 and 1,
// warning pairs 0 and 1, the harbour-mode pair.
constexpr int kAlarmPairs[2] = {0, 1};
constexpr int kWarningPairs[2] = {2, 3};
constexpr int kHarbourPair = 6;

}  // namespace

void TForm1::UpdateAlertBlinkState() {
  alertTopIsAlarm = false;
  alertNoBlink = true;
  if (!AlarmManagerInstance) return;
  int instance = 0, id = 0;
  if (AlarmManagerInstance->FindTopUnacknowledged(instance, id))
    if (auto top = AlarmManagerInstance->GetAlert(instance, id)) alertTopIsAlarm = top->priority >= 3;
  for (const TAlarm& a : AlarmManagerInstance->Alerts())
    if (!a.acknowledged && a.priority >= 2) alertNoBlink = false;
}

void TForm1::iThreadTimers1Timer2(TObject*) {
  if (!MainLoopReady) return;
  lightPhases.Advance();

  UpdateAlertBlinkState();
  const int pair = alertBlink.Advance(alertNoBlink);
  if (pair >= 0) {
    if (pair == 0) harbourRefresh.Restart();
    const PanelColourPair& c =
        CurrentColourScheme.panels[static_cast<size_t>(alertTopIsAlarm ? kAlarmPairs[pair] : kWarningPairs[pair])];
    if (Notice->Color != static_cast<TColor>(c.background)) Notice->Color = static_cast<TColor>(c.background);
    if (Notice->Font->Color != static_cast<TColor>(c.text)) Notice->Font->Color = static_cast<TColor>(c.text);
    if (AlarmList) AlarmList->SetBlinkPhase(pair);
  }

  if (harbourRefresh.Advance() && ckNoAlarm->Checked) {
    const PanelColourPair& c = CurrentColourScheme.panels[kHarbourPair];
    harbourColours = c;
    if (AlarmOffPanel) {
      AlarmOffPanel->Color = static_cast<TColor>(c.background);
      AlarmOffPanel->Font->Color = static_cast<TColor>(c.text);
    }
  }

  Settings.distance_odometer += tripOdometer.Advance(OwnShipState.ownSog < 102.3f ? OwnShipState.ownSog : 0.0f, util::GetTickCount64());
}

}  // namespace kovren
