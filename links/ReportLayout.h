// The page layout of the report generator programs: the route report's
// waypoint table laid out on A4 pages (portrait, 794 x 1123 units of
// 1/96 inch) through a painter, so that the same layout goes to screen
// pages (enhanced metafiles), to the printer and to PDF files.
//
// Also the reader of route.rpd (the generator's side of the file the main
// program writes, ReportData.h): lines are read with a bound on their
// length, since the file comes from outside the generator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "links/ReportData.h"

namespace kovren {

inline constexpr int kReportPageWidth = 794;
inline constexpr int kReportPageHeight = 1123;

// Colours of a page as Windows COLORREF values (red in the low byte).
struct ReportColours {
  uint32_t text = 0x000000, window = 0xFFFFFF, face = 0xF0F0F0;
};

// Where a layout draws; coordinates in page units.
class ReportPainter {
 public:
  virtual ~ReportPainter() = default;
  // Starts a page (also the first).
  virtual void BeginPage() = 0;
  virtual void EndPage() = 0;
  virtual void Text(int x, int y, const std::string& ansi, int height, bool bold) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  virtual void Band(int left, int top, int right, int bottom) = 0;  // filled in the face colour
};

// A report as a table: a title, head lines under it, the columns (heading,
// left edge in page units, widest text) and the rows.
struct ReportTable {
  struct Column {
    std::string heading;
    int x = 0;
    size_t maxChars = 0;
  };
  std::string title;
  std::vector<std::string> headLines;  // at most two
  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
};

// Lays a table out on as many pages as it needs (at least 1); returns the
// number of pages.
int LayoutTableReport(const ReportTable& table, ReportPainter& painter);

// The route report's table, and its layout.
ReportTable RouteReportTable(const TReportRouteData& data);
int LayoutRouteReport(const TReportRouteData& data, ReportPainter& painter);

// Reads route.rpd; false with the reason (line number) when it is not one.
bool ReadRouteReportFile(const std::string& path, TReportRouteData* data, std::string* error);

// A painter recording each page as an enhanced metafile page%04d.emf in
// `folder`; Failed() tells whether a page could not be written.
std::unique_ptr<ReportPainter> MakeMetafilePainter(const std::string& folder, const ReportColours& colours,
                                                   std::string* error);

// A Windows TColor (a system colour when its top bit is set) as the
// COLORREF it stands for.
uint32_t ResolveReportColour(int32_t tcolor);

}  // namespace kovren
