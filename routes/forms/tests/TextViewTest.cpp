// The text view: pages of 67 rows under repeated header lines, printed to
// the PDF file Platform.ini names and read back with pdfinfo and pdftotext;
// plain saving with CR LF; route mode saving the listing as TXT; Cancel
// keeping the last route file type.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "routes/forms/RouteExport.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// Reads in binary mode so that CR LF pairs arrive unchanged and the tests can compare line ends
// byte for byte. A file that cannot be opened gives an empty string.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the command through the shell and collects its standard output; the exit status is dropped.
// If the pipe cannot be opened the result is empty. Callers put file paths in single quotes
// because the shell splits at blanks.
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

// The search goes on one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Numbers run from 1 and are padded to three digits: Lines(2, "x") gives "x 001" and "x 002". A
// count of zero or below gives an empty list, which the pagination test uses when its file is
// shorter than the header.
std::vector<std::string> Lines(int count, const char* prefix) {
  std::vector<std::string> v;
  for (int i = 1; i <= count; ++i) v.push_back(util::Format("%s %03d", prefix, i));
  return v;
}

// The 67 rows of a page include the repeated header, so 3 header lines leave 64 body rows: 150
// lines have 147 body lines, split 64 + 64 + 19. A file that ends exactly on a page's last row (67
// or 134 lines) gets no empty page after it.
TEST(TextPagesTest, RowsPerPageUnderTheHeaderLines) {
  const struct {
    int lines, header;
    std::vector<size_t> bodyRows;  // body lines per page
  } cases[] = {
      {150, 3, {64, 64, 19}},
      {3, 3, {}},         // nothing after the header: no page
      {2, 3, {}},
      {67, 0, {67}},
      {68, 0, {67, 1}},
      {134, 0, {67, 67}},
      {10, 5, {5}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.lines << " lines, " << k.header << " header lines");
    std::vector<std::string> lines = Lines(k.header, "head");
    for (const std::string& s : Lines(k.lines - k.header, "body")) lines.push_back(s);
    // For 2 lines under 3 header lines the list already holds all 3 heads; the cut to 2 makes the
    // file end inside its header.
    lines.resize(static_cast<size_t>(k.lines));
    const auto pages = PaginateText(lines, k.header);
    ASSERT_EQ(pages.size(), k.bodyRows.size());
    // The body index runs on from page to page, so a line lost, doubled or swapped at a page break
    // shows up as a mismatch.
    size_t next = static_cast<size_t>(k.header);
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_EQ(pages[p].size(), static_cast<size_t>(k.header) + k.bodyRows[p]);
      for (int h = 0; h < k.header; ++h) EXPECT_EQ(pages[p][static_cast<size_t>(h)], lines[static_cast<size_t>(h)]);
      for (size_t r = static_cast<size_t>(k.header); r < pages[p].size(); ++r) EXPECT_EQ(pages[p][r], lines[next++]);
    }
  }
}

class TextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    std::filesystem::create_directories(folder_ / "log");
    form_ = std::make_unique<TDlgFileEdit>(nullptr);
    DlgFileEdit = form_.get();
  }
  void TearDown() override {
    // The global pointer is cleared first, so that it does not point to a destroyed form.
    DlgFileEdit = nullptr;
    form_.reset();
    // The hook set by the print test refers to a counter on that test's stack and must not outlive
    // it.
    UserObjectFormsLink.saveEncUsageSnapshot = nullptr;
    util::SetProgramFolder("");
  }
  std::string Path(const std::string& name) const { return folder_.str() + "/" + name; }
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(Path(name), std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  void Open(const std::string& name, int header, bool routeMode = false, bool encLog = false) {
    TDlgFileEdit::OpenRequest r;
    r.path = Path(name);
    r.headerLines = header;
    r.routeMode = routeMode;
    r.encLogMode = encLog;
    form_->OpenFile(r);
  }
  testing::TempFolder folder_{"kovren-textview"};
  std::unique_ptr<TDlgFileEdit> form_;
};

