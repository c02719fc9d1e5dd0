// Decoding of AIS messages received as VDM (other stations) or VDO (the own
// ship's AIS station): the joined six-bit payload is read into a target
// report (sensors/TargetReport.h), one per message,
// the position converted and filtered, meteorological station data and
// safety text messages kept in the user database's info file, the own
// ship's position, course and heading taken from VDO, and every ship,
// aircraft, aid to navigation or station handed to the target table.
//
// Message layouts follow ITU-R M.1371: types 1-3 (class A position), 5
// (static and voyage data), 8 with DAC 1 and FI 11 or 31 (meteorological and
// hydrological data, IMO SN.1/Circ.236 and SN.1/Circ.289), 9 (SAR
// aircraft), 12 and 14 (safety text), 18 (class B position), 21 (aid to
// navigation) and 24 (class B static data). A payload shorter than the
// fields its type needs is refused.
//
// Threads: main thread only (the sentence input).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "sensors/TargetReport.h"
#include "targets/table/TargetTable.h"

namespace kovren {

// Decodes `payload` (source kAisFromVdm or kAisFromVdo; `channel` the radio
// channel character of the sentence). Returns the target table's result
// (2 when a target was stored) when it was called; for a VDO position
// report 1 when the position was taken, else 0; 0 for every refused
// message.
int DecodeAisMessage(int source, char channel, std::string_view payload);

// Converts the raw position in `d` (high resolution: 1/10000 minute,
// 28/27 bits; low resolution: 1/1000 minute, 25/24 bits) to degrees and
// normalised form. False when it is not available, not on the earth, or
// (VDM) farther than the larger of the AIS display range, the class B
// range and 50 NM. A VDO position also goes into the position source whose
// sensor is the own AIS.
bool ConvertAisPosition(int source, bool lowResolution, AisDynamicBlock& d);

// The date and time that begin the first line of a stored AIS message, in
// local time: "dd.mm.yy  hh:mm", always 15 characters, so the MMSI that
// follows two blanks stands at character 17 (counted from 0) whatever the
// system's regional formats.
std::string AisMessageTimeText(time_t when);

// Shows a received safety text message (type 12 only when addressed to the
// own MMSI) in the target window and stores it in the info file.
void ShowAisTextMessage(int32_t senderMmsi, int32_t destinationMmsi, int messageType,
                        const std::string& text);

}  // namespace kovren
