#include "platform/vcl/TPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/gdi/FontTable.h"
#include "platform/gdi/GraphicsRuntime.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TColor.h"

namespace kovren::vcl {

namespace {

// The PDF file Platform.ini names for print jobs; empty when none. With a
// print folder instead ([Printer] PdfFolder=...), every job is a new file
// in it: job0001.pdf, job0002.pdf and so on, the first number not in use.
std::string PdfTarget(bool forJob = false) {
  const std::string ini = util::ProgramFolder() + "/Platform.ini";
  const util::TIniFile settings(ini);
  const std::string name = settings.ReadString("Printer", "PdfFile", "");
  if (!name.empty()) return util::ProgramPath(name);
  const std::string folderName = settings.ReadString("Printer", "PdfFolder", "");
  if (folderName.empty()) return "";
  const std::string folder = util::ProgramPath(folderName);
  if (!forJob) return folder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (int n = 1; n < 100000; ++n) {
    const std::string file = folder + util::Format("/job%04d.pdf", n);
    if (!std::filesystem::exists(file, ec)) return file;
  }
  return "";
}

QString ToQString(const std::string& ansi) { return QString::fromUtf8(util::AnsiToUtf8(ansi)); }

QColor ToQColor(TColor c) {
  const COLORREF rgb = ColorToRGB(c);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

}  // namespace

struct TPrinter::Impl {
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  std::string target;  // file or printer name of the running job
};

// --- canvas ------------------------------------------------------------------

TPrinterCanvas::TPrinterCanvas(TPrinter& printer)
    : font_(std::make_unique<TFont>()),
      brush_(std::make_unique<TBrush>()),
      pen_(std::make_unique<TPen>()),
      Font(font_.get()),
      Brush(brush_.get()),
      Pen(pen_.get()),
      printer_(printer) {
  Font->PixelsPerInch = TPrinter::Resolution;
  Font->Name = "Arial";
  Font->Size = 10;
}

TPrinterCanvas::~TPrinterCanvas() = default;

namespace {

// The Qt font of a VCL font at the printer's resolution: the installed face
// of the requested one, its height in pixels (negative: character height).
QFont PrinterFont(const TFont& f) {
  const gdi::FontFace face = gdi::ResolveFontFace(f.Name.get());
  QFont q(QString::fromLatin1(face.family.data(), int(face.family.size())));
  const int height = f.Height.get();
  q.setPixelSize(std::max(1, std::abs(height)));
  const TFontStyles style = f.Style.get();
  q.setBold(style.Contains(fsBold));
  q.setItalic(style.Contains(fsItalic));
  q.setUnderline(style.Contains(fsUnderline));
  q.setStrikeOut(style.Contains(fsStrikeOut));
  return q;
}

}  // namespace

void TPrinterCanvas::TextOut(int X, int Y, const std::string& Text) {
  if (!printer_.impl_ || !printer_.impl_->painter) throw EPrinter("Printer is not currently printing");
  QPainter& p = *printer_.impl_->painter;
  const QFont font = PrinterFont(*Font);
  p.setFont(font);
  const QFontMetrics m(font, printer_.impl_->printer.get());
  const QString text = ToQString(Text);
  if (Brush->Style.get() != bsClear)
    p.fillRect(QRect(X, Y, m.horizontalAdvance(text), m.height()), ToQColor(Brush->Color));
  p.setPen(ToQColor(Font->Color));
  p.drawText(QPoint(X, Y + m.ascent()), text);
  penX_ = X + m.horizontalAdvance(text);
  penY_ = Y;
}

int TPrinterCanvas::TextHeight(const std::string& Text) {
  gdi::EnsureGraphicsRuntime();
  const QFont font = PrinterFont(*Font);
  if (printer_.impl_ && printer_.impl_->printer) return QFontMetrics(font, printer_.impl_->printer.get()).height();
  (void)Text;
  return QFontMetrics(font).height();
}

int TPrinterCanvas::TextWidth(const std::string& Text) {
  gdi::EnsureGraphicsRuntime();
  const QFont font = PrinterFont(*Font);
  if (printer_.impl_ && printer_.impl_->printer)
    return QFontMetrics(font, printer_.impl_->printer.get()).horizontalAdvance(ToQString(Text));
  return QFontMetrics(font).horizontalAdvance(ToQString(Text));
}

void TPrinterCanvas::MoveTo(int X, int Y) {
  penX_ = X;
  penY_ = Y;
}

void TPrinterCanvas::LineTo(int X, int Y) {
  if (!printer_.impl_ || !printer_.impl_->painter) throw EPrinter("Printer is not currently printing");
  QPainter& p = *printer_.impl_->painter;
  p.setPen(QPen(ToQColor(Pen->Color), std::max(1, Pen->Width.get())));
  p.drawLine(penX_, penY_, X, Y);
  penX_ = X;
  penY_ = Y;
}

// --- printer ------------------------------------------------------------------

TPrinter::TPrinter() : Canvas(nullptr), canvas_(std::make_unique<TPrinterCanvas>(*this)) {
  const_cast<TPrinterCanvas*&>(Canvas) = canvas_.get();
}

TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

bool TPrinter::Printing() const { return impl_ && impl_->painter; }

std::string TPrinter::PrinterName() const {
  const std::string pdf = PdfTarget();
  if (!pdf.empty()) return pdf;
  if (!gdi::EnsureGraphicsRuntime()) return "";
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  return info.isNull() ? std::string() : info.printerName().toStdString();
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter("Printing in progress");
  if (!gdi::EnsureGraphicsRuntime()) throw EPrinter("There is no default printer currently selected");
  auto impl = std::make_unique<Impl>();
  impl->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& q = *impl->printer;
  const std::string pdf = !OutputFile.empty() ? OutputFile : PdfTarget(true);
  if (!pdf.empty()) {
    q.setOutputFormat(QPrinter::PdfFormat);
    q.setOutputFileName(QString::fromUtf8(pdf));
    q.setPageSize(QPageSize(QPageSize::A4));
    impl->target = pdf;
  } else {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw EPrinter("There is no default printer currently selected");
    q.setPrinterName(info.printerName());
    impl->target = info.printerName().toStdString();
  }
  q.setResolution(Resolution);
  q.setFullPage(true);
  q.setDocName(ToQString(Title.empty() ? std::string("Kovren") : Title));
  impl->painter = std::make_unique<QPainter>();
  if (!impl->painter->begin(&q)) throw EPrinter("Printer selected is not valid: " + impl->target);
  impl_ = std::move(impl);
  pageNumber_ = 1;
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
  if (!impl_->printer->newPage()) throw EPrinter("Printer error: the next page could not be started");
  ++pageNumber_;
}

void TPrinter::EndDoc() {
  if (!Printing()) return;
  const bool ended = impl_->painter->end();
  const std::string target = impl_->target;
  impl_.reset();
  pageNumber_ = 0;
  if (!ended) throw EPrinter("Printer error: the job could not be completed on " + target);
}

void TPrinter::Abort() {
  if (!Printing()) return;
  impl_->printer->abort();
  impl_->painter->end();
  impl_.reset();
  pageNumber_ = 0;
}

int TPrinter::PageWidth() const {
  if (impl_ && impl_->printer) return impl_->printer->pageLayout().fullRectPixels(Resolution).width();
  return QPageSize(QPageSize::A4).sizePixels(Resolution).width();
}

int TPrinter::PageHeight() const {
  if (impl_ && impl_->printer) return impl_->printer->pageLayout().fullRectPixels(Resolution).height();
  return QPageSize(QPageSize::A4).sizePixels(Resolution).height();
}

int PrinterCount() {
  int n = PdfTarget().empty() ? 0 : 1;
  if (gdi::EnsureGraphicsRuntime()) n += static_cast<int>(QPrinterInfo::availablePrinters().size());
  return n;
}

TPrinter* Printer() {
  static TPrinter* printer = new TPrinter();  // never destroyed: jobs end with the program
  return printer;
}

}  // namespace kovren::vcl
