// TDlgCopy: the replace confirmation of the user data import. Shown
// modally when an imported object is older than the stored object at the
// same place: "Yes", "Yes to all", "No" and "No to all" set the import's
// replace answer to 1, 3, 2 and 4 and close the form; closing it otherwise
// leaves 0 (this one replacement goes ahead, the next conflict asks again).
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "routes/UserDatabase.h"

namespace kovren {

class TDlgCopy : public vcl::TForm {
 public:
  explicit TDlgCopy(vcl::TComponent* Owner);

  vcl::TButton* btnYes;
  vcl::TButton* btnYesAll;
  vcl::TButton* btnNo;
  vcl::TButton* btnNoAll;
  vcl::TLabel* Text;      // the stored object's name
  vcl::TLabel* lbDated;   // "dated"
  vcl::TLabel* TxtDated;  // the stored object's time
  vcl::TLabel* lbOlder;   // "with older"
  vcl::TLabel* TxtOlder;  // the imported object's time

  // Asks about `stored` against the older `imported`; the answer 0..4.
  int Ask(const IdRecord& stored, const IdRecord& imported);
  int answer = 0;

 private:
  void FormShow(vcl::TObject* Sender);
  const IdRecord* stored_ = nullptr;
  const IdRecord* imported_ = nullptr;
};

// "%02d/%02d-%02d %02d:%02d" of a time in local time (day, month, year
// minus 2000, hour, minute).
std::string DlgCopyTime(uint32_t unixTime);
// "Replace " + the type's word + the id.
std::string DlgCopyCaption(const IdRecord& stored);

// The one instance, set by Application->CreateForm; null before.
extern TDlgCopy* DlgCopy;

}  // namespace kovren
