// The display profile converter: Color\OrbendalDisplayProfile.ini of the
// bridge display, checked whole, becomes the monitor file Auto_Monitor.cfg
// and the three palettes Auto_S52-DAY/DUSK/NIGHT.PAL beside it, which the
// main program prefers to its standard files whenever they exist. Every run
// deletes the four first and writes them again only from a profile that
// passed every check; each is written atomically and, should one of them
// fail, the ones already written are removed again, so that all four or
// none exist.
//
// Threads: one conversion at a time (the converter program's only thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovren::profileconv {

// The results; negative ones are failures (ConvertProfileMain's boxes).
enum ConversionResult : int32_t {
  kConverted = 1,
  kNoProfile = 0,
  kNoCardCalibration = -1,
  kWrongPresentationLibrary = -2,
  kEmptyProfile = -3,
  kFormatError = -4,
  kMemoryError = -98,
  kConversionException = -99,
};

// What the profile gives, for one run.
struct ConversionRecord {
  std::string type;
  std::string graphicsInterface;
  std::string presentationLibrary;
  int32_t brightness = -1, contrast = -1;
  std::string colourTemperature;
  int32_t redLevel = -9999, greenLevel = -9999, blueLevel = -9999;
  int32_t backDay = -1, backDusk = -1, backNight = -1;
  std::vector<std::string> colours[3];  // day, dusk, night: "R;G;B"
};

// The four output names, in the order they are saved.
constexpr const char* kOutputNames[4] = {"Auto_Monitor.cfg", "Auto_S52-DAY.PAL", "Auto_S52-DUSK.PAL",
                                         "Auto_S52-NIGHT.PAL"};
constexpr const char* kProfileName = "OrbendalDisplayProfile.ini";

// Reads the profile's lines (8-bit text; CR LF, LF or CR ends a line) into
// the record: kConverted when every rule held, else kEmptyProfile or
// kFormatError for the first rule broken, which `detail` then names with
// its line, section and text ("line 27, [DAY]: \"256;0;0\" (colour CHBLK)
// is not R;G;B of three values 0..255").
int32_t ParseDisplayProfile(const std::vector<std::string>& lines, ConversionRecord& record,
                            std::string* detail = nullptr);

// The lines of the monitor file for a parsed record.
std::vector<std::string> MonitorFileLines(const ConversionRecord& record);

// The colour temperature index: 0..3 for the first of "9500", "8000",
// "6500", "5000" the text holds, else 4.
int32_t ColourTemperatureIndex(const std::string& text);

// Appends the name of every graphics adapter the computer has (a
// "Matrox MP-PCIe-2364" counts as "Matrox Parhelia LX"); true when the
// list then holds at least one name. False for a null list.
bool QueryGraphicsCards(std::vector<std::string>* cards);

// The whole conversion of the profile at `profilePath`; the outputs go to
// its folder. Without `acceptAnyCard` a profile made for a graphics card
// the computer does not have gives kNoCardCalibration. `detail` gets what
// the result's fixed message does not say: the broken rule with its line,
// the graphics cards found and where they were looked for, the file that
// could not be read or written and why.
int32_t ConvertDisplayProfile(const std::string& profilePath, bool acceptAnyCard, std::string* detail = nullptr);

// The program: converts program folder + "\Color\OrbendalDisplayProfile.ini"
// accepting any card, shows the box of a failure ("Calibration Error"),
// writes the result with its detail as one line on the standard error
// ("Huemold: -4 Format error reading monitor calibration. line 27, ...")
// and returns the result as the exit code.
int32_t ConvertProfileMain();

// The box text of a failure result; empty for 1 and 0.
const char* ConversionMessage(int32_t result);

}  // namespace kovren::profileconv
