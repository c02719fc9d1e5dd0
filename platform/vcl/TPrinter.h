// The printer (`Printer()`): one print job at a time, page by page, drawn
// through the printer's canvas in printer pixels.
//
// Where the pages go: when Platform.ini in the program folder names a file
// ([Printer] PdfFile=...; a relative name is taken in the program folder)
// the job is written there as a PDF file (tests, machines without a
// printer); a print folder ([Printer] PdfFolder=...) takes every job as a
// new PDF file job0001.pdf, job0002.pdf...; otherwise to the system's default printer (CUPS). With neither,
// BeginDoc raises EPrinter and nothing is started.
//
// Pages are A4 (or the default printer's paper) at Resolution dots per
// inch, with (0, 0) the paper's top left corner. Text is kept as text (a
// PDF file can be searched and its text extracted).
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBrush.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TPen.h"

namespace kovren::vcl {

// A print job that cannot be started or drawn ("There is no default
// printer currently selected", "Printing in progress"...).
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

class TPrinter;

// The drawing surface of the running job's current page. Font sizes in
// points follow the printer's resolution (Font->PixelsPerInch).
class TPrinterCanvas {
 public:
  explicit TPrinterCanvas(TPrinter& printer);
  ~TPrinterCanvas();
  TPrinterCanvas(const TPrinterCanvas&) = delete;
  TPrinterCanvas& operator=(const TPrinterCanvas&) = delete;

 private:
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;

 public:
  TFont* const Font;
  TBrush* const Brush;  // bsClear: text without a background
  TPen* const Pen;

  // Text (Windows-1252) with its top left corner at (X, Y).
  void TextOut(int X, int Y, const std::string& Text);
  // Height and width of the text in printer pixels with the current font
  // (also outside a job, at the printer's resolution).
  int TextHeight(const std::string& Text);
  int TextWidth(const std::string& Text);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);

 private:
  TPrinter& printer_;
  int penX_ = 0, penY_ = 0;
};

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Dots per inch of the pages.
  static constexpr int Resolution = 600;

  // The job's name (shown in the printer queue).
  std::string Title;
  // When set, jobs are written as a PDF file at this file-system path
  // instead of going to a printer ("save as PDF").
  std::string OutputFile;
  TPrinterCanvas* const Canvas;

  // Starts a job on the first page. Raises EPrinter when no printer or
  // file can take it, or when a job runs already.
  void BeginDoc();
  // Ends the page and starts the next one.
  void NewPage();
  // Ends the job: the pages go to the printer, or the file is complete.
  // Without a job it does nothing.
  void EndDoc();
  // Ends the job; pages drawn so far are discarded where the printer
  // allows it.
  void Abort();

  bool Printing() const;
  // 1-based number of the page being drawn; 0 outside a job.
  int PageNumber() const { return pageNumber_; }
  // Paper size in printer pixels.
  int PageWidth() const;
  int PageHeight() const;
  // Where the job goes: the PDF file's path, or the default printer's
  // name; empty when there is neither.
  std::string PrinterName() const;

  struct Impl;

 private:
  std::unique_ptr<TPrinterCanvas> canvas_;
  std::unique_ptr<Impl> impl_;
  int pageNumber_ = 0;
  friend class TPrinterCanvas;
};

// Printers installed: the system's print queues, and one for the PDF file
// or folder that Platform.ini names.
int PrinterCount();

// The program's printer, made on first use.
TPrinter* Printer();

}  // namespace kovren::vcl
