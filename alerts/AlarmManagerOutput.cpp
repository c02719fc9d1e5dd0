// The output queues of the alert manager and the sentence part of its 1 s
// tick: ALR bursts (mode 1), ALF reports, ALC lists and heartbeats (mode 2).
#include <algorithm>

#include "alerts/AlarmManager.h"
#include "alerts/AlertSentenceFormat.h"
#include "platform/util/Event.h"
#include "platform/util/Text.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

constexpr int kAlrRepeatS = 55;
constexpr int kAlcRepeatS = 28;
// Running length of an ALC sentence: its fixed part counts 20, each entry
// its length plus a comma; past 79 the entry starts the next sentence.
constexpr size_t kAlcStartLength = 20;
constexpr size_t kAlcMaxLength = 79;

bool AlrQualifies(const TAlarm& a) {
  return a.priority >= 3 || (a.priority == 2 && Settings.alarm_send_warnings) ||
         (a.priority == 1 && Settings.alarm_send_cautions);
}

}  // namespace

void AlarmManager::Queue(OutputQueue& q, const std::string& sentence, bool wake) {
  {
    util::AutoLockCritSection lock(q.lock);
    q.sentences.push_back(sentence);
  }
  if (wake) Wake(q);
}

void AlarmManager::Take(OutputQueue& q, std::vector<std::string>& out) {
  out.clear();
  util::AutoLockCritSection lock(q.lock);
  out.swap(q.sentences);
}

void AlarmManager::Requeue(OutputQueue& q, const std::vector<std::string>& sentences) {
  if (sentences.empty()) return;
  util::AutoLockCritSection lock(q.lock);
  q.sentences.insert(q.sentences.end(), sentences.begin(), sentences.end());
}

void AlarmManager::Clear(OutputQueue& q) {
  util::AutoLockCritSection lock(q.lock);
  q.sentences.clear();
}

void AlarmManager::Wake(OutputQueue& q) {
  if (q.ready) q.ready->Set();
}

bool AlarmManager::Empty(OutputQueue& q) {
  util::AutoLockCritSection lock(q.lock);
  return q.sentences.empty();
}

void AlarmManager::QueueAlarmPortSentence(const std::string& s, bool wake) { Queue(alarmPort_, s, wake); }
void AlarmManager::QueueVdrSentence(const std::string& s, bool wake) { Queue(vdr_, s, wake); }
void AlarmManager::QueueInsSentence(const std::string& s, bool wake) { Queue(ins_, s, wake); }
void AlarmManager::QueueNP5000Sentence(const std::string& s, bool wake) { Queue(np5000_, s, wake); }
void AlarmManager::TakeAlarmPortSentences(std::vector<std::string>& out) { Take(alarmPort_, out); }
void AlarmManager::TakeVdrSentences(std::vector<std::string>& out) { Take(vdr_, out); }
void AlarmManager::TakeInsSentences(std::vector<std::string>& out) { Take(ins_, out); }
void AlarmManager::TakeNP5000Sentences(std::vector<std::string>& out) { Take(np5000_, out); }
void AlarmManager::RequeueAlarmPortSentences(const std::vector<std::string>& s) { Requeue(alarmPort_, s); }
void AlarmManager::RequeueVdrSentences(const std::vector<std::string>& s) { Requeue(vdr_, s); }
void AlarmManager::RequeueInsSentences(const std::vector<std::string>& s) { Requeue(ins_, s); }
void AlarmManager::RequeueNP5000Sentences(const std::vector<std::string>& s) { Requeue(np5000_, s); }

void AlarmManager::QueueAlertReport(TAlarm& a) {
  for (OutputQueue* q : {&alarmPort_, &vdr_, &ins_}) {
    {
      util::AutoLockCritSection lock(q->lock);
      a.AppendAlfSentences(q->sentences, alfSequence_);
    }
    Wake(*q);
  }
  alfSequence_ = (alfSequence_ + 1) % 10;
}

std::vector<std::string> AlarmManager::FormatAlertList() const {
  std::vector<std::vector<std::string>> groups;
  std::vector<std::string> current;
  size_t running = kAlcStartLength;
  for (const auto& a : alerts_) {
    std::string entry = a.AlcEntryText();
    running += entry.size() + 1;
    if (running > kAlcMaxLength && !current.empty()) {
      groups.push_back(std::move(current));
      current.clear();
      running = entry.size() + 1 + kAlcStartLength;
    }
    current.push_back(std::move(entry));
  }
  if (!current.empty()) groups.push_back(std::move(current));
  std::vector<std::string> out;
  if (groups.empty()) {
    out.push_back(AppendAlertChecksum(util::Format("$EIALC,01,01,%02d,0", alcSequence_)));
    return out;
  }
  const int total = static_cast<int>(groups.size());
  for (int n = 0; n < total; ++n) {
    std::string s = util::Format("$EIALC,%02d,%02d,%02d,%d", total, n + 1, alcSequence_,
                                 static_cast<int>(groups[n].size()));
    for (const auto& e : groups[n]) s += "," + e;
    out.push_back(AppendAlertChecksum(s));
  }
  return out;
}

void AlarmManager::SendAlertList() {
  for (const auto& s : FormatAlertList()) {
    QueueAlarmPortSentence(s, false);
    QueueVdrSentence(s, false);
    QueueInsSentence(s, false);
  }
  alcSequence_ = (alcSequence_ + 1) % 100;
}

void AlarmManager::TickSentences() {
  if (repeatCountdown_ > 0) --repeatCountdown_;
  if (outputMode_ == kAlertOutputAlr) {
    if (!Empty(alarmPort_)) Wake(alarmPort_);
    if (repeatCountdown_ == 0) {
      repeatCountdown_ = kAlrRepeatS;
      bool any = false;
      for (const auto& a : alerts_) {
        if (!AlrQualifies(a)) continue;
        QueueAlarmPortSentence(FormatAlrSentence(a), false);
        any = true;
      }
      if (!any) QueueAlarmPortSentence(AppendAlertChecksum(kEmptyAlrSentence), false);
      Wake(alarmPort_);
    }
  } else if (outputMode_ == kAlertOutputAlf) {
    for (OutputQueue* q : {&alarmPort_, &vdr_, &ins_})
      if (!Empty(*q)) Wake(*q);
    if (repeatCountdown_ == 0) {
      repeatCountdown_ = kAlcRepeatS;
      SendAlertList();
      if (!heartbeatHeld_) {
        const std::string hbt = FormatHbtSentence(suspended_, hbtSequence_);
        QueueAlarmPortSentence(hbt, false);
        QueueInsSentence(hbt, false);
        hbtSequence_ = (hbtSequence_ + 1) % 10;
      }
      Wake(alarmPort_);
      Wake(vdr_);
      Wake(ins_);
    }
  }
}

void AlarmManager::Tick() {
  TickSentences();
  TickEscalation(ShipTimeNow());
  TickWatchdog();
  if (!Empty(np5000_)) {
    if (externalSourcePresent_)
      Wake(np5000_);
    else
      Clear(np5000_);
  }
}

}  // namespace kovren
