#include "overlay/forms/cEcsAioInspectorPanel.h"

#include <algorithm>

#include "chartview/AioLayers.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "overlay/AioCommon.h"
#include "overlay/NavtorAIOLayerRenderer.h"
#include "overlay/SdkTimeText.h"
#include "platform/util/Text.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TListView.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTabControl.h"
#include "platform/zeza/controls/TXPICREPView.h"

namespace kovren {

using navtor::aio_info::Attribute;
using navtor::aio_info::AttributeBlob;
using navtor::aio_info::Feature;
namespace info = navtor::aio_info;

namespace {

// Grid columns of the feature list.
constexpr int kColName = 0, kColDescription = 1, kColText = 2, kColImage = 3, kColSource = 4;
constexpr const char* kGridHeaders[] = {"Name", "Description", "Text", "Image", "Source"};

// Which grid column an attribute fills, and whether with its text or "X".
struct GridCell {
  uint32_t code;
  int column;
  bool mark;
};
constexpr GridCell kGridCells[] = {
    {info::kAttrName, kColName, false},       {info::kAttrInformation, kColDescription, false},
    {info::kAttrText, kColText, true},        {info::kAttrPicture, kColImage, true},
    {info::kAttrSource, kColSource, false},
};

// A feature as the caption order sees it: its class code and, when it has
// one, the position and text of its name attribute.
navtor::AioCaptionEntry CaptionEntryOf(const Feature& f) {
  const bool named = f.nameAttribute >= 0 && size_t(f.nameAttribute) < f.attributes.size();
  return {f.code, named ? f.nameAttribute : -1,
          named ? f.attributes[size_t(f.nameAttribute)].text : std::u16string()};
}

bool FeatureBefore(const Feature& a, const Feature& b) {
  return navtor::CompareAioEntriesByCaption(CaptionEntryOf(a), CaptionEntryOf(b));
}

std::u16string Decimal16(uint64_t v) { return util::AnsiToUtf16(std::to_string(v)); }

// The display text of a listed value of an attribute class; empty when it
// has none.
std::u16string ListedText(sdk::gdb::IAttributeClass* listed, uint64_t value) {
  if (!listed) return {};
  sdk::SDKRefPtr<sdk::gdb::IClassListedValue> entry;
  if (listed->GetListedValue(value, entry.Put()) != sdk::SDK_OK || !entry) return {};
  sdk::SDKAnyHandler text;
  if (entry->GetProperty(1, text.Get()) != sdk::SDK_OK || !text.IsString()) return {};
  return text.String();
}

// The S-52 "%g" form of a real: 6 significant digits, no trailing zeros.
std::u16string RealText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return util::AnsiToUtf16(buf);
}

void SetGridRow(vcl::TStringGrid* grid, int row) {
  vcl::TGridRect r;
  r.Left = 0;
  r.Right = grid->ColCount - 1;
  r.Top = r.Bottom = row;
  grid->Selection = r;
}

AioFeatureId ViewId(sdk::gdb::ObjectID id) {
  return AioFeatureId{static_cast<int32_t>(id.first), static_cast<int32_t>(id.second)};
}

}  // namespace

cEcsAioInspectorPanel::cEcsAioInspectorPanel(AioInspectorControls c) : controls(std::move(c)) {}

cEcsAioInspectorPanel::~cEcsAioInspectorPanel() = default;

// --- the feature list ------------------------------------------------------------------

