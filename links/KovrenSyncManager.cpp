#include "links/KovrenSyncManager.h"

#include <cstring>
#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/win/MessageBus.h"

namespace kovren {

KovrenSyncManager* ChartSyncLink = nullptr;

namespace {

const char* const kSyncDefaultTexts[9] = {
    "A chart update has been received, apply it now?",
    "Charts may be unavailable for several minutes.",
    "Update now",
    "Wait 1 hour",
    "Charts are being updated. All chart related functions are unavailable.",
    "Anti grounding alarm is disabled!",
    "The chart update will begin shortly, please wait.",
    "Charts are being chekced for updates, making this function unavailable right",
    "now. Please try again in a couple of minutes.",
};

const int kSyncReplyTicks = 60;
const int kSyncKeepAliveTicks = 30;
const int kSyncPauseTicks = 2;
const int kSyncTaskTicks = 10;
const int kSyncHoldTicks = 120;
const int kSyncRePromptTicks = 3600;
const int kSyncPromptSeconds = 300;

}  // namespace

win::HWND FindSynchronizerWindow() { return win::FindWindow("#32770", "Kovren Synchronizer"); }

KovrenSyncManager::KovrenSyncManager() = default;

KovrenSyncManager::~KovrenSyncManager() {
  try {
    if (window_) UnregisterAtExit();
  } catch (const std::exception&) {
  }
}

std::string KovrenSyncManager::Text(int key) const {
  if (hooks.text) {
    const std::string t = hooks.text(key);
    if (!t.empty()) return t;
  }
  return key >= 1 && key <= 9 ? kSyncDefaultTexts[key - 1] : "";
}

bool KovrenSyncManager::Register() {
  if (own_[kSyncRegistered] && own_[kSyncRegistrationWanted]) return true;
  own_[kSyncRegistrationWanted] = 1;
  return SendState();
}

bool KovrenSyncManager::Unregister() {
  if (!own_[kSyncRegistered] && !own_[kSyncRegistrationWanted]) return true;
  own_[kSyncRegistrationWanted] = 0;
  return SendState();
}

bool KovrenSyncManager::UnregisterAtExit() {
  sendPause_ = -1;
  sendPending_ = false;
  const bool ok = Unregister();
  if (!ok) lastError_ = "Failed to send unregistration message to Kovren Synchronizer";
  return ok;
}

bool KovrenSyncManager::RequestChartTask(int task) {
  if (!hooks.chartManagerExists || !hooks.chartManagerExists()) return false;
  if (hooks.chartsDetached && hooks.chartsDetached()) return false;
  task_ = task;
  taskTimeout_ = kSyncTaskTicks;
  if (!own_[kSyncRegistered]) {
    RunChartTask();
    return false;
  }
  if (own_[kSyncTaskGranted] && own_[kSyncTaskRequested]) {
    RunChartTask();
    return true;
  }
  own_[kSyncTaskRequested] = 1;
  return SendState();
}

bool KovrenSyncManager::EndChartTask() {
  task_ = 0;
  if (!own_[kSyncTaskGranted] && !own_[kSyncTaskRequested]) return true;
  own_[kSyncTaskRequested] = 0;
  return SendState();
}

bool KovrenSyncManager::AnswerUpdatePrompt(bool accepted) {
  own_[kSyncUpdateAccepted] = accepted ? 1 : 0;
  if (accepted) {
    rePrompt_ = -1;
    answerHold_ = kSyncHoldTicks;
    SyncPanelMessage m;
    m.line1 = Text(7);
    m.line2 = " ";
    m.centred = true;
    m.countdown = 60;
    if (hooks.showPanel) hooks.showPanel(m);
  } else {
    rePrompt_ = kSyncRePromptTicks;
  }
  return SendState();
}

bool KovrenSyncManager::SendState() {
  try {
    if (sendPause_ > 0) {
      sendPending_ = true;
      return false;
    }
    replyTimeout_ = kSyncReplyTicks;
    if (!window_) window_ = FindSynchronizerWindow();
    if (!window_) return false;
    for (int i = 0; i < 8; ++i) block_[i] = peer_[i] ? 1 : 0;
    for (int i = 0; i < 7; ++i) block_[8 + i] = own_[i] ? 1 : 0;
    copyData_.dwData = kChartSyncBlockKind;
    copyData_.cbData = kChartSyncBlockSize;
    copyData_.lpData = block_.data();
    const win::HWND main = hooks.mainWindow ? hooks.mainWindow() : 0;
    const win::LRESULT answer =
        win::SendMessage(window_, win::WM_COPYDATA, static_cast<win::WPARAM>(main), reinterpret_cast<win::LPARAM>(&copyData_));
    sendPause_ = kSyncPauseTicks;
    return answer == 1;
  } catch (const std::exception&) {
    return false;
  }
}

bool KovrenSyncManager::HandleCopyData(win::HWND sender, uint32_t kind, const std::string& block) {
  if (kind != kChartSyncBlockKind || block.size() < static_cast<size_t>(kChartSyncBlockSize)) return false;
  try {
    // Only the synchronizer's own window may detach the databases.
    if (!window_) window_ = FindSynchronizerWindow();
    if (!window_ || sender != window_) {
      util::OutputDebugString(util::Format("<KovrenSync> block of window %llu refused: not the synchronizer's window",
                                           static_cast<unsigned long long>(sender)));
      return false;
    }
    uint8_t b[kChartSyncBlockSize];
    for (int i = 0; i < kChartSyncBlockSize; ++i) b[i] = block[i] ? 1 : 0;
    replyTimeout_ = -1;
    keepAlive_ = kSyncKeepAliveTicks;
    SetLinkLostAlert(false);
    if (b[0]) {
      own_[kSyncRegistered] = 1;
      established_ = true;
    } else {
      own_[kSyncRegistered] = 0;
      keepAlive_ = -1;
    }
    // Bytes 2 to 5: suspension and the task grant, first matching row.
    if (b[3]) {
      suspendWanted_ = true;
      own_[kSyncTaskGranted] = 0;
    } else if (b[2] && b[5]) {
      suspendWanted_ = true;
    } else if (b[2] && b[4]) {
      suspendWanted_ = false;
      if (own_[kSyncTaskRequested]) RunChartTask();
      own_[kSyncTaskGranted] = 1;
    } else if (b[2]) {
      suspendWanted_ = false;
    } else {
      suspendWanted_ = false;
      own_[kSyncTaskGranted] = 0;
    }
    if (!own_[kSyncSuspended] && suspendWanted_) SuspendCharts(true);
    if (b[6]) ShowUpdatePrompt();
    if (b[7]) own_[kSyncKeepAlive] = 0;
    for (int i = 0; i < 8; ++i) peer_[i] = b[i];
    bool differs = false;
    for (int i = 0; i < 7; ++i) differs = differs || b[8 + i] != own_[i];
    if (differs) SendState();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool KovrenSyncManager::CountDown(int& c) {
  if (c < 0) return false;
  if (c == 0) {
    c = -1;
    return false;
  }
  return --c == 0;
}

void KovrenSyncManager::OnReplyTimeout() {
  own_[kSyncRegistered] = 0;
  window_ = 0;
  if (!Register()) {
    lastError_ = "Timeout, failed to send registration message to Kovren Synchronizer";
    SetLinkLostAlert(true);
    own_[kSyncTaskGranted] = 0;
  }
}

void KovrenSyncManager::OnTaskTimeout() {
  EndChartTask();
  if (hooks.panelVisible && hooks.panelVisible()) return;
  SyncPanelMessage m;
  m.line1 = Text(8);
  m.line2 = Text(9);
  m.button1 = "OK";
  if (hooks.showPanel) hooks.showPanel(m);
}

void KovrenSyncManager::Tick() {
  if (own_[kSyncSuspended] && !suspendWanted_) SuspendCharts(false);
  if (CountDown(answerHold_)) own_[kSyncUpdateAccepted] = 0;
  if (CountDown(sendPause_) && sendPending_) {
    sendPending_ = false;
    SendState();
  }
  if (CountDown(taskTimeout_)) OnTaskTimeout();
  if (CountDown(replyTimeout_)) OnReplyTimeout();
  if (CountDown(rePrompt_)) ShowUpdatePrompt();
  if (CountDown(keepAlive_)) {
    own_[kSyncKeepAlive] = 1;
    SendState();
  }
}

void KovrenSyncManager::RunChartTask() {
  if (task_ == 0) return;
  taskTimeout_ = -1;
  const int task = task_;
  task_ = 0;
  try {
    if (hooks.openTask) hooks.openTask(task);
  } catch (const std::exception&) {
  }
}

bool KovrenSyncManager::SuspendCharts(bool on) {
  if (!hooks.chartManagerExists || !hooks.chartManagerExists()) return false;
  try {
    if (on) {
      const int rc = hooks.detachAllBases ? hooks.detachAllBases() : -1;
      if (rc < 0) {
        own_[kSyncSuspended] = hooks.chartsDetached && hooks.chartsDetached();
        return false;
      }
      if (hooks.alert) hooks.alert(kChartsUpdatingAlert, true);
      SyncPanelMessage m;
      m.line1 = Text(5);
      m.line2 = Text(6);
      m.centred = true;
      m.colourLevel = 1;
      if (hooks.showPanel) hooks.showPanel(m);
    } else {
      const int rc = hooks.reattachBases ? hooks.reattachBases() : -1;
      if (rc < 0) {
        own_[kSyncSuspended] = hooks.chartsDetached && hooks.chartsDetached();
        return false;
      }
      if (hooks.alert) hooks.alert(kChartsUpdatingAlert, false);
      if (hooks.hidePanel) hooks.hidePanel();
      if (hooks.refreshChartSetList) hooks.refreshChartSetList();
    }
    own_[kSyncSuspended] = on ? 1 : 0;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool KovrenSyncManager::ShowUpdatePrompt() {
  if (rePrompt_ > 0 || own_[kSyncUpdateAccepted]) return false;
  SyncPanelMessage m;
  m.kind = 1;
  m.line1 = Text(1);
  m.line2 = Text(2);
  m.button1 = Text(3);
  m.button2 = Text(4);
  m.countdown = kSyncPromptSeconds;
  if (hooks.showPanel) hooks.showPanel(m);
  return true;
}

void KovrenSyncManager::SetLinkLostAlert(bool on) {
  if (established_ && hooks.alert) hooks.alert(kLinkLostAlert, on);
}

}  // namespace kovren
