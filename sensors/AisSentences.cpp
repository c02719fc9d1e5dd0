#include "sensors/AisSentences.h"

#include <string>

#include "platform/util/Text.h"
#include "platform/win/Sound.h"
#include "sensors/TargetReport.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/FieldValidators.h"
#include "sensors/FieldCursor.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SerialPorts.h"
#include "sensors/TargetSentenceHooks.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"

namespace kovren {

using namespace parsers;

AisSentenceAssembler AisAssembly;
NoticeRateLimiter AbkNoticeLimit(kNoticeBurst, kNoticeIntervalMs);
NoticeRateLimiter AisAlarmNoticeLimit(kNoticeBurst, kNoticeIntervalMs);

namespace {

constexpr int kTalkerAi = 10;  // "!AI"
constexpr int kSentenceVdoPosition = 4, kSentenceVdoCogSog = 13, kSentenceVdoHeading = 23;
constexpr int kAisLifeSeconds = 180;
constexpr int kLastSerialChannel = 11;

bool g_alarmShown = false;
int32_t g_shownAlarm = 0;

bool Chosen(int entry, int code, const SentenceContext& ctx) {
  return Settings.sensor[entry].id == code && ComesFromEntry(entry, ctx.channel, ctx.queue);
}

bool IsDigit(std::string_view f) { return f.size() == 1 && f[0] >= '0' && f[0] <= '9'; }
bool IsUnsigned(std::string_view f) { return !f.empty() && !FieldNotInteger(f.data(), 0, Len(f), false); }

// The fields of a VDM or VDO sentence: 1 total (1-9), 2 number (1-9, not
// above the total), 3 sequential identifier (a digit; may be empty in a
// single-sentence message), 4 radio channel (empty, A or B, or 1 or 2 as
// some stations send it), 5 the six-bit payload, 6 the fill bits (0-5).
// `payload` points into `raw`.
struct EncapsulatedPart {
  int total = 0, number = 0, sequenceId = 0, fillBits = 0;
  char channel = '0';
  std::string_view payload;
};

bool ReadEncapsulated(std::string_view raw, EncapsulatedPart& part) {
  FieldCursor f(raw);
  if (f.Count() < 7) return false;
  std::string_view total = f.Text(1), number = f.Text(2), seq = f.Text(3), radio = f.Text(4),
                   payload = f.Text(5), fill = f.Text(6);
  if (!IsOneOf(total, "123456789") || !IsOneOf(number, "123456789") || number[0] > total[0]) return false;
  if (!(seq.empty() && total[0] == '1') && !IsDigit(seq)) return false;
  if (!(radio.empty() || IsOneOf(radio, "AB12"))) return false;
  if (payload.empty() || payload.size() > encaps_collector::kMaxPayloadChars ||
      FieldNotSixBit(payload.data(), Len(payload)))
    return false;
  if (!IsOneOf(fill, "012345")) return false;
  part.total = total[0] - '0';
  part.number = number[0] - '0';
  part.sequenceId = seq.empty() ? 0 : seq[0] - '0';
  part.payload = payload;
  part.fillBits = fill[0] - '0';
  // An empty channel field reads as '0', as the station's own fill for it.
  part.channel = radio.empty() ? '0' : radio[0];
  return true;
}

// Adds the part; true with `payload` the message's when it is complete
// (`joined` holds a message of several parts).
bool Assemble(int kind, const SentenceContext& ctx, const EncapsulatedPart& p, std::string& joined,
              std::string_view& payload) {
  if (p.total == 1) {
    payload = p.payload;
    return true;
  }
  encaps_data part;
  part.payload = std::string(p.payload);
  part.fillBits = p.fillBits;
  part.total = p.total;
  part.number = p.number;
  part.sequenceId = p.sequenceId;
  const AisSentenceAssembler::Source source{kind, ctx.channel, ctx.queue};
  int32_t fillBits = 0;
  if (!AisAssembly.AddPart(source, std::move(part), TargetInputTicks(), joined, fillBits)) return false;
  payload = joined;
  return true;
}

bool ShowNotice(NoticeRateLimiter& limit, InputNotice notice) {
  if (!TargetSentenceLink.showNotice) return false;
  int heldBack = 0;
  if (!limit.Allow(TargetInputTicks(), heldBack)) return false;
  notice.heldBack = heldBack;
  TargetSentenceLink.showNotice(notice);
  return true;
}

// ABK field rules: 1 MMSI (empty or nine digits), 2 channel (empty, A or
// B), 3 message ID (required; IDs other than 8 and 14 need the MMSI, 7 and
// 13 the channel), 4 message sequence number (by ID), 5 acknowledgement
// type (0-5).
bool ReadAbk(std::string_view raw, int32_t& mmsi, int& ackType) {
  FieldCursor f(raw);
  if (f.Count() < 6) return false;
  std::string_view mmsiText = f.Text(1), channel = f.Text(2), id = f.Text(3), seq = f.Text(4),
                   type = f.Text(5);
  if (!(mmsiText.empty() || (mmsiText.size() == 9 && IsUnsigned(mmsiText)))) return false;
  if (!(channel.empty() || IsOneOf(channel, "AB"))) return false;
  if (!IsUnsigned(id) || id.size() > 4) return false;
  const int32_t messageId = IntegerValue(id);
  if (messageId != 8 && messageId != 14 && mmsiText.empty()) return false;
  if ((messageId == 7 || messageId == 13) && channel.empty()) return false;
  switch (messageId) {
    case 8:
    case 14:
      if (!IsDigit(seq)) return false;
      break;
    case 6:
    case 7:
    case 12:
    case 13:
      if (!IsOneOf(seq, "0123")) return false;
      break;
    case 15:
      if (!seq.empty()) return false;
      break;
    default:
      if (!(seq.empty() || IsDigit(seq))) return false;
  }
  if (!IsOneOf(type, "012345")) return false;
  mmsi = mmsiText.empty() ? 0 : IntegerValue(mmsiText);
  ackType = type[0] - '0';
  return true;
}

// ALR field rules: 1 time (empty or hhmmss[.ss]), 2 alarm number (empty or
// three digits), 3 condition (A or V), 4 acknowledgement state (A or V),
// 5 the alarm text (everything to the end of the line).
bool ReadAlr(std::string_view raw, int32_t& number, char& condition, char& state, std::string& text) {
  FieldCursor f(raw);
  if (f.Count() < 6) return false;
  if (!IsUtcTimeField(f.Text(1))) return false;
  std::string_view n = f.Text(2);
  if (!(n.empty() || (n.size() == 3 && IsUnsigned(n)))) return false;
  if (!IsOneOf(f.Text(3), "AV") || !IsOneOf(f.Text(4), "AV")) return false;
  number = n.empty() ? 0 : IntegerValue(n);
  condition = f.Text(3)[0];
  state = f.Text(4)[0];
  // The text runs to the end of the line ('*' and checksum are already cut
  // off, so nothing has to be taken from its end).
  const std::string_view t = f.Text(5);
  const size_t at = static_cast<size_t>(t.data() - raw.data());
  text = std::string(raw.substr(at));
  return true;
}

}  // namespace

uint32_t HandleVdm(const SentenceContext& ctx) {
  if (!ComesFromEntry(kEntryAis, ctx.channel, ctx.queue) && !Settings.ais_multiport_input) return 0;
  SetSensorTimeout(kSensorAis, kAisLifeSeconds);
  EncapsulatedPart part;
  if (!ReadEncapsulated(ctx.raw, part)) return 0;
  std::string joined;
  std::string_view payload;
  if (!Assemble(kAisFromVdm, ctx, part, joined, payload)) return 0;
  return static_cast<uint32_t>(DecodeAisPayload(kAisFromVdm, part.channel, payload));
}

uint32_t HandleVdo(const SentenceContext& ctx) {
  if (ctx.talkerNumber != kTalkerAi) return 0;
  const bool position1 = Chosen(kEntryPosition1, kSentenceVdoPosition, ctx);
  const bool position2 = Chosen(kEntryPosition2, kSentenceVdoPosition, ctx);
  const bool cogSog1 = Chosen(kEntryCogSog1, kSentenceVdoCogSog, ctx);
  const bool cogSog2 = Chosen(kEntryCogSog2, kSentenceVdoCogSog, ctx);
  const bool heading = Chosen(kEntryHeading1, kSentenceVdoHeading, ctx) || Chosen(kEntryHeading2, kSentenceVdoHeading, ctx);
  const bool ais = ComesFromEntry(kEntryAis, ctx.channel, ctx.queue);
  if (ais) {
    SetSensorTimeout(kSensorAis, kAisLifeSeconds);
    // The target window sends its AIS messages to the first input the own
    // station was heard on.
    if (ArpaReplyPort < 0) ArpaReplyPort = ctx.channel;
  }
  if (!position1 && !position2 && !cogSog1 && !cogSog2 && !heading && !ais) return 0;
  OwnAisHeard = true;

  EncapsulatedPart part;
  if (!ReadEncapsulated(ctx.raw, part)) return 0;
  // Only the AIS entry's messages are decoded; the own position, course and
  // heading come from them (targets/AisDecoder.h).
  if (!ais) return 0;
  std::string joined;
  std::string_view payload;
  if (!Assemble(kAisFromVdo, ctx, part, joined, payload)) return 0;
  const int result = DecodeAisPayload(kAisFromVdo, part.channel, payload);
  if (result > 0) {
    if (position1)
      SetSensorTimeout(kSensorPosition1, 10);
    else if (position2)
      SetSensorTimeout(kSensorPosition2, 10);
    auto courseValid = [](const PosSource_typ& r) { return r.cog < 360 && r.sog < 102.3f; };
    if (cogSog1 && courseValid(PositionSources[0]))
      SetSensorTimeout(kSensorCogSog1, 10);
    else if (cogSog2 && courseValid(PositionSources[1]))
      SetSensorTimeout(kSensorCogSog2, 10);
  }
  return static_cast<uint32_t>(result);
}

uint32_t HandleAbk(const SentenceContext& ctx) {
  if (!ComesFromEntry(kEntryAis, ctx.channel, ctx.queue)) return 0;
  SetSensorTimeout(kSensorAis, kAisLifeSeconds);
  int32_t mmsi = 0;
  int ackType = 0;
  if (!ReadAbk(ctx.raw, mmsi, ackType)) return 0;
  // 1: received but not acknowledged by the addressee; 2: could not be
  // broadcast.
  if (ackType != 1 && ackType != 2) return 0;
  InputNotice n;
  n.kind = InputNotice::Kind::kAisMessageFailed;
  n.caption = "Send AIS message";
  n.text = util::Format("to MMSI %d unsuccessful", mmsi);
  n.mmsi = mmsi;
  ShowNotice(AbkNoticeLimit, std::move(n));
  return 0;
}

uint32_t HandleAisAlr(const SentenceContext& ctx) {
  if (!Settings.ais_alarm_watch || !ComesFromEntry(kEntryAis, ctx.channel, ctx.queue)) return 0;
  SetSensorTimeout(kSensorAis, kAisLifeSeconds);
  if (ctx.channel > kLastSerialChannel) return 0;
  int32_t number = 0;
  char condition = 0, state = 0;
  std::string text;
  if (!ReadAlr(ctx.raw, number, condition, state, text)) return 0;
  // An active alarm the operator has not acknowledged, while none is shown.
  if (condition != 'A' || state != 'V' || g_alarmShown) return 0;
  InputNotice n;
  n.kind = InputNotice::Kind::kAisAlarm;
  n.caption = "ALARM -- ALARM -- ALARM -- ALARM";
  n.text = std::move(text);
  n.alarmNumber = number;
  if (!ShowNotice(AisAlarmNoticeLimit, std::move(n))) return 0;
  win::Beep(880, 50);
  g_alarmShown = true;
  g_shownAlarm = number;
  return 0;
}

bool AisAlarmShown() { return g_alarmShown; }
int32_t ShownAisAlarmNumber() { return g_alarmShown ? g_shownAlarm : 0; }

void ConfirmAisAlarm() {
  g_alarmShown = false;
  g_shownAlarm = 0;
}

void ResetAisSentences() {
  AisAssembly.Reset();
  AbkNoticeLimit.Reset();
  AisAlarmNoticeLimit.Reset();
  ConfirmAisAlarm();
}

}  // namespace kovren