bool cEcsAioInspectorPanel::LoadFeatures(GeoPoint position,
                                         const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& picked,
                                         sdk::gdb::ObjectID selectedId) {
  pickPosition = position;
  vcl::TStringGrid* grid = controls.FeatureGrid;
  if (!grid) return false;
  Clear();
  for (const auto& f : picked) ReadFeature(f.Get());
  // The order over a mix of named and unnamed features can go round in a
  // circle: the merge sort stays inside the list whatever it is told.
  std::stable_sort(features.begin(), features.end(), FeatureBefore);
  int selectedRow = -1;
  if (!features.empty()) {
    grid->RowCount = static_cast<int>(features.size()) + 1;
    for (size_t i = 0; i < features.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      for (const Attribute& a : features[i].attributes)
        for (const GridCell& cell : kGridCells)
          if (cell.code == a.code && cell.column < grid->ColCount)
            grid->Cells[cell.column][row] = cell.mark ? std::string("X") : util::Utf16ToAnsi(a.text);
      grid->Objects[kColName][row] = reinterpret_cast<vcl::TObject*>(static_cast<intptr_t>(i));
      if (features[i].objectId == selectedId) selectedRow = row;
    }
  }
  if (selectedRow < 0) selectedRow = 1;
  SetGridRow(grid, selectedRow);
  const int visible = grid->VisibleRowCount;
  grid->TopRow = selectedRow < visible ? 1 : std::max(1, selectedRow - visible + 1);
  return true;
}

void cEcsAioInspectorPanel::ReadFeature(sdk::gdb::IFeature* feature) {
  if (!feature) return;
  try {
    sdk::gdb::ObjectID id;
    uint32_t classCode = 0;
    if (feature->GetObjectID(&id) != sdk::SDK_OK || feature->GetClassCode(&classCode) != sdk::SDK_OK) return;
    sdk::SDKRefPtr<sdk::gdb::IFeatureDataset> dataset;
    if (feature->GetDataset(dataset.Put()) != sdk::SDK_OK || !dataset) return;
    sdk::SDKRefPtr<sdk::gdb::IWorkspace> workspace;
    if (dataset->GetWorkspace(workspace.Put()) != sdk::SDK_OK || !workspace) return;
    sdk::SDKAnyHandler spec;
    if (dataset->GetProperty(11, spec.Get()) != sdk::SDK_OK ||
        sdk::SDKAnyChangeType(spec.Get(), spec.Get(), sdk::SDK_ANY_UINT32) != sdk::SDK_OK)
      return;
    sdk::SDKRefPtr<sdk::gdb::IClassCatalog> catalogue;
    if (workspace->GetClassCatalog(static_cast<uint32_t>(spec.Get()->value.u64), catalogue.Put()) != sdk::SDK_OK ||
        !catalogue)
      return;
    std::u16string caption;
    sdk::SDKRefPtr<sdk::gdb::IClass> cls;
    if (catalogue->GetClass(0, classCode, cls.Put()) == sdk::SDK_OK && cls) {
      sdk::SDKAnyHandler name;
      if (cls->GetProperty(1, name.Get()) == sdk::SDK_OK && name.IsString()) caption = name.String();
    }
    if (caption.empty()) caption = Decimal16(classCode);
    Feature record;
    record.code = classCode;
    record.name = caption;
    record.objectId = id;
    sdk::SDKRefPtr<sdk::gdb::IAttributeCollection> attributes;
    if (feature->GetAttributes(attributes.Put()) == sdk::SDK_OK && attributes) {
      for (uint32_t code : info::kDisplayedAttributes) {
        if (code == info::kAttrType) {
          Attribute type;
          type.code = info::kAttrType;
          type.name = u"Type";
          type.text = caption;
          record.attributes.push_back(std::move(type));
          continue;
        }
        sdk::SDKRefPtr<sdk::gdb::IAttribute> a;
        if (attributes->GetAttributeByCode(code, a.Put()) == sdk::SDK_OK && a)
          BuildAttribute(a.Get(), catalogue.Get(), workspace.Get(), record);
      }
    }
    features.push_back(std::move(record));
  } catch (...) {
  }
}

bool cEcsAioInspectorPanel::SelectFeatureRow(int row) {
  vcl::TStringGrid* grid = controls.FeatureGrid;
  if (!grid || row <= 0 || row >= grid->RowCount) return false;
  const size_t index = static_cast<size_t>(reinterpret_cast<intptr_t>(grid->Objects[kColName][row].get()));
  if (index >= features.size()) return false;
  const Feature& f = features[index];
  if (f.code == currentFeature.code && f.objectId == currentFeature.objectId) return true;
  currentFeature = f;
  ShowFeatureDetails(currentFeature);
  if (controls.TabControl && controls.lastTabIndex) {
    int32_t& last = *controls.lastTabIndex;
    last = std::min(last, controls.TabControl->Tabs->Count - 1);
    if (last >= 0) {
      controls.TabControl->TabIndex = last;
      if (controls.tabChanged) controls.tabChanged();
    }
  }
  SelectFeatureInView(currentFeature.objectId);
  return true;
}

