#include "texts/LanguageSwitch.h"

#include <dirent.h>

#include <algorithm>
#include <map>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TStrings.h"
#include "texts/LngTexts.h"

namespace kovren {

using vcl::TComponent;
using vcl::TControl;

namespace {

// The item list of a list control and its selected index, or nulls.
struct ListAccess {
  vcl::TStrings* items = nullptr;
  std::function<int()> getIndex;
  std::function<void(int)> setIndex;
};

ListAccess ListOf(TComponent* c) {
  if (auto* combo = dynamic_cast<vcl::TComboBox*>(c))
    return {combo->Items.get(), [combo] { return combo->ItemIndex.get(); },
            [combo](int i) { combo->ItemIndex = i; }};
  if (auto* list = dynamic_cast<vcl::TListBox*>(c))
    return {list->Items.get(), [list] { return list->ItemIndex.get(); }, [list](int i) { list->ItemIndex = i; }};
  if (auto* group = dynamic_cast<vcl::TRadioGroup*>(c))
    return {group->Items.get(), [group] { return group->ItemIndex.get(); },
            [group](int i) { group->ItemIndex = i; }};
  return {};
}

class Applier {
 public:
  Applier(const util::TIniFile& file, const LngContext& context) : file_(file), context_(context) {}

  void Apply(const LngRow& row) {
    if (row.condition != LngCondition::None && !(context_.condition && context_.condition(row.condition))) return;
    switch (row.target) {
      case LngTarget::Message:
        if (row.index >= 0 && row.index < kLngTextCount) LngTexts[row.index] = Read(row, LngTexts[row.index]);
        return;
      case LngTarget::Notice:
        if (context_.setNotice) context_.setNotice(row.index, Read(row, row.text ? row.text : ""));
        return;
      case LngTarget::Kept: {
        const std::string current = LngKeptText(row.form, row.control);
        SetLngKeptText(row.form, row.control, Read(row, current));
        return;
      }
      case LngTarget::Step:
        if (context_.step) context_.step(row.index, file_);
        return;
      default:
        break;
    }
    TComponent* target = Find(row.form, row.control);
    if (!target) {
      Skip(row);
      return;
    }
    if (!SetText(row, target, Read(row, Current(row, target)))) Skip(row);
  }

  std::vector<LngSkipped> skipped;

 private:
  TComponent* Find(const std::string& form, const std::string& control) {
    TComponent* window = context_.findForm ? context_.findForm(form) : nullptr;
    if (!window || control.empty()) return window;
    return window->FindComponent(control);
  }

  void Skip(const LngRow& row) {
    skipped.push_back({row.form, row.control, row.section, row.key ? row.key : ""});
  }

  // The text a row's target shows now (its default under the Own rule).
  std::string Current(const LngRow& row, TComponent* c) {
    switch (row.target) {
      case LngTarget::Caption:
        if (auto* control = dynamic_cast<TControl*>(c)) return control->Caption;
        return {};
      case LngTarget::Hint:
        if (auto* control = dynamic_cast<TControl*>(c)) return control->Hint;
        return {};
      case LngTarget::Item: {
        const ListAccess list = ListOf(c);
        if (list.items && row.index >= 0 && row.index < list.items->Count) return list.items->Strings[row.index];
        return {};
      }
      case LngTarget::Column:
        if (auto* grid = dynamic_cast<vcl::TStringGrid*>(c)) return grid->Cells[row.index][0];
        return {};
      default:
        return {};
    }
  }

  // The value of the row's key, with the row's default.
  std::string Read(const LngRow& row, const std::string& own) {
    std::string fallback = own;
    if (row.rule == LngDefault::Literal) {
      fallback = row.text ? row.text : "";
    } else if (row.rule == LngDefault::Other) {
      fallback = OtherText(row, own);
    }
    if (!row.key) return fallback;
    return file_.ReadString(row.section, row.key, fallback);
  }

