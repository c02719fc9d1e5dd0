#include "alerts/AlarmManager.h"

#include <algorithm>

#include "platform/util/Event.h"

namespace kovren {

AlarmManager* AlarmManagerInstance = nullptr;

AlarmManager::AlarmManager() {
  alarmPort_.ready = util::Event::OpenNamed(kAlarmComOutEventName, false, false);
  vdr_.ready = util::Event::OpenNamed(kVdrComOutEventName, false, false);
  ins_.ready = util::Event::OpenNamed(kInsComOutEventName, false, false);
  np5000_.ready = util::Event::OpenNamed(kNP5000ComOutEventName, false, false);
}

AlarmManager::~AlarmManager() = default;

AlertEntry* AlarmManager::Find(int instance, int id) {
  for (auto& a : alerts_)
    if (a.id == id && a.instance == instance) return &a;
  return nullptr;
}

void AlarmManager::RaiseAlert(int instance, int id, const std::string& text) {
  if (AlertEntry* a = Find(instance, id)) {
    if (!a->active) {
      a->active = true;
      a->acknowledged = false;
      a->silenced = false;
    }
    a->text = text;
    return;
  }
  alerts_.push_back(AlertEntry{id, instance, text});
}

void AlarmManager::ClearAlert(int instance, int id, const uint8_t* /*targetKey*/, bool /*flag*/) {
  AlertEntry* a = Find(instance, id);
  if (!a) return;
  a->active = false;
  if (a->acknowledged)
    alerts_.erase(std::remove_if(alerts_.begin(), alerts_.end(),
                                 [&](const AlertEntry& e) { return &e == a; }),
                  alerts_.end());
}

std::optional<AlertEntry> AlarmManager::GetAlert(int instance, int id) const {
  for (const auto& a : alerts_)
    if (a.id == id && a.instance == instance) return a;
  return std::nullopt;
}

void AlarmManager::SilenceAllAlarms() {
  for (auto& a : alerts_)
    if (a.active) a.silenced = true;
}

void AlarmManager::SetSensorState(int type, bool valid) {
  if (type < 0 || type >= 24) return;
  if (sensorValid_[type] == valid) return;
  sensorValid_[type] = valid;
  ++sensorChanges_[type];
}

bool AlarmManager::GetSensorState(int type) const {
  return type >= 0 && type < 24 && sensorValid_[type];
}

int AlarmManager::SensorStateChanges(int type) const {
  return type >= 0 && type < 24 ? sensorChanges_[type] : 0;
}

void AlarmManager::Queue(OutputQueue& q, const std::string& sentence, bool wake) {
  {
    util::AutoLockCritSection lock(q.lock);
    q.sentences.push_back(sentence);
  }
  if (wake && q.ready) q.ready->Set();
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

}  // namespace kovren
