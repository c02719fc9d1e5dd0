#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/win/Alsa_p.h"
#include "platform/win/MixerVolume.h"
#include "platform/win/Process.h"
#include "platform/win/Sound.h"
#include "platform/win/WaveFile.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;

namespace {

// A RIFF/WAVE image from its chunks.
struct WaveBuilder {
  std::vector<uint8_t> chunks;
  WaveBuilder& chunk(const char* id, const std::vector<uint8_t>& body, uint32_t declared = 0xFFFFFFFF) {
    chunks.insert(chunks.end(), id, id + 4);
    uint8_t n[4];
    util::PutU32le(n, declared == 0xFFFFFFFF ? static_cast<uint32_t>(body.size()) : declared);
    chunks.insert(chunks.end(), n, n + 4);
    chunks.insert(chunks.end(), body.begin(), body.end());
    if (body.size() % 2) chunks.push_back(0);
    return *this;
  }
  WaveBuilder& fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align = 0, bool extensible = false,
           uint16_t sub = 1) {
    std::vector<uint8_t> b(extensible ? 40 : 16);
    util::PutU16le(&b[0], extensible ? 0xFFFE : tag);
    util::PutU16le(&b[2], channels);
    util::PutU32le(&b[4], rate);
    uint16_t a = align ? align : static_cast<uint16_t>(channels * bits / 8);
    util::PutU32le(&b[8], rate * a);
    util::PutU16le(&b[12], a);
    util::PutU16le(&b[14], bits);
    if (extensible) {
      util::PutU16le(&b[16], 22);
      util::PutU16le(&b[18], bits);
      util::PutU32le(&b[20], 3);
      util::PutU16le(&b[24], sub);
    }
    return chunk("fmt ", b);
  }
  std::vector<uint8_t> bytes(int64_t riffSizeDelta = 0) const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    util::PutU32le(&out[4], static_cast<uint32_t>(4 + chunks.size() + riffSizeDelta));
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
  }
};

std::vector<uint8_t> Samples(size_t n) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i);
  return s;
}

// Points the sound layer at a missing ALSA library for the scope.
struct NoAlsa {
  NoAlsa() { alsa::SetLibraryNameForTesting("libasound-absent-kovren.so.2"); }
  ~NoAlsa() { alsa::SetLibraryNameForTesting("libasound.so.2"); }
};

}  // namespace

TEST(WaveFile, ReadsPcmFloatAndExtensibleFormats) {
  WaveBuilder a;
  a.fmt(1, 1, 22050, 16);
  a.chunk("LIST", Samples(5));  // an odd-sized chunk and its pad byte
  a.chunk("data", Samples(8));
  auto w = ParseWave(a.bytes());
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(w->channels, 1);
  EXPECT_EQ(w->samplesPerSecond, 22050u);
  EXPECT_EQ(w->bitsPerSample, 16);
  EXPECT_EQ(w->FrameCount(), 4u);
  EXPECT_EQ(w->samples, Samples(8));

  WaveBuilder b;
  b.fmt(0, 2, 48000, 24, 0, true, 1);
  b.chunk("data", Samples(12));
  w = ParseWave(b.bytes());
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(w->format, WaveSound::kPcm);
  EXPECT_EQ(w->blockAlign, 6);
  EXPECT_EQ(w->FrameCount(), 2u);

  WaveBuilder c;
  c.fmt(3, 1, 44100, 32);
  c.chunk("data", Samples(8));
  w = ParseWave(c.bytes());
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(w->format, WaveSound::kFloat);
}

