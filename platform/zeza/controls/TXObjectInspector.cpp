/*
 * Turns chart objects into a scrolling list of text rows and lets the reader pick one. SetInfo and
 * SetProperty store what to show, and Rebuild derives shown_ and rows_ from it; painting, hit
 * testing and scrolling then read only those two and top_, the first visible row. Anything that
 * alters the rows or the client height has to clamp top_ again through SetTop. Calls from the host
 * arrive through the interface class and fail with E_UNEXPECTED once it has no control, apart from
 * the two text calls, which need none.
 */
#include "platform/zeza/controls/TXObjectInspector.h"

#include <algorithm>
#include <cstring>

#include "platform/com/SafeArray.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren::zeza {

namespace {

// Holds its own XObjectInspector for the two text calls, so code names and formatted attributes
// can be had whether or not a control is linked.
class InspectorInterface final
    : public AxInterface<TXObjectInspector, IXObjectInspector2, IGeoProperties> {
 public:
  using AxInterface::AxInterface;
  HRESULT SetInfo(const com::Variant& objects) override {
    return Control() ? Control()->SetInfo(objects) : E_UNEXPECTED;
  }
  HRESULT SetInfoWithExtra(const com::Variant& objects, com::IUnknown* extra) override {
    return Control() ? Control()->SetInfo(objects, extra) : E_UNEXPECTED;
  }
  HRESULT HOCode2Name(int32_t code, std::u16string* name, std::u16string* abbreviation) override {
    return text_->HOCode2Name(code, name, abbreviation);
  }
  HRESULT FormatAttributes(IGeoDatabase* database, const std::u16string& key,
                           std::u16string* text) override {
    return text_->FormatAttributes(database, key, text);
  }
  HRESULT SetProperty(int32_t id, const com::Variant& value) override {
    return Control() ? Control()->SetProperty(id, value) : E_UNEXPECTED;
  }
  HRESULT GetProperty(int32_t id, com::Variant* value) override {
    return Control() ? Control()->GetProperty(id, value) : E_UNEXPECTED;
  }

 private:
  com::ComPtr<XObjectInspector> text_ = com::MakeCom<XObjectInspector>();
};

// Gives null for a null pointer or for something that is not an IGeoObject. Attach takes over the
// reference QueryInterface added, so nothing is released here.
com::ComPtr<IGeoObject> ObjectOf(com::IUnknown* unknown) {
  com::ComPtr<IGeoObject> object;
  void* raw = nullptr;
  if (unknown && SUCCEEDED(unknown->QueryInterface(IGeoObject::iid, &raw)))
    object.Attach(static_cast<IGeoObject*>(raw));
  return object;
}

// The text has the same form as the keys SetInfo makes from its entries, because both are compared
// there and handed to OnSelectObject. An object that cannot give its key gets an empty one.
std::u16string KeyText(IGeoObject* object) {
  ObjectKey key;
  if (FAILED(object->GetKey(&key))) return {};
  return util::AnsiToUtf16(com::Guid::FromKey(key).ToString());
}

}  // namespace

TXObjectInspector::TXObjectInspector(vcl::TComponent* owner) : AxControl(owner) {}

com::ComPtr<com::IUnknown> TXObjectInspector::MakeInterface() {
  return MakeLinkedInterface<InspectorInterface>(this);
}

