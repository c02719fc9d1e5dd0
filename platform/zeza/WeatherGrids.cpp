/*
 * Reads a GRIB forecast through GDAL into memory and answers point queries on it, interpolated in
 * space and time. ReadGribForecast checks the raw messages, opens the dataset, lets Plan match
 * bands to the parameter table and apply the limits, and only then lets ReadBands load the grids.
 * The result is a set of series, one per table entry found, with times ascending and parallel to
 * the grids; the queries depend on that order. InterpolateValue picks the series for a class and
 * value, and goes through SeriesValue for time and Bilinear for position. NaN stands for "no
 * value" all the way through and becomes nullopt only at the end.
 */
#include "platform/zeza/WeatherGrids.h"

#include <cpl_conv.h>
#include <gdal_frmts.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"

namespace kovren::zeza::weather {

namespace {

// A wildcard: FindGribParameter compares surface and level only when both the table's value and
// the band's are zero or more, so a negative one on either side matches anything. The first
// matching row wins, so a row with a wildcard would hide a more exact row placed after it.
constexpr double kAny = -1;

// discipline, category, number, surface, level, element, class, value, component, scale, offset
constexpr GribParameter kTable[] = {
    {0, 3, 1, 101, kAny, "PRMSL", kPressure, kValPressure, Component::Scalar, 1, 0},
    {0, 0, 0, 103, 2, "TMP", kTemperature, kValTemperature, Component::Scalar, 1, 0},
    {0, 2, 2, 103, 10, "UGRD", kWind, kValSpeed, Component::U, 1, 0},
    {0, 2, 3, 103, 10, "VGRD", kWind, kValSpeed, Component::V, 1, 0},
    {10, 1, 2, -1, kAny, "UOGRD", kCurrent, kValSpeed, Component::U, 1, 0},
    {10, 1, 3, -1, kAny, "VOGRD", kCurrent, kValSpeed, Component::V, 1, 0},
    {0, 1, 8, -1, kAny, "APCP", kPrecipitation, kValPrecipitation, Component::Scalar, 1, 0},
    {10, 2, 0, -1, kAny, "ICEC", kIce, kValIce, Component::Scalar, 100, 0},
    {10, 0, 7, -1, kAny, "SWDIR", kSwellWaves, kValWaveDirection, Component::Direction, 1, 0},
    {10, 0, 8, -1, kAny, "SWELL", kSwellWaves, kValWaveHeight, Component::Scalar, 1, 0},
    {10, 0, 9, -1, kAny, "SWPER", kSwellWaves, kValWavePeriod, Component::Scalar, 1, 0},
    {10, 0, 4, -1, kAny, "WVDIR", kWindWaves, kValWaveDirection, Component::Direction, 1, 0},
    {10, 0, 5, -1, kAny, "WVHGT", kWindWaves, kValWaveHeight, Component::Scalar, 1, 0},
    {10, 0, 6, -1, kAny, "WVPER", kWindWaves, kValWavePeriod, Component::Scalar, 1, 0},
    {10, 0, 10, -1, kAny, "DIRPW", kTotalWaves, kValWaveDirection, Component::Direction, 1, 0},
    {10, 0, 3, -1, kAny, "HTSGW", kTotalWaves, kValWaveHeight, Component::Scalar, 1, 0},
    {10, 0, 11, -1, kAny, "PERPW", kTotalWaves, kValWavePeriod, Component::Scalar, 1, 0},
    {0, 0, 6, 103, 2, "DPT", kDewPoint, kValTemperature, Component::Scalar, 1, 0},
    {0, 6, 1, -1, kAny, "TCDC", kCloudCover, kValCloud, Component::Scalar, 1, 0},
    {10, 3, 0, -1, kAny, "WTMP", kSeaTemperature, kValTemperature, Component::Scalar, 1, 0},
    {10, 3, 1, -1, kAny, "DSLM", kWaterLevel, kValWaterLevel, Component::Scalar, 1, 0},
};

// Registers just the GRIB driver, once per process even when several threads read their first file
// together. The lookup by name leaves a driver registered elsewhere in the program alone.
void RegisterGrib() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (GDALGetDriverByName("GRIB") == nullptr) GDALRegister_GRIB();
  });
}