TEST(WaveFile, ToleratesCutDataButRefusesBrokenHeaders) {
  {
    // Declared 1000 data bytes, 10 held: the two whole frames are taken.
    WaveBuilder b;
    b.fmt(1, 2, 8000, 16);
    b.chunk("data", Samples(9), 1000);
    auto w = ParseWave(b.bytes());
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(w->samples.size(), 8u);
  }
  {
    // A RIFF size short of the file: bytes after it are not read.
    WaveBuilder b;
    b.fmt(1, 1, 8000, 8);
    b.chunk("data", Samples(4));
    auto bytes = b.bytes(-2);
    auto w = ParseWave(bytes);
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(w->samples.size(), 2u);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  const Case cases[] = {
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "RIFF"},
      {"too short", {'R', 'I', 'F', 'F'}, "RIFF"},
      {"data before fmt", WaveBuilder().chunk("data", Samples(4)).fmt(1, 1, 8000, 16).bytes(), "before"},
      {"fmt too short", WaveBuilder().chunk("fmt ", Samples(14)).chunk("data", Samples(4)).bytes(), "needs 16"},
      {"ADPCM", WaveBuilder().fmt(2, 1, 8000, 4).chunk("data", Samples(4)).bytes(), "not PCM"},
      {"block align", WaveBuilder().fmt(1, 2, 8000, 16, 3).chunk("data", Samples(4)).bytes(), "block align"},
      {"no channels", WaveBuilder().fmt(1, 0, 8000, 16, 2).chunk("data", Samples(4)).bytes(), "channels"},
      {"12 bits", WaveBuilder().fmt(1, 1, 8000, 12, 2).chunk("data", Samples(4)).bytes(), "bits"},
      {"chunk past the end", WaveBuilder().fmt(1, 1, 8000, 16).chunk("LIST", Samples(4), 0xFFFFFFF0u).bytes(),
       "runs past"},
      {"no data", WaveBuilder().fmt(1, 1, 8000, 16).bytes(), "data"},
      {"no whole frame", WaveBuilder().fmt(1, 2, 8000, 16).chunk("data", Samples(3)).bytes(), "whole frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = ParseWave(c.bytes);
    ASSERT_FALSE(w);
    EXPECT_NE(w.error().find(c.expect), std::string::npos) << w.error();
  }
}

TEST(WaveFile, LoadsFilesUpToTheSizeLimit) {
  test::TempFolder tmp("wav");
  WaveBuilder b;
  b.fmt(1, 1, 22050, 16);
  b.chunk("data", Samples(100));
  auto bytes = b.bytes();
  test::WriteAll(tmp.path() / "new_alarm.wav", std::string(bytes.begin(), bytes.end()));
  auto w = LoadWaveFile((tmp.path() / "new_alarm.wav").string());
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(w->FrameCount(), 50u);
  EXPECT_FALSE(LoadWaveFile((tmp.path() / "missing.wav").string()));
  const auto big = tmp.path() / "big.wav";
  test::WriteAll(big, "RIFF");
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxWaveFileBytes + 1)), 0);
  auto tooBig = LoadWaveFile(big.string());
  ASSERT_FALSE(tooBig);
  EXPECT_NE(tooBig.error().find("limit"), std::string::npos);
}

TEST(WaveFile, ToneHasItsLengthAndFadesIn) {
  WaveSound t = MakeTone(880, 50, 22050);
  EXPECT_EQ(t.FrameCount(), 1102u);
  EXPECT_EQ(static_cast<int16_t>(util::GetU16le(t.samples.data())), 0);
  int peak = 0;
  for (size_t i = 0; i < t.FrameCount(); ++i)
    peak = std::max(peak, std::abs(static_cast<int16_t>(util::GetU16le(&t.samples[i * 2]))));
  EXPECT_GT(peak, 15000);
  EXPECT_LE(peak, 16384);
}

TEST(Sound, WithoutAlsaEverythingIsQuietlyOff) {
  NoAlsa none;
  EXPECT_FALSE(SoundOutputAvailable());
  EXPECT_FALSE(Beep(880, 50));
  EXPECT_FALSE(MessageBeep(MB_OK));
  EXPECT_FALSE(PlaySound("new_alarm.wav", SND_ASYNC | SND_FILENAME));
  EXPECT_TRUE(PlaySound(nullptr, 0));  // stopping is always fine
  std::string why;
  EXPECT_EQ(MixerVolume::Open(MixerLine::Speakers, &why), nullptr);
  EXPECT_EQ(why, "no ALSA library");
}

