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

com::ComPtr<IGeoObject> ObjectOf(com::IUnknown* unknown) {
  com::ComPtr<IGeoObject> object;
  void* raw = nullptr;
  if (unknown && SUCCEEDED(unknown->QueryInterface(IGeoObject::iid, &raw)))
    object.Attach(static_cast<IGeoObject*>(raw));
  return object;
}

std::u16string KeyText(IGeoObject* object) {
  ObjectKey key;
  if (FAILED(object->GetKey(&key))) return {};
  return util::AnsiToUtf16(com::Guid::FromKey(key).ToString());
}

}  // namespace

TXObjectInspector::TXObjectInspector(vcl::TComponent* owner) : AxControl(owner) {}

com::ComPtr<com::IUnknown> TXObjectInspector::MakeInterface() {
  auto object = com::MakeCom<InspectorInterface>(this);
  AttachLink(this, object->link());
  return object.As<com::IUnknown>();
}

HRESULT TXObjectInspector::SetInfo(const com::Variant& objects, com::IUnknown* extra) {
  std::vector<Item> list;
  if (auto x = ObjectOf(extra)) list.push_back({x, KeyText(x.get())});
  if (objects.vt() != VT_EMPTY) {
    const com::SafeArray* a = objects.array();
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
      if (!db || FAILED(db->GetObject(e.key, object.ReleaseAndGetAddressOf())) || !object) continue;
      list.push_back({object, util::AnsiToUtf16(com::Guid::FromKey(e.key).ToString())});
    }
  }
  list_ = std::move(list);
  top_ = 0;
  Rebuild();
  return S_OK;
}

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
      if (!object && value.vt() != VT_EMPTY) return E_INVALIDARG;
      singleObject_ = object;
      break;
    }
    case XOI_PROP_SCROLL: {
      auto v = value.As<VT_I4>();
      if (!v || *v < 0) return E_INVALIDARG;
      top_ = *v;
      Invalidate();
      return S_OK;
    }
    case XOI_PROP_VALUE_FORMAT: {
      std::string f = value.AsText().value_or("");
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
  if (selected_ >= static_cast<int>(shown_.size())) selected_ = -1;
  Invalidate();
}

void TXObjectInspector::AppearanceChanged() { Invalidate(); }

int TXObjectInspector::RowHeightOf(const Row& r) {
  return RowHeight(r.heading ? LargeFont() : MediumFont());
}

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
}

void TXObjectInspector::DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x,
                                    int y) {
  AxControl::DoMouseDown(button, shift, x, y);
  if (button != vcl::mbLeft) return;
  int i = RowAt(y);
  if (i < 0) return;
  selected_ = rows_[static_cast<size_t>(i)].object;
  Invalidate();
  if (OnSelectObject) OnSelectObject(this, shown_[static_cast<size_t>(selected_)].key);
}

}  // namespace kovren::zeza
