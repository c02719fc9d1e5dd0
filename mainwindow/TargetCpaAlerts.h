// The collision alert of the AIS vessels: once a second every AIS vessel
// whose closest point of approach lies within the CPA distance limit, less
// than the TCPA limit ahead, raises alert 259 "Ship CPA" for its slot
// (instance 3000 + slot) and is drawn as a dangerous target until the
// operator acknowledges the alert; the alert is cleared when the CPA opens
// clearly beyond either limit (a tenth beyond the distance, a minute beyond
// the time) or passes, when the target is lost or when its slot is freed.
// A target that hardly moves against own ship (under 0.3 kn: a vessel
// keeping station) neither raises nor clears an alert, since its CPA and
// TCPA are then the sensors' noise.
// A target lost while its alert stands raises alarm 258 "Lost CPA" for the
// slot instead; it is rectified when the target reports again, and
// otherwise stands until it is acknowledged (which rectifies it).
//
// The CPA and TCPA themselves are those the target pass computed last.
//
// Threads: main thread only (the target table and the alert manager).
#pragma once

#include <cstdint>
#include <string>

#include "targets/table/TargetTable.h"

namespace kovren {

class AlarmManager;

inline constexpr int kShipCpaAlert = 259;
inline constexpr int kLostCpaAlert = 258;

struct CpaAlertLimits {
  bool on = false;         // the AIS CPA alert switch (`ais_alarm_cpa`)
  double distanceNm = 0;   // CPA below this, NM; 0 leaves the alert off
  double timeMin = 0;      // TCPA below this, minutes; 0 leaves the alert off
  bool active() const { return on && distanceNm > 0 && timeMin > 0; }
};

// The limits of the settings: `cpa_dist` in tenths of a nautical mile,
// `cpa_time` in minutes, `ais_alarm_cpa`.
CpaAlertLimits CpaAlertLimitsFromSettings();

// Whether target `t` is an AIS vessel on a collision course within the
// limits: reported (not lost), with a CPA and a TCPA known, the CPA below
// the distance limit and 0 <= TCPA below the time limit (a CPA already
// passed is no danger).
bool IsCpaDanger(const Arpa_typ& t, const CpaAlertLimits& limits);

// The text of a target's alert in the alert list, short enough for the
// list's column: the CPA that raised it and the target's name, else its
// MMSI.
std::string CpaAlertText(const Arpa_typ& t);

// One pass over slots 0..1999 (see the header comment); `alarms` null does
// nothing. Returns how many targets are dangerous now.
int CheckTargetCpaAlerts(AlarmManager* alarms, const CpaAlertLimits& limits);

// The text of a lost dangerous target's alert: its name, else its MMSI.
std::string LostCpaAlertText(const Arpa_typ& t);

// Forgets which slots have an alert raised (a new alert manager, tests).
void ResetTargetCpaAlerts();

}  // namespace kovren
