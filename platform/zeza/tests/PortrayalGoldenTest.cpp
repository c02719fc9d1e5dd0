// What the presentation draws for every object class the dictionary knows,
// in each geometry kind, with the attribute values and display settings that
// choose between its symbols, recorded as text and compared with the
// recorded instructions in PortrayalGolden.txt; and the instructions of
// every object of the NOAA test cell, compared by their digest. A change of
// any colour, symbol, priority, layer, viewing group or display category
// shows here with the class and the case it belongs to.
//
// After a deliberate change of the presentation, write the record again:
//   KOVREN_WRITE_PORTRAYAL_GOLDEN=1 build/platform/zeza/platform_zeza_tests \
//     --gtest_filter='PortrayalGoldenTest.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoDictionary.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

using namespace detail;

const std::string kGoldenPath =
    std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tests/PortrayalGolden.txt";

bool Rewrite() { return std::getenv("KOVREN_WRITE_PORTRAYAL_GOLDEN") != nullptr; }

// One instruction as text: every field the renderer reads.
std::string Render(const Instr& in) {
  std::string s = util::Format("p%d pr%d l%d c%d g%d col%d st%d w%d sym%d", static_cast<int>(in.prim),
                               in.priority, in.layer, in.category, in.group, in.colour, in.style,
                               in.width, in.symbol);
  if (in.rotation != 0) s += util::Format(" rot%g", in.rotation);
  if (in.hasAt) s += util::Format(" at%d,%d", in.at.x, in.at.y);
  if (!in.text.empty())
    s += util::Format(" text'%s' tg%d al%d d%g,%g", in.text.c_str(), in.textGroup, in.textAlign,
                      in.dxMm, in.dyMm);
  if (in.bold) s += " bold";
  if (in.colourCount) {
    s += " cols";
    for (int i = 0; i < in.colourCount; ++i) s += util::Format(",%d", in.colours[i]);
    s += util::Format(" pat%d", in.colourPattern);
  }
  if (in.hasValue) s += util::Format(" val%g", in.value);
  if (in.prim == Prim::LightSectors)
    s += util::Format(" sec%g-%g r%g range%g", in.sector1, in.sector2, in.radiusMm, in.rangeNm);
  return s;
}

std::string RenderAll(const std::vector<Instr>& out) {
  std::string s;
  for (const Instr& in : out) s += (s.empty() ? "" : " | ") + Render(in);
  return s.empty() ? "-" : s;
}

GeoAttributeValue Value(const char* acronym, com::Variant v) {
  GeoAttributeValue a;
  a.code = S57Codes::Get().Attr(acronym);
  a.value = std::move(v);
  return a;
}
GeoAttributeValue Int(const char* acronym, int32_t v) { return Value(acronym, com::Variant::Of<VT_I4>(v)); }
GeoAttributeValue Real(const char* acronym, double v) { return Value(acronym, com::Variant::Of<VT_R8>(v)); }
GeoAttributeValue Str(const char* acronym, const char* v) { return Value(acronym, com::Variant::Text(v)); }

// The attribute values that choose between the branches of the classes:
// none; then sets that take each test one way and the other.
std::vector<std::vector<GeoAttributeValue>> AttributeCases() {
  return {
      {},
      {Str("OBJNAM", "Alpha"), Str("NOBJNM", "Alfa"), Int("CONDTN", 2), Int("CONVIS", 1),
       Str("CATLMK", "17"), Real("ELEVAT", 12.5), Real("VALMAG", -3.25), Str("RYRMGV", "2020"),
       Str("NATSUR", "4,6,9,10,18"), Int("CATMOR", 7), Int("TOPSHP", 3), Str("COLOUR", "3"),
       Str("COLPAT", "1"), Int("BOYSHP", 2), Int("BCNSHP", 1), Real("SECTR1", 45),
       Real("SECTR2", 120), Real("VALNMR", 12), Int("LITCHR", 2), Str("SIGGRP", "(2)"),
       Real("SIGPER", 5), Real("HEIGHT", 12), Real("ORIENT", 90), Int("CATTRK", 1),
       Str("RESTRN", "1"), Real("VALDCO", 10), Real("DRVAL1", 5), Real("DRVAL2", 10),
       Real("VALSOU", 3.5), Int("WATLEV", 1), Int("CATWRK", 4), Int("CATOBS", 6)},
      {Str("OBJNAM", "Bravo"), Int("CONVIS", 2), Str("CATLMK", "3"), Int("CATMOR", 1),
       Str("COLOUR", "4,1"), Str("COLPAT", "2"), Real("VALNMR", 5), Int("LITCHR", 1),
       Str("SIGGRP", "()"), Real("SIGPER", 2.5), Int("CATTRK", 2), Str("RESTRN", "7"),
       Real("VALDCO", 20), Real("DRVAL1", 12), Real("DRVAL2", 20), Int("WATLEV", 4),
       Int("CATWRK", 2), Int("CATOBS", 1), Real("VALMAG", 2), Real("ORIENT", 270),
       Str("T_VAHC", "M2 1.0 0 2.0 180; S2 0.5 20")},
      {Str("COLOUR", "1"), Int("CATMOR", 3), Str("RESTRN", "14,2"), Real("DRVAL1", 40),
       Real("DRVAL2", 60), Real("VALSOU", 25), Int("WATLEV", 5), Int("CATWRK", 1),
       Real("SECTR1", 300), Real("SECTR2", 20), Int("CATWRK", 1)},
      {Str("COLOUR", "6"), Int("WATLEV", 3), Int("CATWRK", 5), Real("DRVAL1", 0), Real("DRVAL2", 2),
       Str("RESTRN", "8"), Str("NATSUR", "1,2,3,5,7,8,11,14"), Int("CATWRK", 1),
       Real("VALDCO", 2)},
      {Str("COLOUR", "3,4"), Int("CATWRK", 1), Real("DRVAL1", 2.5), Str("RESTRN", "3"),
       Int("CATMOR", 2), Str("CATLMK", "1,17"), Str("INFORM", "Note"), Int("QUAPOS", 4),
       Int("CATZOC", 2)},
  };
}

