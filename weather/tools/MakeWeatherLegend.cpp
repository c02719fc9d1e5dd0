// MakeWeatherLegend FOLDER
//
// Draws the weather panel's legend pictures into FOLDER (one PNG per file
// of kWeatherLegendFiles) from what the weather layer draws with: the
// class's colour ramp of the area fill, labelled in the display unit the
// file stands for, and the layer's own symbols (isobars with highs and
// lows, wind barbs, direction arrows, cyclone symbol and track) in the day
// palette's colours. The build writes them to bin/Weatherlegend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TPngImage.h"
#include "platform/zeza/WeatherDraw.h"
#include "platform/zeza/WeatherTypes.h"
#include "weather/WeatherAlarms.h"
#include "weather/WeatherLegendFiles.h"

namespace {

using namespace kovren;
using namespace kovren::vcl;
namespace wx = kovren::zeza::weather;

// The bar spans x 20 to 440 in a 460 pixel picture, which leaves 20 pixels free on either side for
// labels that stick out past its ends.
constexpr int kWidth = 460, kHeight = 190;
constexpr int kBarLeft = 20, kBarRight = 440, kBarTop = 40, kBarBottom = 70;
constexpr wx::WeatherPalette kDay = wx::WeatherPalette::Day;

enum class Symbols { None, Isobars, Barbs, Arrows, Cyclones };

// One row of the picture table. The ramp is always sampled in dataUnit; displayUnit and unitText
// change only what the labels say, so the wind rows share class 4 and its values and differ in
// their label unit.
struct LegendPicture {
  const char* file;
  const char* title;
  int32_t cls;          // the class whose ramp the bar shows (0: no bar)
  int32_t dataUnit;     // unit code of the ramp's values
  int32_t displayUnit;  // unit code of the labels (0: as the data)
  const char* unitText;
  Symbols symbols;
};

// Unit codes: 1 hPa, 4 C, 32 kn, 64 mph, 128 m/s, 256 Beaufort, 512 cm/s,
// 1024 m, 4096 mm, 65536 Pa, 16 K.
const LegendPicture kPictures[] = {
    {"pressure.png", "Pressure: area colours, isobars every 4 hPa, highs and lows", 1, 65536, 1, "hPa",
     Symbols::Isobars},
    {"temp.png", "Air temperature: area colours and isotherms every 2 degrees", 3, 16, 4, "\xB0" "C", Symbols::None},
    {"wind_kn.png", "Wind: barbs (pennant 50, feather 10, half 5 kn) over speed colours", 4, 128, 32, "kn",
     Symbols::Barbs},
    {"wind_mph.png", "Wind: barbs over speed colours", 4, 128, 64, "mph", Symbols::Barbs},
    {"wind_ms.png", "Wind: barbs over speed colours", 4, 128, 128, "m/s", Symbols::Barbs},
    {"wind_bft.png", "Wind: barbs over speed colours", 4, 128, 256, "Bft", Symbols::Barbs},
    {"current.png", "Current: arrows where it sets to, over speed colours", 5, 128, 32, "kn", Symbols::Arrows},
    {"rain.png", "Rain/Snow: precipitation colours", 6, 4096, 0, "mm", Symbols::None},
    {"ice.png", "Ice concentration", 7, 0, 0, "%", Symbols::None},
    {"swell.png", "Swell: height colours, lines every metre, arrows where it runs to", 8, 1024, 0, "m",
     Symbols::Arrows},
    {"waves.png", "Total waves: height colours, lines every metre, arrows where they run to", 10, 1024, 0, "m",
     Symbols::Arrows},
    {"clouds.png", "Cloud cover", 12, 0, 0, "%", Symbols::None},
    {"seatemp.png", "Sea temperature: area colours", 13, 16, 4, "\xB0" "C", Symbols::None},
    {"waterlevel.png", "Water level above mean sea level", 14, 1024, 0, "m", Symbols::None},
    {"cyclones.png", "Cyclones: position at the display time and track", 0, 0, 0, "", Symbols::Cyclones},
};

// A unit code of 0 on either side, or equal codes, hands the value back untouched. The result
// starts out as the input, so it is never read uninitialised.
double Converted(int32_t from, double value, int32_t to) {
  if (to == 0 || from == 0 || to == from) return value;
  double out = value;
  TWAlarmCondition::ConvertValue(from, value, to, &out, 0);
  return out;
}

double ToDisplay(const LegendPicture& p, double value) { return Converted(p.dataUnit, value, p.displayUnit); }

// Whole numbers and magnitudes from 100 up print without decimals, others with one: 5 gives "5",
// 12.5 gives "12.5", 101.3 gives "101". The test runs before rounding, so 4.98 prints as "5.0".
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, std::fabs(v) >= 100 || v == std::floor(v) ? "%.0f" : "%.1f", v);
  return text;
}

