// The language switch's engine: a language file (INI form, one section per
// window or subject) applied to the program's windows through a table with
// one row per read.
//
// A row names the section and key read, the window ("Form1" for the main
// window, "ArpaDlg"...), the control (by its Name, found among the
// window's components; empty for the window itself), what the value sets
// and the rule of its default: the target's current text, a literal text,
// or another control's text. A row whose window or control does not exist
// is skipped and reported to the caller, so windows made later get their
// texts by naming their controls as the table does.
//
// Rows that are not reads (clearing a list that is filled again, copying a
// text, the steps of the main window that are more than one read) are rows
// of the same table, so the order of the file's reads and the work between
// them is the table's order.
//
// Threads: main thread only (it sets controls).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/util/IniFile.h"

namespace kovren::vcl {
class TComponent;
}

namespace kovren {

// What a row sets.
enum class LngTarget : unsigned char {
  Caption,   // the control's (or the window's) caption
  Hint,      // the control's hint
  Item,      // entry `index` of a list that keeps its entries (replaced in place)
  AddItem,   // appended to a list cleared by a ListBegin row
  Column,    // the title of grid column `index` (the whole column is replaced)
  Message,   // LngTexts[index]
  Kept,      // the kept text named by `control` of the window
  Notice,    // the text of chart notice `index`
  ListBegin, // not a read: the list's selected index is kept and the list cleared
  ListEnd,   // not a read: selects `index`, or the kept index when `index` is negative
  Step,      // a step of the main window, number `index`; reads, if any, are its own
};

// Where a read's default comes from.
enum class LngDefault : unsigned char {
  Own,      // the target's current text
  Literal,  // `text`
  Other,    // the same property of control `text` ("name" on the row's window, or "Window.name")
};

// A row applies only while its condition holds (asked of the caller).
enum class LngCondition : unsigned char {
  None,
  VideoToggle,        // the radar button toggles the video (both video settings 0 or more)
  NoVideoToggle,
  TrackToRoute,       // the track-to-route option is on
  NoTrackToRoute,
};

struct LngRow {
  const char* section;
  const char* key;      // null: no read (the value is the default)
  const char* form;     // "Form1", "ArpaDlg", ...
  const char* control;  // control name; "" for the window itself
  LngTarget target;
  int index = 0;
  LngDefault rule = LngDefault::Own;
  const char* text = nullptr;  // literal default, or the control of an Other default
  const char* twin = nullptr;  // a control of the same window that gets the same text
  LngCondition condition = LngCondition::None;
};

// What the engine needs of the program around it.
struct LngContext {
  // The window of that name; null when it does not exist (yet).
  std::function<vcl::TComponent*(const std::string& form)> findForm;
  // Whether a condition holds; unset: only LngCondition::None holds.
  std::function<bool(LngCondition)> condition;
  // The main window's step `number`, with the open language file.
  std::function<void(int number, const util::TIniFile& file)> step;
  // Sets the text of a chart notice (its hint stays).
  std::function<void(int notice, const std::string& text)> setNotice;
};

// A row that could not be applied: its window or control does not exist.
struct LngSkipped {
  std::string form, control, section, key;
};

// Applies the rows in order with the values of `file` (a missing file,
// section or key gives each read its default). Returns the rows skipped.
std::vector<LngSkipped> ApplyLanguageRows(const util::TIniFile& file, std::span<const LngRow> rows,
                                          const LngContext& context);

// The rows of the program's language switch, in the file's read order
// (LanguageTable.cpp). The main window's steps are numbered by LngStep.
std::span<const LngRow> LanguageTable();

// The main window's steps inside the table.
enum LngStep : int {
  kLngStepToolBarSelection = 1,  // Daylight/DispMode: both tool bars select the kept index
  kLngStepStandardHint,          // the standard-display hint copies StdBtn's hint
  kLngStepRadarButton,           // RadarBtn's image index; RadarBtn2 takes hint and image
  kLngStepArpaHints,             // Arpa1Btn/Arpa2Btn: source name + "h14"/"h15"
  kLngStepCpaPosition,           // cmbCpaPos selects by the CPA options
  kLngStepLogHours,              // cbLogHr: the 24 hours
  kLngStepChartSettings,         // display configurations and chart settings texts
  kLngStepSetupMenus,            // cmbSetup and cmbAux from [MenuSetup]
  kLngStepDataFunctions,         // rgDataData from [MenuData] and the partner stations
  kLngStepUserObjectList,        // DbObj's sort and search controls when it is visible
  kLngStepCopyDateFormat,        // dtCopyFrom's display format from DbObj's sort entry 1
  kLngStepTrackLastFirst,        // cbTimeLast's first entry: the track length in hours
  kLngStepRouteEditor,           // the route editor's texts ([WpDlg])
  kLngStepSetupPort,             // SetupPort's composed caption and labels ([SetupPort])
  kLngStepBearingList,           // BrgList's kept captions and its list rebuilt
  kLngStepAlarmDlg,              // AlarmDlg shown again when visible
  kLngStepDistanceUnitHints,     // hints of the distance-unit buttons (LngTexts 20/21)
  kLngStepBearingTrueHints,      // hints of the true/relative buttons (LngTexts 43/44)
  kLngStepF1Lines,               // the F1 help list: 42 lines and the panel's height
};

// The language file's path: the program folder and `name` + ".lng"; an
// empty name (no language chosen) gives "english.lng".
std::string LanguageFilePathFor(const std::string& name);

// The language names of the "*.lng" files of `folder`, each without its
// last four characters, in the order an NTFS folder lists them (by name
// without regard to case), so the order is the same on every machine.
std::vector<std::string> ListLanguages(const std::string& folder);

// Every "|" of LngTexts entries 0 to 51 becomes a line break: carriage
// return, line feed and one blank. Entries 52 to 64 keep theirs.
void BreakMessageLines();

}  // namespace kovren