// Display settings that change what a class draws.
std::vector<DisplaySettings> SettingsCases() {
  DisplaySettings plain;
  plain.safetyContourM = 10;
  plain.shallowContourM = 2;
  plain.deepContourM = 30;
  DisplaySettings options = plain;
  options.safetyContourM = 20;
  options.twoShades = true;
  options.shallowPattern = true;
  options.simplifiedPoints = true;
  options.plainBoundaries = true;
  options.nationalText = true;
  options.shallowDangers = true;
  return {plain, options};
}

// The made-up object: a point, a line, an area or soundings at fixed places.
void MadeUp(ChartFeature& f, int32_t classCode, int kind, const std::vector<GeoAttributeValue>& attributes) {
  f.classCode = classCode;
  if (const GeoClassInfo* c = GeoDictionary::Shared().FindClass(classCode)) f.acronym = c->acronym;
  f.kind = kind;
  f.attributes = attributes;
  f.point = GeoPoint{1000, 2000};
  if (kind == 2) f.lines.push_back({{0, 0}, {400, 100}, {800, 600}});
  if (kind == 3) {
    f.rings.push_back(FeatureRing{{{0, 0}, {1000, 0}, {1000, 800}, {0, 800}, {0, 0}}, true});
    f.bounds = GeoRect{0, 0, 1000, 800};
  }
  if (kind == 6) f.soundings = {GeoSounding{{50, 60}, 4.2}, GeoSounding{{70, 80}, 12.0}};
}

std::string Key(const std::string& acronym, int32_t code) {
  return acronym.empty() ? util::Format("#%d", code) : acronym;
}

