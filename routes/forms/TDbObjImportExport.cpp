// Route import and export: the selection form's Import and Export buttons,
// the text view's Save in route mode, the CSV table and the RTZ import into
// the user database.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LineFiles.h"
#include "routes/RTZManager.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "routes/forms/RouteExport.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/NetworkSettings.h"
#include "shell/TextFormats.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

// One row ties a route file type to its extension and its wording for the operator. The extension
// carries its dot and must be lower case, since names are lowered before they are compared with
// it.
struct FileTypeDef {
  uint32_t type;
  const char* extension;
  const char* label;
};
constexpr FileTypeDef kFileTypes[] = {
    {kRouteFileLst, ".lst", "Kovren LST file (*.lst)"}, {kRouteFileCsv, ".csv", "Excel CSV file (*.csv)"},
    {kRouteFileTxt, ".txt", "Text file (*.txt)"},       {kRouteFilePdf, ".pdf", "PDF file (*.pdf)"},
    {kRouteFileRtz, ".rtz", "RTZ file (*.rtz)"},        {kRouteFileRtzp, ".rtzp", "RTZP file (*.rtzp)"},
};

// The filters of the two export dialogs and the import dialog, and the
// type each entry of the selection form's filter stands for.
constexpr const char* kImportFilter = "Kovren LST file (*.lst)|*.lst|RTZ file (*.rtz; *.rtzp)|*.rtz;*.rtzp";
// The selection form offers no text file, so its entries from PDF on stand one place earlier than
// in the text view's filter. The order must match kSelectionEntryTypes.
constexpr const char* kSelectionFilter =
    "Kovren LST file (*.lst)|*.lst|Excel CSV file (*.csv)|*.csv|PDF file (*.pdf)|*.pdf|RTZ file (*.rtz)|*.rtz|"
    "RTZP file (*.rtzp)|*.rtzp";
// ExportRoute takes the position of an entry here, counted from 1, directly as the file type, so
// the order must follow the kRouteFile values.
constexpr const char* kTextViewFilter =
    "Kovren LST file (*.lst)|*.lst|Excel CSV file (*.csv)|*.csv|Text file (*.txt)|*.txt|PDF file (*.pdf)|*.pdf|"
    "RTZ file (*.rtz)|*.rtz|RTZP file (*.rtzp)|*.rtzp";
// Filter entries count from 1 and this table from 0, so entry 3 (PDF) is found at index 2.
constexpr uint32_t kSelectionEntryTypes[] = {kRouteFileLst, kRouteFileCsv, kRouteFilePdf, kRouteFileRtz,
                                             kRouteFileRtzp};

// Route defaults written in place of 0 before a CSV table or an RTZ file.
constexpr int16_t kDefaultSpeed = 80;  // 8.0 kn
constexpr int16_t kDefaultLane = 10;   // 0.10 NM
constexpr int16_t kDefaultTurn = 10;   // 0.10 NM

// Only the name is lowered, so the tail must be given in lower case. A name shorter than the tail
// does not match.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && util::AnsiLowerCase(s.substr(s.size() - tail.size())) == tail;
}

// The length is bounded by the field size because a name that fills the whole field may have no
// terminating zero.
std::string RouteName(const R_typ& r) { return std::string(r.name, strnlen(r.name, kRouteNameSize)); }
std::string RouteNameExt(const R_typ& r) { return std::string(r.nameExt, strnlen(r.nameExt, kRouteNameSize)); }

bool UnsafeNameChar(char c) {
  // The unsigned value matters for accented letters: where char is signed, byte 0xE9 would be -23
  // and count as a control character below 0x20.
  const auto u = static_cast<unsigned char>(c);
  return c == ':' || c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
}

// The defaults go into the record itself, so the caller's route keeps them after the export.
// Values other than 0 stay as they are.
void ApplyRouteDefaults(R_typ& r) {
  if (r.stdSpeed == 0) r.stdSpeed = kDefaultSpeed;
  if (r.stdLane == 0) r.stdLane = kDefaultLane;
  if (r.stdTurn == 0) r.stdTurn = kDefaultTurn;
}

