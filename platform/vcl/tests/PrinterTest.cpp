// The printer writing its jobs to the PDF file Platform.ini names: pages,
// text kept as text, text metrics at the printer's resolution, and the
// refusals (a job already running, nothing to print on).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/util/Paths.h"
#include "platform/vcl/TPrinter.h"

namespace kovren::vcl {
namespace {

std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool HavePoppler() { return std::system("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null") == 0; }

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "printertest.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    util::SetProgramFolder(dir_);
  }
  void TearDown() override {
    util::SetProgramFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void NamePdf(const std::string& value) {
    std::ofstream(dir_ + "/Platform.ini") << "[Printer]\r\nPdfFile=" << value << "\r\n";
  }
  std::string dir_;
};

TEST_F(PrinterTest, PagesAndTextGoToTheNamedPdfFile) {
  if (!HavePoppler()) GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) not installed";
  NamePdf("out.pdf");  // relative: in the program folder
  TPrinter printer;
  EXPECT_EQ(printer.PrinterName(), dir_ + "/out.pdf");
  printer.Title = "Job";
  printer.Canvas->Font->Name = "Courier New";
  printer.Canvas->Font->Size = 10;
  printer.Canvas->Brush->Style = bsClear;
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(printer.PageNumber(), 1);
  printer.Canvas->TextOut(200, 200, "first page");
  printer.NewPage();
  printer.Canvas->TextOut(200, 200, "second page \xB0 \xE5");  // degree sign and a-ring (Windows-1252)
  printer.NewPage();
  printer.Canvas->TextOut(200, 200, "third page");
  EXPECT_EQ(printer.PageNumber(), 3);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(printer.PageNumber(), 0);

  const std::string pdf = dir_ + "/out.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(Capture("pdfinfo '" + pdf + "'").find("Pages:           3"), std::string::npos);
  for (int page = 1; page <= 3; ++page) {
    const std::string text =
        Capture("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
    const char* expected[] = {"first page", "second page \xC2\xB0 \xC3\xA5", "third page"};
    EXPECT_NE(text.find(expected[page - 1]), std::string::npos) << "page " << page << ": " << text;
  }
}

// Ten-point text at 600 dots per inch is about 83 pixels high; the page is
// A4 in printer pixels, so 67 rows of it fit below a 200-pixel margin.
TEST_F(PrinterTest, MetricsFollowThePrinterResolution) {
  TPrinter printer;
  printer.Canvas->Font->Name = "Courier New";
  printer.Canvas->Font->Size = 10;
  const int h = printer.Canvas->TextHeight("Wg");
  EXPECT_GE(h, 83);
  EXPECT_LE(h, 110);
  EXPECT_NEAR(printer.Canvas->TextWidth("iiii"), printer.Canvas->TextWidth("WWWW"), 1);  // fixed pitch
  EXPECT_NEAR(printer.PageWidth(), 4960, 2);   // 210 mm
  EXPECT_NEAR(printer.PageHeight(), 7016, 2);  // 297 mm
  EXPECT_LT(200 + 67 * h, printer.PageHeight());
}

TEST_F(PrinterTest, ASecondJobAndDrawingOutsideAJobAreRefused) {
  NamePdf(dir_ + "/twice.pdf");  // absolute
  TPrinter printer;
  EXPECT_THROW(printer.Canvas->TextOut(0, 0, "x"), EPrinter);
  EXPECT_THROW(printer.NewPage(), EPrinter);
  printer.EndDoc();  // nothing to end: no error
  printer.BeginDoc();
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  printer.EndDoc();
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/twice.pdf"));
}

TEST_F(PrinterTest, AFileThatCannotBeWrittenRefusesTheJob) {
  NamePdf(dir_ + "/no/such/folder/out.pdf");
  TPrinter printer;
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

}  // namespace
}  // namespace kovren::vcl