TEST(Sound, FollowsTheMachinesSoundOutput) {
  // With ALSA present the answer follows the device: a machine without one
  // gets false from every call, one with a device hears a short beep.
  bool available = SoundOutputAvailable();
  EXPECT_EQ(Beep(880, 20), available);
  EXPECT_FALSE(Beep(20, 20));  // below the range
  EXPECT_FALSE(PlaySound("no-such-sound-kovren.wav", SND_ASYNC | SND_FILENAME));
  PlaySound(nullptr, SND_PURGE);
}

TEST(MixerVolume, ScalesBetweenTheDeviceAndTheWindowsRange) {
  struct Case {
    long value, min, max;
    uint32_t windows;
  } cases[] = {
      {0, 0, 87, 0},      {87, 0, 87, 65535}, {44, 0, 87, 33144},    {-6400, -6400, 0, 0},
      {0, -6400, 0, 65535}, {200, 0, 87, 65535}, {-5, 0, 87, 0},     {5, 5, 5, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
    EXPECT_EQ(MixerVolume::ToWindowsRange(c.value, c.min, c.max), c.windows);
  }
  // Every device step survives the trip through the Windows range.
  for (long v = 0; v <= 87; ++v)
    EXPECT_EQ(MixerVolume::FromWindowsRange(MixerVolume::ToWindowsRange(v, 0, 87), 0, 87), v);
  EXPECT_EQ(MixerVolume::FromWindowsRange(70000, 0, 87), 87);
}

// --- Playing through ALSA without a sound card ---------------------------
// ALSA's "file" plugin in front of its "null" device writes what is played
// to a file. The check runs in a second run of this test program, because
// ALSA reads its configuration (ALSA_CONFIG_PATH) once per process.

TEST(SoundPeer, Player) {
  const char* folder = ::getenv("KOVREN_SOUND_PEER");
  if (!folder) GTEST_SKIP() << "runs only as the peer of Sound.PlaysThroughAlsaIntoAFile";
  const std::string f = folder;
  ASSERT_TRUE(SoundOutputAvailable());
  for (const char* name : {"mono16.wav", "stereo24.wav"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(PlaySound((f + "/" + name).c_str(), SND_SYNC | SND_FILENAME));
    auto w = LoadWaveFile(f + "/" + name);
    ASSERT_TRUE(w);
    std::string played = test::ReadAll(f + "/out.raw");
    EXPECT_EQ(played, std::string(w->samples.begin(), w->samples.end()));
  }
  EXPECT_TRUE(Beep(880, 30));
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_TRUE(PlaySound(nullptr, SND_PURGE));
}

TEST(Sound, PlaysThroughAlsaIntoAFile) {
  if (!alsa::Get()) GTEST_SKIP() << "no ALSA library on this machine";
  test::TempFolder tmp("alsa");
  test::WriteAll(tmp.path() / "asound.conf", "pcm.!default {\n  type file\n  slave.pcm \"kovrennull\"\n  file \"" +
                                               (tmp.path() / "out.raw").string() +
                                               "\"\n  format \"raw\"\n}\npcm.kovrennull {\n  type null\n}\n");
  auto save = [&](const char* name, const WaveBuilder& b) {
    auto bytes = b.bytes();
    test::WriteAll(tmp.path() / name, std::string(bytes.begin(), bytes.end()));
  };
  WaveBuilder mono;
  mono.fmt(1, 1, 8000, 16);
  mono.chunk("data", Samples(400));
  save("mono16.wav", mono);
  WaveBuilder stereo;
  stereo.fmt(0, 2, 22050, 24, 0, true, 1);
  stereo.chunk("data", Samples(600));
  save("stereo24.wav", stereo);

  test::ScopedEnv config("ALSA_CONFIG_PATH", (tmp.path() / "asound.conf").string());
  test::ScopedEnv peer("KOVREN_SOUND_PEER", tmp.str());
  auto p = Process::Start(std::filesystem::read_symlink("/proc/self/exe").string(), {"--gtest_filter=SoundPeer.Player"});
  ASSERT_TRUE(p) << p.error();
  ASSERT_EQ(p->Wait(30000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 0);
}
