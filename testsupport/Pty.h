// A pseudo-terminal pair for serial tests: the program opens the slave by its
// path as a COM port; the test plays the instrument on the master.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/util/Ticks.h"

namespace kovren::testing {

class Pty {
 public:
  Pty() {
    char name[128];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  int master() const { return master_; }

  void Write(const std::string& s) const {
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // Reads what arrives within timeoutMs, up to `want` bytes.
  std::string Read(size_t want, uint32_t timeoutMs = 3000) const {
    std::string got;
    const uint64_t start = util::GetTickCount64();
    while (got.size() < want && util::GetTickCount64() - start < timeoutMs) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[8192];
      ssize_t n = read(master_, buf, std::min(sizeof buf, want - got.size()));
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  // What arrives within `ms` (for checks that nothing comes).
  std::string Drain(uint32_t ms) const { return Read(1 << 20, ms); }

 private:
  int master_ = -1;
  int slave_ = -1;  // held so the pair stays up while the port closes and reopens
  std::string path_;
};

// Writes one sentence to a pty every `everyMs` from a thread of its own
// while it lives (reading what the program sends back in between): a
// sensor that keeps talking, so that no loss alert comes.
class SentenceFeeder {
 public:
  SentenceFeeder(const Pty& pty, std::string sentence, uint32_t everyMs = 100)
      : pty_(pty), sentence_(std::move(sentence)), everyMs_(everyMs), thread_([this] {
          while (on_) {
            pty_.Write(sentence_);
            pty_.Drain(everyMs_);
          }
        }) {}
  ~SentenceFeeder() {
    on_ = false;
    thread_.join();
  }
  SentenceFeeder(const SentenceFeeder&) = delete;
  SentenceFeeder& operator=(const SentenceFeeder&) = delete;

 private:
  const Pty& pty_;
  const std::string sentence_;
  const uint32_t everyMs_;
  std::atomic<bool> on_{true};
  std::thread thread_;
};

}  // namespace kovren::testing
