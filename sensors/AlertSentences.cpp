#include "sensors/AlertSentences.h"

#include <cstdint>
#include <string>

#include "alerts/AlarmManager.h"
#include "platform/util/Text.h"
#include "sensors/FieldParsers.h"
#include "sensors/FieldCursor.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceRefusals.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

namespace {

constexpr int kAckKeepAliveS = 59;
constexpr int kAutopilotAlertLinkS = 35;

bool OnAlarmPort(const SentenceContext& ctx) {
  return Settings.port_alarm != 255 && ctx.channel == Settings.port_alarm;
}

bool FromAlertSource(const SentenceContext& ctx) {
  return ComesFromEntry(kEntryTrackControl, ctx.channel, ctx.queue);
}

// The alert manager that takes a sentence of the alarm port's peer; null
// for a sentence from elsewhere, or without a manager.
AlarmManager* AlarmPortManager(const SentenceContext& ctx) { return OnAlarmPort(ctx) ? AlarmManagerInstance : nullptr; }

// The alert manager that takes a sentence of the alert source (the
// Trackcontrol entry); null for a sentence from elsewhere, or without one.
AlarmManager* AlertSourceManager(const SentenceContext& ctx) {
  return FromAlertSource(ctx) ? AlarmManagerInstance : nullptr;
}

// The alert source's link lives on while it sends its alerts.
void RenewAlertSourceLink() { SetSensorTimeout(kSensorAutopilotAlertLink, kAutopilotAlertLinkS); }

// A field as the working line carries it: empty as "0", blanks as '_'.
std::string Text(FieldCursor& f, int i) {
  std::string s(f.Text(i));
  if (s.empty()) return "0";
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// A one-character field; empty is '0' as on the working line.
char Letter(FieldCursor& f, int i) { return f.Char(i, '0'); }

// A number cut down to a whole number; empty is 0. One whose whole part
// is beyond the int range fails its field, which refuses the sentence.
int Whole(FieldCursor& f, int i) { return f.WholeWithin(i, INT32_MIN, INT32_MAX, 0); }

bool OnInsPort(const SentenceContext& ctx) { return ctx.channel + 1 == EffectiveInsPort(); }

// Alert 1038 (instance 2038): the INS status was lost.
void ClearInsLost() {
  if (AlarmManagerInstance) AlarmManagerInstance->ClearAlert(2038, 1038);
}

}  // namespace

uint32_t HandleAck(const SentenceContext& ctx) {
  if (Settings.alarm_com_type != 1) return 0;
  AlarmManager* manager = AlarmPortManager(ctx);
  if (!manager) return 0;
  FieldCursor f(ctx.raw);
  const auto parsed = util::ParseInt32(f.Text(1));
  const int number = parsed ? *parsed : -1;
  if (Settings.alarm_receive_ack_silence || number != -1)
    manager->HandleAck(number);
  else
    SetSensorTimeout(kSensorAlarmPortLink, kAckKeepAliveS);
  return 0;
}

uint32_t HandleAlf(const SentenceContext& ctx) {
  AlarmManager* manager = AlertSourceManager(ctx);
  if (!manager) return 0;
  FieldCursor f(ctx.raw);
  const int total = f.Integer(1);
  const int number = f.Integer(2);
  const int sequence = f.Integer(3);
  const std::string time = Text(f, 4);
  const char category = Letter(f, 5);
  const char priority = Letter(f, 6);
  const char state = Letter(f, 7);
  const std::string mnemonic = Text(f, 8);
  const int identifier = f.Integer(9);
  const int instance = f.Integer(10);
  const int revision = Whole(f, 11);
  const int escalation = f.Integer(12);
  const std::string text = Text(f, 13);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  manager->HandleAlertReport(total, number, sequence, time, category, priority, state, mnemonic,
                             identifier, instance, revision, escalation, text);
  RenewAlertSourceLink();
  return 0;
}

uint32_t HandleAcn(const SentenceContext& ctx) {
  AlarmManager* manager = AlarmPortManager(ctx);
  if (!manager) return 0;
  FieldCursor f(ctx.raw);
  const std::string mnemonic = Text(f, 2);
  const int identifier = Whole(f, 3);
  const int instance = Whole(f, 4);
  const char command = Letter(f, 5);
  const char state = Letter(f, 6);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  if (ctx.raw.size() < 3) return 0;
  manager->HandleAlertCommand(std::string(ctx.raw.substr(1, 2)), mnemonic, identifier, instance, command,
                              state);
  return 0;
}

uint32_t HandleHbt(const SentenceContext& ctx) {
  // The INS heartbeat keeps the INS status alive; the first heartbeat while
  // the status is valid ends "INS connection lost".
  if (OnInsPort(ctx)) {
    char status = ' ';
    float interval = 0;
    if (ParseHbtSentence(ctx.raw, status, interval) && status == 'A') {
      if (NsrStatus.heartbeat < 1 && NsrStatus.validity > 0) ClearInsLost();
      // At most a day (ParseHbtSentence refuses longer intervals).
      NsrStatus.heartbeat = static_cast<int32_t>(interval) + 10;
    }
  }
  // The heartbeat of the alarm port's peer.
  AlarmManager* manager = AlarmPortManager(ctx);
  if (!manager) return 0;
  FieldCursor f(ctx.raw);
  const double interval = f.Number(1, 0);
  const char status = Letter(f, 2);
  const int sequence = f.Integer(3);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  manager->HandleHeartbeat(static_cast<float>(interval), status, sequence);
  return 0;
}

uint32_t HandleAlc(const SentenceContext& ctx) {
  AlarmManager* manager = AlertSourceManager(ctx);
  if (!manager || !ctx.line) return 0;
  manager->HandleAlertList(ctx.line);
  RenewAlertSourceLink();
  return 0;
}

uint32_t HandleArc(const SentenceContext& ctx) {
  AlarmManager* manager = AlertSourceManager(ctx);
  if (!manager) return 0;
  FieldCursor f(ctx.raw);
  const std::string time = Text(f, 1);
  const std::string mnemonic = Text(f, 2);
  const int identifier = Whole(f, 3);
  const int instance = Whole(f, 4);
  const char command = Letter(f, 5);
  if (!f.ok()) return NoteRefusal(ctx.number, f);
  manager->HandleCommandRefusal(time, mnemonic, identifier, instance, command);
  return 0;
}

uint32_t HandleNsr(const SentenceContext& ctx) {
  if (!OnInsPort(ctx)) return 0;
  const int32_t before = NsrStatus.validity;
  if (ParseNsrSentence(ctx.raw, NsrStatus) && before < 1) ClearInsLost();
  return 0;
}

}  // namespace kovren
