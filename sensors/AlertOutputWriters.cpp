#include "sensors/AlertOutputWriters.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "alerts/AlarmManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Ticks.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"

namespace kovren {

namespace {

struct DropLog {
  const char* writer;
  std::atomic<uint64_t> pending{0};
  std::atomic<uint64_t> lastLogMs{0};
};

DropLog g_alarmDrops{"WriteAlarmOutput"};
DropLog g_vdrDrops{"WriteVdrOutput"};
DropLog g_insDrops{"WriteInsOutput"};
DropLog g_np5000Drops{"WriteNP5000Output"};

void NoteDropped(DropLog& log, size_t count) {
  if (count == 0) return;
  uint64_t total = log.pending.fetch_add(count) + count;
  uint64_t now = util::GetTickCount64();
  uint64_t last = log.lastLogMs.load();
  if (log.lastLogMs.load() != 0 && now - last < 60000) return;
  log.lastLogMs.store(now == 0 ? 1 : now);
  log.pending.store(0);
  util::OutputDebugString(std::string("<") + log.writer + "> output port not enabled: " +
                          std::to_string(total) + " sentence(s) dropped");
}

using TakeFn = void (AlarmManager::*)(std::vector<std::string>&);
using RequeueFn = void (AlarmManager::*)(const std::vector<std::string>&);

// One round: take, check the port, join within the budget, requeue the
// rest, write.
void WriteRound(char* buffer, int budget, TakeFn take, RequeueFn requeue, int portIndex,
                bool enabled, DropLog& drops) {
  AlarmManager* manager = AlarmManagerInstance;
  if (!manager) return;
  std::vector<std::string> list;
  (manager->*take)(list);
  if (!enabled || !IsSerialPortOpen(portIndex)) {
    NoteDropped(drops, list.size());
    return;
  }
  if (list.empty()) return;
  size_t used = 0;
  size_t total = 0;
  std::vector<std::string> leftover;
  for (auto& s : list) {
    total += s.size();
    if (!leftover.empty() || total > static_cast<size_t>(budget)) {
      leftover.push_back(std::move(s));
      continue;
    }
    std::memcpy(buffer + used, s.data(), s.size());
    used += s.size();
  }
  if (!leftover.empty()) (manager->*requeue)(leftover);
  if (used > 0) WriteSerialPort(portIndex, buffer, static_cast<uint32_t>(used));
}

}  // namespace

void WriteAlarmOutput(char* buffer, int budget) {
  if (!buffer || budget <= 0) return;
  OutputRoles r = CurrentOutputRoles();
  WriteRound(buffer, budget, &AlarmManager::TakeAlarmPortSentences,
             &AlarmManager::RequeueAlarmPortSentences, r.portAlarm, r.alarmComType >= 1,
             g_alarmDrops);
}

void WriteVdrOutput(char* buffer, int budget) {
  if (!buffer || budget <= 0) return;
  OutputRoles r = CurrentOutputRoles();
  WriteRound(buffer, budget, &AlarmManager::TakeVdrSentences, &AlarmManager::RequeueVdrSentences,
             r.vdrPort - 1, r.alarmComType >= 2, g_vdrDrops);
}

void WriteInsOutput(char* buffer, int budget) {
  if (!buffer || budget <= 0) return;
  OutputRoles r = CurrentOutputRoles();
  WriteRound(buffer, budget, &AlarmManager::TakeInsSentences, &AlarmManager::RequeueInsSentences,
             r.insPort - 1, r.alarmComType >= 2, g_insDrops);
}

void WriteNP5000Output(char* buffer, int budget) {
  OutputRoles r = CurrentOutputRoles();
  // Without an autopilot port the queue is left for when one is set.
  if (r.np5000Port < 1 || r.np5000Port > kSerialPortCount) return;
  if (!buffer || budget <= 0) return;
  WriteRound(buffer, budget, &AlarmManager::TakeNP5000Sentences,
             &AlarmManager::RequeueNP5000Sentences, r.np5000Port - 1, true, g_np5000Drops);
}

}  // namespace kovren
