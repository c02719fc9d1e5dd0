#include "sensors/NetworkInputManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/win/MessageBus.h"
#include "sensors/CaptureLibrary.h"
#include "sensors/Iec450Input.h"
#include "sensors/Iec450Text_p.h"
#include "sensors/TransmissionGroups.h"
#include "shell/GlobalTables.h"
#include "shell/NetworkSettings.h"
#include "shell/Settings.h"

namespace kovren::iec450 {

namespace {

constexpr int32_t kTrimIntervalSeconds = 86400;
constexpr int32_t kNoDataSeconds = 60;
constexpr int32_t kFileLogSeconds = 60;
constexpr size_t kTrimFromLines = 1024;
constexpr size_t kTrimToLines = 512;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

NetworkInputManager::NetworkInputManager(NetworkInputVariant variant, NetworkInputView* view)
    : variant_(std::move(variant)), view_(view), receiver_(variant_.checks), slot_(std::make_unique<pcap_packet>()) {
  logPath_ = util::ProgramFolder() + "/T450Receiver.log";
  libraryBound_ = BindCaptureLibrary(variant_.rebindLibrary);
  window_ = variant_.ownerWindow;
  ownWindow_ = window_ == 0;
  if (ownWindow_)
    window_ = win::CreateMessageWindow([this](win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
      Dispatch(msg);
      return 0;
    });
  thread_ = TPCapReceiveThread::Create(window_, OWNER_NETWORK_INPUT);
  SetCaptureOwner(OWNER_NETWORK_INPUT, this);
  if (variant_.publishReceiver) Iec450Receiver = &receiver_;
  SetTimerEnabled(libraryBound_ && variant_.timerEnabledAtStart);
}

NetworkInputManager::~NetworkInputManager() {
  SetTimerEnabled(false);
  if (Iec450Receiver == &receiver_) Iec450Receiver = nullptr;
  // Messages still queued for the window are dropped with it (an owner's
  // window drops them once the engine is gone); the thread's hand-over
  // does nothing once it is told to terminate.
  if (ownWindow_) win::DestroyWindow(window_);
  thread_.reset();
  if (CaptureOwnerOf(OWNER_NETWORK_INPUT) == this) SetCaptureOwner(OWNER_NETWORK_INPUT, nullptr);
  if (libraryBound_) ReleaseCaptureLibrary();
}

NetworkInputSettings NetworkInputManager::CurrentSettings() const {
  if (variant_.settings) return variant_.settings();
  return {NetConfig.SystemFunctionId, NetConfig.IecIp, NetConfig.BackupIecIp};
}

int32_t NetworkInputManager::NoDataStart() const {
  return CurrentSettings().backupAddress.empty() ? -1 : kNoDataSeconds;
}

void NetworkInputManager::SetReady(bool ready) {
  ready_ = ready;
  receiver_.SetRunning(ready);
}

void NetworkInputManager::SetTimerEnabled(bool enabled) {
  timerEnabled_ = enabled;
  if (variant_.tickTimer) {
    variant_.tickTimer(enabled);
    return;
  }
  if (enabled)
    ScheduleTick();
  else
    timer_.Stop();
}

void NetworkInputManager::ScheduleTick() {
  timer_.Start(1000, [this] {
    if (!timerEnabled_) return;
    ScheduleTick();
    Timer1SecTimer();
  });
}

void NetworkInputManager::SetStatus(const std::string& text, bool log) {
  statusCaption_ = " " + text;
  if (view_) view_->ShowStatus(statusCaption_);
  if (!log) return;
  try {
    std::ofstream out(logPath_, std::ios::binary | std::ios::app);
    if (out) out << util::FormatDateTime("dd.mm.yy hh:nn", util::Now()) << ' ' << text << "\r\n";
    if (!out) throw std::system_error(errno ? errno : EIO, std::generic_category(), logPath_);
  } catch (const std::exception& e) {
    statusCaption_ = " Error VQE-500: " + ExceptionClassName(e);
    if (view_) view_->ShowStatus(statusCaption_);
    return;
  }
  if (view_) view_->StatusLogged();
}

bool NetworkInputManager::TrimLogFile() {
  try {
    std::string text;
    const util::FileResult read = util::ReadFileString(logPath_, text);
    if (read.status == util::FileStatus::Missing) return true;
    if (!read && read.status != util::FileStatus::Empty) {
      SetStatus("Error VQE-504: " + read.message, true);
      return true;
    }
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < kTrimFromLines) return true;
    std::string kept;
    for (size_t i = lines.size() - kTrimToLines; i < lines.size(); ++i) kept += lines[i] + "\r\n";
    const util::FileResult written = util::WriteFileAtomic(logPath_, kept);
    if (!written) {
      SetStatus("Error VQE-505: " + written.message, true);
      return true;
    }
    char notice[64];
    std::snprintf(notice, sizeof notice, "Log file shortened to %d lines", static_cast<int>(kTrimToLines));
    SetStatus(notice, true);
    return true;
  } catch (const std::bad_alloc&) {
    SetStatus("Error VQE-503", true);
    return false;
  } catch (const std::exception& e) {
    SetStatus("Error VQE-501: " + ExceptionClassName(e), true);
    return false;
  }
}

std::string NetworkInputManager::BuildReceiverQueues() {
  struct Candidate {
    int32_t port;
    std::string source;
    int32_t index = -1;
  };
  try {
    for (int e = 1; e <= kSensorEntryCount; ++e) SensorQueueIndex[e] = -1;
    std::vector<Candidate> candidates;
    for (int e = 1; e <= kSensorEntryCount; ++e) {
      const SensorEntry_typ& s = Settings.sensor[e];
      if (s.iecPort != 0 && strnlen(s.iecSfi, sizeof s.iecSfi) == 6) candidates.push_back({s.iecPort, s.iecSfi});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.port != b.port ? a.port < b.port : a.source < b.source;
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) {
                                   return a.port == b.port && a.source == b.source;
                                 }),
                     candidates.end());

