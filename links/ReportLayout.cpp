/*
 * Turns route report data into a paged table and draws it through a ReportPainter.
 * ReadRouteReportFile fills a TReportRouteData, RouteReportTable reshapes it into rows of strings,
 * and LayoutTableReport splits those rows into pages and drives the painter. A painter has to see
 * BeginPage, then the drawing calls, then EndPage for a page, because the metafile painter holds a
 * recorder just between those two calls. Page breaks and positions are settled before the painter
 * is reached, so they do not depend on where the page goes.
 */
#include "links/ReportLayout.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/util/Text.h"

namespace kovren {

namespace {

// The viewer shows a page 9 % wider than its window and cuts 4.5 % off each
// side, so nothing stands in the outer 50 units.
const ReportTable::Column kRouteColumns[] = {
    {"WP", 54, 4},          {"Latitude", 80, 16},  {"Longitude", 170, 16}, {"Dist NM", 260, 8},
    {"Course", 303, 8},     {"Speed", 351, 7},     {"Lane", 391, 7},       {"Turn", 429, 7},
    {"Delay", 467, 6},      {"Leg time", 501, 17}, {"Notes", 594, 24},
};
// Equals the x of the first column above, so the title and head lines stand flush with the WP
// column; the band and the rules begin 4 units further left, at 50.
constexpr int kMargin = 54;
constexpr int kTableTop = 130;
constexpr int kHeadHeight = 18;
constexpr int kRowHeight = 16;
constexpr int kTextHeight = 11;
constexpr int kBottom = kReportPageHeight - 70;

// Rows start at 130 + 18 + 4 = 152 and kBottom is 1123 - 70 = 1053, so 901 / 16 rounds down to 56
// rows. The last one starts at 1032 and ends at 1048, clear of the rule at 1059.
int RowsPerPage() { return (kBottom - (kTableTop + kHeadHeight + 4)) / kRowHeight; }

// The "~" marks a cut text and counts towards the width: with maxChars 8, "123456789" becomes
// "1234567~". maxChars must be at least 1, since 0 would wrap in the subtraction.
std::string Fit(const std::string& s, size_t maxChars) {
  return s.size() <= maxChars ? s : s.substr(0, maxChars - 1) + "~";
}

// The notes field as one table line: escaped line breaks as " / ", the bar
// escape back to a bar.
std::string NotesLine(const std::string& notes) {
  std::string out;
  for (size_t i = 0; i < notes.size(); ++i) {
    // compare() stops at the end of the string, so a lone backslash there matches neither escape
    // and is copied as it stands. The extra step on i, together with the loop's own, skips the two
    // characters of the escape.
    if (notes.compare(i, 2, "\\n") == 0) {
      out += " / ";
      ++i;
    } else if (notes.compare(i, 4, "\\sep") == 0) {
      out += "|";
      i += 3;
    } else {
      out.push_back(notes[i]);
    }
  }
  return out;
}

// The band has to be drawn before the column headings and the rule under them, or its fill would
// cover them.
void PageFrame(const ReportTable& t, ReportPainter& p, int page, int pages) {
  p.Text(kMargin, 58, t.title, 18, true);
  for (size_t i = 0; i < t.headLines.size() && i < 2; ++i)
    p.Text(kMargin, 82 + 18 * static_cast<int>(i), t.headLines[i], kTextHeight, false);
  p.Band(kMargin - 4, kTableTop, kReportPageWidth - kMargin, kTableTop + kHeadHeight);
  for (const ReportTable::Column& c : t.columns) p.Text(c.x, kTableTop + 3, c.heading, kTextHeight, true);
  p.Line(kMargin - 4, kTableTop + kHeadHeight, kReportPageWidth - kMargin, kTableTop + kHeadHeight);
  p.Line(kMargin - 4, kBottom + 6, kReportPageWidth - kMargin, kBottom + 6);
  p.Text(kReportPageWidth - kMargin - 70, kBottom + 12, util::Format("Page %d of %d", page, pages), kTextHeight, false);
}

}  // namespace

int LayoutTableReport(const ReportTable& t, ReportPainter& p) {
  const int perPage = RowsPerPage();
  const int rows = static_cast<int>(t.rows.size());
  // Rounds up, with at least one page so that an empty table still gets its title and headings: 56
  // rows make 1 page, 57 rows make (57 + 55) / 56 = 2.
  const int pages = std::max(1, (rows + perPage - 1) / perPage);
  for (int page = 1; page <= pages; ++page) {
    p.BeginPage();
    PageFrame(t, p, page, pages);
    const int first = (page - 1) * perPage, last = std::min(rows, first + perPage);
    int y = kTableTop + kHeadHeight + 4;
    for (int i = first; i < last; ++i, y += kRowHeight) {
      const std::vector<std::string>& row = t.rows[static_cast<size_t>(i)];
      // A row may have fewer cells than there are columns, which leaves the rest blank; cells
      // beyond the last column are not drawn.
      for (size_t c = 0; c < t.columns.size() && c < row.size(); ++c)
        if (!row[c].empty()) p.Text(t.columns[c].x, y, Fit(row[c], t.columns[c].maxChars), kTextHeight, false);
    }
    p.EndPage();
  }
  return pages;
}

ReportTable RouteReportTable(const TReportRouteData& d) {
  ReportTable t;
  t.title = d.title.empty() ? std::string("Route report") : d.title;
  t.headLines = {d.dateTime, "Total distance: " + d.totalDistance + " NM    Total time: " + d.totalTime};
  t.columns.assign(std::begin(kRouteColumns), std::end(kRouteColumns));
  // The cells must keep the order of kRouteColumns, as heading and cell are matched by index
  // alone. The notes are unescaped here, before Fit shortens them, so a cut cannot fall inside an
  // escape.
  for (const TReportRouteWP& w : d.waypoints)
    t.rows.push_back({w.number, w.latitude, w.longitude, w.distance, w.course, w.speed, w.lane, w.turnRadius, w.delay,
                      w.legTime, NotesLine(w.notes)});
  return t;
}

int LayoutRouteReport(const TReportRouteData& d, ReportPainter& p) { return LayoutTableReport(RouteReportTable(d), p); }

// --- the data file --------------------------------------------------------------

namespace {

// A generator reads lines of at most this length; longer ones are cut.
constexpr size_t kReportLineLimit = 8192;
// And at most this many waypoint lines (a route has 500 at most).
constexpr size_t kReportMaxWaypoints = 1000;

bool NextLine(std::istream& in, std::string* line) { return ReadBoundedLine(in, line, kReportLineLimit); }

}  // namespace

bool ReadRouteReportFile(const std::string& path, TReportRouteData* d, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  // The comma expression stores the message and then returns false; the other failure returns
  // below work the same way.
  if (!in) return *error = "Cannot open route data file " + path, false;
  *d = TReportRouteData{};
  // In the order of the file's first four lines; one of them may be empty, but it must be there.
  std::string* head[] = {&d->title, &d->dateTime, &d->totalDistance, &d->totalTime};
  for (int i = 0; i < 4; ++i)
    if (!NextLine(in, head[i])) return *error = util::Format("Route data file ends at line %d", i + 1), false;
  std::string line;
  int number = 4;
  while (NextLine(in, &line)) {
    ++number;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    size_t at = 0;
    // A field counts when its closing bar is found, and text after the last bar is dropped. A line
    // cut at kReportLineLimit inside its notes has therefore lost the eleventh bar and is refused
    // with 10 fields.
    for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) fields.push_back(line.substr(at, bar - at));
    if (fields.size() != 11)
      return *error = util::Format("Route data file line %d: %zu fields instead of 11", number, fields.size()), false;
    if (d->waypoints.size() >= kReportMaxWaypoints)
      return *error = util::Format("Route data file line %d: more than %zu waypoints", number, kReportMaxWaypoints), false;
    TReportRouteWP w;
    std::string* dst[] = {&w.number, &w.latitude, &w.longitude, &w.distance, &w.course, &w.speed,
                          &w.lane,   &w.turnRadius, &w.delay,  &w.legTime,  &w.notes};
    for (int i = 0; i < 11; ++i) *dst[i] = fields[static_cast<size_t>(i)];
    d->waypoints.push_back(std::move(w));
  }
  return true;
}

