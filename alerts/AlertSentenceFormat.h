// The IEC 61162-1 alert sentences the alert manager sends (talker "EI"):
// ALR, ALF, ALC entries, HBT, ACN, ARC. Every finished sentence carries
// "*hh\r\n".
#pragma once

#include <string>

#include "alerts/TAlarm.h"

namespace kovren {

// The sentence followed by "*%02X\r\n", the exclusive or of every character
// after the first; an empty sentence stays empty.
std::string AppendAlertChecksum(const std::string& sentence);

// Ship time (days) as "hhnnss" and "hhnnss.zzz".
std::string AlertTimeText(double days);
std::string AlertTimeTextMs(double days);

// The ALR sentence of an alert in its present state.
std::string FormatAlrSentence(const TAlarm& a);
inline constexpr const char* kEmptyAlrSentence = "$EIALR,,,V,V,";

// The ALF text: trimmed; a degree sign of an external alert as "^B0".
std::string AlfText(const TAlarm& a);
// First (or only) ALF sentence; sets or clears `textPending`.
std::string FormatAlfFirstSentence(TAlarm& a, int sequenceId);
// The second ALF sentence while `textPending` (clears it), else "".
std::string FormatAlfSecondSentence(TAlarm& a, int sequenceId);

// The instance field: empty when 0 (or below).
std::string InstanceField(int instance);

// "$%sACN,time,mnemonic,identifier,instance,command,C" ("AA" for an empty
// talker).
std::string FormatAcnSentence(const std::string& talker, double now, const std::string& mnemonic,
                              int identifier, int instance, char command);
// "$EIARC,time,mnemonic,identifier,instance,command".
std::string FormatArcSentence(double now, const std::string& mnemonic, int identifier, int instance,
                              char command);
// "$EIHBT,28.0,A|V,sequence".
std::string FormatHbtSentence(bool suspended, int sequence);

}  // namespace kovren