// Leading integer of a GDAL metadata text such as "1797465600" or
// "  1797465600 sec UTC" or "0(Meteorological)".
bool LeadingInt(const char* text, long long& out) {
  // On null, out keeps the caller's value, so a default set beforehand survives. On text without a
  // leading number it is overwritten with 0 and the result is false. Leading blanks are skipped
  // and anything after the digits is ignored: "0(Meteorological)" gives 0 and true.
  if (text == nullptr) return false;
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text;
}

// Splits a blank-separated list such as "0 3 1" into its integers. Reading stops at the first
// thing that is not a number, and what was read up to there is returned; null gives an empty list.
std::vector<long long> Numbers(const char* text) {
  std::vector<long long> out;
  if (text == nullptr) return out;
  const char* p = text;
  while (*p != '\0') {
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    // strtoll did not move, so only blanks or non-numeric text are left; without this exit the
    // loop would never end.
    if (end == p) break;
    out.push_back(v);
    p = end;
  }
  return out;
}

// The band's parameter numbers and level, from GRIB2 template 4.0-style
// values (category, number, ..., surface type, scale, scaled value at
// positions 9, 10, 11); GRIB1 bands leave them at -1 and match by element.
struct BandKey {
  // -1 means "not known"; FindGribParameter relies on it both to choose between number and element
  // matching and to skip the surface and level tests.
  int discipline = -1, category = -1, number = -1, surfaceType = -1;
  double level = -1;
  std::string element;
};

BandKey ReadBandKey(GDALRasterBand& band) {
  BandKey key;
  long long v = 0;
  if (LeadingInt(band.GetMetadataItem("GRIB_DISCIPLINE"), v)) key.discipline = static_cast<int>(v);
  if (const char* e = band.GetMetadataItem("GRIB_ELEMENT")) key.element = e;
  std::vector<long long> pds = Numbers(band.GetMetadataItem("GRIB_PDS_TEMPLATE_ASSEMBLED_VALUES"));
  long long pdtn = -1;
  LeadingInt(band.GetMetadataItem("GRIB_PDS_PDTN"), pdtn);
  if (pds.size() >= 2) {
    key.category = static_cast<int>(pds[0]);
    key.number = static_cast<int>(pds[1]);
  }
  // Templates 4.0 to 4.15 share the first fifteen values.
  if (pdtn >= 0 && pdtn <= 15 && pds.size() >= 12) {
    key.surfaceType = static_cast<int>(pds[9]);
    // The level is the scaled value times ten to the minus scale factor: scale 1 and value 20 give
    // 2.0, the same level as scale 0 and value 2. FindGribParameter allows for the rounding of the
    // power with a small tolerance.
    key.level = static_cast<double>(pds[11]) * std::pow(10.0, -static_cast<double>(pds[10]));
  }
  return key;
}

// A band that passed Plan: its GDAL number, counted from 1, its row in kTable and its valid time
// as an automation date. The row's address also serves ReadBands as the key of the series.
struct PlannedBand {
  int bandIndex;
  const GribParameter* parameter;
  double time;
};

