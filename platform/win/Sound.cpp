#include "platform/win/Sound.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/util/DebugOutput.h"
#include "platform/util/Ticks.h"
#include "platform/win/Alsa_p.h"
#include "platform/win/WaveFile.h"

namespace kovren::win {

namespace {

constexpr uint64_t kReprobeMs = 10000;

int AlsaFormat(const WaveSound& w) {
  if (w.format == WaveSound::kFloat) return alsa::kFormatFloatLe;
  switch (w.bitsPerSample) {
    case 8:
      return alsa::kFormatU8;
    case 16:
      return alsa::kFormatS16Le;
    case 24:
      return alsa::kFormatS24_3Le;
    default:
      return alsa::kFormatS32Le;
  }
}

struct Job {
  WaveSound sound;
  bool done = false;
  bool ok = false;
};

class Player {
 public:
  static Player& Get() {
    static Player p;
    return p;
  }

  ~Player() {
    {
      std::lock_guard<std::mutex> lk(m_);
      quit_ = true;
      ++generation_;
      Abandon(pending_);
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  bool Available() {
    const alsa::Api* api = alsa::Get();
    if (!api) return false;
    std::lock_guard<std::mutex> lk(probeMutex_);
    uint64_t now = util::GetTickCount64();
    if (probed_ && now - probeTick_ < kReprobeMs) return available_;
    {
      std::lock_guard<std::mutex> lk2(m_);
      if (playing_) return true;  // the device is ours at the moment
    }
    alsa::snd_pcm_t* pcm = nullptr;
    int rc = api->pcm_open(&pcm, "default", alsa::kStreamPlayback, alsa::kNonBlock);
    if (rc >= 0) api->pcm_close(pcm);
    if (!probed_ || available_ != (rc >= 0))
      util::OutputDebugString(rc >= 0 ? "<Sound> sound output available"
                                      : std::string("<Sound> no sound device: ") + api->strerror(rc));
    probed_ = true;
    probeTick_ = now;
    available_ = rc >= 0;
    return available_;
  }

  // Queues a sound in place of anything playing or waiting; with `wait`,
  // returns when it has played (true) or was stopped or failed (false).
  bool Submit(WaveSound sound, bool wait, bool noStop) {
    auto job = std::make_shared<Job>();
    job->sound = std::move(sound);
    std::unique_lock<std::mutex> lk(m_);
    if (noStop && (playing_ || pending_)) return false;
    ++generation_;
    Abandon(pending_);
    pending_ = job;
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    cv_.notify_all();
    if (!wait) return true;
    cv_.wait(lk, [&] { return job->done; });
    return job->ok;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lk(m_);
      ++generation_;
      Abandon(pending_);
    }
    cv_.notify_all();
  }

 private:
  static void Abandon(std::shared_ptr<Job>& job) {
    if (job) job->done = true;
    job.reset();
  }

  void Run() {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      cv_.wait(lk, [&] { return quit_ || pending_; });
      if (quit_) return;
      std::shared_ptr<Job> job = std::move(pending_);
      uint64_t gen = generation_;
      playing_ = true;
      lk.unlock();
      bool ok = Play(job->sound, gen);
      lk.lock();
      playing_ = false;
      job->ok = ok;
      job->done = true;
      cv_.notify_all();
    }
  }

  bool Stopped(uint64_t gen) {
    std::lock_guard<std::mutex> lk(m_);
    return generation_ != gen;
  }

  bool Play(const WaveSound& w, uint64_t gen) {
    const alsa::Api* api = alsa::Get();
    if (!api) return false;
    alsa::snd_pcm_t* pcm = nullptr;
    int rc = api->pcm_open(&pcm, "default", alsa::kStreamPlayback, 0);
    if (rc < 0) return false;
    rc = api->pcm_set_params(pcm, AlsaFormat(w), alsa::kAccessRwInterleaved, w.channels, w.samplesPerSecond, 1,
                             100000);
    if (rc < 0) {
      util::OutputDebugString(std::string("<Sound> cannot play: ") + api->strerror(rc));
      api->pcm_close(pcm);
      return false;
    }
    // Written in pieces of 20 ms, so that a new sound stops this one soon.
    const size_t chunk = std::max<size_t>(1, w.samplesPerSecond / 50);
    const size_t frames = w.FrameCount();
    size_t done = 0;
    bool ok = true;
    while (done < frames) {
      if (Stopped(gen)) {
        ok = false;
        break;
      }
      size_t n = std::min(chunk, frames - done);
      long written = api->pcm_writei(pcm, w.samples.data() + done * w.blockAlign, n);
      if (written < 0) {
        if (api->pcm_recover(pcm, static_cast<int>(written), 1) < 0) {
          ok = false;
          break;
        }
        continue;
      }
      done += static_cast<size_t>(written);
    }
    if (ok)
      api->pcm_drain(pcm);
    else
      api->pcm_drop(pcm);
    api->pcm_close(pcm);
    return ok;
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::shared_ptr<Job> pending_;
  uint64_t generation_ = 0;
  bool playing_ = false;
  bool quit_ = false;
  std::thread worker_;

  std::mutex probeMutex_;
  bool probed_ = false;
  bool available_ = false;
  uint64_t probeTick_ = 0;
};

// Says once per file and reason why a sound was not played.
void ReportOnce(const std::string& text) {
  static std::mutex m;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lk(m);
  if (said.size() < 100 && said.insert(text).second) util::OutputDebugString("<Sound> " + text);
}

}  // namespace

bool SoundOutputAvailable() { return Player::Get().Available(); }

bool PlaySound(const char* sound, uint32_t flags) {
  if (!sound || (flags & SND_PURGE)) {
    Player::Get().Stop();
    return true;
  }
  if (!SoundOutputAvailable()) return false;
  auto w = LoadWaveFile(sound);
  if (!w) {
    ReportOnce(w.error());
    return false;
  }
  return Player::Get().Submit(std::move(*w), !(flags & SND_ASYNC), flags & SND_NOSTOP);
}

bool Beep(uint32_t frequencyHz, uint32_t durationMs) {
  if (frequencyHz < 37 || frequencyHz > 32767) return false;
  if (!SoundOutputAvailable()) return false;
  return Player::Get().Submit(MakeTone(frequencyHz, std::min<uint32_t>(durationMs, 10000)), false, false);
}

bool MessageBeep(uint32_t type) {
  // A higher tone for warnings and errors than for plain notices.
  uint32_t hz = (type == MB_ICONHAND || type == MB_ICONEXCLAMATION) ? 1000 : 750;
  return Beep(hz, 120);
}

}  // namespace kovren::win
