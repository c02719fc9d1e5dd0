#include "platform/zeza/Notices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/util/DebugOutput.h"

namespace kovren::zeza {

namespace {

struct Subscription {
  std::string folder;
  std::recursive_mutex running;  // held while the sink runs
  StoreNotices::Sink sink;       // empty once ended
};

struct Watch {
  off_t offset = 0;
  int count = 0;  // subscriptions
};

// The process's subscriptions and the thread reading other processes'
// notices. Never destroyed: the thread may outlive static destruction.
class Hub {
 public:
  static Hub& Get() {
    static Hub* hub = new Hub;
    return *hub;
  }

  uint64_t Subscribe(const std::string& folder, StoreNotices::Sink sink) {
    auto sub = std::make_shared<Subscription>();
    sub->folder = Canonical(folder);
    sub->sink = std::move(sink);
    std::lock_guard lk(lock_);
    uint64_t id = ++lastId_;
    subs_[id] = sub;
    Watch& w = watches_[sub->folder];
    if (w.count++ == 0) w.offset = FileSize(sub->folder);
    if (!thread_) {
      thread_ = true;
      std::thread([this] { Run(); }).detach();
    }
    return id;
  }

  void Unsubscribe(uint64_t id) {
    std::shared_ptr<Subscription> sub;
    {
      std::lock_guard lk(lock_);
      auto it = subs_.find(id);
      if (it == subs_.end()) return;
      sub = it->second;
      subs_.erase(it);
      auto w = watches_.find(sub->folder);
      if (w != watches_.end() && --w->second.count == 0) watches_.erase(w);
    }
    std::lock_guard run(sub->running);
    sub->sink = nullptr;
  }

  void Publish(const std::string& folder, int32_t code) {
    std::string canonical = Canonical(folder);
    Append(canonical, code);
    Deliver(canonical, code, false);
  }

 private:
  static std::string Canonical(const std::string& folder) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(folder, ec);
    return ec ? folder : p.string();
  }
  static std::string FilePath(const std::string& folder) { return folder + "/" + kNoticeFile; }
  static off_t FileSize(const std::string& folder) {
    struct stat st {};
    return ::stat(FilePath(folder).c_str(), &st) == 0 ? st.st_size : 0;
  }

  static void Append(const std::string& folder, int32_t code) {
    uint8_t record[8];
    const int32_t values[2] = {static_cast<int32_t>(::getpid()), code};
    for (int v = 0; v < 2; ++v)
      for (int k = 0; k < 4; ++k)
        record[4 * v + k] = static_cast<uint8_t>(static_cast<uint32_t>(values[v]) >> (8 * k));
    int fd = ::open(FilePath(folder).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // One write of 8 bytes with O_APPEND: records of several processes do
    // not interleave.
    bool ok = fd >= 0 && ::write(fd, record, sizeof record) == static_cast<ssize_t>(sizeof record);
    if (fd >= 0) ::close(fd);
    if (!ok)
      util::OutputDebugString("StoreNotices: cannot write notice " + std::to_string(code) +
                              " to '" + FilePath(folder) + "' for other processes");
  }

  void Deliver(const std::string& folder, int32_t code, bool remote) {
    std::vector<std::shared_ptr<Subscription>> targets;
    {
      std::lock_guard lk(lock_);
      for (auto& [id, sub] : subs_)
        if (sub->folder == folder) targets.push_back(sub);
    }
    for (auto& sub : targets) {
      std::lock_guard run(sub->running);
      if (sub->sink) sub->sink(code, remote);
    }
  }

  // Reads what other processes appended to the watched files.
  void Run() {
    const int32_t self = static_cast<int32_t>(::getpid());
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::vector<std::pair<std::string, off_t>> todo;
      {
        std::lock_guard lk(lock_);
        for (auto& [folder, w] : watches_) todo.emplace_back(folder, w.offset);
      }
      for (auto& [folder, offset] : todo) {
        off_t size = FileSize(folder);
        if (size < offset) offset = 0;  // the file was made anew
        off_t whole = offset + (size - offset) / 8 * 8;
        if (whole <= offset) continue;
        std::vector<uint8_t> bytes(static_cast<size_t>(whole - offset));
        int fd = ::open(FilePath(folder).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ssize_t got = ::pread(fd, bytes.data(), bytes.size(), offset);
        ::close(fd);
        if (got != static_cast<ssize_t>(bytes.size())) continue;
        {
          std::lock_guard lk(lock_);
          auto w = watches_.find(folder);
          if (w == watches_.end()) continue;
          w->second.offset = whole;
        }
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
          auto value = [&](size_t at) {
            uint32_t u = 0;
            for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
            return static_cast<int32_t>(u);
          };
          if (value(i) != self) Deliver(folder, value(i + 4), true);
        }
      }
    }
  }

  std::mutex lock_;
  uint64_t lastId_ = 0;
  std::map<uint64_t, std::shared_ptr<Subscription>> subs_;
  std::map<std::string, Watch> watches_;
  bool thread_ = false;
};

}  // namespace

uint64_t StoreNotices::Subscribe(const std::string& folder, Sink sink) {
  return Hub::Get().Subscribe(folder, std::move(sink));
}

void StoreNotices::Unsubscribe(uint64_t id) { Hub::Get().Unsubscribe(id); }

void StoreNotices::Publish(const std::string& folder, int32_t code) {
  Hub::Get().Publish(folder, code);
}

}  // namespace kovren::zeza