// Builds the new list aside and replaces list_ only at the end, so a refused call leaves the
// display as it was. The extra object comes first, ahead of those in the array. An empty variant
// without an extra object empties the list.
HRESULT TXObjectInspector::SetInfo(const com::Variant& objects, com::IUnknown* extra) {
  std::vector<Item> list;
  if (auto x = ObjectOf(extra)) list.push_back({x, KeyText(x.get())});
  if (objects.vt() != VT_EMPTY) {
    const com::SafeArray* a = objects.array();
    // The array must hold whole entries: 60 bytes are three of them, 50 bytes are refused.
    if (!a || a->vt() != VT_UI1 || a->size() % ObjectEntry::kSize != 0) {
      util::OutputDebugString(
          "object inspector: SetInfo wants VT_ARRAY | VT_UI1 of 20-byte entries");
      return E_INVALIDARG;
    }
    std::vector<uint8_t> bytes(a->size());
    com::SafeArray copy = *a;
    void* data = nullptr;
    if (FAILED(copy.AccessData(&data)) || !data) return E_FAIL;
    std::memcpy(bytes.data(), data, bytes.size());
    copy.UnaccessData();
    for (size_t at = 0; at + ObjectEntry::kSize <= bytes.size(); at += ObjectEntry::kSize) {
      ObjectEntry e = ObjectEntry::FromBytes(
          std::span<const uint8_t, ObjectEntry::kSize>(bytes.data() + at, ObjectEntry::kSize));
      com::ComPtr<IGeoDatabase> db = GeoDatabaseHandles::Lookup(e.database);
      com::ComPtr<IGeoObject> object;
      // An entry whose database handle is unknown or whose object cannot be fetched is skipped, so
      // fewer objects than entries may be shown.
      if (!db || FAILED(db->GetObject(e.key, object.ReleaseAndGetAddressOf())) || !object) continue;
      list.push_back({object, util::AnsiToUtf16(com::Guid::FromKey(e.key).ToString())});
    }
  }
  // The same objects again (the periodic refresh) keep the reader's place.
  bool same = list.size() == list_.size();
  // Keys are compared position by position, so the same objects in another order count as
  // different ones.
  for (size_t i = 0; same && i < list.size(); ++i) same = list[i].key == list_[i].key;
  list_ = std::move(list);
  if (!same) {
    top_ = 0;
    objectsChanged_ = true;
  }
  // Runs for unchanged objects too, since their attributes may have new values.
  Rebuild();
  return S_OK;
}

// A refused value changes nothing. An accepted one rebuilds the rows, except the scroll position,
// which returns early because the rows stay the same.
HRESULT TXObjectInspector::SetProperty(int32_t id, const com::Variant& value) {
  switch (id) {
    case XOI_PROP_SINGLE: {
      auto v = value.As<VT_I4>();
      if (!v) return E_INVALIDARG;
      single_ = *v != 0;
      break;
    }
    case XOI_PROP_OBJECT: {
      auto object = ObjectOf(value.unknown());
      // An empty variant is the way to take the single object away; SingleMode() is then false and
      // the list shows again, even with the single flag set.
      if (!object && value.vt() != VT_EMPTY) return E_INVALIDARG;
      singleObject_ = object;
      break;
    }
    case XOI_PROP_SCROLL: {
      // 0 puts new objects at the top and leaves the rows of the objects
      // already shown where the reader scrolled them; a row number scrolls
      // there.
      auto v = value.As<VT_I4>();
      if (!v || *v < 0) return E_INVALIDARG;
      // The flag is used up by any accepted value, so after new objects only the first 0 moves to
      // the top and later ones leave the reader's place alone.
      if (*v != 0 || objectsChanged_) SetTop(*v);
      objectsChanged_ = false;
      Invalidate();
      return S_OK;
    }
    case XOI_PROP_VALUE_FORMAT: {
      std::string f = value.AsText().value_or("");
      // Checked before it is stored, because Rebuild passes the stored format to ObjectFields for
      // every object. An empty text is accepted and removes the format.
      if (!f.empty() && !IsValueFormat(f)) {
        util::OutputDebugString("object inspector: property 12 \"" + f +
                                "\" refused: one %s and no other % wanted");
        return E_INVALIDARG;
      }
      valueFormat_ = f;
      break;
    }
    default:
      return E_INVALIDARG;
  }
  Rebuild();
  return S_OK;
}

