/*
 * Keeps the database names, the chosen database and the last run's result, and flattens them into
 * one list of rows in the left half of the control; a folder list fills the right half. Rebuild
 * derives the rows from that state, and Paint and RowAt walk them with the same heights. Clicking
 * a database row selects only a name, and the host then supplies the object through
 * SetUpdatesDatabase. ApplyS57Updates needs that object and a folder, runs to its end within the
 * call, reports through events and leaves its result for the next Rebuild.
 */
#include "platform/zeza/controls/TUpdatesPanelAX.h"

#include <algorithm>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDatabaseCompanion.h"

namespace kovren::zeza {

namespace {

constexpr const char* kApplyCaption = "Apply S-57 updates";

// Database names cross as ANSI text but the folder as UTF-8, the encoding TDirAx uses for its
// paths. Calls made while Control() is null answer E_UNEXPECTED.
class UpdatesPanelInterface final : public AxInterface<TUpdatesPanelAX, IUpdatesPanelAX> {
 public:
  using AxInterface::AxInterface;
  HRESULT SetDatabaseList(const std::u16string& names) override {
    return Control() ? Control()->SetDatabaseList(util::Utf16ToAnsi(names)) : E_UNEXPECTED;
  }
  HRESULT GetDatabaseList(std::u16string* names) override {
    if (!names) return E_POINTER;
    if (!Control()) return E_UNEXPECTED;
    *names = util::AnsiToUtf16(Control()->DatabaseList());
    return S_OK;
  }
  HRESULT set_pIUpdatesDatabase(com::IUnknown* database) override {
    return Control() ? Control()->SetUpdatesDatabase(database) : E_UNEXPECTED;
  }
  HRESULT Cancel() override {
    if (!Control()) return E_UNEXPECTED;
    Control()->Cancel();
    return S_OK;
  }
  HRESULT SetUpdateFolder(const std::u16string& folder) override {
    if (!Control()) return E_UNEXPECTED;
    return Control()->SetUpdateFolder(util::Utf16ToUtf8(folder)) ? S_OK : E_INVALIDARG;
  }
  HRESULT ApplyS57Updates() override {
    return Control() ? Control()->ApplyS57Updates() : E_UNEXPECTED;
  }
};

template <class I>
com::ComPtr<I> Query(com::IUnknown* unknown) {
  com::ComPtr<I> out;
  void* raw = nullptr;
  // QueryInterface has already counted the reference, so Attach takes it over without adding
  // another. A null argument or an unsupported interface gives a null pointer.
  if (unknown && SUCCEEDED(unknown->QueryInterface(I::iid, &raw))) out.Attach(static_cast<I*>(raw));
  return out;
}

}  // namespace

TUpdatesPanelAX::TUpdatesPanelAX(vcl::TComponent* owner) : AxControl(owner) {
  folders_ = new TDirAx(this);
  folders_->Parent = this;
  // A heading row names the update folder, so the rows go stale when the folder list changes.
  folders_->OnChange = [this](vcl::TObject*) { Rebuild(); };
  Rebuild();
}

com::ComPtr<com::IUnknown> TUpdatesPanelAX::MakeInterface() {
  return MakeLinkedInterface<UpdatesPanelInterface>(this);
}

void TUpdatesPanelAX::Resize() {
  AxControl::Resize();
  int w = ClientWidth, h = ClientHeight;
  // The odd pixel goes to the folder list: at width 401 the rows get 200 and the list 201. Paint
  // and RowAt use the same w / 2 split.
  folders_->SetBounds(w / 2, 0, w - w / 2, h);
}

void TUpdatesPanelAX::AppearanceChanged() {
  // The folder list shares the panel's appearance.
  uint32_t colours[AXC_COUNT];
  GetColours(colours, AXC_COUNT);
  folders_->SetColours(colours, AXC_COUNT);
  folders_->SetFonts(LargeFont(), MediumFont(), SmallFont());
  Invalidate();
}

HRESULT TUpdatesPanelAX::SetDatabaseList(const std::string& names) {
  databases_.clear();
  size_t pos = 0;
  while (pos <= names.size()) {
    size_t end = names.find(';', pos);
    if (end == std::string::npos) end = names.size();
    // Empty pieces are dropped, so "a;;b" gives "a" and "b", and an empty string gives an empty
    // list.
    if (end > pos) databases_.push_back(names.substr(pos, end - pos));
    pos = end + 1;
  }
  // The selection is kept by name across a new list. An empty current_ is never found, so a
  // database handed over with no row selected is dropped here as well; set the list before the
  // database.
  if (std::find(databases_.begin(), databases_.end(), current_) == databases_.end()) {
    current_.clear();
    database_ = nullptr;
  }
  Rebuild();
  return S_OK;
}

std::string TUpdatesPanelAX::DatabaseList() const {
  std::string s;
  for (const auto& d : databases_) s += (s.empty() ? "" : ";") + d;
  return s;
}

HRESULT TUpdatesPanelAX::SetUpdatesDatabase(com::IUnknown* database) {
  com::ComPtr<IGeoDatabase> db;
  // The companion is asked first, and if it fails to give its database the call is refused without
  // trying the other route.
  if (auto companion = Query<IGeoDatabaseCompanion>(database)) {
    if (FAILED(companion->GetDatabase(db.ReleaseAndGetAddressOf()))) return E_INVALIDARG;
  } else {
    // A database, or a manual-update object, which answers IGeoDatabase
    // with the database it corrects.
    db = Query<IGeoDatabase>(database);
  }
  // Applying needs the kernel's own GeoDatabase with its store, not just the interface. A refusal,
  // also for null, leaves the earlier database_ in place.
  if (!db || !dynamic_cast<GeoDatabase*>(db.get()) ||
      !dynamic_cast<GeoDatabase*>(db.get())->store()) {
    util::OutputDebugString("updates panel: the database given is no open database of this kernel");
    return E_INVALIDARG;
  }
  database_ = db;
  Rebuild();
  return S_OK;
}

HRESULT TUpdatesPanelAX::ApplyS57Updates() {
  // Event handlers run in the middle of a run; a call from one of them is turned away here without
  // raising events.
  if (applying_) return E_UNEXPECTED;
  auto* db = database_ ? dynamic_cast<GeoDatabase*>(database_.get()) : nullptr;
  // The store is checked again because it may have gone since SetUpdatesDatabase accepted the
  // database. This exit and the next raise OnS57Updates with -1, so the host hears an end even
  // when no run began.
  if (!db || !db->store()) {
    if (OnNotify) OnNotify(this, 1, com::Variant::Text("Choose the database to update first."));
    if (OnS57Updates) OnS57Updates(this, -1);
    return E_UNEXPECTED;
  }
  if (UpdateFolder().empty()) {
    if (OnNotify)
      OnNotify(this, 1, com::Variant::Text("Choose the folder of the update files first."));
    if (OnS57Updates) OnS57Updates(this, -1);
    return E_INVALIDARG;
  }
  applying_ = true;
  // Clears a cancel left from before, so only one made during this run counts.
  cancel_ = false;
  UpdateApplyEvents events;
  events.event = [this](int32_t state, const std::string& text, const std::string& cell) {
    // The default answer is 1 for an error and 0 otherwise. A handler can overwrite it through the
    // pointer; with no handler the default is returned.
    int32_t answer = state == UPDATE_STATE_ERROR ? 1 : 0;
    if (OnS57UpdatesProgress)
      OnS57UpdatesProgress(this, state, &answer, util::AnsiToUtf16(text), util::AnsiToUtf16(cell));
    return answer;
  };
  last_ = ApplyS57UpdateFolder(*db->store(), UpdateFolder(), events, &cancel_);
  // Cleared before the rows are rebuilt and the closing events raised, since the button's colour
  // depends on it and a handler may call this method again.
  applying_ = false;
  Rebuild();
  if (!last_.cells.empty() && OnNotify) OnNotify(this, 0, com::Variant());
  // Three updated cells report 3, while a run that updated none reports -1 and still returns S_OK.
  if (OnS57Updates)
    OnS57Updates(this, last_.cells.empty() ? -1 : static_cast<int32_t>(last_.cells.size()));
  return S_OK;
}

void TUpdatesPanelAX::Rebuild() {
  rows_.clear();
  rows_.push_back({RowKind::Heading, "Databases", {}});
  for (const auto& d : databases_) rows_.push_back({RowKind::Database, d, {}});
  rows_.push_back(
      {RowKind::Heading,
       "S-57 files in " + (UpdateFolder().empty() ? std::string("(no folder)") : UpdateFolder()),
       {}});
  rows_.push_back({RowKind::Button, kApplyCaption, {}});
  // These rows come from last_, so the previous result stays listed when another database or
  // folder is chosen, until the next run replaces it.
  for (const auto& c : last_.cells) {
    rows_.push_back({RowKind::Cell,
                     c.cell + ": updates " + std::to_string(c.fromUpdate) + " to " +
                         std::to_string(c.toUpdate) + ", " + std::to_string(c.changed.size()) +
                         " new or changed, " + std::to_string(c.removed) + " removed",
                     {}});
    for (const auto& k : c.changed) {
      std::string text = com::Guid::FromKey(k).ToString();
      // The object's GUID text serves both as the visible row and, in UTF-16, as the key that a
      // click passes to OnGoToFrame.
      rows_.push_back({RowKind::Object, text, util::AnsiToUtf16(text)});
    }
  }
  for (const auto& r : last_.refused) rows_.push_back({RowKind::Refused, r, {}});
  Invalidate();
}

// Paint and RowAt both take their heights from here; a height changed in only one of them would
// make clicks land on the wrong row.
int TUpdatesPanelAX::RowHeightOf(const Row& r) {
  switch (r.kind) {
    case RowKind::Heading:
    case RowKind::Button:
      return RowHeight(LargeFont()) + 2;
    case RowKind::Database:
    case RowKind::Cell:
      return RowHeight(MediumFont());
    default:
      return RowHeight(SmallFont());
  }
}

// Heights differ by kind, so the rows are added up from the top: with a 20 pixel heading and a 16
// pixel database row, y = 25 gives row 1. The right half and the space below the last row give -1.
int TUpdatesPanelAX::RowAt(int x, int y) {
  if (x < 0 || x >= ClientWidth / 2) return -1;
  int at = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    int h = RowHeightOf(rows_[i]);
    if (y >= at && y < at + h) return static_cast<int>(i);
    at += h;
  }
  return -1;
}