// Walks the messages of the file by their declared lengths: a message that
// runs past the end of the file or does not close with "7777" makes the file
// corrupt (GDAL would read the messages before it and drop the rest).
bool CheckGribMessages(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = path + ": cannot be opened";
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  const long long size = std::ftell(f);
  long long offset = 0;
  int count = 0;
  bool ok = true;
  while (ok && offset < size) {
    unsigned char head[16] = {};
    std::fseek(f, offset, SEEK_SET);
    const size_t got = std::fread(head, 1, sizeof head, f);
    if (got < 8 || std::memcmp(head, "GRIB", 4) != 0) {
      // Padding after the last message is allowed; anything else is not.
      bool padding = true;
      // The head buffer holds 16 bytes and at most 16 may remain, so this looks at the whole rest
      // of the file. Zeros and newlines pass, but only after at least one message, so a file of
      // nothing but zeros is still refused.
      for (size_t i = 0; i < got; ++i) padding = padding && (head[i] == 0 || head[i] == '\n');
      if (count > 0 && padding && size - offset <= 16) break;
      error = path + ": message " + std::to_string(count + 1) + " at byte " + std::to_string(offset) +
              " does not start with GRIB";
      ok = false;
      break;
    }
    unsigned long long length = 0;
    // Edition 2 keeps the message length big-endian in bytes 8 to 15, edition 1 in the three bytes
    // 4 to 6. There the bytes 0, 1, 44 give 1 * 256 + 44 = 300.
    if (head[7] == 2 && got >= 16) {
      for (int i = 8; i < 16; ++i) length = (length << 8) | head[i];
    } else if (head[7] == 1) {
      length = (static_cast<unsigned long long>(head[4]) << 16) | (head[5] << 8) | head[6];
    } else {
      error = path + ": message " + std::to_string(count + 1) + " has edition " + std::to_string(head[7]);
      ok = false;
      break;
    }
    // The end mark counts as part of the declared length: a 300-byte message at offset 0 closes in
    // bytes 296 to 299, and the next one must start at 300.
    unsigned char tail[4] = {};
    if (length < 16 || static_cast<long long>(length) > size - offset ||
        std::fseek(f, offset + static_cast<long long>(length) - 4, SEEK_SET) != 0 ||
        std::fread(tail, 1, 4, f) != 4 || std::memcmp(tail, "7777", 4) != 0) {
      error = path + ": message " + std::to_string(count + 1) + " at byte " + std::to_string(offset) +
              " is truncated (declares " + std::to_string(length) + " bytes)";
      ok = false;
      break;
    }
    offset += static_cast<long long>(length);
    ++count;
  }
  // Errors inside the loop leave it with break rather than return, so that the file is closed here
  // in each case.
  std::fclose(f);
  // An empty file never enters the loop and would otherwise pass as correct.
  if (ok && count == 0) {
    error = path + ": no GRIB message";
    ok = false;
  }
  return ok;
}

std::string Where(const std::string& path, int band) {
  return path + " band " + std::to_string(band);
}

// Builds the failed result and logs its text in one step, so that callers can return it directly.
// No grids are attached to it.
GribReadResult GridFail(HRESULT hr, std::string error) {
  GribReadResult r;
  r.hr = hr;
  r.error = std::move(error);
  util::OutputDebugString("<Weather::ReadGribForecast> " + r.error);
  return r;
}

bool GeometryOf(GDALDataset& ds, GridGeometry& g) {
  double gt[6];
  // gt[2] and gt[4] are the rotation terms; a rotated grid has no single longitude per column. A
  // zero step is refused because Bilinear divides by both steps.
  if (ds.GetGeoTransform(gt) != CE_None || gt[2] != 0 || gt[4] != 0 || gt[1] == 0 || gt[5] == 0)
    return false;
  g.width = ds.GetRasterXSize();
  g.height = ds.GetRasterYSize();
  g.dlon = gt[1];
  g.dlat = gt[5];
  // From here on positions refer to grid points, not cell corners: a corner at -0.5 with step 1
  // gives a first point at 0. A grid stored north to south keeps its negative dlat, so 90.5 with
  // step -1 gives 90.
  g.lon0 = gt[0] + gt[1] / 2;  // GDAL's corner is half a cell before the first point
  g.lat0 = gt[3] + gt[5] / 2;
  return true;
}

