// The handling of the radar sentences: tracked targets (TTM, TTD), target
// labels (TLB), the radar's own-ship data (OSD) and the radar cursor (RSD).
//
// Radar inputs. Two radars feed targets: radar 1 through sensor entry 8
// ("Radar targets 1") and radar 2 through entry 9; network buffer 5
// (channel 16) is a fixed second input of radar 1 and network buffer 6
// (channel 17) of radar 2. The first matching input decides the radar, the
// base added to the radar's own target numbers and the supervision type:
//
//   entry 8     radar 1  base 1000  type 7
//   entry 9     radar 2  base 3000  type 8
//   channel 16  radar 1  base 2000  type 7
//   channel 17  radar 2  base 4000  type 8
//
// TTD and TLB further need the radar's entry to choose TTD (code 50); TTM
// renews the supervision only when the entry chooses TTM (code 9). The
// radar cursors come from entry 10 ("Radar cursor 1") or channel 16, and
// from entry 11 ("Radar cursor 2") or channel 17.
//
// Every handler returns result flags for the reader (kInputTargetUpdated
// when a target record was stored). Threads: main thread (dispatch).
#pragma once

#include <cstdint>

#include "sensors/SentenceInput.h"

namespace kovren {

// The radar input a target sentence comes from.
struct RadarInput {
  int radar = -1;  // 0 radar 1, 1 radar 2; -1 none
  int base = 0;    // added to the radar's target numbers
  int supervisionType = 0;
};
// The first matching row of the table above; with `needTtdCode` a row also
// needs its radar's entry to choose TTD.
RadarInput FindRadarInput(const SentenceContext& ctx, bool needTtdCode);

uint32_t HandleTtm(const SentenceContext& ctx);
uint32_t HandleTtd(const SentenceContext& ctx);
uint32_t HandleTlb(const SentenceContext& ctx);
// The radar part of OSD; the own-ship part is HandleOsdOwnShip.
uint32_t HandleOsdRadar(const SentenceContext& ctx);
// RSD: the cursor of the radar chosen by `radar_cursor2` goes into
// RadarCursorState (shell/TargetInputState.h); the heading and display
// rotation come from the radar the chart orientation follows.
uint32_t HandleRsd(const SentenceContext& ctx);

}  // namespace kovren