    // A pair that cannot get a queue (a port below 60001, or one that no
    // capture filter can name) is reported and skipped; the other sensors
    // keep their input.
    std::string failure;
    int32_t next = 0;
    for (Candidate& c : candidates) {
      if (GroupAddressOfPort(c.port).empty() || !receiver_.AddQueue(c.port, c.source.c_str())) {
        char text[160];
        std::snprintf(text, sizeof text, "Failed to add receiver queues from config. (port %d, source %s)", c.port,
                      c.source.c_str());
        SetStatus(text, true);
        failure = text;
        continue;
      }
      c.index = next++;
    }
    for (int e = 1; e <= kSensorEntryCount; ++e) {
      const SensorEntry_typ& s = Settings.sensor[e];
      for (const Candidate& c : candidates)
        if (s.iecPort == c.port && c.source == s.iecSfi) SensorQueueIndex[e] = c.index;
    }
    queueCount_ = receiver_.QueueCount();
    return failure;
  } catch (const std::exception&) {
    receiver_.ClearQueues();
    return {};
  }
}

std::string NetworkInputManager::RebuildReceiverQueues(const std::vector<SlotSource>& slots) {
  const int count = std::min<int>(static_cast<int>(slots.size()), kSensorEntryCount);
  std::string failure;
  try {
    for (int e = 1; e <= kSensorEntryCount; ++e) SensorQueueIndex[e] = -1;
    receiver_.ClearQueues();
    std::vector<SlotSource> pairs;
    for (int i = 0; i < count; ++i)
      if (slots[size_t(i)].port != 0 && slots[size_t(i)].sfi.size() == 6) pairs.push_back(slots[size_t(i)]);
    auto less = [](const SlotSource& a, const SlotSource& b) {
      return a.port != b.port ? a.port < b.port : a.sfi < b.sfi;
    };
    auto same = [](const SlotSource& a, const SlotSource& b) { return a.port == b.port && a.sfi == b.sfi; };
    std::sort(pairs.begin(), pairs.end(), less);
    pairs.erase(std::unique(pairs.begin(), pairs.end(), same), pairs.end());
    size_t added = 0;
    for (const SlotSource& p : pairs) {
      if (!receiver_.AddQueue(p.port, p.sfi)) {
        failure = "Failed to add receiver queues from config.";
        SetStatus(failure, true);
        util::OutputDebugString("<RebuildReceiverQueues> the receiver refused port " + std::to_string(p.port) +
                                " source " + p.sfi);
        break;
      }
      ++added;
    }
    for (int i = 0; i < count; ++i) {
      const SlotSource& s = slots[size_t(i)];
      if (s.port == 0 || s.sfi.size() != 6) continue;
      for (size_t q = 0; q < added; ++q)
        if (same(pairs[q], s)) SensorQueueIndex[i + 1] = static_cast<int32_t>(q);
      if (SensorQueueIndex[i + 1] < 0) {
        failure = "Receiver queue SF sensor mapping failure.";
        SetStatus(failure, true);
      }
    }
    queueCount_ = receiver_.QueueCount();
  } catch (const std::exception&) {
    receiver_.ClearQueues();
    queueCount_ = 0;
  }
  return failure;
}