// --- metafile pages ---------------------------------------------------------------

namespace {

// Each page gets a recorder of its own, made in BeginPage and dropped in EndPage. The error string
// belongs to the caller and must outlive the painter.
class MetafilePainter : public ReportPainter {
 public:
  MetafilePainter(std::string folder, const ReportColours& colours, std::string* error)
      : folder_(std::move(folder)), colours_(colours), error_(error) {}

  void BeginPage() override {
    rec_ = std::make_unique<gdi::EmfRecorder>(kReportPageWidth, kReportPageHeight);
    // Font handles belong to the recorder that made them, so those of the previous page must not
    // be reused.
    fonts_.clear();
    // Keeps the column headings from painting a background box over the band.
    rec_->SetBkMode(TRANSPARENT);
    rec_->SetTextColor(colours_.text);
    pen_ = rec_->CreatePen(PS_SOLID, 1, colours_.text);
    face_ = rec_->CreateSolidBrush(colours_.face);
    rec_->SelectObject(pen_);
  }

  void EndPage() override {
    const std::string path = folder_ + util::Format("/page%04d.emf", ++page_);
    // The first failure is kept; later pages are still attempted but do not replace the message.
    if (!rec_->SaveToFile(path) && error_->empty()) *error_ = "Cannot write page file " + path;
    rec_.reset();
  }

