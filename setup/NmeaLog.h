// The sentence log of the input test, "Nmea test": the sentences (or, with
// "Raw", the bytes as read) of the selected input, under a heading naming
// the source and the time the log was cleared. It holds at most the chosen
// number of lines (10 .. 1000, the heading and its blank line included);
// once full nothing is added until "Clear". "Save" writes the lines to a
// text file.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"

namespace kovren::setup {

class TNmeaLog : public vcl::TForm {
 public:
  explicit TNmeaLog(vcl::TComponent* Owner);

  vcl::TMemo* Memo1;
  vcl::TComboBox* cbLines;
  vcl::TCheckBox* ckRaw;
  vcl::TButton* btnClear;
  vcl::TButton* btnSave;
  vcl::TButton* btnExit;
  vcl::TSaveDialog* SaveDialog1;
  int lineLimit = 50;

  // A line may be added: the window is shown and below its limit.
  bool Accepts() const;
  // Adds a line when the log accepts it.
  void AddLine(const std::string& line);

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void btnClearClick(vcl::TObject* Sender);
  void cbLinesChange(vcl::TObject* Sender);
  void ckRawClick(vcl::TObject* Sender);
  void btnSaveClick(vcl::TObject* Sender);
  void btnExitClick(vcl::TObject* Sender);

 private:
  std::string Heading() const;
};

extern TNmeaLog* NmeaLog;

}  // namespace kovren::setup
