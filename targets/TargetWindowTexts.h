// The texts the target window shows for one record of the target table:
// caption, identifier, kinematics, the radar page, the AIS page and the
// aid-to-navigation page. Pure functions of the record (and of the two
// radar names), so the window only places them; values at their "not
// available" codes give dash placeholders of the value's shape, never an
// error. Texts use the program's 8-bit character set ('\xB0' degree sign).
//
// Threads: any; they read only the record passed.
#pragma once

#include <cstdint>
#include <string>

#include "targets/table/TargetTable.h"

namespace kovren {

// An AIS SAR aircraft: kind 4 with navigational status 109.
bool IsSarAircraft(const Arpa_typ& t);

// The window caption; `current` is returned for kinds above 8 (the
// caption stays as it was). A radar target of a radar without a name is
// a "Radar target".
std::string TargetCaption(const Arpa_typ& t, const std::string& radar1Name, const std::string& radar2Name,
                          const std::string& current);

// The identifier texts: `id` (txArpaId) and `label` (txId).
struct TargetIdTexts {
  std::string id, label;
};
TargetIdTexts TargetIdentifier(const Arpa_typ& t);

std::string BearingText(float bearing);          // "%05.1f \xB0"
std::string CourseText(float cog);               // "%05.1f \xB0" or "---.- \xB0"
std::string SpeedText(const Arpa_typ& t);        // "-.-", ">1021", ">102.1", "%.0f" or "%.1f"
std::string CpaText(float cpa);                  // "%.2f" or "-.--"
std::string TcpaText(float tcpa);                // "%.1f" or "-.-"
std::string AltitudeText(uint16_t altitude);     // ">4093 m", "---- m", "%4d m"
std::string HeadingText(uint16_t heading10);     // "%05.1f \xB0" or "---.- \xB0"
std::string RateOfTurnText(int8_t rot);          // "---.-", "0", "stbd >10", "port >10", "%.1f"

// The navigational status list (10 entries) and the index a status value
// selects: values above 10 give 10, which has no entry (empty text).
inline constexpr int kNavStatusEntries = 10;
const char* NavStatusEntry(int index);
int NavStatusIndex(int navStatus);

// Ship type list (23 entries), its base codes (22), and the cargo list (7).
inline constexpr int kShipTypeEntries = 23;
inline constexpr int kCargoEntries = 7;
const char* ShipTypeEntry(int index);
int ShipTypeBaseCode(int index);
const char* CargoEntry(int index);
// The ship type list index of a type of ship and cargo code (22 none).
int ShipTypeIndexOf(int shipType);
// The cargo list index of a code: its second digit for codes that carry a
// cargo category (20..29, 40..49, 60 and above), else 6.
int CargoIndexOf(int shipType);
// The cargo text of a code: the cargo entry, "---" for digits 7..9 and
// for codes without a cargo category.
std::string CargoText(int shipType);

// The aid-to-navigation type text (0..31); nullptr for other values.
const char* AtonTypeText(int type);
// The aid's status from the bits of its `channel` byte.
std::string AtonStatusText(uint8_t bits);
// "L:%d   B:%d" of the dimensions, "---" when all four are 0.
std::string AtonSizeText(const AisStaticBlock& s);

// The AIS page.
std::string CallSignText(const AisStaticBlock& s);   // the call sign or "---"
std::string ImoText(const AisStaticBlock& s);        // "%09d" above 9, else "---"
std::string DestinationText(const AisStaticBlock& s);
std::string EtaText(const AisStaticBlock& s);
// Size with draught ("   D:%0.1f m", or " m" without); "---" when the
// dimensions and the draught are all 0. A draught of 255 counts as 0.
std::string ShipSizeText(const AisStaticBlock& s);

// The radar page.
std::string RadarStatusText(const Arpa_typ& t);
std::string RadarTypeText(const Arpa_typ& t);
std::string RadarAlertText(const Arpa_typ& t);
std::string AcquisitionText(char acquisition);
std::string RadarMmsiText(const Arpa_typ& t);

}  // namespace kovren
