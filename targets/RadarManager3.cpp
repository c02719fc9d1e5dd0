// The radar overlay manager: construction, corrections, radar choice,
// colour tables, the shown state, the sweep store and the end.
#include "targets/RadarManager3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/zeza/Geodesy.h"
#include "targets/RadarThreads.h"

namespace kovren {

RadarManager3* RadarManager = nullptr;

double CosTable[8192];
double SinTable[8192];
uint8_t BlendRed[256 * 256];
uint8_t BlendGreen[256 * 256];
uint8_t BlendBlue[256 * 256];
uint8_t UpperLevel = 246;
COLORREF OpaqueColour = RGB(0, 235, 0);

namespace {

// S-52 colour tokens of the echo colours.
constexpr int kTokenRadHi = 33;
constexpr int kTokenRadLo = 34;

constexpr const char* kColourSections[3] = {"DAY Radar Colors", "DUSK Radar Colors",
                                            "NIGHT Radar Colors"};

// One level of the three blend tables for an opacity a and a colour.
void FillLevel(int level, float a, uint8_t r, uint8_t g, uint8_t b) {
  for (int bg = 0; bg < 256; ++bg) {
    const double keep = bg * (1.0 - static_cast<double>(a));
    auto blend = [&](uint8_t c) {
      return static_cast<uint8_t>(std::min(255.0, std::floor(c * static_cast<double>(a) + keep)));
    };
    BlendRed[bg * 256 + level] = blend(r);
    BlendGreen[bg * 256 + level] = blend(g);
    BlendBlue[bg * 256 + level] = blend(b);
  }
}

// A field of a colour file value by its 1-based columns: blanks trimmed,
// a decimal integer; empty or not a number counts as 0.
int Column(const std::string& value, size_t first, size_t last) {
  if (value.size() < first) return 0;
  std::string f = value.substr(first - 1, last - first + 1);
  const auto b = f.find_first_not_of(' ');
  if (b == std::string::npos) return 0;
  f = f.substr(b, f.find_last_not_of(' ') - b + 1);
  size_t i = (f[0] == '-' || f[0] == '+') ? 1 : 0;
  if (i == f.size()) return 0;
  for (size_t k = i; k < f.size(); ++k)
    if (f[k] < '0' || f[k] > '9') return 0;
  return std::atoi(f.c_str());
}

}  // namespace

double RadarRangeNm(int code, int sampleCount, double previous) {
  static constexpr double kNm[19] = {0.125, 0.25, 0.5, 0.75, 1,  1.5, 2,  3,  4,  6,
                                     8,     12,   16,  24,   32, 48,  72, 96, 120};
  if (code < 0 || code > 18) return previous;
  if (sampleCount == 512 && code == 1) return 96;
  if (sampleCount == 512 && code == 2) return 120;
  return kNm[code];
}

namespace {
// All-zero bytes are a record's initial values.
RadarManager3::SweepTurn ZeroedTurn() {
  RadarManager3::SweepTurn turn(
      static_cast<std::array<SweepRecord, kSweepRecords>*>(std::calloc(1, sizeof(std::array<SweepRecord, kSweepRecords>))));
  if (!turn) throw std::bad_alloc();
  return turn;
}
}  // namespace

RadarManager3::RadarManager3() : LiveSweeps(ZeroedTurn()), SweepSnapshot(ZeroedTurn()) {
  BuildColourTables(RGB(0, 235, 0));
  for (int i = 0; i < 8192; ++i) {
    CosTable[i] = std::cos(i * AngleStepRad);
    SinTable[i] = std::sin(i * AngleStepRad);
  }
  ReadAdjustments();
}

RadarManager3::~RadarManager3() { Finish(); }

void RadarManager3::ReadAdjustments() {
  // The program folder's file, never the current directory's.
  const std::string path = util::ProgramFolder() + "/radar_adj.ini";
  try {
    util::TIniFile ini(path);
    const char* s = "Radar Adjustments";
    GpThresholdNm = ini.ReadFloat(s, "gp_threshold_nm", 10.0);
    MaxGpEchoesCount = ini.ReadInteger(s, "max_gp_echoes_count", 40000);
    MapFirstDrawTimeLimit = ini.ReadInteger(s, "map_first_drawtime_limit", 1000);
    ConstWidthThreshold = ini.ReadInteger(s, "const_width_threshold", -1);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<RadarManager3> radar_adj.ini: ") + e.what());
  }
}

void RadarManager3::SetTrim(int slot, double rangeMetres, double headingDegrees) {
  if (slot != 0) return;
  HeadingTrimRad[0] = deg2rad(headingDegrees);
  HeadingTrimSteps[0] = static_cast<int16_t>(std::floor(HeadingTrimRad[0] * StepsPerRad));
  RangeTrimNm[0] = rangeMetres / 1852.0;
  DistancesDirty = true;
}

void RadarManager3::SelectRadar(int slot, int choice) {
  if (slot != 0 || choice < 1 || choice > 8) return;
  const std::string name = choice == 1 ? "RADAR" : "RADAR" + std::to_string(choice - 1);
  const std::string previous = SlotNames[0];
  SlotNames[0] = name;
  if (slot == CurrentSlot && connection_ && OverlayOn && name != previous)
    connection_->RequestStart(name);
}

void RadarManager3::SetHiLight(bool on) {
  if (!viewAttached_) return;
  HiLight = on;
  UpdateColourTable();
}

void RadarManager3::SetLoLight(bool on) {
  if (!viewAttached_) return;
  LoLight = on;
  UpdateColourTable();
}

void RadarManager3::SetTransparency(float value) {
  if (!viewAttached_ || !(value >= 0.0f && value <= 1.0f)) return;
  Transparency = value;
  UpdateColourTable();
}

void RadarManager3::UpdateColourTable() {
  if (!viewAttached_) return;
  COLORREF c = EchoColour;
  if (view_.tokenColour && view_.tokenColour(HiLight ? kTokenRadHi : kTokenRadLo, &c))
    BuildColourTables(c);
  else
    BuildColourTables(EchoColour);
}

void RadarManager3::BuildColourTables(COLORREF colour) {
  EchoColour = colour;
  OpaqueColour = colour;
  std::lock_guard<util::CritSection> lock(ImageLock);
  if (LoLight) {
    const int palette = viewAttached_ && view_.mainPalette ? view_.mainPalette() : 0;
    // The colour file of the current directory (the program makes its
    // folder the current one at start).
    std::error_code ec;
    const std::string here = util::AnsiFromNative(std::filesystem::current_path(ec).string());
    LoadColourFile(here + "/default.rcl", palette);
    return;
  }
  LowerLevel = 134;
  UpperLevel = 246;
  for (int L = 0; L < 256; ++L) {
    float a;
    if (L <= 134)
      a = 0.0f;
    else if (L >= 246)
      a = Transparency;
    else
      a = Transparency * std::min(1.0f, std::max(0.0f, (L - 134) / static_cast<float>(246 - 134)));
    FillLevel(L, a, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  }
}

void RadarManager3::LoadColourFile(const std::string& path, int palette) {
  std::lock_guard<util::CritSection> lock(ImageLock);
  util::TIniFile ini(path);
  std::vector<std::string> sections;
  try {
    sections = ini.ReadSections();
  } catch (...) {
    return;
  }
  for (const char* s : kColourSections)
    if (std::find(sections.begin(), sections.end(), s) == sections.end()) return;
  const char* section = palette == 0                   ? kColourSections[0]
                        : (palette == 1 || palette == 3) ? kColourSections[1]
                        : (palette == 2 || palette == 4) ? kColourSections[2]
                                                         : nullptr;
  std::array<std::array<int, 4>, 256> levels{};
  bool leadingTransparent = true;
  for (int q = 0; q < 256; ++q) {
    std::string value = "0,0,0,0,255";
    if (section) {
      try {
        value = ini.ReadString(section, std::to_string(q), "0,0,0,0,255");
      } catch (...) {
        value = "0,0,0,0,255";
      }
    }
    const int r = Column(value, 3, 5), g = Column(value, 7, 9), b = Column(value, 11, 13),
              A = Column(value, 15, 17);
    levels[q] = {r, g, b, A};
    const auto R = static_cast<uint8_t>(std::clamp(r, 0, 255));
    const auto G = static_cast<uint8_t>(std::clamp(g, 0, 255));
    const auto B = static_cast<uint8_t>(std::clamp(b, 0, 255));
    if (q == 255) OpaqueColour = RGB(R, G, B);
    if (leadingTransparent) {
      if (A == 0)
        LowerLevel = static_cast<uint8_t>(q);
      else
        leadingTransparent = false;
    }
    const float a = static_cast<float>(A) / 255.0f * Transparency;
    FillLevel(q, a, R, G, B);
  }
  for (int g = 255; g >= 0; --g)
    if (levels[g] != levels[255]) {
      UpperLevel = static_cast<uint8_t>(std::min(g + 1, 255));
      break;
    }
}

void RadarManager3::AttachView(const RadarViewHooks& view, const std::string& preferredAddress) {
  if (finished_) return;
  // The overlay stays on the view it was first attached to (the main
  // view): its drawing thread reads these hooks without a lock.
  if (!viewAttached_) {
    view_ = view;
    viewAttached_ = true;
  }
  Stopped = false;
  // The drawing thread exists before the first sweep can arrive.
  if (!drawing_) {
    drawing_ = std::make_unique<RadarDrawThread>(this);
    drawing_->Start();
  }
  if (!connection_) connection_ = std::make_unique<RadarThread>(preferredAddress);
  if (OverlayOn) {
    if (view_.setRadarMode) view_.setRadarMode(true);
    if (view_.redraw) view_.redraw();
  } else {
    connection_->RequestStart(SlotNames[static_cast<size_t>(CurrentSlot)]);
  }
}

void RadarManager3::PostOrRun(std::function<void()> task) {
  if (view_.postToMain) {
    // The task runs later on the main thread; a manager finished by then
    // is left alone.
    auto alive = alive_;
    view_.postToMain([alive, task = std::move(task)] {
      if (alive->load()) task();
    });
  } else {
    task();
  }
}

void RadarManager3::ShowOverlay() {
  OverlayOn = true;
  if (connection_) connection_->OverlayShown = true;
  PostOrRun([this] {
    if (!OverlayOn) return;  // hidden again meanwhile
    if (view_.setRadarMode) view_.setRadarMode(true);
    if (view_.redraw) view_.redraw();
  });
}

void RadarManager3::HideOverlay() {
  OverlayOn = false;
  if (connection_) connection_->OverlayShown = false;
  PostOrRun([this] {
    if (OverlayOn) return;  // shown again meanwhile
    if (view_.setRadarMode) view_.setRadarMode(false);
    if (view_.redraw) view_.redraw();
  });
}

void RadarManager3::SwitchOff() {
  Stopped = true;
  AbortBuild = true;
  HideOverlay();
}

void RadarManager3::Finish() {
  if (finished_) return;
  finished_ = true;
  alive_->store(false);
  AbortBuild = true;
  // The connection thread closes the library, which stops its callbacks
  // before it returns; then both threads are joined, and only then is
  // anything freed.
  if (connection_) {
    connection_->RequestStop();
    connection_->WaitFor();
  }
  if (drawing_) {
    drawing_->RequestTerminate();
    drawing_->WaitFor();
  }
  connection_.reset();
  drawing_.reset();
  std::lock_guard<util::CritSection> lock(ImageLock);
  FreeImages();
  SampleDistance.clear();
  SampleDistance.shrink_to_fit();
  LevelImage.clear();
  LevelImage.shrink_to_fit();
}

void RadarManager3::StoreSweep(uint32_t first, uint16_t channel, const uint8_t* samples,
                               uint16_t sampleCount, uint16_t samplesPerRange,
                               uint16_t rangeCode, uint16_t angle, uint16_t angleOffset,
                               uint16_t spare) {
  (void)first;
  if (!samples || Stopped || finished_ || angle > 8191) return;
  bool rotation = false;
  {
    std::lock_guard<util::CritSection> lock(SweepLock);
    SweepRecord& r = (*LiveSweeps)[angle >> 1];
    const uint16_t n = std::min<uint16_t>(sampleCount, 1024);
    r.RotationNumber = static_cast<uint32_t>(RotationCount.load());
    r.SampleCount = n;
    r.SamplesPerRange = samplesPerRange;
    r.Angle = angle;
    r.AngleOffset = angleOffset;
    r.RangeCode = rangeCode;
    r.Channel = channel;
    r.Spare = spare;
    std::memcpy(r.Samples, samples, n);
    if (angle < LastSweepAngle) {
      if (FirstWrapSeen) {
        LastSweepAngle = angle;
        rotation = true;
      } else {
        FirstWrapSeen = true;
      }
    } else {
      LastSweepAngle = angle;
    }
  }
  if (!rotation) return;
  ++RotationCount;
  LastRotationTime = util::Now();
  if (SkipNextRedrawRequest.exchange(false)) return;
  if (drawing_) drawing_->Wake();
}

}  // namespace kovren