  void Text(int x, int y, const std::string& ansi, int height, bool bold) override {
    // Packs size and weight into one number: 11 plain is 22, 11 bold is 23, 18 bold is 37. A font
    // is created once per page and then reused.
    const int key = height * 2 + (bold ? 1 : 0);
    auto it = std::find_if(fonts_.begin(), fonts_.end(), [key](const auto& f) { return f.first == key; });
    uint32_t font;
    if (it == fonts_.end()) {
      LOGFONTA lf{};
      // A negative height asks Windows for the character height without the internal leading,
      // rather than the cell height.
      lf.lfHeight = -height;
      lf.lfWeight = bold ? 700 : 400;
      std::strcpy(lf.lfFaceName, "Arial");
      font = rec_->CreateFont(lf);
      fonts_.emplace_back(key, font);
    } else {
      font = it->second;
    }
    rec_->SelectObject(font);
    rec_->TextOut(x, y, ansi);
  }

  void Line(int x1, int y1, int x2, int y2) override {
    rec_->MoveTo(x1, y1);
    rec_->LineTo(x2, y2);
  }

  void Band(int left, int top, int right, int bottom) override {
    rec_->SelectObject(gdi::kEmfStockObject | NULL_PEN);
    rec_->SelectObject(face_);
    // With a null pen GDI draws a rectangle one unit smaller in width and height, which the + 1
    // makes up for.
    rec_->Rectangle(left, top, right + 1, bottom + 1);
    // Line relies on the text-coloured pen being selected; left on the null pen, the rules after
    // the band would not show.
    rec_->SelectObject(pen_);
  }

 private:
  std::string folder_;
  ReportColours colours_;
  std::string* error_;
  std::unique_ptr<gdi::EmfRecorder> rec_;
  std::vector<std::pair<int, uint32_t>> fonts_;
  uint32_t pen_ = 0, face_ = 0;
  int page_ = 0;
};

}  // namespace

std::unique_ptr<ReportPainter> MakeMetafilePainter(const std::string& folder, const ReportColours& colours,
                                                   std::string* error) {
  std::error_code ec;
  // The result is not looked at here; a folder that could not be made shows when EndPage fails to
  // write its page.
  std::filesystem::create_directories(folder, ec);
  return std::make_unique<MetafilePainter>(folder, colours, error);
}

uint32_t ResolveReportColour(int32_t tcolor) {
  const auto v = static_cast<uint32_t>(tcolor);
  // The low byte is the system colour index: 0x8000000F asks for colour 15. Other values just lose
  // their top byte.
  if (v & 0x80000000u) return GetSysColor(static_cast<int>(v & 0xFF));
  return v & 0x00FFFFFFu;
}

}  // namespace kovren
