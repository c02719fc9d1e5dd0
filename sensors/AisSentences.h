// The handling of the sentences of the AIS station: VDM (other stations'
// messages), VDO (the own station's messages), ABK (the station's
// acknowledgement of a message sent) and ALR (the station's alarms).
//
// VDM is taken from the AIS entry (sensor entry 12), or from any input
// with `ais_multiport_input` on; VDO only from talker "!AI" and only where
// a position, COG/SOG or heading entry chooses VDO (codes 4, 13, 23) or the
// AIS entry is. Both renew the AIS supervision (180 s) where the AIS entry
// is their source. Multi-sentence messages are assembled by AisAssembly;
// a complete message goes to the AIS decoder (DecodeAisPayload,
// sensors/TargetSentenceHooks.h).
//
// ABK failures and the station's alarms become notices (InputNotice,
// sensors/TargetSentenceHooks.h): never a box that waits for the operator,
// and at most a few per minute, so a station repeating a report cannot
// flood the bridge or stall the input.
//
// Every handler returns result flags for the reader. Threads: main thread.
#pragma once

#include <cstdint>

#include "sensors/AisSentenceAssembler.h"
#include "sensors/NoticeRateLimiter.h"
#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t HandleVdm(const SentenceContext& ctx);
uint32_t HandleVdo(const SentenceContext& ctx);
uint32_t HandleAbk(const SentenceContext& ctx);
// ALR from the AIS station (with `ais_alarm_watch` on, on a serial input).
uint32_t HandleAisAlr(const SentenceContext& ctx);

// The multi-sentence VDM/VDO messages being assembled.
extern AisSentenceAssembler AisAssembly;

// The notice limits: ABK failure notices and AIS alarm notices each come in
// a burst of kNoticeBurst, then one per kNoticeIntervalMs.
inline constexpr int kNoticeBurst = 3;
inline constexpr uint32_t kNoticeIntervalMs = 20000;
extern NoticeRateLimiter AbkNoticeLimit;
extern NoticeRateLimiter AisAlarmNoticeLimit;

// The AIS alarm being shown: while one is shown no further AIS alarm is
// raised. The main window's confirm control calls ConfirmAisAlarm.
bool AisAlarmShown();
int32_t ShownAisAlarmNumber();
void ConfirmAisAlarm();

// Puts the assembly, the notice limits and the shown alarm back to their
// start state.
void ResetAisSentences();

}  // namespace kovren
