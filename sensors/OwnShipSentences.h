// The handling of the sentences that carry the own ship's position, course
// and speed, heading, rate of turn, speed through water, depth, water
// temperature, wind, rudder angle, time and date, datum, set and drift,
// and the maker's own $PKVRC. Each handler decides from the sensor entries
// whether the sentence comes from a configured sensor (its port and queue,
// and a sentence choice code the handler takes), checks the fields it
// uses, and only then writes the position source records and the own-ship
// state and renews the sensor's supervision counter. A refused sentence
// leaves no trace.
//
// Every handler returns result flags for the reader: kInputPrimaryFix when
// the primary position sensor delivered a fix, kInputHeadingUpdated when
// the own heading changed.
//
// Fields are read from the comma-separated raw line. A value field that is
// present must be a well-formed value, or the whole sentence is refused; a
// value the handler takes (a position, a heading, a speed, a depth) must
// be present: an empty field is no value, never zero.
//
// Threads: main thread (the sentence input's dispatch).
#pragma once

#include <cstdint>
#include <functional>

#include "sensors/SentenceInput.h"

namespace kovren {

uint32_t HandleGga(const SentenceContext& ctx);
uint32_t HandleGns(const SentenceContext& ctx);
uint32_t HandleGll(const SentenceContext& ctx);
uint32_t HandleRmc(const SentenceContext& ctx);
uint32_t HandleVtg(const SentenceContext& ctx);
uint32_t HandleOsdOwnShip(const SentenceContext& ctx);
uint32_t HandleHdt(const SentenceContext& ctx);
uint32_t HandleThs(const SentenceContext& ctx);
uint32_t HandleVhw(const SentenceContext& ctx);
uint32_t HandleVbw(const SentenceContext& ctx);
uint32_t HandleRot(const SentenceContext& ctx);
uint32_t HandleDpt(const SentenceContext& ctx);
uint32_t HandleDbt(const SentenceContext& ctx);
uint32_t HandleMtw(const SentenceContext& ctx);
uint32_t HandleMwv(const SentenceContext& ctx);
uint32_t HandleZda(const SentenceContext& ctx);
uint32_t HandleDtm(const SentenceContext& ctx);
uint32_t HandleRsa(const SentenceContext& ctx);
uint32_t HandleVdr(const SentenceContext& ctx);
uint32_t HandlePkvrc(const SentenceContext& ctx);

// True when the INS vetoes the quantity of NSR mark `markIndex` for a
// sentence on `channel`: the autopilot type is 2 or 3, the INS status copy
// is valid (count 0 or more), the sentence arrived on the INS port and the
// mark is 'F' (failed) or 'D' (doubtful).
bool InsVetoes(int channel, int markIndex);

// Where the own-ship sentences show what they take at once, bound by the
// program; unset: nothing to show.
struct OwnShipSentenceHooks {
  // A heading taken from HDT or THS as the own heading: the docking
  // window's heading instrument shows it while the window is visible.
  std::function<void(float heading)> showDockingHeading;
};
extern OwnShipSentenceHooks OwnShipSentenceLink;

}  // namespace kovren