// The record: per class, its viewing groups, then each distinct output with
// the cases (kind k, attribute set a, settings s, depth around d) giving it.
// Entries are one line of class names, then their record indented.
std::string SyntheticRecord() {
  std::vector<int32_t> codes = GeoDictionary::Shared().ClassCodes();
  // The tide and piracy classes, and one the presentation does not know.
  for (int32_t extra : std::initializer_list<int32_t>{TIDE_CLASS_STATION, TIDE_CLASS_STREAM_HARMONIC, TIDE_CLASS_STREAM_FIXED,
                        TIDE_CLASS_STREAM_SERIES, GEO_CLASS_PIRACY_INCIDENT, 99999})
    if (std::find(codes.begin(), codes.end(), extra) == codes.end()) codes.push_back(extra);
  std::sort(codes.begin(), codes.end());
  auto attributes = AttributeCases();
  auto settings = SettingsCases();
  const std::optional<double> around[] = {std::nullopt, 0.0, 100.0};
  // Classes drawn alike share one entry: their names, then what they draw.
  std::vector<std::pair<std::string, std::string>> entries;  // names, record
  for (int32_t code : codes) {
    const GeoClassInfo* info = GeoDictionary::Shared().FindClass(code);
    std::string record = "  groups";
    for (int32_t g : ClassViewingGroups(code)) record += util::Format(" %d", g);
    record += "\n";
    // The distinct outputs in the order met, and which one each case gave.
    const int kinds[] = {1, 2, 3, 6};
    const size_t na = attributes.size(), ns = settings.size(), nd = std::size(around);
    std::vector<std::string> outputs;
    std::vector<size_t> given;  // by kind, attribute set, settings, depth
    for (int kind : kinds)
      for (size_t ai = 0; ai < na; ++ai)
        for (size_t si = 0; si < ns; ++si)
          for (size_t di = 0; di < nd; ++di) {
            ChartFeature f;
            MadeUp(f, code, kind, attributes[ai]);
            PortrayalContext ctx;
            ctx.settings = &settings[si];
            ctx.safetyContourM = 10;
            if (di > 0) {
              std::optional<double> d = around[di];
              ctx.depthAt = [d](const GeoPoint&) { return d; };
            }
            std::vector<Instr> out;
            Portray(f, ctx, out);
            std::string text = RenderAll(out);
            auto it = std::find(outputs.begin(), outputs.end(), text);
            given.push_back(static_cast<size_t>(it - outputs.begin()));
            if (it == outputs.end()) outputs.push_back(text);
          }
    // The cases of an output, as short as a whole kind, attribute set or
    // settings case allows ("k1", "k3a2", "k3a2s1", "k3a2s1d0").
    auto cases = [&](size_t id) {
      std::string keys;
      auto all = [&](size_t from, size_t count) {
        return std::all_of(given.begin() + from, given.begin() + from + count,
                           [&](size_t g) { return g == id; });
      };
      for (size_t ki = 0; ki < std::size(kinds); ++ki) {
        size_t k0 = ki * na * ns * nd;
        if (all(k0, na * ns * nd)) {
          keys += util::Format(" k%d", kinds[ki]);
          continue;
        }
        for (size_t ai = 0; ai < na; ++ai) {
          size_t a0 = k0 + ai * ns * nd;
          if (all(a0, ns * nd)) {
            keys += util::Format(" k%da%zu", kinds[ki], ai);
            continue;
          }
          for (size_t si = 0; si < ns; ++si) {
            size_t s0 = a0 + si * nd;
            if (all(s0, nd)) {
              keys += util::Format(" k%da%zus%zu", kinds[ki], ai, si);
              continue;
            }
            for (size_t di = 0; di < nd; ++di)
              if (given[s0 + di] == id) keys += util::Format(" k%da%zus%zud%zu", kinds[ki], ai, si, di);
          }
        }
      }
      return keys;
    };
    for (size_t id = 0; id < outputs.size(); ++id) record += " " + cases(id) + "\n    " + outputs[id] + "\n";
    std::string name = Key(info ? info->acronym : std::string(), code);
    auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == record; });
    if (same == entries.end())
      entries.emplace_back(name, record);
    else
      same->first += " " + name;
  }
  std::string all;
  for (const auto& [names, record] : entries) all += names + "\n" + record;
  return all;
}
// Writes what was produced beside the build for a look with diff, and
// names the first line that differs.
void ExpectSame(const std::string& expected, const std::string& actual, const std::string& name) {
  if (expected == actual) return;
  std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << actual;
  std::istringstream e(expected), a(actual);
  std::string le, la, owner;
  int line = 0;
  while (true) {
    bool moreE = static_cast<bool>(std::getline(e, le)), moreA = static_cast<bool>(std::getline(a, la));
    ++line;
    if (!moreE && !moreA) break;
    if (!la.empty() && la[0] != ' ') owner = la;
    if (le != la || moreE != moreA) {
      ADD_FAILURE() << "line " << line << " (class " << owner << ")\n  expected: " << le
                    << "\n  produced: " << la << "\nall produced in " << path.string();
      return;
    }
  }
}

TEST(PortrayalGoldenTest, EveryClassDrawsAsRecorded) {
  ASSERT_GE(S57Codes::Get().Class("DEPARE"), 0) << "the dictionary lacks the S-57 classes";
  std::string actual = SyntheticRecord();
  if (Rewrite()) {
    ASSERT_TRUE(util::WriteFileAtomic(kGoldenPath, std::string_view(actual)).ok());
    GTEST_SKIP() << "written " << kGoldenPath;
  }
  std::string expected;
  ASSERT_TRUE(util::ReadFileString(kGoldenPath, expected).ok()) << kGoldenPath;
  ExpectSame(expected, actual, "PortrayalGolden.produced.txt");
}

// FNV-1a, 64 bits.
uint64_t Digest(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(PortrayalGoldenTest, TheNoaaCellDrawsAsRecorded) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  auto cell = ReadS57Cell(dir + "/US4MD81M.000");
  ASSERT_TRUE(cell) << cell.error();
  auto settings = SettingsCases();
  std::string text;
  for (const StoredObject& row : cell->objects) {
    auto f = DecodeFeature(row, cell->dataSet.name);
    for (size_t si = 0; si < settings.size(); ++si) {
      PortrayalContext ctx;
      ctx.settings = &settings[si];
      ctx.safetyContourM = 10;
      ctx.depthAt = [](const GeoPoint& p) -> std::optional<double> { return (p.x & 1) ? 3.0 : 40.0; };
      std::vector<Instr> out;
      Portray(*f, ctx, out);
      text += Key(f->acronym, f->classCode) + util::Format(" s%zu ", si) + RenderAll(out) + "\n";
    }
  }
  std::string digest = util::Format("%zu objects, digest %016llx", cell->objects.size(),
                                    static_cast<unsigned long long>(Digest(text)));
  // Recorded from the cell with its three updates.
  const std::string recorded = "7339 objects, digest 3bcb73e0c6934f11";
  if (Rewrite()) GTEST_SKIP() << "now " << digest << ": write it into the test";
  if (digest != recorded) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "PortrayalNoaa.produced.txt";
    std::ofstream(path) << text;
    ADD_FAILURE() << "produced " << digest << ", recorded " << recorded << "; all produced in "
                  << path.string();
  }
}

}  // namespace
}  // namespace kovren::zeza
