// The import error report answering a load's questions in a test: the
// report the loading threads show (FormCCErrorReport), each question kept
// with the answers it offered, and the answer given with its button once
// the report's modal loop runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/forms/TFormCCErrorReport.h"
#include "platform/util/MainThread.h"

namespace kovren::testing {

class ErrorReportAnswers {
 public:
  struct Question {
    std::string text;
    bool continueOffered = false, skipOffered = false;
  };

  // `answer`: 1 Continue, 2 Skip, 3 Stop.
  explicit ErrorReportAnswers(int answer) : report_(std::make_unique<TFormCCErrorReport>(nullptr)) {
    previous_ = FormCCErrorReport;
    FormCCErrorReport = report_.get();
    TFormCCErrorReport& r = *report_;
    r.OnShow = [this, &r, answer](vcl::TObject* s) {
      r.FormShow(s);
      questions.push_back({r.MemoCCError->Lines->Text, r.BtnCCErrorContinue->Enabled, r.BtnCCErrorSkip->Enabled});
      vcl::TButton* b = answer == 1 ? r.BtnCCErrorContinue : answer == 2 ? r.BtnCCErrorSkip : r.BtnCCErrorStop;
      util::MainThread::Post([b] { b->Click(); });
    };
  }
  ~ErrorReportAnswers() { FormCCErrorReport = previous_; }
  ErrorReportAnswers(const ErrorReportAnswers&) = delete;
  ErrorReportAnswers& operator=(const ErrorReportAnswers&) = delete;

  std::vector<Question> questions;

 private:
  std::unique_ptr<TFormCCErrorReport> report_;
  TFormCCErrorReport* previous_ = nullptr;
};

}  // namespace kovren::testing