TEST_F(TextViewTest, OpeningShowsTheFileInTheMemo) {
  // The byte E5 on its own is not valid UTF-8; the memo has to give the same byte back. The empty
  // third line counts as a line, hence the 4 below.
  WriteFile("log/log20min.txt", {"Log", "---", "", "12:00 line \xE5"});
  Open("log/log20min.txt", 3);
  EXPECT_TRUE(form_->Visible);
  EXPECT_EQ(std::string(form_->Caption), Path("log/log20min.txt"));
  ASSERT_EQ(form_->Memo->Lines->Count, 4);
  EXPECT_EQ(std::string(form_->Memo->Lines->Strings[3]), "12:00 line \xE5");
  EXPECT_EQ(form_->headerLines, 3);
  form_->CancelBtnClick(nullptr);
  EXPECT_FALSE(form_->Visible);
  EXPECT_FALSE(form_->routeMode);
  // A file that cannot be read leaves the memo empty.
  Open("log/none.txt", 0);
  EXPECT_EQ(form_->Memo->Lines->Count, 0);
}

// A 150-line file under 3 header lines prints 3 pages of 64, 64 and 19 body
// lines, each page headed by the 3 header lines.
TEST_F(TextViewTest, PrintsPagesUnderRepeatedHeaderLines) {
  if (std::system("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null") != 0)
    GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) not installed";
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the form prints.
  std::ofstream(Path("Platform.ini")) << "[Printer]\r\nPdfFile=printed.pdf\r\n";
  std::vector<std::string> lines = {"HEADA ship log", "HEADB date", "HEADC -----"};
  // 3 header and 147 body lines make a file of 150. HEADA to HEADC and BODYLINE do not occur in
  // one another, so counts in the extracted text keep header and body apart.
  for (const std::string& s : Lines(147, "BODYLINE")) lines.push_back(s);
  WriteFile("log/logDetail.txt", lines);
  int snapshots = 0;
  UserObjectFormsLink.saveEncUsageSnapshot = [&] { ++snapshots; };
  Open("log/logDetail.txt", 3, false, true);
  form_->PrintBtnClick(nullptr);
  EXPECT_EQ(snapshots, 1) << "the ENC log takes its snapshot after printing";

  const std::string pdf = Path("printed.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(Capture("pdfinfo '" + pdf + "'").find("Pages:           3"), std::string::npos);
  const int expected[] = {64, 64, 19};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string text = Capture("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                     std::to_string(page) + " '" + pdf + "' -");
    EXPECT_EQ(CountOf(text, "BODYLINE"), expected[page - 1]);
    for (const char* head : {"HEADA", "HEADB", "HEADC"}) EXPECT_EQ(CountOf(text, head), 1);
    EXPECT_LT(text.find("HEADC"), text.find("BODYLINE"));
  }
  const std::string all = Capture("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(all.find("BODYLINE 001"), std::string::npos);
  EXPECT_NE(all.find("BODYLINE 147"), std::string::npos);
  EXPECT_LT(all.find("BODYLINE 064"), all.find("BODYLINE 065"));
}

// Nothing after the header lines: the job starts and ends without a line.
TEST_F(TextViewTest, OnlyHeaderLinesPrintAnEmptyJob) {
  if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) not installed";
  std::ofstream(Path("Platform.ini")) << "[Printer]\r\nPdfFile=empty.pdf\r\n";
  WriteFile("log/logNoon.txt", {"HEADA", "HEADB", "HEADC"});
  Open("log/logNoon.txt", 3);
  // A job without body lines counts as printed: PrintMemo returns true and the PDF exists, but the
  // header is not printed on its own.
  EXPECT_TRUE(form_->PrintMemo());
  ASSERT_TRUE(std::filesystem::exists(Path("empty.pdf")));
  EXPECT_EQ(CountOf(Capture("pdftotext '" + Path("empty.pdf") + "' -"), "HEAD"), 0);
}

