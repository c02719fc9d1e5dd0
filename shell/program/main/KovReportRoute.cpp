// KovReportRoute: the route report generator. It lies in the program folder
// and reads Temp/Route/route.rpd there.
//
//   KovReportRoute screen <text> <window> <face>   pages Temp/Route/Screen/page0001.emf...
//   KovReportRoute print                           the report to the printer
//   KovReportRoute pdf <file>                      the report as a PDF file
//
// The colours are Windows TColor numbers (system colours negative). On
// failure the first line of KovReportRoute_error.txt in the program folder
// says why and the exit code is 1 (2 for a command line it does not know).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "links/ReportLayout.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TPrinter.h"

using namespace kovren;

namespace {

int Fail(const std::string& reason, int code = 1) {
  util::WriteFileAtomic(util::ProgramFolder() + "/KovReportRoute_error.txt", std::string_view(reason + "\r\n"));
  std::fprintf(stderr, "KovReportRoute: %s\n", reason.c_str());
  return code;
}

// Page units (1/96 inch) onto the printer's pixels.
class PrinterPainter : public ReportPainter {
 public:
  explicit PrinterPainter(vcl::TPrinter& printer) : printer_(printer) {}
  void BeginPage() override {
    if (started_) printer_.NewPage();
    started_ = true;
    scale_ = static_cast<double>(printer_.PageWidth()) / kReportPageWidth;
  }
  void EndPage() override {}
  void Text(int x, int y, const std::string& ansi, int height, bool bold) override {
    vcl::TPrinterCanvas& c = *printer_.Canvas;
    c.Font->Name = "Arial";
    c.Font->Height = -static_cast<int>(height * scale_);
    c.Font->Style = bold ? vcl::TFontStyles() << vcl::fsBold : vcl::TFontStyles();
    c.Font->Color = vcl::clBlack;
    c.Brush->Style = vcl::bsClear;
    c.TextOut(S(x), S(y), ansi);
  }
  void Line(int x1, int y1, int x2, int y2) override {
    printer_.Canvas->Pen->Color = vcl::clBlack;
    printer_.Canvas->Pen->Width = std::max(1, static_cast<int>(scale_));
    printer_.Canvas->MoveTo(S(x1), S(y1));
    printer_.Canvas->LineTo(S(x2), S(y2));
  }
  void Band(int left, int top, int right, int bottom) override {
    // Paper takes the band as a frame: a line above and below.
    Line(left, top, right, top);
    Line(left, bottom, right, bottom);
  }

 private:
  int S(int v) const { return static_cast<int>(v * scale_); }
  vcl::TPrinter& printer_;
  bool started_ = false;
  double scale_ = 1;
};

int PrintTo(const TReportRouteData& data, const std::string& pdfFile) {
  vcl::TPrinter printer;
  printer.Title = data.title.empty() ? "Route report" : data.title;
  printer.OutputFile = pdfFile;
  try {
    printer.BeginDoc();
    PrinterPainter painter(printer);
    LayoutRouteReport(data, painter);
    printer.EndDoc();
  } catch (const std::exception& e) {
    printer.Abort();
    return Fail(e.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The error file of an earlier run is not this run's.
  std::remove((util::ProgramFolder() + "/KovReportRoute_error.txt").c_str());
  if (args.empty()) return Fail("No command given (screen, print or pdf).", 2);
  TReportRouteData data;
  std::string error;
  if (!ReadRouteReportFile(util::ProgramPath("Temp\\Route\\route.rpd"), &data, &error)) return Fail(error);
  const std::string& command = args[0];
  if (command == "screen" && args.size() == 4) {
    ReportColours colours;
    try {
      colours.text = ResolveReportColour(static_cast<int32_t>(std::stol(args[1])));
      colours.window = ResolveReportColour(static_cast<int32_t>(std::stol(args[2])));
      colours.face = ResolveReportColour(static_cast<int32_t>(std::stol(args[3])));
    } catch (const std::exception&) {
      return Fail("The screen colours are not numbers.", 2);
    }
    auto painter = MakeMetafilePainter(util::ProgramPath("Temp\\Route\\Screen"), colours, &error);
    LayoutRouteReport(data, *painter);
    return error.empty() ? 0 : Fail(error);
  }
  if (command == "print" && args.size() == 1) return PrintTo(data, "");
  if (command == "pdf" && args.size() == 2 && !args[1].empty()) return PrintTo(data, util::ProgramPath(args[1]));
  return Fail("Unknown command: " + command, 2);
}
