// What the manual update window's attribute editing shares between its
// files (ManualUpdateAttributes.cpp, ManualUpdateListValues.cpp,
// ManualUpdateComplex.cpp): the value editor chosen for a dictionary value
// type, the dictionary of the chosen database, dictionary texts, the
// adapters through which the catalogue fills the window's lists, and the
// records behind the nodes of the complex object tree.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/TFormMU.h"
#include "platform/com/HResult.h"
#include "platform/com/VarType.h"

namespace kovren {

namespace catalogue {
class CGeoFeature;
}
namespace vcl {
class TComboBox;
class TListBox;
}  // namespace vcl
namespace zeza {
class IGeoDatabaseDictionary;
}

// The editor that shows and takes values of a dictionary value type:
// integers and reals a number box, dates a date picker ("PERSTA" and
// "PEREND", in any case, the one with "Ignore day" and "Ignore month"),
// enumerations a choice box, lists of enumerations the read-only text with
// its "Edit" button, anything else a text box.
ValueEditorKind ValueEditorKindFor(VARTYPE type, const std::string& acronym);

// Whether the map manager exists with its chart databases open.
bool ManualUpdateChartsOpen();

// The dictionary of the named chart database, one reference the caller
// releases; null when the database or its dictionary cannot be had.
zeza::IGeoDatabaseDictionary* ManualUpdateDictionaryOf(const std::string& databaseName);

// A dictionary text fetched the dictionary's way (its length, then the
// text into a buffer of length + 1), taken up to its first zero byte.
// False when either call fails.
using DictionaryTextCall = std::function<HRESULT(uint32_t size, char* buffer, uint32_t* length)>;
bool FetchDictionaryText(const DictionaryTextCall& call, std::string* text);

// The catalogue's value list into a choice box or a list box: each item
// carries its value code as its object. A list box target never selects
// (the list of a list-valued attribute starts with nothing chosen).
class ComboValueTarget : public catalogue::ValueListTarget {
 public:
  explicit ComboValueTarget(vcl::TComboBox* box) : box_(box) {}
  void Clear() override;
  int32_t Add(const std::string& text, int32_t data) override;
  void Select(int32_t index) override;

 private:
  vcl::TComboBox* box_;
};

class ListBoxValueTarget : public catalogue::ValueListTarget {
 public:
  explicit ListBoxValueTarget(vcl::TListBox* box) : box_(box) {}
  void Clear() override;
  int32_t Add(const std::string& text, int32_t data) override;
  void Select(int32_t) override {}

 private:
  vcl::TListBox* box_;
};

// Whether `wanted` is the feature or one of its parts (at any depth); only
// compares addresses, so a freed part may be asked about.
bool FeatureHoldsPart(const catalogue::CGeoFeature& feature, const catalogue::CGeoFeature* wanted);

// The value code an item of a choice or list box carries.
int32_t ItemValueCode(vcl::TComboBox* box, int32_t index);
int32_t ItemValueCode(vcl::TListBox* box, int32_t index);

// The record behind one node of the complex object tree: the catalogue
// entry of the complex object, the part type (empty for the top node) and
// the feature the node shows (not owned: the working feature or one of its
// parts; null once that part was deleted).
struct complectObject {
  std::string entryName;
  std::string partName;
  catalogue::CGeoFeature* feature = nullptr;
};

// Every record made for the complex tree, owned; emptied whenever the tree
// is built anew (records of deleted parts stay until then).
extern std::vector<std::unique_ptr<complectObject>> complexNodeRecords;

// Images of the complex tree's nodes.
inline constexpr int kComplexTopImage = 2;
inline constexpr int kComplexPartImage = 3;

}  // namespace kovren