bool NetworkInputManager::OpenInput(int32_t mode, const std::string& fileName) {
  bool ok = false;
  if (!thread_) {
    SetStatus("Error VQE-102: Receive thread not running", true);
  } else {
    try {
      const std::string filter = receiver_.BuildCaptureFilter(mode == CAP_LIVE_LOG || variant_.filterAllGroups);
      if (filter.empty()) {
        SetStatus("Configure a sensor for SF input fully to start reception", false);
      } else {
        quiet_ = true;
        const NetworkInputSettings s = CurrentSettings();
        const bool backup = useBackup_ && !s.backupAddress.empty();
        thread_->StartCapture(backup ? s.backupAddress : s.primaryAddress, filter, mode, fileName);
        ok = true;
      }
    } catch (const std::exception& e) {
      SetStatus("Error VQE-100: " + ExceptionClassName(e), true);
    }
  }
  if (!ok) {
    ++failedOpens_;
    if (!CurrentSettings().backupAddress.empty()) useBackup_ = !useBackup_;
  }
  return ok;
}

void NetworkInputManager::CloseInput() {
  try {
    if (!thread_) {
      SetStatus("Error VQE-107: Receive thread not running", true);
      return;
    }
    thread_->StopCapture();
  } catch (const std::exception& e) {
    SetStatus("Error VQE-106: " + ExceptionClassName(e), true);
  }
}

void NetworkInputManager::Reconfigure() {
  try {
    configLoaded_ = false;
    CloseInput();
    openCountdown_ = 2;
    failedOpens_ = 0;
  } catch (const std::exception& e) {
    SetStatus("Error VQE-605: " + ExceptionClassName(e), true);
  }
}

void NetworkInputManager::DrainPackets() {
  if (!thread_) return;
  int32_t lost = 0;
  while (thread_->TakePacket(slot_.get(), lost)) {
    const pcap_packet& p = *slot_;
    const int32_t length = static_cast<int32_t>(p.payloadLength);
    // The network's devices send their datagrams with a UDP checksum: a
    // datagram without one counts as a checksum error, as a wrong one does.
    // A malformed frame has no payload and is counted as a header error.
    receiver_.ParseDatagram(static_cast<int32_t>(p.port), p.frame + p.payloadOffset, length, lost,
                            p.noChecksum != 0 || p.checksumError != 0, nullptr);
  }
}

bool NetworkInputManager::Dispatch(win::UINT message) {
  switch (message) {
    case WM_CAP_PACKET: OnCapPacket(); return true;
    case WM_CAP_TIMEOUT: OnCapTimeout(); return true;
    case WM_CAP_OPENED: OnCapOpened(); return true;
    case WM_CAP_CLOSED: OnCapClosed(); return true;
    case WM_CAP_LOGGING: OnCapLogging(); return true;
    default: return false;
  }
}

void NetworkInputManager::OnCapPacket() {
  if (quiet_) {
    quiet_ = false;
    resumed_ = true;
  }
  DrainPackets();
}

void NetworkInputManager::OnCapTimeout() {
  DrainPackets();
  if (!quiet_) {
    quiet_ = true;
    noDataCountdown_ = NoDataStart();
  }
}

void NetworkInputManager::OnCapOpened() {
  connected_ = true;
  quiet_ = true;
  noDataCountdown_ = NoDataStart();
  failedOpens_ = 0;
  SetStatus("Input connected", false);
}