HRESULT TXObjectInspector::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  switch (id) {
    case XOI_PROP_SINGLE:
      *value = com::Variant::Of<VT_I4>(single_ ? 1 : 0);
      return S_OK;
    case XOI_PROP_OBJECT:
      *value =
          singleObject_ ? com::Variant::Unknown(singleObject_.As<com::IUnknown>()) : com::Variant();
      return S_OK;
    case XOI_PROP_SCROLL:
      *value = com::Variant::Of<VT_I4>(top_);
      return S_OK;
    case XOI_PROP_VALUE_FORMAT:
      *value = com::Variant::Text(valueFormat_);
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

// Derives everything visible from the stored state. The first field of an object becomes its
// heading and shows only the field's second part; the others become name and value rows. An object
// with four fields thus takes four rows, one of them the heading.
void TXObjectInspector::Rebuild() {
  shown_.clear();
  if (SingleMode())
    shown_.push_back({singleObject_, KeyText(singleObject_.get())});
  else
    shown_ = list_;
  rows_.clear();
  for (size_t i = 0; i < shown_.size(); ++i) {
    InspectorFields f = ObjectFields(shown_[i].object.get(), valueFormat_);
    for (size_t j = 0; j < f.size(); ++j)
      rows_.push_back({static_cast<int>(i), j == 0, j == 0 ? f[j].second : f[j].first,
                       j == 0 ? "" : f[j].second});
  }
  // Fewer objects may be shown than before, and a click handler's index into shown_ must stay in
  // range.
  if (selected_ >= static_cast<int>(shown_.size())) selected_ = -1;
  SetTop(top_);
  Invalidate();
}

// Adds up row heights from the last row upwards until they exceed the client. With 12 rows of 20
// pixels in a client of 100, rows 7 to 11 fit and row 6 does not, so the answer is 7. It is 0 when
// everything fits, which is what Scrollable() tests.
int TXObjectInspector::MaxTopRow() {
  const int height = static_cast<int>(ClientRect.get().Bottom);
  int used = 0;
  for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
    used += RowHeightOf(rows_[static_cast<size_t>(i)]);
    if (used > height) return i + 1;
  }
  return 0;
}

// Counts the rows that fit whole from top_ on and gives one less, so a row of the old page stays
// in view: five that fit move by four. At least 1, so paging still moves in a very low client.
int TXObjectInspector::PageRows() {
  const int height = static_cast<int>(ClientRect.get().Bottom);
  int used = 0, n = 0;
  for (size_t i = static_cast<size_t>(std::max(0, top_)); i < rows_.size(); ++i) {
    used += RowHeightOf(rows_[i]);
    if (used > height) break;
    ++n;
  }
  return std::max(1, n - 1);
}

// Takes any row number and clamps it, so callers may pass sums that run past either end.
void TXObjectInspector::SetTop(int row) {
  const int top = std::clamp(row, 0, MaxTopRow());
  if (top == top_) return;
  top_ = top;
  Invalidate();
}

void TXObjectInspector::ScrollBy(int rows) { SetTop(top_ + rows); }

int TXObjectInspector::RowsWidth() {
  const int width = static_cast<int>(ClientRect.get().Right);
  return Scrollable() ? std::max(0, width - kScrollBarWidth) : width;
}

// The thumb's height is to the client as a page is to all rows, but at least 12 pixels so it can
// be grabbed. With 40 rows of 20 pixels in a client of 200, ten fit, so the thumb is 50 high; at
// top_ 15 of at most 30 it starts at 150 * 15 / 30 = 75. The lower bounds of 1 keep the divisions
// from dividing by zero.
std::pair<int, int> TXObjectInspector::Thumb() {
  const int height = static_cast<int>(ClientRect.get().Bottom);
  const int rows = std::max<int>(1, static_cast<int>(rows_.size()));
  const int page = std::max(1, PageRows() + 1);
  const int thumb = std::clamp(height * page / rows, 12, std::max(12, height));
  const int maxTop = std::max(1, MaxTopRow());
  return {(height - thumb) * std::min(top_, maxTop) / maxTop, thumb};
}

void TXObjectInspector::Resize() {
  AxControl::Resize();
  // A taller client lowers MaxTopRow(), so the old first row may now be too far down.
  SetTop(top_);
  Invalidate();
}

