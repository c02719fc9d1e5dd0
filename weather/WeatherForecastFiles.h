// The downloaded forecasts: the record of one listed forecast
// (WeatherFileInfo) with its information document (".winfo", root
// "Weather_File_Info", in the "winfo" folder of the weather folder), and the
// record of a candidate data file met while a delivery is matched to its
// request (WeatherDataFile).
//
// Delivered names: "<stamp><model>.prognosis.grb" and
// "<stamp><model>.cyclones.xml" in the weather folder (the stamp is 20
// characters: year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16,
// second 18-19), or a database folder "WeatherGeoDBs/<request id>" with
// kernel 500 and later.
//
// Plain values; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/DateTime.h"
#include "weather/WeatherSub.h"

namespace kovren {

struct WeatherFileInfo {
  std::string FileName;               // full path of the delivered file or folder
  util::TDateTime SendTime = -1.0;    // when the request was sent
  util::TDateTime StartDate = -1.0;   // start of the forecast
  std::string Name;                   // model name(s), joined with ", " for a database
  std::string Description;
  int32_t Period = -1;                // days
  int32_t TimeStep = -1;              // hours
  double North = 0, South = 0, West = 0, East = 0;
  bool Valid = false;                 // filled from a ".winfo" document
  std::vector<WeatherSub_Object> Objects;

  void Reset() { *this = WeatherFileInfo{}; }

  // The ".winfo" text: declaration, the root with FileName, SendTime,
  // StartDate, Description, Name, Period, TimeStep, one Coverage, one
  // Object per parameter, each tag on a line of its own ending CR LF.
  // Times go out as OLE dates of whole seconds (0.0 when not convertible);
  // texts are escaped. False when the tree cannot be made.
  bool BuildXml(std::string& out) const;
  // Fills the record from a ".winfo" text (Objects appended) and sets
  // Valid; false (record unchanged but Valid cleared) when the text is not
  // such a document. A time that does not convert keeps its value.
  bool ParseXml(std::string_view text);
  // A missing file: false, record untouched.
  bool LoadXmlFile(const std::string& path);
  // Builds and writes UTF-16LE with FF FE, replacing the file.
  bool SaveXmlFile(const std::string& path) const;
};

struct WeatherDataFile {
  std::string FileName;             // full path
  util::TDateTime FileDate = 0;     // last write, local time
  std::string Model;                // from the 21st character of the base name
  std::string BaseName;             // name without ".prognosis.grb" / ".cyclones.xml"
  util::TDateTime NameTime = -1.0;  // from the stamp
};

inline constexpr std::string_view kGribSuffix = ".prognosis.grb";
inline constexpr std::string_view kCycloneSuffix = ".cyclones.xml";

// The name with every occurrence of both delivery suffixes removed.
std::string DeliveryBaseName(std::string_view fileName);
// True when the name holds either suffix (case-sensitive, anywhere).
bool IsDeliveryName(std::string_view fileName);
// Model and stamp time of a base name: false for one shorter than 22
// characters (model untouched) or whose stamp is no valid date and time
// (the model is taken all the same).
bool ParseDeliveryName(std::string_view baseName, std::string& model, util::TDateTime& stamp);

}  // namespace kovren