// A field of an information text: after its tag up to the next CR or LF.
std::string InfoField(const std::string& info, const char* tag) {
  const size_t at = info.find(tag);
  if (at == std::string::npos) return "";
  // The tags asked for, such as {FR}, are four characters long, and a longer tag would need
  // another step here. From "{FR}Oslo\r\n{TO}Kiel" the tag {FR} gives "Oslo", and {TO} gives
  // "Kiel" up to the end of the text.
  const size_t from = at + 4;
  const size_t end = info.find_first_of("\r\n", from);
  return info.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Reads the text stored under point number 1, which is where the RTZ import puts the route's own
// fields. Id 0 or a failed read gives an empty text.
std::string StoredInfoText(int32_t routeId) {
  std::vector<uint8_t> data;
  if (routeId == 0 || UserDb.info.ReadData(routeId, 1, data) != 0) return "";
  std::string text(data.begin(), data.end());
  // The stored data may end in a zero byte, as the import writes it, so the text stops at the
  // first zero and at 4800 bytes at most.
  text.resize(std::min<size_t>(strnlen(text.c_str(), text.size()), 4800));
  return text;
}

// Database units (1/600000 degree, truncated toward zero) of a normalised
// coordinate. A normalised step is about a twentieth of a unit, so a
// position given in whole units (60.5 degrees) may come back a hair below
// it; that hair is not taken as the unit below.
int32_t NrmToUnits(int32_t normalised) {
  // 60.5 degrees is 36300000 units. If it comes back as 36299999.98, adding 0.03 lets floor give
  // 36300000, while 36299999.5 still becomes 36299999. Negative values mirror this with ceil, so
  // both signs are cut toward zero.
  const double units = nrm2deg(normalised) * kUnitsPerDegree;
  return static_cast<int32_t>(units < 0 ? std::ceil(units - 0.03) : std::floor(units + 0.03));
}

// A position as the CSV table writes it: the position text without the
// blank after the degree sign and the one before the hemisphere letter.
std::string CsvPosition(int32_t normalised, bool longitude) {
  std::string t = FormatLatLon(NrmToUnits(normalised), longitude);
  // The order of the two cuts counts: once position 4 is gone, position 11 is what stood at 12
  // before. The size checks keep erase from throwing on a short text.
  if (t.size() > 4) t.erase(4, 1);
  if (t.size() > 11) t.erase(11, 1);
  return t;
}

// Meant for finished number columns only, as it turns each point in the string into a comma.
void DecimalComma(std::string& s) {
  for (char& c : s)
    if (c == '.') c = ',';
}

// A semicolon would start a new column and a line break a new row, so both are replaced.
// "a;b\r\nc" becomes "a:b, c". The cut at 86 bytes comes first, and the replacements do not change
// the length.
std::string CsvNote(const std::string& note) {
  std::string n = note.substr(0, 86);
  for (char& c : n) {
    if (c == ';') c = ':';
    else if (c == '\r') c = ',';
    else if (c == '\n') c = ' ';
  }
  return n;
}

std::string SavedMessagePrefix() {
  // A result that begins with "Error:" is not shown to the operator; the English wording takes its
  // place.
  const std::string t = LngMessageText(LanguageFilePath(), "AuxText", 40);
  return t.rfind("Error:", 0) == 0 ? std::string("The route has been saved as") : t;
}

void ShowSaved(const std::string& path) {
  // The box has no owner window, so topmost keeps it from being covered by the selection form,
  // which stays on top itself, and task modal blocks the thread's other windows until it is
  // answered.
  MessageBox(0, SavedMessagePrefix() + " " + path, "Saved", MB_OK | MB_TOPMOST | MB_TASKMODAL);
}

void ShowFailure(const std::string& text, const char* caption) {
  MessageBox(0, text, caption, MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/data.old/trip" has no extension to replace
  // and becomes "/data.old/trip.csv", not "/data.csv".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace

// --- names and types -----------------------------------------------------------

const char* RouteFileExtension(uint32_t type) {
  for (const FileTypeDef& d : kFileTypes)
    if (d.type == type) return d.extension;
  // An unknown type gives an empty string, not null, so callers can append the result without a
  // check.
  return "";
}

const char* RouteFileLabel(uint32_t type) {
  for (const FileTypeDef& d : kFileTypes)
    if (d.type == type) return d.label;
  return "";
}

// The type comes from the last extension alone. Outside the text view ".txt" counts as no type,
// because the selection form cannot write it, and ExportRoute then asks whether to change the
// name.
uint32_t RouteFileTypeOfName(const std::string& name, bool textView) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return kRouteFileNone;
  const std::string ext = util::AnsiLowerCase(name.substr(dot));
  for (const FileTypeDef& d : kFileTypes)
    if (ext == d.extension && (textView || d.type != kRouteFileTxt)) return d.type;
  return kRouteFileNone;
}

std::string ProposedExportName(const std::string& routeName, uint32_t lastFileType, bool textView) {
  std::string name = routeName;
  if (textView) {
    for (char c : name)
      if (UnsafeNameChar(c)) {
        // In the text view a single unsuitable character gives up the whole name, whereas the
        // selection form keeps the name and replaces characters one by one.
        name = "*";
        break;
      }
  } else {
    for (size_t i = 0; i < name.size(); ++i)
      if (UnsafeNameChar(name[i]) && (name[i] != ':' || i == 2)) name[i] = '#';
  }
  // A route without a name proposes an empty field rather than a bare extension.
  if (name.empty()) return name;
  const uint32_t type = (!textView && lastFileType == kRouteFileTxt) ? kRouteFileCsv : lastFileType;
  return name + RouteFileExtension(type);
}

// Gives the time of the route's id record in local time, or an empty text for id 0, a record that
// cannot be read or a time of 0.
std::string StoredRouteDateText(int32_t routeId) {
  IdRecord rec;
  if (routeId == 0 || ReadIdRecord(kObjRoute, static_cast<uint32_t>(routeId), rec) != 0 || rec.time == 0) return "";
  const time_t t = static_cast<time_t>(rec.time);
  tm local{};
  if (!localtime_r(&t, &local)) return "";
  const double dt = util::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                    util::EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
  return util::DateTimeToStr(dt);
}

// --- CSV -------------------------------------------------------------------------

std::string FormatRouteCsv(R_typ& r, const std::string& info, const std::string& date) {
  // Must run before the rows: legs with a speed, lane or turn of 0 fall back to the route's
  // values, which are then no longer 0. The caller's record is changed by this.
  ApplyRouteDefaults(r);
  std::string out = "WP;Lat.;Lon.;Dist.(NM);Brg.;Spd.(Knot);Lane(NM);Turn(NM);Delay(min);Leg time(min);Notes;\r\n";
  // The clamp keeps the loop within the waypoint array and turns a negative count into a table
  // without rows.
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r.wp[i];
    out += util::Format("%d;", i + 1);
    out += CsvPosition(w.pos.y, false) + ";";
    out += CsvPosition(w.pos.x, true) + ";";
    // A row describes the leg that starts at its waypoint, so the last waypoint has none.
    if (i < count - 1) {
      const double d = double(w.arcLength) + double(w.straight);
      total += d;
      // Speeds are held in tenths of a knot, lane and turn in hundredths of a mile. With both
      // speeds at 0 the default 80 gives 8.0 knots, and a leg of 4 miles then takes 4 / 8 * 60 =
      // 30 minutes.
      const double speed = (w.speed ? w.speed : r.stdSpeed) * 0.1;
      const double lane = (w.lane ? w.lane : r.stdLane) * 0.01;
      const double turn = (w.turn ? w.turn : r.stdTurn) * 0.01;
      std::string first = util::Format("%.1f;%.1f\xB0;", d, double(w.course));
      std::string second = util::Format("%.1f;%.2f;%.2f;%d;%.0f;", speed, lane, turn, int(w.delay),
                                        speed > 0 ? d / speed * 60 : 0.0);
      // The comma goes into the leg columns only; the positions and the total length below are
      // written as formatted.
      DecimalComma(first);
      DecimalComma(second);
      out += first + second;
    } else {
      // Seven empty columns, from distance to leg time, keep the note under its heading.
      out += ";;;;;;;";
    }
    out += CsvNote(w.notes) + ";\r\n";
  }
  out += "\r\nName;From;To;Owner;Tags;Date;Length(NM);WPs;\r\n";
  out += RouteName(r) + RouteNameExt(r) + ";";
  for (const char* tag : {"{FR}", "{TO}", "{OW}", "{TG}"}) out += InfoField(info, tag) + ";";
  out += date + ";";
  out += util::Format("%.2f NM;\r\n", total);
  return out;
}

// --- export ------------------------------------------------------------------------

namespace {

bool WriteTextFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the CR LF pairs exactly as the callers built them.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    util::OutputDebugString("<route export> cannot create " + path);
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing writes out what is still buffered, so a full disk may show only here. The close stands
  // first so that the file is closed after a short write too.
  return std::fclose(f) == 0 && ok;
}

bool ExportPdf(const std::string& path, uint32_t* lastFileType) {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  if (!h.saveReportPdf) {
    ShowFailure("PDF export needs the report window, which this program does not have.", "Save failed");
    return false;
  }
  const bool shown = h.reportShown && h.reportShown();
  // A report window showing another type is hidden before the type is switched to 1; one that
  // already shows type 1 stays open.
  if (shown && h.reportType && h.reportType() != 1 && h.hideReport) h.hideReport();
  *lastFileType = kRouteFilePdf;
  if (h.setReportType) h.setReportType(1);
  std::string error;
  if (h.saveReportPdf(path, error)) return true;
  // The error text is shown from here only while the report window is not visible.
  if (!(h.reportShown && h.reportShown())) ShowFailure(error, "Save failed");
  return false;
}

// The tail "rtz" tells the two types apart, as a name ending in "rtzp" does not end in "rtz". A
// route of fewer than two waypoints has no leg and ends the export without a message.
bool ExportRtz(const std::string& path, uint32_t* lastFileType) {
  *lastFileType = EndsWithNoCase(path, "rtz") ? kRouteFileRtz : kRouteFileRtzp;
  R_typ& r = *ActiveRoute;
  if (r.count < 2) return false;
  ApplyRouteDefaults(r);
  RTZManager& m = RTZManager::Instance();
  // The manager is one shared instance, so a route left in it is released before the conversion,
  // and this one again on success and failure alike.
  m.FreeRoute();
  bool ok = false;
  if (!m.RTYPtoRTZ(&r)) {
    ShowFailure("File preparation failed\nReason:" + m.ErrorText, "Save failed");
  } else if (!m.SaveRTZ(path)) {
    ShowFailure("File save failed\nReason:" + m.ErrorText, "Save failed");
  } else {
    ShowSaved(path);
    ok = true;
  }
  m.FreeRoute();
  return ok;
}

// LST or CSV into the named file; the saved message follows (after the
// text view hid). A name that ends in neither (the operator kept it when
// asked) gets the table of the chosen entry, never an empty file.
bool ExportLstOrCsv(const std::string& path, const ExportVariant& v, uint32_t chosen) {
  R_typ& r = *ActiveRoute;
  bool written = false;
  // The extension of the name outweighs the chosen entry. "trip.dat" becomes a table if CSV was
  // chosen and a line file otherwise.
  const bool csv = EndsWithNoCase(path, ".csv") || (!EndsWithNoCase(path, ".lst") && chosen == kRouteFileCsv);
  if (csv) {
    *v.lastFileType = kRouteFileCsv;
    const std::string csv = FormatRouteCsv(r, StoredInfoText(r.number), StoredRouteDateText(r.number));
    written = WriteTextFile(path, csv);
  } else {
    *v.lastFileType = kRouteFileLst;
    // WriteRouteLst is not given the path as an argument; it is handed over in this shared buffer,
    // which must be set before the call.
    RoutePathBuffer = path;
    written = WriteRouteLst(3);
  }
  if (!written) return false;
  // The text view goes first, so that it does not stand behind or over the message. After a failed
  // write it stays open.
  if (v.textView && v.hideTextView) v.hideTextView();
  ShowSaved(path);
  return true;
}

// Writes the lines handed over in the variant, not the active route, and leaves the text view
// open.
bool ExportTxt(const std::string& path, const ExportVariant& v) {
  *v.lastFileType = kRouteFileTxt;
  std::string text;
  for (const std::string& line : v.memoLines) text += line + "\r\n";
  if (!WriteTextFile(path, text)) return false;
  ShowSaved(path);
  return true;
}

}  // namespace