// Checks the file's headers against the limits and lists the bands to read.
GribReadResult Plan(GDALDataset& ds, const std::string& path, const WeatherLimits& limits,
                    std::vector<PlannedBand>& plan, std::vector<int32_t>& skipped) {
  // Widened before multiplying, so that a large declared width and height cannot overflow int and
  // slip under the limit. Everything in Plan works from headers; no grid memory is allocated until
  // it has succeeded.
  const uint64_t cells = static_cast<uint64_t>(ds.GetRasterXSize()) * ds.GetRasterYSize();
  const uint64_t bands = static_cast<uint64_t>(ds.GetRasterCount());
  if (cells == 0 || bands == 0) return GridFail(kWxCorruptFile, path + ": no grid in the file");
  if (cells > limits.maxCellsPerGrid)
    return GridFail(kWxCorruptFile, path + ": grid of " + std::to_string(cells) +
                                    " points is over the limit of " +
                                    std::to_string(limits.maxCellsPerGrid));
  if (bands > limits.maxBands)
    return GridFail(kWxCorruptFile, path + ": " + std::to_string(bands) +
                                    " messages are over the limit of " +
                                    std::to_string(limits.maxBands));
  for (int b = 1; b <= static_cast<int>(bands); ++b) {
    GDALRasterBand* band = ds.GetRasterBand(b);
    BandKey key = ReadBandKey(*band);
    const GribParameter* p = FindGribParameter(key.discipline, key.category, key.number,
                                               key.surfaceType, key.level, key.element);
    // An unknown parameter is not an error: the band number is noted for the caller and the rest
    // of the file is still used. A file with no known parameter therefore reads successfully with
    // no fields.
    if (p == nullptr) {
      util::OutputDebugString("<Weather::ReadGribForecast> " + Where(path, b) + ": parameter " +
                              key.element + " (" + std::to_string(key.discipline) + "," +
                              std::to_string(key.category) + "," + std::to_string(key.number) +
                              ") is not shown, skipped");
      skipped.push_back(b);
      continue;
    }
    long long valid = 0;
    // Only bands that will be shown need a valid time, but one of those without it fails the whole
    // file, since its grid could not be placed in a series.
    if (!LeadingInt(band->GetMetadataItem("GRIB_VALID_TIME"), valid))
      return GridFail(kWxCorruptFile, Where(path, b) + ": GRIB_VALID_TIME missing");
    // Seconds since 1970 become days, then an automation date: 1797465600 / 86400 is 20804 days,
    // added to kUnixDateDelta.
    plan.push_back({b, p, util::kUnixDateDelta + static_cast<double>(valid) / 86400.0});
  }
  // Counts the planned bands alone, as the skipped ones are never loaded. Duplicates that
  // ReadBands drops later are still counted, so the figure is an upper bound.
  const uint64_t bytes = cells * plan.size() * sizeof(float);
  if (bytes > limits.maxTotalBytes)
    return GridFail(kWxCorruptFile, path + ": " + std::to_string(bytes) +
                                    " bytes of grids are over the limit of " +
                                    std::to_string(limits.maxTotalBytes));
  return {};
}