TEST_F(TextViewTest, APrinterThatCannotStartEndsTheJobQuietly) {
  std::ofstream(Path("Platform.ini")) << "[Printer]\r\nPdfFile=" << Path("no/such/folder/x.pdf") << "\r\n";
  // Five lines under 3 header lines leave 2 to print, so the failure comes from the folder that
  // does not exist and not from an empty job.
  WriteFile("log/line.txt", Lines(5, "x"));
  Open("log/line.txt", 3);
  EXPECT_FALSE(form_->PrintMemo());
  EXPECT_NE(form_->printError.find("no/such/folder/x.pdf"), std::string::npos) << form_->printError;
  // PrintMemo on its own reports through its result and printError. The scripted dialogs start
  // after it, so the one request counted below belongs to the button click.
  vcl::ScriptedDialogs dialogs;
  form_->PrintBtnClick(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Print failed");
  EXPECT_TRUE(form_->Visible) << "the form stays open";
}

TEST_F(TextViewTest, PlainSaveWritesTheMemoWithCrLf) {
  WriteFile("Data/info.txt", {});
  std::filesystem::create_directories(folder_ / "Data");
  WriteFile("Data/info.txt", {"one", "two"});
  Open("Data/info.txt", 0);
  // This line is in the memo but not on disk, so the saved copy can hold it only if it is written
  // from the memo.
  form_->Memo->Lines->Add("three");
  vcl::ScriptedDialogs dialogs;
  dialogs.AnswerFile(Path("Data/copy.txt"));
  form_->OKBtnClick(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].fileName, Path("Data/info.txt"));
  EXPECT_EQ(dialogs.Requests[0].filter, "Text file (*.txt)|*.txt");
  EXPECT_TRUE(dialogs.Requests[0].overwritePrompt);
  EXPECT_EQ(ReadTextFile(Path("Data/copy.txt")), "one\r\ntwo\r\nthree\r\n");
  // A file that cannot be written says so; the memo stays as it is.
  dialogs.AnswerFile(Path("no/such/copy.txt"));
  // This click adds two requests to the first click's one: the file dialog and, after the write
  // fails, the message at index 2.
  form_->OKBtnClick(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 3u);
  EXPECT_EQ(dialogs.Requests[2].caption, "Save failed");
  EXPECT_EQ(form_->Memo->Lines->Count, 3);
}

// Route mode: Save offers the six route file types in the listing's
// folder; TXT saves the listing as shown. Cancel keeps the type.
TEST_F(TextViewTest, RouteModeSavesTheListingAsText) {
  R_typ* saved = ActiveRoute;
  ActiveRoute = &SecondaryRoute;
  SecondaryRoute = R_typ{};
  std::snprintf(SecondaryRoute.name, kRouteNameSize, "%s", "Lead:1");
  WriteFile("log/route.txt", {"Route Lead", "WP Lat Lon", "--", "1 59N 10E"});
  Open("log/route.txt", 5, true);
  form_->lastFileType = kRouteFileTxt;
  vcl::ScriptedDialogs dialogs;
  // 3 is the place of TXT in the filter list, the same index the dialog starts with because
  // lastFileType is TXT. The IDOK that follows answers the "Saved" message.
  dialogs.AnswerFile(Path("log/listing.txt"), 3);
  dialogs.Answer(IDOK);
  form_->OKBtnClick(nullptr);
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].initialDir, Path("log"));
  EXPECT_EQ(dialogs.Requests[0].fileName, "*.txt") << "a name with a colon is proposed as *";
  EXPECT_EQ(dialogs.Requests[0].filterIndex, 3);
  EXPECT_TRUE(dialogs.Requests[0].overwritePrompt) << "the form's own dialog asks before replacing a file";
  EXPECT_EQ(dialogs.Requests[1].caption, "Saved");
  EXPECT_EQ(ReadTextFile(Path("log/listing.txt")), "Route Lead\r\nWP Lat Lon\r\n--\r\n1 59N 10E\r\n");
  EXPECT_EQ(form_->lastFileType, kRouteFileTxt);

  form_->lastFileType = kRouteFileCsv;
  form_->CancelBtnClick(nullptr);
  EXPECT_EQ(form_->lastFileType, kRouteFileCsv) << "hiding keeps the type";
  EXPECT_FALSE(form_->routeMode);
  ActiveRoute = saved;
  SecondaryRoute = R_typ{};
}

}  // namespace
}  // namespace kovren
