// The object selection form's controls and its sort and search modes.
#include "routes/forms/TDbObj.h"

#include <algorithm>
#include <string_view>

#include "platform/vcl/TScreen.h"
#include "platform/vcl/WinUser.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;

namespace {

// Where each control sits, by its name (the language switch finds the
// controls by these names).
struct Place {
  std::string_view name;
  int left, top, width, height;
};
constexpr Place kPlaces[] = {
    {"rbSort", 8, 8, 68, 20},        {"cmbSort", 80, 6, 130, 24},     {"txTxt", 218, 10, 170, 18},
    {"rbSearch", 8, 36, 68, 20},     {"cmbSearch", 80, 34, 130, 24},  {"edTxt", 218, 34, 200, 24},
    {"lbListObj", 8, 66, 636, 27},   {"btnSelect", 8, 102, 92, 28},   {"btnRetour", 106, 102, 92, 28},
    {"btnImport", 204, 102, 92, 28}, {"btnExport", 302, 102, 92, 28}, {"btnOK", 552, 102, 92, 28},
};
constexpr int kClientWidth = 652;
constexpr int kClientHeight = 138;

constexpr const char* kSortItems[] = {" name/id", " from", " to", " passing", " age"};
constexpr const char* kSearchItems[] = {" name", " from", " to", " owner", " tag"};
// The list shows at most this many lines at a time.
constexpr int kListLines = 40;
// Language texts 63 and 64 (section "ListDlg", keys "10a" and "10b").
constexpr int kModifiedText = 63;
constexpr int kMapCentreText = 64;

const Place& PlaceOf(std::string_view name) {
  const auto* it = std::find_if(std::begin(kPlaces), std::end(kPlaces), [&](const Place& p) { return p.name == name; });
  return *it;
}

template <class T>
T* Make(TDbObj* form, std::string_view name, const char* caption) {
  auto* c = new T(form);
  c->Name = std::string(name);
  c->Parent = form;
  const Place& p = PlaceOf(name);
  c->SetBounds(p.left, p.top, p.width, p.height);
  if (caption) c->Caption = caption;
  return c;
}

void FillItems(TComboBox* box, std::initializer_list<const char*> items) {
  for (const char* item : items) box->Items->Add(item);
}

}  // namespace

void TDbObj::CreateSelectionControls() {
  Caption = "Select by name/id";
  FormStyle = fsStayOnTop;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  rbSort = Make<TRadioButton>(this, "rbSort", "Sort");
  rbSearch = Make<TRadioButton>(this, "rbSearch", "Search");
  cmbSort = Make<TComboBox>(this, "cmbSort", nullptr);
  cmbSearch = Make<TComboBox>(this, "cmbSearch", nullptr);
  for (TComboBox* box : {cmbSort, cmbSearch}) box->Style = csDropDownList;
  FillItems(cmbSort, {kSortItems[0], kSortItems[1], kSortItems[2], kSortItems[3], kSortItems[4]});
  FillItems(cmbSearch, {kSearchItems[0], kSearchItems[1], kSearchItems[2], kSearchItems[3], kSearchItems[4]});
  cmbSort->ItemIndex = 0;
  cmbSearch->ItemIndex = 0;
  edTxt = Make<TEdit>(this, "edTxt", nullptr);
  edTxt->Visible = false;
  txTxt = Make<TLabel>(this, "txTxt", "");
  lbListObj = Make<TComboBox>(this, "lbListObj", nullptr);
  lbListObj->Style = csDropDownList;
  lbListObj->Font->Name = "Courier New";
  lbListObj->Font->Height = -19;
  lbListObj->Font->Style = TFontStyles() << fsBold;
  lbListObj->DropDownCount = kListLines;
  lbListObj->Sorted = true;
  btnSelect = Make<TButton>(this, "btnSelect", "Select");
  btnRetour = Make<TButton>(this, "btnRetour", "Retour");
  btnImport = Make<TButton>(this, "btnImport", "Import");
  btnExport = Make<TButton>(this, "btnExport", "Export");
  btnOK = Make<TButton>(this, "btnOK", "OK");
  rbSort->Checked = true;

  OnShow = Bind(this, &TDbObj::FormShow);
  OnHide = Bind(this, &TDbObj::FormHide);
  rbSort->OnClick = Bind(this, &TDbObj::rbSortClick);
  rbSearch->OnClick = Bind(this, &TDbObj::rbSearchClick);
  cmbSort->OnSelect = Bind(this, &TDbObj::cmbSortSelect);
  cmbSearch->OnSelect = Bind(this, &TDbObj::cmbSearchSelect);
  edTxt->OnChange = Bind(this, &TDbObj::edTxtChange);
  lbListObj->OnSelect = Bind(this, &TDbObj::lbListObjSelect);
  lbListObj->OnDropDown = Bind(this, &TDbObj::lbListObjDropDown);
  lbListObj->OnKeyDown = Bind(this, &TDbObj::lbListObjKeyDown);
  lbListObj->OnChange = Bind(this, &TDbObj::lbListObjChange);
  btnSelect->OnClick = Bind(this, &TDbObj::btnSelectClick);
  btnRetour->OnClick = Bind(this, &TDbObj::btnRetourClick);
  btnOK->OnClick = Bind(this, &TDbObj::btnOKClick);
  btnImport->OnClick = Bind(this, &TDbObj::btnImportClick);
  btnExport->OnClick = Bind(this, &TDbObj::btnExportClick);
  UpdateSortSearchControls();
}