void cEcsAioInspectorPanel::SelectTabEntry() {
  vcl::TTabControl* tabs = controls.TabControl;
  if (!tabs) return;
  const int index = tabs->TabIndex;
  if (index < 0 || index >= tabs->Tabs->Count) return;
  const int32_t object = tabs->TabObject(index);
  if (object < 0) return;
  if (object >= kImageTabBase) {
    const size_t i = size_t(object - kImageTabBase);
    if (i >= imageEntries.size()) return;
    currentImage = i;
    ShowCurrentImage();
  } else {
    const size_t i = size_t(object);
    if (i >= textEntries.size()) return;
    currentText = i;
    ShowCurrentText();
  }
}

// --- attributes --------------------------------------------------------------------------

void cEcsAioInspectorPanel::BuildAttribute(sdk::gdb::IAttribute* attribute, sdk::gdb::IClassCatalog* catalogue,
                                           sdk::gdb::IWorkspace* workspace, Feature& feature) {
  if (!attribute) return;
  try {
    uint32_t code = 0;
    if (attribute->GetCode(&code) != sdk::SDK_OK) return;  // "Failed to get attribute class code."
    sdk::SDKRefPtr<sdk::gdb::IClass> cls;
    std::u16string name;
    bool named = false;  // the class's name, a non-null string (possibly empty)
    if (catalogue && catalogue->GetClass(1, code, cls.Put()) == sdk::SDK_OK && cls) {
      sdk::SDKAnyHandler n;
      if (cls->GetProperty(1, n.Get()) == sdk::SDK_OK && n.IsString()) {
        name = n.String();
        named = true;
      }
    }
    if (!named) name = Decimal16(code);
    Attribute a;
    a.code = code;
    a.name = name;
    if (!FormatAttributeValue(attribute, cls.Get(), a)) return;
    const int32_t kind = info::BlobKindOfAttribute(code);
    if (kind != info::kBlobNone) LoadReferencedFiles(workspace, a);
    feature.attributes.push_back(a);
    switch (kind) {
      case info::kBlobPicture: feature.pictureFiles = a.fileIndexes; break;
      case info::kBlobText: feature.textFiles = a.fileIndexes; break;
      case info::kBlobNationalText: feature.nationalTextFiles = a.fileIndexes; break;
      default: break;
    }
    if (code == info::kAttrName) feature.nameAttribute = static_cast<int32_t>(feature.attributes.size()) - 1;
  } catch (...) {
  }
}

