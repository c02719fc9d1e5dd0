// bench-deps: targets sensors
// The sentence input on a recorded mix of 100,000 sentences as a bridge
// delivers them on one line: position, course, heading, rate of turn and
// depth (GGA, RMC, VTG, HDT, ROT, DPT), AIS traffic of 1200 stations (VDM
// types 1, 18, 21, 24 and two-sentence type 5, the own station's VDO), radar
// targets (TTM) and the AIS station's alarms (ALR). Everything goes through
// line assembly in 1024-byte reads, checksum, talker and sentence tables and
// dispatch into the ship state and the target table.
//
// The mix is generated with a fixed seed. `--write_mix=FILE` writes it to
// FILE (for timing other decoders on the same input) and exits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/AlarmManager.h"
#include "bench/AisPayloadBuilder.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/AisSentences.h"
#include "sensors/FieldParsers.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceInput.h"
#include "targets/table/TargetRecords.h"
#include "targets/TargetTableUpdate.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"
#include "targets/table/TargetTable.h"

using namespace kovren;

namespace {

constexpr int kSentences = 100000;
constexpr int kStations = 1200;
constexpr double kOwnLat = 53.5, kOwnLon = 8.5;
constexpr int32_t kOwnMmsi = 257000000;

// MakeMix sets the two flags from the station's index: i % 4 == 1 gives class B, i % 60 == 7 an
// aid to navigation. The two never coincide, since 60k + 7 leaves 3 when divided by 4.
struct Station {
  int32_t mmsi;
  double lat, lon;
  bool classB, aton;
};

// "ddmm.mmm" / "dddmm.mmm" with the hemisphere.
std::string Lat(double v) {
  // The sign goes into the hemisphere letter, so degrees and minutes are taken from the absolute
  // value. 53.5 gives d = 53 and 0.5 * 60 = 30, written "5330.000,N"; the width of 6 keeps the
  // leading zero of minutes below 10.
  const double a = std::fabs(v);
  const int d = static_cast<int>(a);
  return util::Format("%02d%06.3f,%c", d, (a - d) * 60, v < 0 ? 'S' : 'N');
}
std::string Lon(double v) {
  // As in Lat, with three digits of degrees: 8.5 becomes "00830.000,E".
  const double a = std::fabs(v);
  const int d = static_cast<int>(a);
  return util::Format("%03d%06.3f,%c", d, (a - d) * 60, v < 0 ? 'W' : 'E');
}

// The generated bytes together with what Run expects to find after feeding them. MMSIs and radar
// numbers share one set without clashing, as the radar ones are stored as 1001 to 1040.
struct Mix {
  std::string bytes;
  int sentences = 0;
  std::set<int32_t> targets;   // MMSIs of positioned stations and radar target numbers
  double lastLat = 0, lastLon = 0;  // the last GGA position
};

Mix MakeMix() {
  std::mt19937 rng(61162);
  std::uniform_real_distribution<double> dlat(-0.5, 0.5), dlon(-0.8, 0.8);
  std::vector<Station> stations;
  // MMSIs are 37 apart and so distinct, the highest being 211044363, below the own station's. The
  // braced list is evaluated left to right, which fixes the order of the two random draws.
  for (int i = 0; i < kStations; ++i)
    stations.push_back({211000000 + i * 37, kOwnLat + dlat(rng), kOwnLon + dlon(rng), i % 4 == 1, i % 60 == 7});

  Mix mix;
  int seq = 0;
  double lat = kOwnLat, lon = kOwnLon;
  // The single place where sentences are appended, so the count stays in step with the bytes. A
  // two-sentence message counts as two.
  auto add = [&](const std::string& body) {
    mix.bytes += WithNmeaChecksum(body);
    ++mix.sentences;
  };
  auto vdm = [&](const std::string& payload, int fill, const char* address = "!AIVDM") {
    add(util::Format("%s,1,1,,%c,%s,%d", address, (seq & 1) ? 'B' : 'A', payload.c_str(), fill));
  };
  // Ends at exactly kSentences: the two-sentence branch is taken only with room for both parts.
  // With one place left, such a pick falls through to the type 24 branch.
  while (mix.sentences < kSentences) {
    const int pick = static_cast<int>(rng() % 100);
    const int second = mix.sentences % 60;
    const std::string time = util::Format("1200%02d.00", second);
    // The limits on pick are cumulative percentages: 6 GGA, 6 RMC, 6 VTG, 12 HDT, 6 ROT, 4 DPT, 48
    // AIS traffic, 2 VDO, 9 TTM and 1 ALR.
    if (pick < 6) {
      // Only GGA moves the ship; RMC and VDO repeat the current position. The step of 0.0001
      // degree is 0.006 minute, large enough to show in the three decimals sent.
      lat += 0.0001;
      lon += 0.0002;
      add("$GPGGA," + time + "," + Lat(lat) + "," + Lon(lon) + ",1,09,0.9,12.0,M,46.9,M,,");
      mix.lastLat = lat;
      mix.lastLon = lon;
    } else if (pick < 12) {
      add("$GPRMC," + time + ",A," + Lat(lat) + "," + Lon(lon) + ",012.4,054.7,150324,003.1,W,A");
    } else if (pick < 18) {
      add("$GPVTG,054.7,T,034.4,M,012.4,N,023.0,K,A");
    } else if (pick < 30) {
      add(util::Format("$HEHDT,%.1f,T", 50 + (rng() % 100) / 10.0));
    } else if (pick < 36) {
      add(util::Format("$HEROT,%.1f,A", (static_cast<int>(rng() % 200) - 100) / 10.0));
    } else if (pick < 40) {
      add(util::Format("$SDDPT,%.1f,0.5,", 10 + (rng() % 300) / 10.0));
    } else if (pick < 88) {
      const Station& s = stations[rng() % kStations];
      const int kind = static_cast<int>(rng() % 10);
      bench::AisPayloadBuilder b;
      if (s.aton) {
        // Each call appends a value and its width in bits, so the order and widths are the message
        // layout. This one adds up to 272 bits, the length of a type 21 report without a name
        // extension.
        b.U(21, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(14, 5).T("BUOY " + std::to_string(s.mmsi % 1000), 20).U(1, 1);
        // AIS positions are signed counts of 1/10000 minute, 600000 to the degree: longitude 8.5
        // is sent as 5100000. Longitude comes first and is one bit wider.
        b.S(std::llround(s.lon * 600000), 28).S(std::llround(s.lat * 600000), 27);
        b.U(5, 9).U(5, 9).U(2, 6).U(2, 6).U(1, 4).U(60, 6).U(0, 1).U(0, 8).U(0, 4);
        mix.targets.insert(s.mmsi);
        vdm(b.Armoured(), b.FillBits());
      } else if (kind == 9 && !s.classB && kSentences - mix.sentences >= 2) {
        // Static and voyage data: 424 bits in two sentences.
        b.U(5, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 2).U(9000000 + s.mmsi % 1000, 30);
        b.T("CALL", 7).T("SHIP " + std::to_string(s.mmsi), 20).U(70, 8).U(100, 9).U(20, 9).U(8, 6).U(8, 6);
        b.U(1, 4).U(6, 4).U(1, 5).U(12, 5).U(30, 6).U(80, 8).T("HAMBURG", 20).U(0, 2);
        // The 424 bits need 71 characters of six bits, leaving 2 fill bits. The first sentence
        // carries 60 characters, or 360 bits, and the second 11, with the remaining 64 bits and
        // the fill.
        const std::string p = b.Armoured();
        // Both parts carry the same single-digit id and channel, by which a receiver pairs them.
        // The id runs from 0 to 9 and then repeats.
        const int id = seq++ % 10;
        const char ch = (id & 1) ? 'B' : 'A';
        add(util::Format("!AIVDM,2,1,%d,%c,%s,0", id, ch, p.substr(0, 60).c_str()));
        add(util::Format("!AIVDM,2,2,%d,%c,%s,%d", id, ch, p.substr(60).c_str(), b.FillBits()));
      } else if (kind == 9) {
        // Neither static branch adds to mix.targets: these messages hold no position, and the set
        // lists only stations that have sent one.
        b.U(24, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 2).T("YACHT " + std::to_string(s.mmsi % 100), 20);
        vdm(b.Armoured(), b.FillBits());
      } else if (s.classB) {
        b.U(18, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 8).U(55, 10).U(1, 1);
        b.S(std::llround(s.lon * 600000), 28).S(std::llround(s.lat * 600000), 27);
        b.U(1234, 12).U(123, 9).U(static_cast<uint64_t>(second), 6).U(0, 29);
        mix.targets.insert(s.mmsi);
        vdm(b.Armoured(), b.FillBits());
      } else {
        b.U(1, 6).U(0, 2).U(static_cast<uint64_t>(s.mmsi), 30).U(0, 4).S(0, 8).U(125, 10).U(1, 1);
        b.S(std::llround(s.lon * 600000), 28).S(std::llround(s.lat * 600000), 27);
        b.U(2345, 12).U(234, 9).U(static_cast<uint64_t>(second), 6).U(0, 25);
        mix.targets.insert(s.mmsi);
        vdm(b.Armoured(), b.FillBits());
      }
    } else if (pick < 90) {
      bench::AisPayloadBuilder b;
      // Speed 124 and course 547 are in tenths, matching the 012.4 and 054.7 of RMC and VTG. The
      // own MMSI stays out of mix.targets, so the slot check in Run fails if this station takes up
      // a slot.
      b.U(1, 6).U(0, 2).U(kOwnMmsi, 30).U(0, 4).S(0, 8).U(124, 10).U(1, 1);
      b.S(std::llround(lon * 600000), 28).S(std::llround(lat * 600000), 27);
      b.U(547, 12).U(55, 9).U(static_cast<uint64_t>(second), 6).U(0, 25);
      vdm(b.Armoured(), b.FillBits(), "!AIVDO");
    } else if (pick < 99) {
      const int n = 1 + static_cast<int>(rng() % 40);
      add(util::Format("$RATTM,%02d,%.2f,%.1f,T,%.1f,%.1f,T,%.2f,%.1f,N,,T,,%s,A", n, 0.5 + (rng() % 800) / 100.0,
                       (rng() % 3600) / 10.0, (rng() % 200) / 10.0, (rng() % 3600) / 10.0, (rng() % 300) / 100.0,
                       (rng() % 600) / 10.0, time.c_str()));
      // Only 40 radar numbers occur, so most insertions repeat one; the set counts each number
      // once, as one target.
      mix.targets.insert(1000 + n);
    } else {
      add("$AIALR," + time + ",001," + ((rng() & 1) ? "A,A" : "V,V") + ",AIS: UTC sync invalid");
    }
  }
  return mix;
}

const Mix& TheMix() {
  // Built on first use and then shared, so both benchmarks and `--write_mix` work on the same
  // bytes, and the generation stays out of the timed loops.
  static const Mix mix = MakeMix();
  return mix;
}

void Configure() {
  // Starts from default settings, so that nothing set earlier carries over into the entries below.
  Settings = Settings_typ{};
  auto entry = [](int n, int id) {
    Settings.sensor[n].port = 1;
    Settings.sensor[n].id = static_cast<uint8_t>(id);
  };
  entry(kEntryPosition1, 1);     // GGA
  entry(kEntryPosition2, 3);     // RMC
  entry(kEntryCogSog1, 10);      // VTG
  entry(kEntryHeading1, 20);     // HDT
  entry(kEntryDepth, 30);        // DPT
  entry(kEntryRadarTargets1, 9); // TTM
  entry(kEntryAis, 0);
  Settings.mmsi = kOwnMmsi;
  Settings.ais_alarm_watch = true;
  // The ranges far exceed any distance in the mix, since Run expects every positioned station to
  // hold a slot.
  Settings.aisSleepingRangeNm = 9999;
  Settings.aisClassBRangeNm = 9999;
  Settings.aisActivationRangeNm = 9999;
}

void Restart() {
  ResetSentenceInput();
  // Cleared before the fields below are filled; the other way round would wipe the start position
  // again.
  OwnShipState = OwnShip_typ{};
  for (auto& r : PositionSources) r = PosSource_typ{};
  OwnShipState.ownSourceIndex = 0;
  OwnShipState.ownLat = kOwnLat;
  OwnShipState.ownLon = kOwnLon;
  // GeoPoint takes longitude first, then latitude, both converted from degrees.
  OwnShipState.radarAntenna1 = OwnShipState.radarAntenna2 = GeoPoint{deg2nrm(kOwnLon), deg2nrm(kOwnLat)};
  InitTargetTable();
  ResetTargetRecords();
  ResetFieldParsers();
  TargetConnector.Clear();
  ResetTargetInputState();
  ResetAisSentences();
  InstallTargetReportHooks();
  MainWindowReady = true;
}

int UsedSlots() {
  int n = 0;
  // A number of -1 marks a free slot; each comparison adds 0 or 1.
  for (int i = 0; i < kTargetSlotCount; ++i) n += TargetTable[i].number != -1;
  return n;
}

uint32_t FeedMix(const std::string& input) {
  uint32_t flags = 0;
  for (size_t pos = 0; pos < input.size(); pos += 1024) {
    const size_t n = std::min<size_t>(1024, input.size() - pos);
    // The flags of all reads are merged and returned, so that Run can hand them to DoNotOptimize.
    flags |= ParseNmeaInput(0, std::span<const char>(input.data() + pos, n));
  }
  return flags;
}

// `atSea`: the table already holds the traffic (one untimed pass first), as
// on a ship whose input has been running; otherwise every pass starts with
// an empty table and finds each station for the first time.
void Run(benchmark::State& state, bool atSea) {
  static AlarmManager manager;
  AlarmManagerInstance = &manager;
  Configure();
  const Mix& mix = TheMix();
  const std::string& input = mix.bytes;
  Restart();
  if (atSea) FeedMix(input);
  uint32_t flags = 0;
  for (auto _ : state) {
    // Resetting is kept out of the measured time. At sea only the sentence input is reset, which
    // leaves the targets in place; its counts must start from zero, because the check below
    // compares them with a single pass.
    state.PauseTiming();
    if (atSea)
      ResetSentenceInput();
    else
      Restart();
    state.ResumeTiming();
    flags |= FeedMix(input);
    benchmark::DoNotOptimize(flags);
  }

  // Every sentence was recognised and handled, every station with a
  // position and every radar target is in the table, and the own position
  // is the last GGA's.
  uint64_t handled = 0, unhandled = 0;
  for (int i = 0; i < 100; ++i) {
    handled += SentenceCounts[i];
    unhandled += UnhandledSentenceCounts[i];
  }
  // Only the first failed check is reported. The position tolerance allows for the text's
  // rounding: three decimals of a minute are off by up to 0.0005 / 60, about 0.0000083 degree,
  // just under 1e-5.
  if (handled != static_cast<uint64_t>(mix.sentences) || unhandled != 0)
    state.SkipWithError("not every sentence was handled");
  else if (UsedSlots() != static_cast<int>(mix.targets.size()))
    state.SkipWithError("the target table does not hold every target");
  else if (std::fabs(nrm2deg(PositionSources[0].pos.y) - mix.lastLat) > 1e-5 ||
           std::fabs(nrm2deg(PositionSources[0].pos.x) - mix.lastLon) > 1e-5)
    state.SkipWithError("the own position is not the last GGA's");
  else if (OwnAisReport.aisDynamic.mmsi != kOwnMmsi)
    state.SkipWithError("the own station's VDO was not taken");
  state.counters["targets"] = static_cast<double>(UsedSlots());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * mix.sentences);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_SentenceMix(benchmark::State& state) { Run(state, true); }
void BM_SentenceMixEmptyTable(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_SentenceMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SentenceMixEmptyTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kWrite = "--write_mix=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Handled before the library sees the arguments, as ReportUnrecognizedArguments would reject
    // this option. An argument shorter than the prefix merely compares unequal, since substr stops
    // at its end.
    if (a.substr(0, kWrite.size()) != kWrite) continue;
    const std::string path(a.substr(kWrite.size()));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    const std::string& bytes = TheMix().bytes;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is evaluated first, so the file is closed even after a short write, and an error
    // while flushing also gives exit code 1.
    return std::fclose(f) == 0 && ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
