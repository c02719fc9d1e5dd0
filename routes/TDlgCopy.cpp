#include "routes/TDlgCopy.h"

#include <ctime>

#include "platform/util/Text.h"

namespace kovren {

using namespace vcl;

TDlgCopy* DlgCopy = nullptr;

namespace {

struct TypeWord {
  uint16_t type;
  const char* word;
};
constexpr TypeWord kTypeWords[] = {{kObjTrack, "track "}, {kObjRoute, "route "}, {kObjLine, "line "},
                                   {kObjSymbol, "symbol "}, {kObjZone, "area "}, {kObjField, "area "}};

struct ButtonDef {
  TButton* TDlgCopy::*member;
  const char* caption;
  int answer;
  int left;
};
constexpr ButtonDef kButtons[] = {{&TDlgCopy::btnYes, "Yes", 1, 8},
                                  {&TDlgCopy::btnYesAll, "Yes to all", 3, 96},
                                  {&TDlgCopy::btnNo, "No", 2, 184},
                                  {&TDlgCopy::btnNoAll, "No to all", 4, 272}};

TLabel* NewLabel(TDlgCopy* form, int left, int top, int width, const char* caption) {
  auto* label = new TLabel(form);
  label->Parent = form;
  label->SetBounds(left, top, width, 16);
  label->Caption = caption;
  return label;
}

}  // namespace

std::string DlgCopyTime(uint32_t unixTime) {
  const time_t t = static_cast<time_t>(unixTime);
  tm local{};
  if (!localtime_r(&t, &local)) return "--/---- --:--";
  return util::Format("%02d/%02d-%02d %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900 - 2000,
                      local.tm_hour, local.tm_min);
}

std::string DlgCopyCaption(const IdRecord& stored) {
  const char* word = "object ";
  for (const TypeWord& t : kTypeWords)
    if (t.type == stored.type) word = t.word;
  return std::string("Replace ") + word + std::to_string(stored.id);
}

TDlgCopy::TDlgCopy(TComponent* Owner) : TForm(Owner) {
  Caption = "Replace ?";
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  BorderStyle = bsDialog;
  ClientWidth = 360;
  ClientHeight = 112;
  Text = NewLabel(this, 8, 8, 344, "");
  lbDated = NewLabel(this, 8, 32, 80, "dated");
  TxtDated = NewLabel(this, 96, 32, 120, "");
  lbOlder = NewLabel(this, 8, 52, 80, "with older");
  TxtOlder = NewLabel(this, 96, 52, 120, "");
  for (const ButtonDef& b : kButtons) {
    auto* button = new TButton(this);
    button->Parent = this;
    button->SetBounds(b.left, 80, 80, 25);
    button->Caption = b.caption;
    const int value = b.answer;
    button->OnClick = [this, value](TObject*) {
      answer = value;
      Close();
    };
    this->*b.member = button;
  }
  OnShow = [this](TObject* sender) { FormShow(sender); };
}

void TDlgCopy::FormShow(TObject*) {
  if (stored_) {
    Caption = DlgCopyCaption(*stored_);
    Text->Caption = stored_->Name();
    TxtDated->Caption = DlgCopyTime(stored_->time);
  }
  if (imported_) TxtOlder->Caption = DlgCopyTime(imported_->time);
  answer = 0;
}

int TDlgCopy::Ask(const IdRecord& stored, const IdRecord& imported) {
  stored_ = &stored;
  imported_ = &imported;
  ShowModal();
  stored_ = imported_ = nullptr;
  return answer;
}

}  // namespace kovren