bool cEcsAioInspectorPanel::FormatAttributeValue(sdk::gdb::IAttribute* attribute, sdk::gdb::IClass* cls,
                                                 Attribute& out) {
  sdk::SDKAnyHandler value;
  if (!attribute || attribute->GetValue(value.Get()) != sdk::SDK_OK) return false;
  sdk::SDKRefPtr<sdk::gdb::IAttributeClass> attributeClass;
  if (cls) sdk::SDKQuery(cls, attributeClass);
  sdk::gdb::IAttributeClass* listed = nullptr;
  if (attributeClass) {
    uint32_t kind = 0;
    if (attributeClass->GetValueKind(&kind) == sdk::SDK_OK && kind == 2) listed = attributeClass.Get();
  }
  std::u16string text;
  sdk::SDKAny* v = value.Get();
  const uint16_t type = v->type;
  if (type >= sdk::SDK_ANY_UINT8 && type <= sdk::SDK_ANY_UINT64) {
    sdk::SDKAnyChangeType(v, v, sdk::SDK_ANY_UINT64);
    text = ListedText(listed, v->value.u64);
    if (text.empty()) text = Decimal16(v->value.u64);
  } else if (type >= sdk::SDK_ANY_INT8 && type <= sdk::SDK_ANY_INT64) {
    sdk::SDKAnyChangeType(v, v, sdk::SDK_ANY_INT64);
    text = util::AnsiToUtf16(std::to_string(v->value.i64));
  } else if (type == sdk::SDK_ANY_FLOAT) {
    text = RealText(double(v->value.f32));
  } else if (type == sdk::SDK_ANY_DOUBLE) {
    text = RealText(v->value.f64);
  } else if (type == sdk::SDK_ANY_TIME) {
    uint64_t mask = 0;
    attribute->GetPartMask(&mask);
    sdk::SDKAny copy;
    sdk::SDKAnyDuplicate(&copy, v);
    text = navtor::FormatSdkTime(copy, mask);
  } else if (type == sdk::SDK_ANY_STRING) {
    text = value.String();
  } else if (type == sdk::SDK_ANY_ARRAY) {
    const sdk::SDKArray* array = v->value.array;
    const bool readable = array && array->data &&
                          (array->elementType == sdk::SDK_ANY_UINT8 || array->elementType == sdk::SDK_ANY_UINT16);
    for (uint32_t i = 0; readable && i < array->count; ++i) {
      const uint32_t element = array->elementType == sdk::SDK_ANY_UINT8
                                   ? static_cast<const uint8_t*>(array->data)[i]
                                   : static_cast<const uint16_t*>(array->data)[i];
      if (!text.empty()) text += u", ";
      std::u16string t = ListedText(listed, element);
      text += t.empty() ? Decimal16(element) : t;
    }
  } else if (type == sdk::SDK_ANY_NULL) {
    text = u"Undefined";
  } else {
    text = u"Unknown";
  }
  out.text = text;
  out.value = value;
  return true;
}

bool cEcsAioInspectorPanel::LoadReferencedFiles(sdk::gdb::IWorkspace* workspace, Attribute& attribute) {
  if (!workspace) return false;
  bool loaded = false;
  for (const std::u16string& token : navtor::SplitAioList(attribute.text)) {
    if (auto known = blobIndex.find(token); known != blobIndex.end()) {
      attribute.fileIndexes.push_back(known->second);
      continue;
    }
    sdk::SDKStringHandler name(token);
    sdk::SDKRefPtr<sdk::gdb::IDataset> file;
    if (workspace->GetDatasetByName(name.Get(), file.Put()) != sdk::SDK_OK || !file) continue;
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    if (file->GetContent(&data, &size) != sdk::SDK_OK) continue;
    AttributeBlob blob;
    blob.name = token;
    if (data && size) {
      blob.data.assign(data, data + size);
      blob.kind = info::BlobKindOfAttribute(attribute.code);
    }
    const uint32_t index = static_cast<uint32_t>(blobs.size());
    attribute.fileIndexes.push_back(index);
    blobIndex[token] = index;
    blobs.push_back(std::move(blob));
    loaded = true;
  }
  return loaded;
}

// --- the pages ---------------------------------------------------------------------------

void cEcsAioInspectorPanel::ShowFeatureDetails(const Feature& feature) {
  if (controls.TextMemo) controls.TextMemo->Lines->Clear();
  FillAttributeList(feature.attributes);
  BuildTextEntries(feature);
  AppendNationalTextEntries(feature);
  BuildImageEntries(feature);
  UpdateTabs();
}

void cEcsAioInspectorPanel::FillAttributeList(const std::vector<Attribute>& attributes) {
  vcl::TListView* list = controls.AttributeListView;
  if (!list) return;
  list->Items->BeginUpdate();
  list->Items->Clear();
  for (const Attribute& a : attributes) {
    vcl::TListItem* item = list->Items->Add();
    item->Caption = util::Utf16ToAnsi(a.name);
    // Windows-1252 character by character ("?" where it has none).
    std::string value = util::Utf16ToAnsi(a.text);
    if (value.find(' ') == std::string::npos) {
      std::string spaced;
      for (char ch : value) {
        spaced += ch;
        if (ch == ',') spaced += ' ';
      }
      value = spaced;
    }
    item->SubItems->Add(value);
  }
  list->Items->EndUpdate();
}