std::string TDbObj::ModifiedText() const {
  return LngTexts[kModifiedText].empty() ? "modified" : LngTexts[kModifiedText];
}

std::string TDbObj::MapCentreText() const {
  return LngTexts[kMapCentreText].empty() ? "map center" : LngTexts[kMapCentreText];
}

void TDbObj::FormShow(TObject*) {
  const UserObjectFormsHooks& h = UserObjectFormsLink;
  // The mode first: checking "Sort" refills the list from what it holds,
  // which the emptying below then clears.
  rbSort->Checked = true;
  cmbSort->ItemIndex = 0;
  cmbSearch->ItemIndex = 0;
  // The list's order follows the drop-down shown (name/id).
  sortKey = 0;
  lbListObj->Clear();
  btnSelect->Enabled = false;
  btnRetour->Enabled = false;
  btnExport->Enabled = false;
  const int deleteMode = h.cursorDeleteMode ? h.cursorDeleteMode() : 0;
  btnImport->Enabled = ObjectPickState == 2 && deleteMode == 0;
  if (h.arrangePanels) h.arrangePanels();
  if (ObjectPickType == 2) {
    collectPending = true;
    listDirty = true;
    entries.clear();
  }
  // The walk collects the track and line lines afresh.
  objectLines.clear();
  objectLineIds.clear();
  // Route lines keep the order of the entries; track and line lines are
  // sorted by the list. Sorting and searching work on route entries only,
  // so they are off while tracks or lines are listed.
  const bool routes = ObjectPickType == 2;
  lbListObj->Sorted = !routes;
  for (TWinControl* c : std::initializer_list<TWinControl*>{rbSort, rbSearch, cmbSort, cmbSearch, edTxt})
    c->Enabled = routes;
  UpdateSortSearchControls();
}

void TDbObj::FormHide(TObject*) {
  const UserObjectFormsHooks& h = UserObjectFormsLink;
  if (h.releaseRouteButtons) h.releaseRouteButtons();
  PreviewRouteId = 0;
  ObjectPickType = 0;
  // A route choice ends with its list: the overlay stops collecting.
  if (ObjectPickState == 2) ObjectPickState = 0;
  if (h.arrangePanels) h.arrangePanels();
}

void TDbObj::UpdateSortSearchControls() {
  const bool sorting = rbSort->Checked;
  cmbSort->Visible = sorting;
  cmbSearch->Visible = !sorting;
  edTxt->Visible = !sorting;
  if (sortKey == 0)
    txTxt->Caption = "";
  else if (sortKey == 4)
    txTxt->Caption = ModifiedText();
  else
    txTxt->Caption = MapCentreText();
}

void TDbObj::rbSortClick(TObject*) {
  UpdateSortSearchControls();
  listDirty = true;
  FillObjectList();
}

void TDbObj::rbSearchClick(TObject*) {
  UpdateSortSearchControls();
  // Emptying the search text refills nothing.
  quietSearch_ = true;
  edTxt->Text = "";
  quietSearch_ = false;
  if (edTxt->Visible && Visible) edTxt->SetFocus();
}

void TDbObj::cmbSortSelect(TObject*) {
  // The key first, so the label tells what this choice sorts by.
  sortKey = std::clamp(cmbSort->ItemIndex.get(), 0, 4);
  UpdateSortSearchControls();
  listDirty = true;
  FillObjectList();
  DropList(true);
  if (Visible) lbListObj->SetFocus();
  PointAtList();
}

void TDbObj::cmbSearchSelect(TObject* Sender) {
  rbSearchClick(Sender);
  sortKey = 0;
  UpdateSortSearchControls();
  listDirty = true;
  FillObjectList();
  // The list stays closed: an open drop-down takes the keyboard, and the
  // operator types the search text next.
  quietSearch_ = true;
  edTxt->Text = "";
  quietSearch_ = false;
  if (Visible) edTxt->SetFocus();
  PointAtList();
}

void TDbObj::edTxtChange(TObject*) {
  if (quietSearch_) return;
  const TCursor previous = Screen->Cursor;
  Screen->Cursor = crHourGlass;
  DropList(false);
  listDirty = true;
  FillObjectList();
  // The refilled list shows in the drop-down once the operator opens it;
  // opened here it would take the keys still being typed.
  PointAtList();
  Screen->Cursor = previous;
}

void TDbObj::PointAtList() {
  if (Visible) SetCursorPos(Left + 100, Top + 110);
}

void TDbObj::DropList(bool drop) {
  if (!Visible) return;
  if (lbListObj->DroppedDown != drop) lbListObj->DroppedDown = drop;
}

}  // namespace kovren