// Asks for a name and a type, settles a conflict between them, then passes the path to the writer
// for that type. Returns true only if a file was written; a cancelled dialog gives false.
bool ExportRoute(const ExportVariant& v) {
  uint32_t& last = *v.lastFileType;
  // The remembered type also selects the filter entry and the proposed extension, so a value
  // outside the known range starts again at LST.
  if (last < kRouteFileLst || last > kRouteFileRtzp) last = kRouteFileLst;
  TSaveDialog plainDialog(nullptr);
  TSaveDialog& dialog = v.dialog ? *v.dialog : plainDialog;
  dialog.InitialDir = v.textView ? v.textViewDir : util::ProgramPath("\\Data");
  dialog.Filter = v.textView ? kTextViewFilter : kSelectionFilter;
  // Without the text entry, PDF moves from place 4 to 3. A remembered text type gives 3 - 1 = 2,
  // the CSV entry, which agrees with the extension ProposedExportName adds.
  dialog.FilterIndex = v.textView ? int(last) : (last <= kRouteFileCsv ? int(last) : int(last) - 1);
  dialog.FileName = ProposedExportName(RouteName(*ActiveRoute), last, v.textView);
  if (!dialog.Execute()) return false;
  std::string path = dialog.FileName;
  const int entry = dialog.FilterIndex;
  // The clamp keeps an unexpected entry number from reading outside the type table.
  const uint32_t chosen = v.textView ? uint32_t(std::clamp(entry, 1, 6))
                                     : kSelectionEntryTypes[std::clamp(entry, 1, 5) - 1];
  const uint32_t named = RouteFileTypeOfName(path, v.textView);
  // A name without a known extension has type none and therefore leads to the question too.
  // Answering No keeps the name, and the branches below must cope with a name and a type that
  // disagree.
  if (named != chosen) {
    const std::string changed = ReplaceExtension(path, RouteFileExtension(chosen));
    const std::string question = util::Format(
        "You have specified filename '%s', but have selected the filetype '%s'.\n\nDo you want the filename "
        "changed to '%s instead?",
        FileNamePart(path).c_str(), RouteFileLabel(chosen), FileNamePart(changed).c_str());
    if (MessageBox(0, question, "Change route filename?", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) ==
        IDYES)
      path = changed;
  }
  // In the text view the name that remains decides, not the chosen entry. One that matches no
  // other type, such as "trip.dat", gets the lines of the view.
  if (v.textView) {
    if (EndsWithNoCase(path, "rtz") || EndsWithNoCase(path, "rtzp")) return ExportRtz(path, v.lastFileType);
    if (EndsWithNoCase(path, "pdf")) return ExportPdf(path, v.lastFileType);
    if (EndsWithNoCase(path, "csv") || EndsWithNoCase(path, "lst")) return ExportLstOrCsv(path, v, kRouteFileNone);
    return ExportTxt(path, v);
  }
  if (chosen == kRouteFileLst || chosen == kRouteFileCsv) return ExportLstOrCsv(path, v, chosen);
  if (EndsWithNoCase(path, ".pdf")) return ExportPdf(path, v.lastFileType);
  if (EndsWithNoCase(path, ".rtz") || EndsWithNoCase(path, ".rtzp")) return ExportRtz(path, v.lastFileType);
  // Reached when PDF, RTZ or RTZP was chosen but the operator kept a name that ends in none of
  // them, for example "trip.csv".
  ShowFailure("Nothing was saved: the name " + FileNamePart(path) + " does not end in " +
                  RouteFileExtension(chosen) + ".",
              "Save failed");
  return false;
}