void cEcsAioInspectorPanel::BuildTextEntries(const Feature& feature) {
  textEntries.clear();
  currentText = 0;
  if (feature.textFiles.empty()) return;
  for (uint32_t i : feature.textFiles)
    if (i < blobs.size()) textEntries.push_back({blobs[i].data, blobs[i].name});
  currentText = 0;
  ShowCurrentText();
}

void cEcsAioInspectorPanel::AppendNationalTextEntries(const Feature& feature) {
  if (feature.nationalTextFiles.empty()) return;
  for (uint32_t i : feature.nationalTextFiles)
    if (i < blobs.size()) textEntries.push_back({blobs[i].data, blobs[i].name});
  currentText = 0;
  ShowCurrentText();
}

void cEcsAioInspectorPanel::BuildImageEntries(const Feature& feature) {
  if (feature.pictureFiles.empty()) {
    ClearImageView();
    imageEntries.clear();
    currentImage = 0;
    return;
  }
  std::vector<AttributeBlob> copies;
  for (uint32_t i : feature.pictureFiles)
    if (i < blobs.size()) copies.push_back(blobs[i]);
  MakeImageEntries(std::move(copies));
}

void cEcsAioInspectorPanel::MakeImageEntries(std::vector<AttributeBlob> pictures) {
  ClearImageView();
  imageEntries.clear();
  for (AttributeBlob& b : pictures)
    if (b.kind == info::kBlobPicture) imageEntries.push_back({std::move(b.data), {}, {}, b.name});
  currentImage = 0;
  ShowCurrentImage();
}

void cEcsAioInspectorPanel::UpdateTabs() {
  vcl::TTabControl* tabs = controls.TabControl;
  if (!tabs) return;
  tabs->Tabs->BeginUpdate();
  tabs->Tabs->Clear();
  tabs->AddTab("Attributes", kAttributeTabObject);
  for (size_t i = 0; i < textEntries.size(); ++i)
    tabs->AddTab(textEntries.size() == 1 ? std::string("Text") : "Text " + std::to_string(i), int32_t(i));
  for (size_t i = 0; i < imageEntries.size(); ++i)
    tabs->AddTab(imageEntries.size() == 1 ? std::string("Image") : "Image " + std::to_string(i + 1),
                 kImageTabBase + int32_t(i));
  tabs->Tabs->EndUpdate();
}

void cEcsAioInspectorPanel::ShowCurrentText() {
  vcl::TMemo* memo = controls.TextMemo;
  if (!memo) return;
  memo->Lines->Clear();
  if (currentText >= textEntries.size() || textEntries[currentText].data.empty()) return;
  const std::vector<uint8_t>& data = textEntries[currentText].data;
  const size_t end = size_t(std::find(data.begin(), data.end(), uint8_t(0)) - data.begin());
  const std::string text(reinterpret_cast<const char*>(data.data()), end);
  memo->Lines->BeginUpdate();
  for (size_t start = 0; start < text.size();) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    memo->Lines->Add(text.substr(start, lf - start));
    start = lf + 1;
  }
  memo->Lines->EndUpdate();
  memo->SelStart = 0;
  memo->Perform(EM_SCROLLCARET, 0, 0);
}