void TUpdatesPanelAX::Paint() {
  int w = ClientWidth / 2;
  Fill(vcl::TRect(0, 0, w, ClientHeight), AXC_BACKGROUND);
  int y = 0;
  for (const Row& r : rows_) {
    int h = RowHeightOf(r);
    vcl::TRect box(0, y, w, y + h);
    Canvas->Brush->Style = vcl::bsClear;
    switch (r.kind) {
      case RowKind::Heading:
        Fill(box, AXC_HEADER_BACKGROUND);
        UseFont(SmallFont(), AXC_HEADER_TEXT);
        break;
      case RowKind::Button:
        Fill(vcl::TRect(4, y + 1, w - 4, y + h - 1), AXC_LINES);
        // Inset by one pixel on each side, so the line colour beneath remains as a border.
        Fill(vcl::TRect(5, y + 2, w - 5, y + h - 2),
             applying_ ? AXC_HEADER_BACKGROUND : AXC_SELECTED_BACKGROUND);
        UseFont(LargeFont(), AXC_SELECTED_TEXT);
        break;
      case RowKind::Database:
        if (r.text == current_) Fill(box, AXC_SELECTED_BACKGROUND);
        UseFont(MediumFont(), r.text == current_ ? AXC_SELECTED_TEXT : AXC_TEXT);
        break;
      case RowKind::Cell:
        UseFont(MediumFont(), AXC_TEXT);
        break;
      case RowKind::Object:
        UseFont(SmallFont(), AXC_TEXT);
        break;
      case RowKind::Refused:
        UseFont(SmallFont(), AXC_DIMMED_TEXT);
        break;
    }
    Canvas->Brush->Style = vcl::bsClear;
    Canvas->TextOut(r.kind == RowKind::Object ? 20 : 8, y + 2, r.text);
    y += h;
  }
}

void TUpdatesPanelAX::DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  AxControl::DoMouseDown(button, shift, x, y);
  if (button != vcl::mbLeft) return;
  int i = RowAt(x, y);
  if (i < 0) return;
  // Copied because Rebuild clears rows_ while r is still in use, and event handlers can cause a
  // Rebuild too.
  const Row r = rows_[static_cast<size_t>(i)];
  switch (r.kind) {
    case RowKind::Database:
      // Clicking the selected row again must not drop the database already handed over.
      if (r.text != current_) {
        current_ = r.text;
        database_ = nullptr;  // the host hands the new one over
        Rebuild();
        // Raised last so that the handler can call SetUpdatesDatabase directly; clearing database_
        // afterwards would discard what it set.
        if (OnDatabaseChanged) OnDatabaseChanged(this, util::AnsiToUtf16(current_));
      }
      break;
    case RowKind::Button:
      ApplyS57Updates();
      break;
    case RowKind::Object:
      if (OnGoToFrame) OnGoToFrame(this, r.key);
      break;
    default:
      break;
  }
}

}  // namespace kovren::zeza
