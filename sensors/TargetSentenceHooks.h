// Where the target, AIS and NAVTEX sentence handling meets the target table
// and the main window: the table's update for each target report and the
// AIS decoder for each complete AIS message (both in targets/, filled by
// InstallTargetReportHooks, which the program calls with its other hooks),
// the chart orientation the radar's heading feeds, and the notices an AIS
// station's reports raise. The main window plugs in at start-up; an unset
// hook means that part is not there (the report or message goes nowhere,
// chart orientation index 0, the chart does not follow the radar, no notice
// is shown).
//
// Notices never block: the handlers run inside the sentence input on the
// main thread, and a station that sends a report again and again must not
// stop the input. The main window shows a notice without waiting for the
// operator (for example in its message panel or in the target window's
// message pane); the handlers rate-limit them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kovren {

struct TargetReport;

// A notice raised by sentence input.
struct InputNotice {
  enum class Kind {
    // An addressed or broadcast AIS message could not be sent: caption
    // "Send AIS message", text "to MMSI %d unsuccessful"; a warning.
    kAisMessageFailed,
    // An alarm of the own AIS station: caption "ALARM -- ALARM -- ALARM --
    // ALARM", text the station's alarm text. The main window shows it on
    // the target window's own-ship slot (2000) in message mode; its confirm
    // control calls ConfirmAisAlarm (sensors/AisSentences.h).
    kAisAlarm,
  };
  Kind kind = Kind::kAisMessageFailed;
  std::string caption;
  std::string text;
  int32_t mmsi = 0;         // kAisMessageFailed: the addressee
  int32_t alarmNumber = 0;  // kAisAlarm: the station's alarm number
  // Notices of this kind held back by the rate limit since the last one
  // shown.
  int heldBack = 0;
};

struct TargetSentenceHooks {
  // Merges a report into the target table; 2 when a record was stored or
  // updated, else 0.
  std::function<int(const TargetReport&)> updateTargetTable;
  // Decodes a complete AIS message (source kAisFromVdm or kAisFromVdo,
  // sensors/TargetReport.h; the radio channel character; the joined
  // six-bit payload); the decoder's result.
  std::function<int(int source, char channel, std::string_view payload)> decodeAisMessage;
  // The index of the main window's chart orientation choice; 4 means the
  // chart follows radar 2, every other index radar 1.
  std::function<int()> chartOrientationIndex;
  // True while the main window orients the chart by the radar's heading
  // and display rotation.
  std::function<bool()> followsRadarOrientation;
  // Shows a notice without blocking.
  std::function<void(const InputNotice&)> showNotice;
  // The millisecond tick count for time-outs and rate limits; unset: the
  // system's (util::GetTickCount).
  std::function<uint32_t()> tickCount;
};

extern TargetSentenceHooks TargetSentenceLink;

// Small readers over the hooks.
int ReportTarget(const TargetReport& report);
int DecodeAisPayload(int source, char channel, std::string_view payload);
int ChartOrientationIndex();
bool FollowsRadarOrientation();
uint32_t TargetInputTicks();

}  // namespace kovren