GribReadResult ReadBands(GDALDataset& ds, const std::string& path, const GridGeometry& geo,
                         std::vector<PlannedBand>& plan, WeatherGrids& out) {
  // Bands are read in file order (GDAL's reader is fastest so); each series
  // is put in time order afterwards.
  const size_t cells = static_cast<size_t>(geo.width) * geo.height;
  // Maps a table row to an index into out.fields. An index is kept and not a pointer, because
  // push_back may move the fields; the reference s below is likewise taken afresh for each band,
  // after any push_back.
  std::map<const GribParameter*, size_t> seriesOf;
  for (const PlannedBand& pb : plan) {
    auto [it, added] = seriesOf.try_emplace(pb.parameter, out.fields.size());
    if (added) {
      FieldSeries s;
      s.cls = pb.parameter->cls;
      s.valueId = pb.parameter->valueId;
      s.component = pb.parameter->component;
      s.geometry = geo;
      out.fields.push_back(std::move(s));
    }
    FieldSeries& s = out.fields[it->second];
    // The first grid in the file wins. Equal times must not both stay, or SeriesValue could divide
    // by a zero interval. Exact comparison is enough, as equal whole seconds give the same double
    // in Plan.
    if (std::find(s.times.begin(), s.times.end(), pb.time) != s.times.end()) {
      util::OutputDebugString("<Weather::ReadGribForecast> " + Where(path, pb.bandIndex) +
                              ": second grid of " + pb.parameter->element +
                              " at one time, skipped");
      continue;
    }
    GDALRasterBand* band = ds.GetRasterBand(pb.bandIndex);
    std::vector<float> grid(cells);
    if (band->RasterIO(GF_Read, 0, 0, geo.width, geo.height, grid.data(), geo.width, geo.height,
                       GDT_Float32, 0, 0) != CE_None)
      return GridFail(kWxCorruptFile, Where(path, pb.bandIndex) + ": grid cannot be read (" +
                                      CPLGetLastErrorMsg() + ")");
    int hasNoData = 0;
    const double noData = band->GetNoDataValue(&hasNoData);
    const double scale = pb.parameter->scale, offset = pb.parameter->offset;
    for (float& v : grid) {
      // The no-data test comes before scaling because the mark is in the file's own units. Ice
      // cover, with scale 100, turns 0.35 into 35.
      if ((hasNoData && static_cast<double>(v) == noData) || !std::isfinite(v))
        v = std::numeric_limits<float>::quiet_NaN();
      else if (scale != 1 || offset != 0)
        v = static_cast<float>(v * scale + offset);
    }
    s.times.push_back(pb.time);
    s.grids.push_back(std::move(grid));
    out.bytes += cells * sizeof(float);
  }
  for (FieldSeries& s : out.fields) {
    // Sorts indices instead of the grids, so that times and grids stay paired and each grid is
    // moved just once: times 3, 1, 2 give the order 1, 2, 0.
    std::vector<size_t> order(s.times.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return s.times[a] < s.times[b]; });
    std::vector<double> times;
    std::vector<std::vector<float>> grids;
    for (size_t i : order) {
      times.push_back(s.times[i]);
      grids.push_back(std::move(s.grids[i]));
    }
    s.times = std::move(times);
    s.grids = std::move(grids);
  }
  return {};
}

// NaN on either side gives NaN, even with f at 0 or 1.
double Lerp(double a, double b, double f) { return a + (b - a) * f; }