// Paints the ramp one pixel column at a time, then frames it and puts five labelled ticks below. A
// class without a ramp range leaves the picture without a bar.
void DrawRampBar(TCanvas* c, const LegendPicture& p) {
  double low = 0, high = 0;
  if (!wx::RampRange(p.cls, &low, &high)) return;
  for (int x = kBarLeft; x < kBarRight; ++x) {
    // Dividing by 419, one less than the 420 columns, puts exactly low in the first column (x 20)
    // and exactly high in the last (x 439).
    const double v = low + (high - low) * (x - kBarLeft) / (kBarRight - kBarLeft - 1);
    c->Pen->Color = static_cast<TColor>(wx::RampColour(p.cls, v, kDay));
    c->MoveTo(x, kBarTop);
    c->LineTo(x, kBarBottom);
  }
  c->Pen->Color = clBlack;
  // The clear brush keeps the rectangle from filling over the ramp just painted. It also lets the
  // labels stand without a background box.
  c->Brush->Style = bsClear;
  // GDI leaves out the right and bottom edge it is given, so the +1 puts the frame at x 440 and y
  // 70, just outside the ramp's last column and row.
  c->Rectangle(kBarLeft - 1, kBarTop - 1, kBarRight + 1, kBarBottom + 1);
  constexpr int kTicks = 5;
  for (int i = 0; i < kTicks; ++i) {
    const double v = low + (high - low) * i / (kTicks - 1);
    // Integer division gives ticks at x 20, 124, 229, 334 and 439; their values lie at 0, 25, 50,
    // 75 and 100 % of the range, in step with the column formula above.
    const int x = kBarLeft + (kBarRight - kBarLeft - 1) * i / (kTicks - 1);
    c->MoveTo(x, kBarBottom);
    c->LineTo(x, kBarBottom + 5);
    const std::string label = Number(ToDisplay(p, v)) + " " + p.unitText;
    const int w = c->TextWidth(label);
    // Labels are centred on their tick but kept two pixels inside the picture. std::clamp needs
    // its lower bound not to exceed the upper one, so a label may be at most 456 pixels wide.
    c->TextOut(std::clamp(x - w / 2, 2, kWidth - w - 2), kBarBottom + 7, label);
  }
}