// --- the selection form's buttons ---------------------------------------------------

uint32_t& RouteExportFileType() {
  // Static, because a reference to it is returned and the last type has to last from one export to
  // the next.
  static uint32_t withoutTextView = kRouteFileLst;
  // While the text view exists, both export dialogs share its remembered type.
  return DlgFileEdit ? DlgFileEdit->lastFileType : withoutTextView;
}

void TDbObj::btnExportClick(TObject*) {
  ExportVariant v;
  // A pointer, so that the type actually written comes back and is proposed at the next export.
  v.lastFileType = &RouteExportFileType();
  ExportRoute(v);
}

void TDbObj::btnImportClick(TObject*) {
  TOpenDialog dialog(nullptr);
  dialog.InitialDir = util::ProgramPath("\\Data");
  dialog.FileName = "";
  dialog.Filter = kImportFilter;
  if (!dialog.Execute()) return;
  const std::string path = dialog.FileName;
  std::error_code ec;
  // With the error code argument a path that cannot be examined gives false instead of an
  // exception.
  if (!std::filesystem::is_regular_file(path, ec)) return;
  R_typ& r = *ActiveRoute;
  UserObjectFormsHooks& h = UserObjectFormsLink;
  // Whatever the import gave, the pointer goes back onto OK.
  struct PointerOntoOk {
    TDbObj& form;
    // Runs on every return below this point, including failed imports. A cancelled dialog or a
    // missing file returns earlier and leaves the pointer alone.
    ~PointerOntoOk() { SetCursorPos(form.Left + form.btnOK->Left + 50, form.Top + form.btnSelect->Top + 35); }
  } pointerOntoOk{*this};
  if (EndsWithNoCase(path, ".lst")) {
    // The line file's route, alone, through the user data import; it
    // leaves the imported route's id in the active route. A file without a
    // route leaves the active route as it was.
    const int32_t before = r.number;
    // With 0 in place beforehand, a number other than 0 after the call proves that a route came
    // in.
    r.number = 0;
    UserDataCopyOptions o;
    o.routes = true;
    o.singleRoute = true;
    ImportUserData(o, path);
    if (r.number == 0) {
      r.number = before;
      return;
    }
  } else if (EndsWithNoCase(path, ".rtz") || EndsWithNoCase(path, ".rtzp")) {
    if (!ImportRtzRoute(path)) return;
  } else {
    return;
  }
  r.changed = 1;
  RouteLoadPending = true;
  RouteDirectionForward = 1;
  // By now both kinds of import have left the new route's id in the active route, which this hook
  // and the point list rely on.
  if (h.routeImported) h.routeImported(static_cast<uint32_t>(r.number));
  if (h.clearEditTool) h.clearEditTool();
  // An open point list shows the imported route's points.
  if (ListDlg && ListDlg->Visible) ListDlg->ShowObjectPoints(static_cast<uint32_t>(r.number));
  // Hiding runs FormHide, which clears the pick type and ends only pick state 2; the state is
  // therefore set to 0 separately afterwards.
  Hide();
  PickState.objectHit = false;
  ObjectPickState = 0;
  listDirty = false;
  if (RtzTransferEnabled && h.markRouteTransferChanged) h.markRouteTransferChanged();
  if (h.requestChartRedraw) h.requestChartRedraw();
}