// Bilinear value of one grid (of map(value) at the corners); NaN where a
// corner with weight holds none.
template <typename Map>
double Bilinear(const GridGeometry& g, const std::vector<float>& grid, double lon, double lat,
                Map map) {
  // Fractional grid position. The signed steps handle either scan direction: with lat0 90 and dlat
  // -1, latitude 88.5 is row 1.5. kEps only absorbs rounding at the edges; there is no
  // extrapolation.
  double col = (lon - g.lon0) / g.dlon;
  const double row = (lat - g.lat0) / g.dlat;
  constexpr double kEps = 1e-9;
  if (row < -kEps || row > g.height - 1 + kEps) return NAN;
  if (g.Global()) {
    // On a grid round the globe the column wraps: with 360 columns from 0 east, longitude -0.5
    // becomes column 359.5 and is read between columns 359 and 0.
    col = std::fmod(col, static_cast<double>(g.width));
    if (col < 0) col += g.width;
  } else {
    // A grid in 0..360 answers a query at -10 and the other way round.
    if (col < -kEps || col > g.width - 1 + kEps) {
      // One full turn, in columns. A grid from 340 to 370 east in steps of 0.5 asked for -10 gives
      // column -700; adding 720 gives 20, which is 350 east. Just one turn is tried.
      const double turn = 360.0 / std::fabs(g.dlon);
      double c2 = col + (col < 0 ? turn : -turn);
      if (c2 < -kEps || c2 > g.width - 1 + kEps) return NAN;
      col = c2;
    }
    col = std::clamp(col, 0.0, static_cast<double>(g.width - 1));
  }
  const double r = std::clamp(row, 0.0, static_cast<double>(g.height - 1));
  const int c0 = static_cast<int>(std::floor(col));
  const int r0 = static_cast<int>(std::floor(r));
  const double fc = col - c0, fr = r - r0;
  // At the last column or row of a regional grid the second neighbour is the point itself, with
  // weight zero, which keeps the index inside the grid.
  const int c1 = g.Global() ? (c0 + 1) % g.width : std::min(c0 + 1, g.width - 1);
  const int r1 = std::min(r0 + 1, g.height - 1);
  auto at = [&](int c, int rr) { return static_cast<double>(grid[static_cast<size_t>(rr) * g.width + c]); };
  double sum = 0;
  // The weights add up to 1: fc 0.25 and fr 0.5 give 0.375, 0.125, 0.375 and 0.125.
  const struct { int c, r; double w; } corners[] = {
      {c0, r0, (1 - fc) * (1 - fr)}, {c1, r0, fc * (1 - fr)}, {c0, r1, (1 - fc) * fr}, {c1, r1, fc * fr}};
  for (const auto& k : corners) {
    // Must come before the NaN test: a query exactly on a grid point would otherwise be lost to a
    // missing neighbour that has no influence on it, such as land beside a sea point.
    if (k.w <= 0) continue;
    const double v = at(k.c, k.r);
    if (std::isnan(v)) return NAN;
    // map is applied to each corner before weighting, which is what lets DirectionValue average
    // sines and cosines instead of angles.
    sum += map(v) * k.w;
  }
  return sum;
}

// Value of one series at a data time: linear between the two grids around it.
template <typename Map>
double SeriesValue(const FieldSeries& s, double time, double lon, double lat, Map map) {
  constexpr double kTimeEps = 1e-7;  // about 9 ms
  // Times outside the series give no value rather than the nearest grid. A series with one grid
  // answers only at that grid's time.
  if (s.times.empty() || time < s.times.front() - kTimeEps || time > s.times.back() + kTimeEps)
    return NAN;
  auto it = std::lower_bound(s.times.begin(), s.times.end(), time - kTimeEps);
  size_t i = static_cast<size_t>(it - s.times.begin());
  if (i >= s.times.size()) i = s.times.size() - 1;
  // A hit on a grid's own time uses that grid alone, so gaps in its neighbour do not matter. The i
  // == 0 test also protects the i - 1 below.
  if (std::fabs(s.times[i] - time) <= kTimeEps || i == 0)
    return Bilinear(s.geometry, s.grids[i], lon, lat, map);
  // Between grids at 10.0 and 10.25, time 10.0625 gives f = 0.25; values 4 and 8 then give 5.
  const double f = (time - s.times[i - 1]) / (s.times[i] - s.times[i - 1]);
  const double a = Bilinear(s.geometry, s.grids[i - 1], lon, lat, map);
  const double b = Bilinear(s.geometry, s.grids[i], lon, lat, map);
  return Lerp(a, b, f);
}

double Degrees(double rad) {
  double d = rad * 180.0 / M_PI;
  // Brings the -180 to 180 of atan2 into 0 up to but not including 360: -90 becomes 270. The
  // second test is needed because a tiny negative angle plus 360 can round to exactly 360.
  if (d < 0) d += 360.0;
  if (d >= 360.0) d -= 360.0;
  return d;
}

double Same(double v) { return v; }

double SeriesValue(const FieldSeries& s, double time, double lon, double lat) {
  return SeriesValue(s, time, lon, lat, Same);
}

