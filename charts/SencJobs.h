// The SENC worker of NAVTOR loading and its two listeners. The SDK calls a
// listener from the worker's thread: the listener keeps the progress
// record and the messages under its own lock, and hands a cancel request
// back to the SDK with its next progress answer. The worker runs one job
// at a time (1 import of ENC sources, 2 and 3 other build operations, 4
// SENC install from the first source, 5 validation), woken by an event,
// and keeps the job and its result under its lock. The main thread polls
// both (NavtorInstallManager, every 500 ms).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/navtor/Sdk.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/util/Event.h"
#include "platform/util/Thread.h"

namespace kovren {

struct CompilationMessage {
  uint32_t kind = 0;  // 1 builder result, 2 converter, 3 SENC maker, 4 stage
  sdk::SDKResult code = 0;
  bool error = false;
  std::string text;
};

// What both listeners keep.
class SencJobRecord {
 public:
  sdk::gdb::senc::SENCProgress TakeProgress();
  std::vector<CompilationMessage> TakeMessages();
  void RequestCancel();
  bool CancelRequested() const;

 protected:
  sdk::SDKResult Progress(const sdk::gdb::senc::SENCProgress* progress, bool* cancel);
  sdk::SDKResult Message(uint32_t kind, sdk::SDKResult code, bool error, const sdk::SDKString* text);

 private:
  mutable std::mutex lock_;
  sdk::gdb::senc::SENCProgress progress_;
  std::vector<CompilationMessage> messages_;
  bool cancel_ = false;
};

class SENCBuilderEventsListener final : public sdk::SDKObject<sdk::gdb::senc::ISENCBuilderEvents>,
                                        public SencJobRecord {
 public:
  sdk::SDKResult OnProgress(const sdk::gdb::senc::SENCProgress* p, bool* cancel) override { return Progress(p, cancel); }
  sdk::SDKResult OnMessage(uint32_t kind, sdk::SDKResult code, bool error, const sdk::SDKString* text) override {
    return Message(kind, code, error, text);
  }
};

class SENCValidationEventsListener final : public sdk::SDKObject<sdk::gdb::senc::ISENCValidationEvents>,
                                           public SencJobRecord {
 public:
  sdk::SDKResult OnProgress(const sdk::gdb::senc::SENCProgress* p, bool* cancel) override { return Progress(p, cancel); }
  sdk::SDKResult OnMessage(uint32_t kind, sdk::SDKResult code, bool error, const sdk::SDKString* text) override {
    return Message(kind, code, error, text);
  }
};

// SDK result codes the worker gives itself.
inline constexpr sdk::SDKResult kSencNullPointer = 0x80000005;
inline constexpr sdk::SDKResult kSencWrongArgument = 0x80000004;
inline constexpr sdk::SDKResult kSencNotSupported = 0x80000008;

class TProcessSENCThread : public util::TThread {
 public:
  // `errorBox` shows the worker's failure texts (on the main thread).
  explicit TProcessSENCThread(std::function<void(const std::string& text, const std::string& caption)> errorBox = {});
  ~TProcessSENCThread() override;

  // Jobs 1 to 4; the caller then wakes the worker.
  void QueueBuild(int job, sdk::SDKRefPtr<SENCBuilderEventsListener> listener, bool navStick,
                  std::vector<std::string> sources, std::string database, std::string extra);
  // Job 5: the SENC database at `folder`, or with `installed` the installed
  // copy of the database it holds.
  void QueueValidation(sdk::SDKRefPtr<SENCValidationEventsListener> listener, bool installed, std::string folder);
  // The S-63 certificate folder (S63SYS/CERT) the SDK's builder opens
  // encrypted S-63 cells with; taken by the next job.
  void SetCertificateFolder(std::string folder);
  void Poke() { poke_.Set(); }
  bool IsDone() const;
  void GetResult(std::string& text, sdk::SDKResult& code) const;

 protected:
  void Execute() override;

 private:
  struct Job {
    int job = 0;
    sdk::SDKRefPtr<SENCBuilderEventsListener> build;
    sdk::SDKRefPtr<SENCValidationEventsListener> validation;
    bool navStick = false, installed = false;
    std::vector<std::string> sources;
    std::string database, extra;
    std::string certificates;
  };
  sdk::SDKResult RunJob(const Job& job);

  mutable std::mutex lock_;
  util::Event poke_{false, false};
  Job job_;
  std::string certificates_;
  bool pending_ = false, done_ = true;
  std::string resultText_;
  sdk::SDKResult result_ = 0;
  std::function<void(const std::string&, const std::string&)> errorBox_;
};

// The SDK's text of a result code ("SSE nn" texts for 0x81000001 to
// 0x81000027).
std::string SdkResultText(sdk::SDKResult code);

}  // namespace kovren
