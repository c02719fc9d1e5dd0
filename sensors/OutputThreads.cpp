#include "sensors/OutputThreads.h"

#include "alerts/AlarmManager.h"
#include "platform/util/Event.h"
#include "platform/util/Ticks.h"
#include "sensors/AlertOutputWriters.h"
#include "sensors/DisplayControl.h"
#include "sensors/LockedCopy_p.h"
#include "sensors/PeriodicOutput.h"
#include "shell/Settings.h"

namespace kovren {

ComOutThread* ComOutThreadInstance = nullptr;
AlarmComOutThread* AlarmComOutThreadInstance = nullptr;
VdrComOutThread* VdrComOutThreadInstance = nullptr;
InsComOutThread* InsComOutThreadInstance = nullptr;
NP5000ComOutThread* NP5000ComOutThreadInstance = nullptr;
MonitorComOutThread* MonitorComOutThreadInstance = nullptr;
MonFwdComOutThread* MonFwdComOutThreadInstance = nullptr;
util::CritSection* OutputLock = nullptr;
util::CritSection* PanelStringLock = nullptr;

namespace {
detail::LockedCopy<OutputRoles> g_roles;
}  // namespace

void PublishOutputRoles() {
  OutputRoles r;
  r.portAlarm = Settings.port_alarm;
  r.alarmComType = Settings.alarm_com_type;
  r.vdrPort = Settings.vdr_port;
  r.insPort = EffectiveInsPort();
  r.np5000Port = Settings.sensor[kEntryTrackControl].port;
  r.monitorPort = Settings.sensor[kEntryMonitorControl].port;
  r.monitorForwardPort = Settings.monitor_forward_port;
  r.autopilotType = Settings.tc_ap_type;
  g_roles.Publish(r);
}

OutputRoles CurrentOutputRoles() { return g_roles.Current(); }

OutputThread::OutputThread(const char* eventName, uint32_t waitMs, uint32_t sleepAfterMs)
    : event_(util::Event::OpenNamed(eventName, false, false)),
      waitMs_(waitMs),
      sleepAfterMs_(sleepAfterMs) {
  // A signal given before the thread existed is forgotten; one given from
  // now on is not, even before the thread first waits.
  event_->Reset();
}

OutputThread::~OutputThread() { Stop(); }

void OutputThread::Stop() {
  if (!Started() || Finished()) return;
  Terminate();
  event_->Set();
  WaitFor();
}

void OutputThread::Signal() { event_->Set(); }

void OutputThread::Execute() {
  util::Event* events[2] = {event_.get(), &TerminatedSignal()};
  while (!Terminated()) {
    util::WaitForMultipleEvents(events, false, waitMs_);
    event_->Reset();
    if (Terminated()) break;
    try {
      Round();
    } catch (...) {
      // A failed round is dropped; the next signal starts a fresh one.
    }
    rounds_.fetch_add(1);
    if (sleepAfterMs_ > 0) TerminatedSignal().WaitFor(sleepAfterMs_);
  }
}

ComOutThread::ComOutThread() : OutputThread("KOVREN_ComOutReadyEvent", util::INFINITE, 10) {}
AlarmComOutThread::AlarmComOutThread() : OutputThread(kAlarmComOutEventName, util::INFINITE, 10) {}
VdrComOutThread::VdrComOutThread() : OutputThread(kVdrComOutEventName, util::INFINITE, 10) {}
InsComOutThread::InsComOutThread() : OutputThread(kInsComOutEventName, util::INFINITE, 10) {}
NP5000ComOutThread::NP5000ComOutThread() : OutputThread(kNP5000ComOutEventName, util::INFINITE, 10) {}
// MonitorComOutThread and MonFwdComOutThread: sensors/DisplayControl.cpp.

void ComOutThread::Round() { WritePeriodicOutput(); }
void AlarmComOutThread::Round() { WriteAlarmOutput(buffer_, sizeof buffer_); }
void VdrComOutThread::Round() { WriteVdrOutput(buffer_, sizeof buffer_); }
void InsComOutThread::Round() { WriteInsOutput(buffer_, sizeof buffer_); }
void NP5000ComOutThread::Round() { WriteNP5000Output(buffer_, sizeof buffer_); }

namespace {
template <class T>
int StartThread(T*& instance) {
  if (instance) return 0;
  PublishOutputRoles();
  instance = new T();
  instance->Start();
  return 1;
}

template <class T>
void SignalThread(T* instance) {
  if (instance) instance->Signal();
}

template <class T>
void StopThread(T*& instance) {
  delete instance;
  instance = nullptr;
}
}  // namespace

int StartComOutThread() {
  if (!OutputLock) OutputLock = new util::CritSection();
  return StartThread(ComOutThreadInstance);
}
int StartAlarmComOutThread() { return StartThread(AlarmComOutThreadInstance); }
int StartVdrComOutThread() { return StartThread(VdrComOutThreadInstance); }
int StartInsComOutThread() { return StartThread(InsComOutThreadInstance); }
int StartNP5000ComOutThread() { return StartThread(NP5000ComOutThreadInstance); }
int StartMonitorComOutThread() {
  if (!PanelStringLock) PanelStringLock = new util::CritSection();
  return StartThread(MonitorComOutThreadInstance);
}
int StartMonFwdComOutThread() {
  if (!PanelStringLock) PanelStringLock = new util::CritSection();
  return StartThread(MonFwdComOutThreadInstance);
}

void StartOutputThreads() {
  StartComOutThread();
  StartAlarmComOutThread();
  StartVdrComOutThread();
  StartInsComOutThread();
  StartMonitorComOutThread();
  StartMonFwdComOutThread();
  if (Settings.tc_ap_type == 2) StartNP5000ComOutThread();
  InstallOutputHooks();
  PublishMonitorSoundSettings();
}

void SignalComOut() { SignalThread(ComOutThreadInstance); }
void SignalAlarmComOut() { SignalThread(AlarmComOutThreadInstance); }
void SignalVdrComOut() { SignalThread(VdrComOutThreadInstance); }
void SignalInsComOut() { SignalThread(InsComOutThreadInstance); }
void SignalNP5000ComOut() { SignalThread(NP5000ComOutThreadInstance); }

void StopOutputThreads() {
  StopThread(ComOutThreadInstance);
  StopThread(AlarmComOutThreadInstance);
  StopThread(VdrComOutThreadInstance);
  StopThread(InsComOutThreadInstance);
  StopThread(NP5000ComOutThreadInstance);
  StopThread(MonitorComOutThreadInstance);
  StopThread(MonFwdComOutThreadInstance);
  delete OutputLock;
  OutputLock = nullptr;
  delete PanelStringLock;
  PanelStringLock = nullptr;
}

}  // namespace kovren
