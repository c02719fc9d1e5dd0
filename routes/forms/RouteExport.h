// The route files the operator exports and imports: LST (the program's
// line file), CSV (a semicolon table for spreadsheets), TXT (the route
// listing as the text view shows it), PDF (the route report), RTZ and RTZP
// (the route exchange format, plain and packed).
//
// Export writes the active route. Its two entry points, the selection
// form's Export button and the text view's Save button in route mode,
// share ExportRoute; they differ in the dialog, its filter and the proposed
// name (ExportVariant).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "routes/RouteTypes.h"

namespace kovren {

namespace vcl {
class TSaveDialog;
}

enum RouteFileType : uint32_t {
  kRouteFileNone = 0,
  kRouteFileLst = 1,
  kRouteFileCsv = 2,
  kRouteFileTxt = 3,
  kRouteFilePdf = 4,
  kRouteFileRtz = 5,
  kRouteFileRtzp = 6,
};

// ".lst", ".csv", ".txt", ".pdf", ".rtz", ".rtzp" ("" for none).
const char* RouteFileExtension(uint32_t type);
// The filter label of a type ("Kovren LST file (*.lst)"...).
const char* RouteFileLabel(uint32_t type);
// The type a file name's extension (any case) gives; the text view knows
// ".txt" too. kRouteFileNone for any other.
uint32_t RouteFileTypeOfName(const std::string& name, bool textView);

// The name proposed for the export of a route called `routeName`: in the
// selection form its third character ":" becomes "#" and so do "/", "\" and
// control characters anywhere (a name must not leave the chosen folder); in
// the text view a name holding any of them becomes "*". The extension of
// `lastFileType` follows a non-empty name (TXT: ".csv" in the selection
// form, which offers no TXT).
std::string ProposedExportName(const std::string& routeName, uint32_t lastFileType, bool textView);

// The CSV table of the route (Windows-1252, CR LF). Route defaults that are
// 0 are first set to 80, 10 and 10 in the record itself. `info` is the
// route's information text, `date` its date as text.
std::string FormatRouteCsv(R_typ& route, const std::string& info, const std::string& date);

// The selection form's (false) or the text view's (true) export of the
// active route. `memoLines` are the text view's lines (TXT); `textViewDir`
// the folder of the file it shows; `lastFileType` is read and updated.
// True when a file was written; `hideTextView` is called before the saved
// message of an LST or CSV export from the text view. `dialog` is the text
// view's own save dialog (its options: the overwrite prompt...); without
// one a plain save dialog asks.
struct ExportVariant {
  bool textView = false;
  vcl::TSaveDialog* dialog = nullptr;
  std::string textViewDir;
  std::vector<std::string> memoLines;
  uint32_t* lastFileType = nullptr;
  std::function<void()> hideTextView;
};
bool ExportRoute(const ExportVariant& variant);

// lastFileType: the text view's, or the program's own while there is no
// text view.
uint32_t& RouteExportFileType();

// The route's date as the CSV summary shows it: the stored route's time
// (seconds since 1970, local) as date and time; empty when not stored.
std::string StoredRouteDateText(int32_t routeId);

}  // namespace kovren
