#include "charts/SencJobs.h"

#include <cstdio>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/S63.h"

namespace kovren {

namespace {
namespace senc = sdk::gdb::senc;
}  // namespace

// --- Listeners.

sdk::SDKResult SencJobRecord::Progress(const senc::SENCProgress* progress, bool* cancel) {
  std::lock_guard<std::mutex> hold(lock_);
  if (progress) progress_ = *progress;
  if (cancel) *cancel = cancel_;
  return sdk::SDK_OK;
}

sdk::SDKResult SencJobRecord::Message(uint32_t kind, sdk::SDKResult code, bool error, const sdk::SDKString* text) {
  CompilationMessage m;
  m.kind = kind;
  m.code = code;
  m.error = error;
  if (text) m.text = util::Utf16ToUtf8(sdk::SDKStringText(text));
  std::lock_guard<std::mutex> hold(lock_);
  messages_.push_back(std::move(m));
  return sdk::SDK_OK;
}

senc::SENCProgress SencJobRecord::TakeProgress() {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_;
}

std::vector<CompilationMessage> SencJobRecord::TakeMessages() {
  std::lock_guard<std::mutex> hold(lock_);
  return std::exchange(messages_, {});
}

void SencJobRecord::RequestCancel() {
  std::lock_guard<std::mutex> hold(lock_);
  cancel_ = true;
}

bool SencJobRecord::CancelRequested() const {
  std::lock_guard<std::mutex> hold(lock_);
  return cancel_;
}

// --- The worker.

TProcessSENCThread::TProcessSENCThread(std::function<void(const std::string&, const std::string&)> errorBox)
    : errorBox_(std::move(errorBox)) {}

TProcessSENCThread::~TProcessSENCThread() {
  Terminate();
  poke_.Set();
  WaitFor();
}

void TProcessSENCThread::QueueBuild(int job, sdk::SDKRefPtr<SENCBuilderEventsListener> listener, bool navStick,
                                    std::vector<std::string> sources, std::string database, std::string extra) {
  std::lock_guard<std::mutex> hold(lock_);
  job_ = Job{};
  job_.job = job;
  job_.build = std::move(listener);
  job_.navStick = navStick;
  job_.sources = std::move(sources);
  job_.database = std::move(database);
  job_.extra = std::move(extra);
  pending_ = true;
  done_ = false;
}

void TProcessSENCThread::QueueValidation(sdk::SDKRefPtr<SENCValidationEventsListener> listener, bool installed,
                                         std::string folder) {
  std::lock_guard<std::mutex> hold(lock_);
  job_ = Job{};
  job_.job = 5;
  job_.validation = std::move(listener);
  job_.installed = installed;
  if (!folder.empty()) job_.sources.push_back(std::move(folder));
  pending_ = true;
  done_ = false;
}

void TProcessSENCThread::SetCertificateFolder(std::string folder) {
  std::lock_guard<std::mutex> hold(lock_);
  certificates_ = std::move(folder);
}

bool TProcessSENCThread::IsDone() const {
  std::lock_guard<std::mutex> hold(lock_);
  return done_;
}

void TProcessSENCThread::GetResult(std::string& text, sdk::SDKResult& code) const {
  std::lock_guard<std::mutex> hold(lock_);
  text = resultText_;
  code = result_;
}

sdk::SDKResult TProcessSENCThread::RunJob(const Job& job) {
  sdk::SDKRefPtr<senc::ISENCBuilder> builder;
  if (sdk::SDKFailed(sdk::SDKCreateInstance(senc::kSencBuilderCID, builder)) || !builder) return kSencNullPointer;
  sdk::SDKStringHandler name(util::Utf8ToUtf16(job.database));
  if (!job.certificates.empty()) {
    sdk::SDKStringHandler certificates(util::Utf8ToUtf16(job.certificates));
    builder->SetCertificateFolder(certificates.Get());
  }
  switch (job.job) {
    case 1: {
      std::vector<sdk::SDKString> list(job.sources.size());
      for (size_t i = 0; i < list.size(); ++i) {
        sdk::SDKStringInit(&list[i]);
        const std::u16string w = util::Utf8ToUtf16(job.sources[i]);
        sdk::SDKStringCreateW(&list[i], w.data(), static_cast<uint32_t>(w.size()));
      }
      const sdk::SDKResult r = builder->Build(list.empty() ? nullptr : list.data(),
                                              static_cast<uint32_t>(list.size()), name.Get(), job.build.Get());
      for (auto& s : list) sdk::SDKStringDelete(&s);
      return r;
    }
    case 2:
    case 3:
      return kSencNotSupported;
    case 4: {
      if (job.sources.empty()) return kSencWrongArgument;
      sdk::SDKStringHandler source(util::Utf8ToUtf16(job.sources.front()));
      return builder->Install(source.Get(), name.Get(), job.build.Get());
    }
    case 5: {
      if (job.sources.empty()) return kSencWrongArgument;
      std::string folder = job.sources.front();
      if (job.installed) {
        // The installed copy of the database the folder holds.
        senc::SencDatabaseInfo info;
        const std::string root = senc::GeodatabaseRoot();
        if (!senc::ReadSencDatabaseInfo(folder, &info) || !senc::IsSencDatabaseName(info.name) || root.empty())
          return kSencWrongArgument;
        folder = root + "/" + info.name;
      }
      sdk::SDKStringHandler f(util::Utf8ToUtf16(folder));
      return builder->Validate(f.Get(), job.validation.Get());
    }
    default:
      return kSencWrongArgument;
  }
}

void TProcessSENCThread::Execute() {
  try {
    while (!Terminated()) {
      poke_.WaitFor(1000);
      Job job;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (!pending_) continue;
        job = job_;
        job.certificates = certificates_;
        pending_ = false;
      }
      const sdk::SDKResult r = RunJob(job);
      std::lock_guard<std::mutex> hold(lock_);
      result_ = r;
      resultText_ = SdkResultText(r);
      done_ = true;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TProcessSENCThread> ") + e.what());
    if (errorBox_)
      Synchronize([this] {
        errorBox_("ProcessSENCThread experienced an unhandled exception and is terminating!", "ProcessSENCThread Error");
      });
    std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
  }
}

namespace {

struct SdkResultRow {
  uint32_t code;
  const char* text;
};

constexpr SdkResultRow kSdkResults[] = {
    {0, "Operation completed successfully"},
    {1, "Operation completed successfully with true result"},
    {2, "Operation completed successfully with false result"},
    {3, "End of file is reached"},
    {4, "Value is empty or absent"},
    {5, "Something is exist already"},
    {6, "Process was stopped"},
    {0x80000001, "Unexpected error occurred during operation"},
    {0x80000002, "Unknown error occurred during operation"},
    {0x80000003, "Internal error occurred during operation"},
    {0x80000004, "Wrong argument passed to function"},
    {0x80000005, "NULL pointer passed to function"},
    {0x80000006, "Not enough memory for an operation"},
    {0x80000007, "Not initialized"},
    {0x80000008, "Not supported"},
    {0x80000009, "Not implemented"},
    {0x80000010, "Operation can't be performed"},
    {0x80000011, "Something is not found"},
    {0x80000012, "Something is not exist"},
    {0x80000013, "No more free space"},
    {0x80000014, "Source is not opened"},
    {0x80000015, "Reading from write-only source"},
    {0x80000016, "Writing to read-only source"},
    {0x80000017, "Something is not registered"},
    {0x80000018, "Something has wrong format"},
    {0x80000019, "Something has wrong type"},
    {0x80000020, "Encryption or decryption has failed"},
    {0x80000021, "Compression or decompression has failed"},
    {0x80000022, "Out of range request"},
    {0x80000023, "Trying to open read-only for editing"},
    {0x80000024, "A data could not be loaded"},
    {0x80000025, "Buffer too small"},
    {0x80000026, "Not applicable"},
    {0x80000027, "Something is already initialized"},
    {0x80000028, "Generic access denied"},
    {0x80000029, "Not enough parameters"},
};

}  // namespace

std::string SdkResultText(sdk::SDKResult code) {
  const uint32_t c = static_cast<uint32_t>(code);
  for (const auto& row : kSdkResults)
    if (row.code == c) return row.text;
  // 0x81000001 to 0x81000027: the last two hexadecimal digits spell the
  // S-63 error number as a decimal number.
  if ((c & 0xFFFFFF00u) == 0x81000000u) {
    const int high = (c >> 4) & 0xF, low = c & 0xF;
    const int sse = high * 10 + low;
    if (high <= 2 && low <= 9 && sse >= 1 && sse <= 27) return zeza::s63::SseText(sse);
  }
  return "SDKResult do not have case in sdk_result_output";
}

}  // namespace kovren
