// The radar overlay: the video of a networked radar laid over the main
// chart view. RadarManager3 owns the radar choice and corrections, the
// store of received sweeps, the colour tables, the echo images and the two
// threads (RadarThread connects to the radar, RadarDrawThread draws the
// echoes); its connection states reach the main window through
// StatusCallback. What it needs of the view comes through RadarViewHooks.
//
// One instance per process, reached through RadarManager (null while there
// is none). Only slot 0 exists; an operation given another slot does
// nothing.
//
// Threads: the main thread constructs, sets, attaches, switches off and
// destroys; the view's drawing thread calls DrawOverlay and PaintOverlay;
// the radar library's receive thread calls StoreSweep; the drawing thread
// calls BuildEchoImage. Lock order: the view's swap lock, ImageLock,
// SweepLock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/CritSection.h"
#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"
#include "targets/RadarView.h"

namespace kovren {

class RadarThread;
class RadarDrawThread;

// One received sweep.
struct SweepRecord {
  uint32_t RotationNumber = 0;
  uint8_t Samples[1024] = {};
  uint16_t SampleCount = 0;
  uint16_t SamplesPerRange = 0;
  uint16_t Angle = 0;        // 1/8192 turn; the record index is Angle / 2
  uint16_t AngleOffset = 0;  // added to Angle when drawn
  uint16_t RangeCode = 0;    // 0..18
  uint16_t Channel = 0;      // from the echo callback, not read
  uint16_t Spare = 0;        // from the echo callback, not read
};

inline constexpr int kSweepRecords = 4096;
inline constexpr double kAngleStepRad = 0.0007669903939428206;  // 2 pi / 8192

// Process-wide tables of the echo drawing.
extern double CosTable[8192];
extern double SinTable[8192];
extern uint8_t BlendRed[256 * 256];
extern uint8_t BlendGreen[256 * 256];
extern uint8_t BlendBlue[256 * 256];
extern uint8_t UpperLevel;
extern COLORREF OpaqueColour;

// The range scale in NM of a sweep's range code; codes 1 and 2 with exactly
// 512 samples are 96 and 120 NM; a code above 18 gives `previous`.
double RadarRangeNm(int code, int sampleCount, double previous);

// One 32-bit bottom-up DIB section of the view's client size: the pixel
// at logical (x, y) (origin at the client centre, y up) has the index
// (cy + y) x w + (cx + x), as in LevelImage.
struct RadarImage {
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;  // 0x00RRGGBB, rows bottom first
};

class RadarManager3 {
 public:
  using StatusFn = std::function<int(int code, int stage, int error, int reserved,
                                     const std::string& text)>;

  // Builds the tables, reads radar_adj.ini from the program folder.
  RadarManager3();
  // Finish.
  ~RadarManager3();
  RadarManager3(const RadarManager3&) = delete;
  RadarManager3& operator=(const RadarManager3&) = delete;

  // Stops the callbacks, ends and joins both threads, then frees the
  // images and stores. Called by the destructor; a second call does nothing.
  void Finish();

  void SetTrim(int slot, double rangeMetres, double headingDegrees);
  void SelectRadar(int slot, int choice);
  void SetHiLight(bool on);
  void SetLoLight(bool on);
  void SetTransparency(float value);
  void UpdateColourTable();
  void BuildColourTables(COLORREF colour);
  void LoadColourFile(const std::string& path, int palette);
  // Attaches the overlay to the view the hooks describe and starts the
  // threads; `preferredAddress` is the dotted address whose network is
  // preferred (empty: none).
  void AttachView(const RadarViewHooks& view, const std::string& preferredAddress);
  void SwitchOff();
  // Posted to the main thread (the view's radar mode belongs to it).
  void ShowOverlay();
  void HideOverlay();
  // The drawing path (the view's drawing thread and the overlay's).
  void DrawOverlay(HDC dc);
  void PaintOverlay(HDC dc);
  bool BuildEchoImage(HDC dc);
  // From the radar library's echo callback.
  void StoreSweep(uint32_t first, uint16_t channel, const uint8_t* samples, uint16_t sampleCount,
                  uint16_t samplesPerRange, uint16_t rangeCode, uint16_t angle,
                  uint16_t angleOffset, uint16_t spare);

  StatusFn StatusCallback;
  bool HasView() const { return viewAttached_; }
  const RadarViewHooks& View() const { return view_; }