bool TXObjectInspector::DoMouseWheel(vcl::TShiftState shift, int wheelDelta, vcl::TPoint mousePos) {
  if (AxControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Three rows a notch, as list boxes scroll; the wheel stays here even
  // at the ends, so it never zooms the chart behind.
  ScrollBy(wheelDelta > 0 ? -3 : 3);
  return true;
}

void TXObjectInspector::AppearanceChanged() { Invalidate(); }

// Headings use the larger font, so rows differ in height and positions have to be summed row by
// row, never multiplied.
int TXObjectInspector::RowHeightOf(const Row& r) {
  return RowHeight(r.heading ? LargeFont() : MediumFont());
}

// Must walk the rows just as Paint does, from top_ with the same heights, or clicks would land on
// other rows than those drawn.
int TXObjectInspector::RowAt(int y) {
  int at = 0;
  for (size_t i = static_cast<size_t>(std::max(0, top_)); i < rows_.size(); ++i) {
    int h = RowHeightOf(rows_[i]);
    if (y >= at && y < at + h) return static_cast<int>(i);
    at += h;
  }
  return -1;
}

void TXObjectInspector::Paint() {
  vcl::TRect client = ClientRect;
  Fill(client, AXC_BACKGROUND);
  const bool bar = Scrollable();
  if (bar) client.Right = RowsWidth();
  // Values start at a third of the width, but not left of pixel 60: a width of 300 puts them at
  // 100, one of 150 at 60.
  int nameWidth = std::max(60, static_cast<int>(client.Right) / 3);
  int y = 0;
  for (size_t i = static_cast<size_t>(std::max(0, top_)); i < rows_.size() && y < client.Bottom;
       ++i) {
    const Row& r = rows_[i];
    int h = RowHeightOf(r);
    bool selected = r.object == selected_;
    if (r.heading) {
      Fill(vcl::TRect(0, y, client.Right, y + h),
           selected ? AXC_SELECTED_BACKGROUND : AXC_HEADER_BACKGROUND);
      UseFont(LargeFont(), selected ? AXC_SELECTED_TEXT : AXC_HEADER_TEXT);
      // A clear brush keeps TextOut from painting a box over the row's fill.
      Canvas->Brush->Style = vcl::bsClear;
      Canvas->TextOut(4, y + 2, r.name);
    } else {
      if (selected) Fill(vcl::TRect(0, y, client.Right, y + h), AXC_SELECTED_BACKGROUND);
      UseFont(MediumFont(), selected ? AXC_SELECTED_TEXT : AXC_TEXT);
      Canvas->Brush->Style = vcl::bsClear;
      Canvas->TextOut(8, y + 2, r.name);
      Canvas->TextOut(nameWidth, y + 2, r.value);
      Fill(vcl::TRect(0, y + h - 1, client.Right, y + h), AXC_LINES);
    }
    y += h;
  }
  if (bar) {
    const vcl::TRect all = ClientRect;
    Fill(vcl::TRect(client.Right, 0, all.Right, all.Bottom), AXC_HEADER_BACKGROUND);
    const auto [thumbTop, thumbHeight] = Thumb();
    Fill(vcl::TRect(client.Right + 3, thumbTop + 1, all.Right - 3, thumbTop + thumbHeight - 1), AXC_LINES);
  }
}

void TXObjectInspector::DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x,
                                    int y) {
  AxControl::DoMouseDown(button, shift, x, y);
  if (button != vcl::mbLeft) return;
  // The bar is tested first, as a press there must not select the row at the same height.
  if (Scrollable() && x >= RowsWidth()) {
    const auto [thumbTop, thumbHeight] = Thumb();
    if (y < thumbTop) {
      ScrollBy(-PageRows());
    } else if (y >= thumbTop + thumbHeight) {
      ScrollBy(PageRows());
    } else {
      // Both the pixel and the first row are kept, since DoMouseMove reckons from the start of the
      // drag.
      dragFrom_ = y;
      dragTop_ = top_;
    }
    return;
  }
  int i = RowAt(y);
  if (i < 0) return;
  // A heading and its attribute rows carry the same object index, so a click on any of them
  // selects the whole object.
  selected_ = rows_[static_cast<size_t>(i)].object;
  Invalidate();
  if (OnSelectObject) OnSelectObject(this, shown_[static_cast<size_t>(selected_)].key);
}

void TXObjectInspector::DoMouseMove(vcl::TShiftState shift, int x, int y) {
  AxControl::DoMouseMove(shift, x, y);
  if (dragFrom_ < 0) return;
  const int height = static_cast<int>(ClientRect.get().Bottom);
  const int travel = std::max(1, height - Thumb().second);
  // Scales the distance from the drag's start by rows per pixel of travel. With a client of 200, a
  // thumb of 50 and a highest top of 30, moving 50 pixels down gives 50 * 30 / 150 = 10 rows.
  // Working from the start keeps rounding from adding up over many moves.
  SetTop(dragTop_ + (y - dragFrom_) * MaxTopRow() / travel);
}

void TXObjectInspector::DoMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  AxControl::DoMouseUp(button, shift, x, y);
  // Releasing any button ends the drag.
  dragFrom_ = -1;
}

}  // namespace kovren::zeza