void NetworkInputManager::OnCapClosed() {
  connected_ = false;
  SetReady(false);
  active_ = false;
  quiet_ = true;
  openCountdown_ = 2;
  logCountdown_ = -1;
  noDataCountdown_ = NoDataStart();
  SetStatus("Input disconnected", false);
}

void NetworkInputManager::OnCapLogging() {
  SetStatus("Logging input to file", false);
  logCountdown_ = kFileLogSeconds;
}

void NetworkInputManager::CaptureStatus(const std::string& text, bool log) { SetStatus(text, log); }

void NetworkInputManager::OnCaptureFailure() {
  ++failedOpens_;
  logCountdown_ = -1;
  if (!CurrentSettings().backupAddress.empty()) useBackup_ = !useBackup_;
}

void NetworkInputManager::Timer1SecTimer() {
  if (variant_.waitForStartup && !StartupComplete) return;
  if (!started_) {
    SetReady(false);
    SetStatus("IEC 61162-450 handler starting...", false);
    started_ = true;
  }
  if (!configLoaded_) {
    SetReady(false);
    SetStatus("Loading IEC 61162-450 config...", false);
    try {
      if (variant_.beforeConfigLoad) variant_.beforeConfigLoad();
      receiver_.SetOwnSourceId(CurrentSettings().systemFunctionId.substr(0, 6));
      receiver_.allowUngroupedMultiSentence = true;
      receiver_.acceptOtherDestinations = false;
      receiver_.ClearQueues();
      const std::string failure = variant_.buildQueues ? variant_.buildQueues() : BuildReceiverQueues();
      // A failed build stays on show instead of being covered by success.
      SetStatus(failure.empty() ? "Config loaded" : failure, false);
      configLoaded_ = true;
    } catch (const std::exception& e) {
      SetStatus("Error VQE-802: " + ExceptionClassName(e), true);
      return;
    }
  }
  const NetworkInputSettings settings = CurrentSettings();
  if (settings.primaryAddress.empty()) {
    SetStatus("Please configure network settings", false);
    return;
  }
  if (trimCountdown_ >= 0) --trimCountdown_;
  if (trimCountdown_ == 0) {
    TrimLogFile();
    trimCountdown_ = kTrimIntervalSeconds;
  }
  const bool backupConfigured = !settings.backupAddress.empty();

  if (!connected_) {
    if (openCountdown_ < 0) {
      openCountdown_ = failedOpens_ < 10 ? 10 : failedOpens_ < 20 ? 60 : failedOpens_ < 30 ? 3600 : 86400;
      noDataCountdown_ = backupConfigured ? openCountdown_ + kNoDataSeconds : -1;
    }
    if (openCountdown_ >= 0) --openCountdown_;
    if (openCountdown_ == 0) {
      SetStatus("Opening input", false);
      SetReady(false);
      OpenInput(CAP_LIVE, "");
    }
  }

  bool switched = false;
  if (!(active_ && ready_)) {
    if (noDataCountdown_ >= 0) --noDataCountdown_;
    if (noDataCountdown_ == 0) {
      SetReady(false);
      if (thread_) thread_->StopCapture();
      useBackup_ = !useBackup_;
      SetStatus("VQE-RECV-110: No data, switching input to " +
                    (useBackup_ ? settings.backupAddress : settings.primaryAddress),
                true);
      OpenInput(CAP_LIVE, "");
      switched = true;
    }
  }

  if (!connected_ || switched) return;
  if (!ready_) {
    SetStatus("Ready", false);
    SetReady(true);
  } else if (resumed_) {
    if (!active_) {
      SetStatus("Active", false);
      active_ = true;
    }
    resumed_ = false;
  } else if (quiet_ && active_) {
    SetStatus("Idle", false);
    active_ = false;
  }
  if (view_) view_->RefreshPages();
  if (logCountdown_ >= 0) {
    --logCountdown_;
    if (logCountdown_ > 0) {
      char text[64];
      std::snprintf(text, sizeof text, "Logging input to file (%d seconds left)", logCountdown_);
      SetStatus(text, false);
    } else if (logCountdown_ == 0) {
      if (view_) view_->ReleaseFileLogButton();
      OpenInput(CAP_LIVE, "");
    }
  }
}

}  // namespace kovren::iec450