// A direction series interpolated through the unit vectors of its corners.
double DirectionValue(const FieldSeries& s, double time, double lon, double lat) {
  // Averaging angles directly would make 180 out of 350 and 10; their sines cancel and the cosines
  // add up, which gives 0. The parts are interpolated in time as well, and only their ratio
  // matters, so the shortened vector needs no rescaling.
  const double x = SeriesValue(s, time, lon, lat, [](double d) { return std::sin(d * M_PI / 180.0); });
  const double y = SeriesValue(s, time, lon, lat, [](double d) { return std::cos(d * M_PI / 180.0); });
  if (std::isnan(x) || std::isnan(y)) return NAN;
  return Degrees(std::atan2(x, y));
}

}  // namespace

std::span<const GribParameter> GribParameterTable() { return kTable; }

const GribParameter* FindGribParameter(int discipline, int category, int number, int surfaceType,
                                       double level, std::string_view element) {
  // A band with all three numbers is matched by them alone and never falls back to its element
  // name. So a temperature at 50 where the table wants level 2 finds no row, although its name is
  // TMP.
  const bool numbered = discipline >= 0 && category >= 0 && number >= 0;
  for (const GribParameter& p : kTable) {
    if (numbered) {
      if (p.discipline != discipline || p.category != category || p.number != number) continue;
      if (p.surfaceType >= 0 && surfaceType >= 0 && p.surfaceType != surfaceType) continue;
      if (p.level >= 0 && level >= 0 && std::fabs(p.level - level) > 1e-6) continue;
      return &p;
    }
    if (!element.empty() && element == p.element) return &p;
  }
  return nullptr;
}

bool GridGeometry::Global() const {
  // True when the columns cover 360 degrees to within half a cell: 360 columns of 1 degree do,
  // while 361, which repeat the first meridian, do not and are handled as a regional grid without
  // wrapping.
  return std::fabs(std::fabs(dlon) * width - 360.0) < std::fabs(dlon) * 0.5;
}

// The pointer goes into fields and holds only as long as that vector is not changed.
const FieldSeries* WeatherGrids::Find(int32_t cls, int32_t valueId, Component component) const {
  for (const FieldSeries& s : fields)
    if (s.cls == cls && s.valueId == valueId && s.component == component) return &s;
  return nullptr;
}

std::vector<int32_t> WeatherGrids::Classes() const {
  std::vector<int32_t> out;
  for (const FieldSeries& s : fields) out.push_back(s.cls);
  // Highs and lows have no series of their own; the class is offered whenever pressure is there,
  // and TimeRange gives it the pressure times.
  if (std::find(out.begin(), out.end(), kPressure) != out.end()) out.push_back(kPressureHighLow);
  // Sorting first is required, as unique removes only adjacent repeats, and a class appears once
  // per series, for example twice for the U and V of wind.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool WeatherGrids::TimeRange(int32_t cls, double& first, double& last) const {
  const int32_t source = cls == kPressureHighLow ? kPressure : cls;
  bool any = false;
  // Takes the earliest start and latest end over the class's series, which relies on their times
  // being sorted. When nothing is found, first and last are left untouched.
  for (const FieldSeries& s : fields) {
    if (s.cls != source || s.times.empty()) continue;
    first = any ? std::min(first, s.times.front()) : s.times.front();
    last = any ? std::max(last, s.times.back()) : s.times.back();
    any = true;
  }
  return any;
}

