// The command line, error file and exit codes the report generator
// programs share (KovReportRoute, KovReportCharts):
//   screen <text> <window> <face>   pages in the page folder
//   print                           to the printer
//   pdf <file>                      a PDF file
// A failure writes its reason as the first line of <name>_error.txt in the
// program folder and exits 1; a command line it does not know exits 2.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "links/ReportOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"

namespace kovren {

class ReportGeneratorRun {
 public:
  ReportGeneratorRun(const char* name, const char* pageFolder, int argc, char** argv)
      : name_(name), pageFolder_(pageFolder), args_(argv + 1, argv + argc) {
    // The error file of an earlier run is not this run's.
    std::remove(ErrorFile().c_str());
    const bool screen = !args_.empty() && args_[0] == "screen" && args_.size() == 4;
    const bool print = !args_.empty() && args_[0] == "print" && args_.size() == 1;
    const bool pdf = !args_.empty() && args_[0] == "pdf" && args_.size() == 2 && !args_[1].empty();
    if (screen) {
      try {
        colours_.text = ResolveReportColour(static_cast<int32_t>(std::stol(args_[1])));
        colours_.window = ResolveReportColour(static_cast<int32_t>(std::stol(args_[2])));
        colours_.face = ResolveReportColour(static_cast<int32_t>(std::stol(args_[3])));
      } catch (const std::exception&) {
        result_ = Fail("The screen colours are not numbers.", 2);
        return;
      }
    }
    if (!screen && !print && !pdf)
      result_ = Fail(args_.empty() ? "No command given (screen, print or pdf)." : "Unknown command: " + args_[0], 2);
  }

  bool Valid() const { return result_ == 0; }
  int Result() const { return result_; }

  int Fail(const std::string& reason, int code = 1) const {
    util::WriteFileAtomic(ErrorFile(), std::string_view(reason + "\r\n"));
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), reason.c_str());
    return code;
  }

  int Output(const ReportTable& table) const {
    std::string error;
    bool ok;
    if (args_[0] == "screen")
      ok = WriteReportPages(table, util::ProgramPath(pageFolder_), colours_, &error);
    else
      ok = PrintReport(table, args_[0] == "pdf" ? util::ProgramPath(args_[1]) : std::string(), &error);
    return ok ? 0 : Fail(error);
  }

 private:
  std::string ErrorFile() const { return util::ProgramFolder() + "/" + name_ + "_error.txt"; }
  std::string name_, pageFolder_;
  std::vector<std::string> args_;
  ReportColours colours_;
  int result_ = 0;
};

}  // namespace kovren