  // The same property of the control the row names as its default ("name"
  // on the row's window, "Window.name" elsewhere, "" the window itself).
  std::string OtherText(const LngRow& row, const std::string& own) {
    std::string form = row.form, control = row.text ? row.text : "";
    if (const auto dot = control.find('.'); dot != std::string::npos) {
      form = control.substr(0, dot);
      control = control.substr(dot + 1);
    }
    TComponent* other = Find(form, control);
    if (!other) return own;
    LngRow as = row;
    if (as.target == LngTarget::Kept) as.target = LngTarget::Caption;
    return Current(as, other);
  }

  bool SetText(const LngRow& row, TComponent* c, const std::string& value) {
    switch (row.target) {
      case LngTarget::Caption:
      case LngTarget::Hint: {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control) return false;
        SetControlText(row.target, control, value);
        if (row.twin)
          if (auto* twin = dynamic_cast<TControl*>(Find(row.form, row.twin))) SetControlText(row.target, twin, value);
        return true;
      }
      case LngTarget::Item: {
        if (!ReplaceItem(c, row.index, value)) return false;
        if (row.twin) ReplaceItem(Find(row.form, row.twin), row.index, value);
        return true;
      }
      case LngTarget::AddItem: {
        const ListAccess list = ListOf(c);
        if (!list.items) return false;
        list.items->Add(value);
        return true;
      }
      case LngTarget::Column: {
        auto* grid = dynamic_cast<vcl::TStringGrid*>(c);
        if (!grid || row.index < 0 || row.index >= grid->ColCount) return false;
        grid->Cols[row.index]->Text = value;
        return true;
      }
      case LngTarget::ListBegin: {
        const ListAccess list = ListOf(c);
        if (!list.items) return false;
        keptIndex_[c] = list.getIndex();
        list.items->Clear();
        return true;
      }
      case LngTarget::ListEnd: {
        const ListAccess list = ListOf(c);
        if (!list.items) return false;
        const int index = row.index >= 0 ? row.index : keptIndex_[c];
        list.setIndex(index < list.items->Count ? index : -1);
        return true;
      }
      default:
        return false;
    }
  }

  static void SetControlText(LngTarget target, TControl* control, const std::string& value) {
    if (target == LngTarget::Caption) {
      control->Caption = value;
    } else {
      control->Hint = value;
    }
  }

  // Replaces one entry in place; the list keeps its order and selection.
  static bool ReplaceItem(TComponent* c, int index, const std::string& value) {
    const ListAccess list = ListOf(c);
    if (!list.items || index < 0 || index >= list.items->Count) return false;
    const int selected = list.getIndex();
    list.items->Strings[index] = value;
    if (list.getIndex() != selected) list.setIndex(selected);
    return true;
  }

  const util::TIniFile& file_;
  const LngContext& context_;
  std::map<TComponent*, int> keptIndex_;
};

}  // namespace

std::vector<LngSkipped> ApplyLanguageRows(const util::TIniFile& file, std::span<const LngRow> rows,
                                          const LngContext& context) {
  Applier applier(file, context);
  for (const LngRow& row : rows) applier.Apply(row);
  return std::move(applier.skipped);
}

std::string LanguageFilePathFor(const std::string& name) {
  return util::ProgramPath(name.empty() ? std::string("english.lng") : name + ".lng");
}

std::vector<std::string> ListLanguages(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // "*.lng" as the Windows listing matches it: the extension without
    // regard to case.
    if (name.size() <= 4) continue;
    std::string ext = name.substr(name.size() - 4);
    for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (ext == ".lng") names.push_back(name.substr(0, name.size() - 4));
  }
  closedir(dir);
  // The listing order of the program folder's file system the language
  // files were made for (NTFS lists names sorted without regard to case):
  // a Linux folder lists them in no particular order, and the stored index
  // and the first entry's meaning ("english") rely on the order.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return util::AnsiCompareText(a, b) < 0; });
  return names;
}

void BreakMessageLines() {
  for (int i = 0; i <= 51; ++i) {
    std::string& text = LngTexts[i];
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 3)) text.replace(at, 1, "\r\n ");
  }
}

}  // namespace kovren