int32_t cEcsAioInspectorPanel::ShowCurrentImage() {
  try {
    ClearImageView();
    com::ComPtr<zeza::IXPICREPView> view =
        controls.mXPICREPView ? controls.mXPICREPView->GetDefaultInterface() : com::ComPtr<zeza::IXPICREPView>();
    if (!view) return kAioFailed;  // "PICREP view instance is NULL"
    if (currentImage >= imageEntries.size()) return 0;
    TifEntry& entry = imageEntries[currentImage];
    if (entry.path.empty()) {
      sdk::SDKRefPtr<sdk::base::ISDKResource> resource;
      sdk::SDKStringHandler name(std::string_view("aio_tif"));
      if (sdk::SDKFailed(sdk::base::SDKGetResource("file-system-temporary", "entity", name.Get(), 0, 0,
                                                   resource.Put())) ||
          !resource)
        return kAioFailed;
      {
        sdk::SDKRefPtr<sdk::base::ISDKStream> stream;
        if (sdk::SDKFailed(resource->OpenStream(sdk::base::kStreamWrite, 0, stream.Put())) || !stream)
          return kAioFailed;
        uint32_t written = 0;
        if (sdk::SDKFailed(stream->Write(entry.data.data(), uint32_t(entry.data.size()), &written)))
          return kAioFailed;
      }
      sdk::SDKStringHandler path;
      {
        // The information goes, like the stream, before the view reads the file.
        sdk::SDKRefPtr<sdk::base::ISDKResourceInfo> information;
        if (sdk::SDKFailed(resource->GetInfo(information.Put())) || !information) return kAioFailed;
        if (sdk::SDKFailed(information->GetFullPath(path.Get())) || path.Text().empty()) return kAioFailed;
      }
      entry.resource = resource;
      entry.path = path.Text();
      ++picturesWritten;
    }
    // The SDK path names the file with "\" separators; the view takes the
    // file-system path.
    const std::string file = sdk::base::SDKNativePath(entry.path);
    if (FAILED(view->set_Property(zeza::kPicrepPropertyFile, com::Variant::Bstr(util::Utf8ToUtf16(file)))))
      return kAioFailed;
    // The shading value of each chart palette index.
    static constexpr int32_t kShading[] = {0, 75, 90, 75, 90};
    if (MapManagerInstance) {
      const int32_t palette = MapManagerInstance->currentPalette();
      if (palette >= 0 && palette < int32_t(std::size(kShading))) view->SetPalIdxShading(0, kShading[palette]);
    }
    return 0;
  } catch (...) {
    return kAioFailed;
  }
}

void cEcsAioInspectorPanel::ClearImageView() {
  if (!controls.mXPICREPView) return;
  if (auto view = controls.mXPICREPView->GetDefaultInterface())
    view->set_Property(zeza::kPicrepPropertyFile, com::Variant::Bstr(u""));
}

void cEcsAioInspectorPanel::ZoomImageBy(int32_t step) {
  if (!controls.mXPICREPView) return;
  auto view = controls.mXPICREPView->GetDefaultInterface();
  com::Variant zoom;
  if (!view || FAILED(view->get_Property(zeza::kPicrepPropertyZoom, &zoom))) return;
  if (auto z = zoom.Get<VT_I4>()) view->set_Property(zeza::kPicrepPropertyZoom, com::Variant::Of<VT_I4>(*z + step));
}

void cEcsAioInspectorPanel::ZoomImageIn() { ZoomImageBy(10); }
void cEcsAioInspectorPanel::ZoomImageOut() { ZoomImageBy(-10); }

int32_t cEcsAioInspectorPanel::GetImageZoom() const {
  if (!controls.mXPICREPView) return 0;
  auto view = controls.mXPICREPView->GetDefaultInterface();
  com::Variant zoom;
  if (!view || FAILED(view->get_Property(zeza::kPicrepPropertyZoom, &zoom))) return 0;
  return zoom.Get<VT_I4>().value_or(0);
}

void cEcsAioInspectorPanel::SelectFeatureInView(sdk::gdb::ObjectID id) {
  if (MapView* view = MainMapView.load()) view->SelectAioFeature(ViewId(id));
}

void cEcsAioInspectorPanel::ClearFeatureSelectionInView() {
  if (MapView* view = MainMapView.load()) view->ClearAioSelection();
}

void cEcsAioInspectorPanel::Clear() {
  ClearFeatureSelectionInView();
  currentFeature = Feature{};
  features.clear();
  blobs.clear();
  blobIndex.clear();
  vcl::TStringGrid* grid = controls.FeatureGrid;
  if (!grid) return;
  SetGridRow(grid, 1);
  for (int c = 0; c < int(std::size(kGridHeaders)) && c < grid->ColCount; ++c) grid->Cells[c][0] = kGridHeaders[c];
  for (int r = 1; r < grid->RowCount; ++r)
    for (int c = 0; c < grid->ColCount; ++c) {
      grid->Cells[c][r] = "";
      grid->Objects[c][r] = nullptr;
    }
  grid->RowCount = 2;
  grid->RowHeights[0] = 27;
}

}  // namespace kovren