// Draws the symbols in the strip below the bar, around y 140, in the same colours the layer uses
// by day. Captions and simple shapes go through the canvas, while the layer's own functions take
// its device context.
void DrawSymbols(TCanvas* c, const LegendPicture& p) {
  const wx::WeatherColours& colours = wx::ColoursOf(kDay);
  HDC dc = c->Handle;
  constexpr int kRow = 140;
  c->Brush->Style = bsClear;
  switch (p.symbols) {
    case Symbols::None: break;
    case Symbols::Isobars: {
      c->Pen->Color = static_cast<TColor>(colours.isobar);
      c->Pen->Width = 1;
      // Three nested ellipses around (60, 140) with half axes 30 by 18, 44 by 27 and 58 by 36.
      // They grow outwards, so a filled brush would cover the inner ones.
      for (int k = 0; k < 3; ++k) c->Ellipse(60 - 30 - k * 14, kRow - 18 - k * 9, 60 + 30 + k * 14, kRow + 18 + k * 9);
      c->Font->Color = static_cast<TColor>(colours.highLow);
      c->Font->Style = TFontStyles() << fsBold;
      c->TextOut(55, kRow - 8, "H");
      c->TextOut(170, kRow - 8, "L");
      c->Font->Style = TFontStyles();
      c->Font->Color = clBlack;
      c->TextOut(200, kRow - 8, "High, low; isobars 4 hPa apart");
      break;
    }
    case Symbols::Barbs: {
      c->Pen->Color = static_cast<TColor>(colours.barb);
      c->Brush->Style = bsSolid;
      c->Brush->Color = static_cast<TColor>(colours.barb);
      // By the counting rule in the wind_kn title these show a half feather, one feather, two and
      // a half feathers, a pennant, and a pennant with one and a half feathers.
      const double knots[] = {5, 10, 25, 50, 65};
      int x = 40;
      for (double kn : knots) {
        // Wind from the west: the staff points west.
        wx::DrawWindBarb(dc, x + 18, kRow + 8, -1, 0, kn);
        c->Brush->Style = bsClear;
        // The barb is always drawn from knots, as its feathers count knots; only the text below is
        // converted from unit 32 to the picture's unit.
        const double shown = Converted(32, kn, p.displayUnit);
        c->TextOut(x, kRow + 16, Number(shown) + " " + p.unitText);
        // The text needed a clear brush; the next barb needs the solid one again.
        c->Brush->Style = bsSolid;
        x += 84;
      }
      break;
    }
    case Symbols::Arrows: {
      c->Pen->Color = static_cast<TColor>(colours.barb);
      wx::DrawDirectionArrow(dc, 40, kRow, 1, 0);
      wx::DrawDirectionArrow(dc, 100, kRow + 8, 0.7071, -0.7071);
      c->TextOut(140, kRow - 6, "Arrow: the direction it runs to");
      break;
    }
    case Symbols::Cyclones: {
      c->Pen->Color = static_cast<TColor>(colours.track);
      c->Pen->Width = 1;
      // The track runs through (30, 170), (90, 130) and (160, 100). The symbol sits on the middle
      // point, so the line shows on both sides of it.
      c->MoveTo(30, kRow + 30);
      c->LineTo(90, kRow - 10);
      c->LineTo(160, kRow - 40);
      c->Pen->Color = static_cast<TColor>(colours.cyclone);
      c->Pen->Width = 2;
      wx::DrawCycloneSymbol(dc, 90, kRow - 10);
      c->Pen->Width = 1;
      c->TextOut(200, kRow - 50, "Symbol: position at the display time");
      c->TextOut(200, kRow - 30, "Line: the forecast track");
      break;
    }
  }
}

// Paints one picture in memory and saves it as PNG. The white fill comes first because everything
// after it is drawn on top, and the brush is cleared before the title so that text leaves the
// background alone.
bool WritePicture(const LegendPicture& p, const std::filesystem::path& folder) {
  TBitmap bmp;
  bmp.SetSize(kWidth, kHeight);
  TCanvas* c = bmp.Canvas;
  c->Brush->Color = clWhite;
  c->FillRect(TRect(0, 0, kWidth, kHeight));
  c->Font->Name = "Arial";
  c->Font->Size = 9;
  c->Font->Color = clBlack;
  c->Brush->Style = bsClear;
  c->TextOut(10, 10, p.title);
  if (p.cls != 0) DrawRampBar(c, p);
  DrawSymbols(c, p);
  TPngImage png;
  png.Assign(&bmp);
  // A failed save becomes a message and a false result, so main can end with an exit code instead
  // of an uncaught exception.
  try {
    png.SaveToFile((folder / p.file).string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "MakeWeatherLegend: %s: %s\n", (folder / p.file).string().c_str(), e.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 stands for a wrong command line, 1 for a folder or picture that could not be
  // written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeWeatherLegend FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  // With an error code passed in, a failure is reported below instead of thrown. A folder that
  // already exists is no error.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "MakeWeatherLegend: %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  // Every file the panel names has its picture.
  for (const char* file : kovren::kWeatherLegendFiles) {
    // Stays false both when no table row carries the name and when the write failed, so either
    // case ends the run with code 1. Pictures written before that stay in the folder.
    bool drawn = false;
    for (const LegendPicture& p : kPictures)
      if (std::string(p.file) == file) drawn = WritePicture(p, folder);
    if (!drawn) {
      std::fprintf(stderr, "MakeWeatherLegend: no picture written for %s\n", file);
      return 1;
    }
  }
  return 0;
}
