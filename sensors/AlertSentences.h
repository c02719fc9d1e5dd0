// The alert management sentences other bridge equipment sends (ACK, ALF,
// ACN, HBT, ALC, ARC) and the INS navigation status report (NSR). Each is
// taken only from its port and handed to the alert manager, which owns all
// alert state and the answers; the handlers keep the supervision of the
// alert links and the INS status.
//
// | sentence | taken from                                    | goes to              |
// | ACK      | the alarm port, while `alarm_com_type` is 1   | HandleAck            |
// | ALF      | the Trackcontrol entry (the autopilot)        | HandleAlertReport    |
// | ACN      | the alarm port                                | HandleAlertCommand   |
// | HBT      | the alarm port / the INS port                 | HandleHeartbeat / INS heartbeat |
// | ALC      | the Trackcontrol entry                        | HandleAlertList      |
// | ARC      | the Trackcontrol entry                        | HandleCommandRefusal |
// | NSR      | the INS port                                  | NsrStatus            |
//
// A sentence from another port, one whose fields do not parse, and every
// alert sentence while no alert manager exists are ignored without a
// report. Fields go to the manager as the working line carries them: an
// empty field as "0", a blank in a text as '_'.
//
// Threads: main thread (the sentence input's dispatch).
#pragma once

#include <cstdint>

#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t HandleAck(const SentenceContext& ctx);  // 29
uint32_t HandleAlf(const SentenceContext& ctx);  // 31
uint32_t HandleAcn(const SentenceContext& ctx);  // 32
uint32_t HandleHbt(const SentenceContext& ctx);  // 33
uint32_t HandleAlc(const SentenceContext& ctx);  // 34
uint32_t HandleArc(const SentenceContext& ctx);  // 35
uint32_t HandleNsr(const SentenceContext& ctx);  // 38

}  // namespace kovren