// --- RTZ import ----------------------------------------------------------------------

namespace {

// The records of one waypoint as the import stores them (the first carries
// the route defaults).
PointRecord WaypointRecord(const R_typ& r, int index, uint32_t id, uint16_t number, uint32_t now) {
  // The index is the place in the route and the number is the one stored; they drift apart once
  // the import has skipped a waypoint.
  const WP_typ& w = r.wp[index];
  PointRecord p;
  p.id = id;
  p.number = number;
  p.lat = NrmToUnits(w.pos.y);
  p.lon = NrmToUnits(w.pos.x);
  p.time = now;
  p.w[kPtLane] = w.lane;
  p.w[kPtDelay] = static_cast<uint16_t>(w.delay);
  // The first record gives up its own turn, cpKind and cpValue to hold the route's default turn,
  // lane and speed. A default speed of 120 thus lands in the first point's kPtCpValue.
  p.w[kPtTurnRadius] = index == 0 ? static_cast<uint16_t>(r.stdTurn) : w.turn;
  p.w[kPtFlags] = w.dangerFlags;
  p.w[kPtSpeed] = w.speed;
  p.w[kPtLegType] = w.legKind;
  p.w[kPtCpKind] = index == 0 ? static_cast<uint16_t>(r.stdLane) : w.cpKind;
  p.w[kPtCpValue] = index == 0 ? static_cast<uint16_t>(r.stdSpeed) : w.cpValue;
  return p;
}

std::string WaypointInfoText(const R_typ& r, int index) {
  std::string text;
  // The route's own fields travel with the first waypoint, one tagged line each, in the form
  // InfoField reads back. Empty fields write no line, and the notes follow last.
  if (index == 0) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"{FR}", &r.from}, {"{TO}", &r.to}, {"{OW}", &r.owner}, {"{TG}", &r.tags}};
    for (const auto& [tag, value] : fields)
      if (!value->empty()) text += std::string(tag) + *value + "\r\n";
  }
  text += r.wp[index].notes;
  if (text.size() > 4800) text.resize(4800);
  return text;
}

}  // namespace

