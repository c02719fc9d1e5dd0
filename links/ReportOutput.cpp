#include "links/ReportOutput.h"

#include <algorithm>

#include "platform/vcl/TPrinter.h"

namespace kovren {

namespace {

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
  // Paper takes the heading band as a line above and below.
  void Band(int left, int top, int right, int bottom) override {
    Line(left, top, right, top);
    Line(left, bottom, right, bottom);
  }

 private:
  int S(int v) const { return static_cast<int>(v * scale_); }
  vcl::TPrinter& printer_;
  bool started_ = false;
  double scale_ = 1;
};

}  // namespace

bool WriteReportPages(const ReportTable& table, const std::string& folder, const ReportColours& colours,
                      std::string* error) {
  error->clear();
  auto painter = MakeMetafilePainter(folder, colours, error);
  LayoutTableReport(table, *painter);
  return error->empty();
}

bool PrintReport(const ReportTable& table, const std::string& pdfFile, std::string* error) {
  vcl::TPrinter printer;
  printer.Title = table.title;
  printer.OutputFile = pdfFile;
  try {
    printer.BeginDoc();
    PrinterPainter painter(printer);
    LayoutTableReport(table, painter);
    printer.EndDoc();
  } catch (const std::exception& e) {
    printer.Abort();
    *error = e.what();
    return false;
  }
  return true;
}

}  // namespace kovren