  int SlotCount = 1;
  std::vector<std::string> SlotNames{"RADAR"};
  int CurrentSlot = 0;
  // The turn's sweeps and the echo drawing's copy of them (4 MB each),
  // zeroed by the system and taken into memory only as sweeps arrive and
  // echoes are drawn: a station without a radar or without the overlay
  // does not hold them.
  struct FreeSweeps {
    void operator()(std::array<SweepRecord, kSweepRecords>* p) const { std::free(p); }
  };
  using SweepTurn = std::unique_ptr<std::array<SweepRecord, kSweepRecords>, FreeSweeps>;
  SweepTurn LiveSweeps;
  SweepTurn SweepSnapshot;
  std::vector<uint8_t> LevelImage;
  std::vector<double> SampleDistance;
  COLORREF EchoColour = RGB(0, 235, 0);
  float Transparency = 1.0f;
  bool HiLight = false;
  bool LoLight = false;
  uint8_t LowerLevel = 134;
  double RangeNm = 1.0;
  GeoPoint RadarPosition{};  // zero: not set
  // The own ship's heading (radians) as the overlay was last switched on;
  // the echoes themselves come with true bearings.
  double ShipHeadingRad = 0;
  double HeadingTrimRad[1] = {0};
  int16_t HeadingTrimSteps[1] = {0};
  double RangeTrimNm[1] = {0};
  double GpThresholdNm = 10.0;
  int ConstWidthThreshold = -1;
  int MapFirstDrawTimeLimit = 1000;
  int MaxGpEchoesCount = 40000;
  std::atomic<bool> Stopped{false};
  std::atomic<bool> SkipNextRedrawRequest{false};
  std::atomic<bool> OverlayOn{false};
  std::atomic<bool> FrameCaptured{false};
  std::atomic<bool> DistancesDirty{false};
  bool FirstWrapSeen = false;
  std::atomic<bool> AbortBuild{false};
  std::atomic<bool> SkipNextBuild{false};
  std::atomic<util::TDateTime> LastRotationTime{0};
  std::atomic<int> LastBuildMs{0};
  int FarEchoCount = 0;
  int PrevFarEchoCount = 1000000;
  int LastSweepAngle = 0;
  int16_t LastRangeCode = 255;
  int16_t LastSampleCount = 0;
  std::atomic<int> RotationCount{0};
  double SampleSpacingNm = 1.0;
  double HalfSpacingNm = 0.5;
  const double AngleStepRad = kAngleStepRad;
  const double StepsPerRad = 8192.0 / (2 * 3.14159265358979323846);
  util::CritSection SweepLock;
  util::CritSection ImageLock;
  RadarImage BackgroundImage, FrameImage, OutputImage;
  int ImageWidth = 0, ImageHeight = 0;

  // The composition alone: OutputImage from LevelImage over the captured
  // chart and frame (ImageLock held). The last step of BuildEchoImage;
  // public for the benchmark that measures it on its own.
  void Compose();

  RadarThread* ConnectionThread() const { return connection_.get(); }
  RadarDrawThread* DrawThread() const { return drawing_.get(); }

 private:
  friend class RadarDrawThread;
  void ReadAdjustments();
  void FreeImages();
  bool CreateImages(int w, int h);
  void PostOrRun(std::function<void()> task);
  // What one echo build projects with: the radar position P and its pixel
  // (Dx, Dy), the view's rotation, pixels per mile across (Kx) and along
  // the vertical up and down (Kup, Kdown), the arc per angle step and the
  // image centre; the constant-width threshold comes with the first record.
  struct EchoGeometry {
    GeoPoint P{};
    double theta = 0;
    int16_t R = 0;
    double Dx = 0, Dy = 0, Kx = 0, Kup = 0, Kdown = 0, arcStep = 0;
    int cx = 0, cy = 0;
    double thresholdDist = 0;
    int minWidth = 1;
    bool thresholdSet = false;
  };
  bool ProjectEchoGeometry(EchoGeometry& g);
  void TakeSweepRange(const SweepRecord& r, EchoGeometry& g);
  void DrawSweepRecord(const SweepRecord& r, const EchoGeometry& g);
  void DrawSegment(const EchoGeometry& g, double W, double X, uint8_t Y, bool far, double beta, double s,
                   double c, double Ky);

  RadarViewHooks view_;
  bool viewAttached_ = false;
  std::atomic<bool> finished_{false};
  std::unique_ptr<RadarThread> connection_;
  std::unique_ptr<RadarDrawThread> drawing_;
  // Shared with posted tasks: false once the manager is finishing.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

// The one instance; null while there is none.
extern RadarManager3* RadarManager;

// Pixel geometry of the echo drawing, on whole pixels.
struct RadarPixel {
  int x = 0, y = 0;
};
// 0 outside [low, high]; for p1 == p2, 2 when inside (edges included);
// else 1 when an end lies inside or the segment crosses a diagonal.
int SegmentInView(RadarPixel p1, RadarPixel p2, RadarPixel low, RadarPixel high);
// Whether the segment touches the rectangle spanned by a and b.
bool SegmentTouchesRect(RadarPixel p1, RadarPixel p2, RadarPixel a, RadarPixel b);
// Whether the two segments cross properly (touching is not crossing).
bool SegmentsCross(RadarPixel p1, RadarPixel p2, RadarPixel q1, RadarPixel q2);
// Lines into a level image of w x h bytes (rows bottom first): every pixel
// inside whose level is lower takes `level`. The thick line is Murphy's:
// parallel runs on both sides of the line, as many as half the width
// (rounded) on each side.
void PlotLine(std::vector<uint8_t>& image, int w, int h, int x1, int y1, int x2, int y2,
              uint8_t level);
void PlotThickLine(std::vector<uint8_t>& image, int w, int h, int x1, int y1, int x2, int y2,
                   uint8_t level, int width);

}  // namespace kovren