std::optional<double> InterpolateValue(const WeatherGrids& grids, int32_t cls, int32_t valueId,
                                       double time, double lon, double lat) {
  // Stays NaN when no series fits the class and value, so that case ends in the same nullopt as a
  // point without data.
  double v = NAN;
  const bool vectorClass = cls == kWind || cls == kCurrent;
  if (vectorClass && (valueId == kValSpeed || valueId == kValDirection)) {
    // Both components are stored under kValSpeed, also when the direction is asked for. They are
    // interpolated separately and combined afterwards, so opposing winds cancel instead of
    // averaging their speeds.
    const FieldSeries* u = grids.Find(cls, kValSpeed, Component::U);
    const FieldSeries* w = grids.Find(cls, kValSpeed, Component::V);
    if (u == nullptr || w == nullptr) return std::nullopt;
    const double uu = SeriesValue(*u, time, lon, lat), vv = SeriesValue(*w, time, lon, lat);
    if (std::isnan(uu) || std::isnan(vv)) return std::nullopt;
    if (valueId == kValSpeed) {
      v = std::hypot(uu, vv);
    } else if (cls == kWind) {
      // The arguments are east, then north, which gives a compass angle. U 10 and V 0 is air
      // moving east: the negated pair gives 270, a west wind, whereas a current with the same
      // components gives 90.
      v = Degrees(std::atan2(-uu, -vv));  // where the wind blows from
    } else {
      v = Degrees(std::atan2(uu, vv));    // where the current sets to
    }
  } else if (const FieldSeries* d = grids.Find(cls, valueId, Component::Direction)) {
    v = DirectionValue(*d, time, lon, lat);
  } else if (const FieldSeries* s = grids.Find(cls, valueId, Component::Scalar)) {
    v = SeriesValue(*s, time, lon, lat);
  }
  if (std::isnan(v)) return std::nullopt;
  return v;
}

GribReadResult ReadGribForecast(const std::string& path, const WeatherLimits& limits) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) return GridFail(kWxFileNotFound, path + ": file not found");
  if (!fs::is_regular_file(st)) return GridFail(kWxCannotAccess, path + ": not a file");
  // Opened once just to tell a file that may not be read from a damaged one; CheckGribMessages
  // would report both as corrupt.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
  } else {
    return GridFail(kWxCannotAccess, path + ": cannot be opened (" + std::strerror(errno) + ")");
  }
  if (std::string error; !CheckGribMessages(path, error)) return GridFail(kWxCorruptFile, error);
  RegisterGrib();
  // Limits GDAL to this one driver, so that a file of another raster format is refused; the list
  // must end with null.
  const char* const drivers[] = {"GRIB", nullptr};
  // Values in the file's own units (temperatures in kelvin).
  struct RawUnits {
    std::string before;
    bool had;
    // The earlier setting is copied, since the pointer may not outlive the change below. The
    // option is set for this thread only, and the destructor puts it back, or clears it, on every
    // return path.
    RawUnits() {
      const char* b = CPLGetThreadLocalConfigOption("GRIB_NORMALIZE_UNITS", nullptr);
      had = b != nullptr;
      if (had) before = b;
      CPLSetThreadLocalConfigOption("GRIB_NORMALIZE_UNITS", "NO");
    }
    ~RawUnits() { CPLSetThreadLocalConfigOption("GRIB_NORMALIZE_UNITS", had ? before.c_str() : nullptr); }
  } rawUnits;
  // Clears older errors so that the message quoted when opening fails belongs to this file. ds is
  // declared after rawUnits and so is closed before the unit setting is restored.
  CPLErrorReset();
  std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(
      GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
  if (!ds) return GridFail(kWxCorruptFile, path + ": not a GRIB file (" + CPLGetLastErrorMsg() + ")");
  GridGeometry geo;
  if (!GeometryOf(*ds, geo))
    return GridFail(kWxCorruptFile, path + ": the grid is not a regular latitude/longitude grid");

  std::vector<PlannedBand> plan;
  auto grids = std::make_shared<WeatherGrids>();
  // Despite its name, skippedParameters receives band numbers, counted from 1.
  GribReadResult planned = Plan(*ds, path, limits, plan, grids->skippedParameters);
  if (planned.hr != S_OK) return planned;
  GribReadResult read = ReadBands(*ds, path, geo, plan, *grids);
  if (read.hr != S_OK) return read;
  GribReadResult ok;
  ok.grids = std::move(grids);
  return ok;
}

}  // namespace kovren::zeza::weather