bool TDbObj::ImportRtzRoute(const std::string& path) {
  RTZManager& m = RTZManager::Instance();
  m.FreeRoute();
  if (!m.LoadRTZ(path)) {
    ShowFailure("File load failed\nReason:" + m.ErrorText, "Import failed");
    m.FreeRoute();
    return false;
  }
  R_typ& r = *ActiveRoute;
  if (!m.RTZtoRTYP(&r)) {
    ShowFailure("Route file import failed\nReason:" + m.ErrorText, "Import failed");
    m.FreeRoute();
    return false;
  }
  // Values the route record could not hold as they stood were clamped.
  if (!m.WarningText.empty()) ShowFailure(m.WarningText, "RTZ Import");
  // Checked before the database is touched, so a file without a usable route deletes and stores
  // nothing.
  if (r.count < 2) {
    ShowFailure("No route data was loaded, for unknown reason", "Import failed");
    m.FreeRoute();
    return false;
  }
  // The id from the file is kept if it is positive; 0 stands for "allocate a new one" from here
  // on.
  uint32_t id = r.number > 0 ? static_cast<uint32_t>(r.number) : 0;
  IdRecord stored;
  // A result of 0 means the id is already taken. Yes deletes the stored route before its id is
  // used again; No keeps it and gives the import a new id.
  if (id != 0 && ReadIdRecord(kObjRoute, id, stored) == 0) {
    if (MessageBox(0, "Replace existing route with the same id number?", "RTZ Import",
                   MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) == IDYES)
      DeleteUserObject(kObjRoute, id);
    else
      id = 0;
  }
  if (id == 0) id = AllocateUserObjectId(2);
  const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
  // The record is built in a shared buffer, which AddIdRecordMovingEast uses without being passed
  // it, so leftovers of an earlier object are cleared first.
  IdBuffer = IdRecord{};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = id;
  IdBuffer.lat1 = NrmToUnits(r.wp[0].pos.y);
  IdBuffer.lon1 = NrmToUnits(r.wp[0].pos.x);
  IdBuffer.time = now;
  IdBuffer.kind = RouteReplicationOn ? 27 : 2;
  IdBuffer.SetName(RouteName(r));
  // An id still 0 means that none could be allocated; testing it first keeps such a record from
  // being added.
  if (id == 0 || AddIdRecordMovingEast() != 0) {
    ShowFailure("The route could not be stored in the user database.", "Import failed");
    m.FreeRoute();
    return false;
  }
  // Replication sends the route after 30 seconds (three 10 s ticks).
  if (RouteReplicationOn && UserBackupLink.setReplicationCountdown) UserBackupLink.setReplicationCountdown(3);
  uint16_t number = 0;
  const int count = std::min(r.count, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    // Waypoints with leg kind 2 are not stored. The number rises only after this test, so the
    // stored points stay without gaps: if the second of three is skipped, the others become 1 and
    // 2.
    if (r.wp[i].legKind == 2) continue;
    ++number;
    PointBuffer = WaypointRecord(r, i, id, number, now);
    SavePoint();
    const std::string text = WaypointInfoText(r, i);
    if (!text.empty()) {
      std::vector<uint8_t> data(text.begin(), text.end());
      // The zero ends the text for StoredInfoText, which stops at the first one.
      data.push_back(0);
      UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(number), data);
    }
  }
  ReadIdRecord(kObjRoute, id, IdBuffer);
  r.number = static_cast<int32_t>(id);
  if (UserObjectFormsLink.rememberRouteId) UserObjectFormsLink.rememberRouteId(id);
  // The converted waypoints are dropped on purpose: the route is loaded again from the database
  // under the number set above, so the active route matches what was stored.
  r.count = 0;
  r.changed = 1;  // with RouteLoadPending: the next drawing pass loads it
  RouteLoadPending = true;
  RouteDirectionForward = 1;
  m.FreeRoute();
  return true;
}

}  // namespace kovren
