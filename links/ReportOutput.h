// Where a generator program sends a laid-out report: screen pages as
// enhanced metafiles, the printer, or a PDF file (the printer's PDF device).
#pragma once

#include <string>

#include "links/ReportLayout.h"

namespace kovren {

// page0001.emf... in `folder`; false with the reason.
bool WriteReportPages(const ReportTable& table, const std::string& folder, const ReportColours& colours,
                      std::string* error);
// To the printer (pdfFile empty) or into pdfFile; false with the reason.
bool PrintReport(const ReportTable& table, const std::string& pdfFile, std::string* error);

}  // namespace kovren
