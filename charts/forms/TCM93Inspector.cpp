#include "charts/forms/TCM93Inspector.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "charts/forms/TFormMU.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/Messages.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IXObjectInspector.h"
#include "platform/zeza/ObjectEntry.h"
#include "sensors/SensorSupervision.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

TCM93Inspector* CM93Inspector = nullptr;
ObjectInspectorHooks ObjectInspectorLink;

namespace {

// The refresh looks for objects this many pixels around the pick.
constexpr int kInspectorPickRadius = 10;
constexpr int kValueButtonWidth = 150;
constexpr int kLegendButtonWidth = 110;
constexpr const char* kValueDescriptionFormat = " (%s)";

template <class I>
com::ComPtr<I> InspectorQuery(com::IUnknown* unknown) {
  com::ComPtr<I> out;
  void* raw = nullptr;
  if (unknown && SUCCEEDED(unknown->QueryInterface(I::iid, &raw))) out.Attach(static_cast<I*>(raw));
  return out;
}

int32_t To600000(int32_t nrm) { return static_cast<int32_t>(std::lround(nrm2deg(nrm) * 600000.0)); }

// The object of the first entry of a VT_ARRAY | VT_UI1 of object entries,
// found in its database; null when the array holds none or the object is
// gone.
com::ComPtr<zeza::IGeoObject> FirstEntryObject(com::Variant& objects) {
  com::SafeArray* a = objects.array();
  if (!(objects.vt() & VT_ARRAY) || !a || a->isNone()) return nullptr;
  if (FAILED(a->Lock())) return nullptr;
  com::ComPtr<zeza::IGeoObject> object;
  void* data = nullptr;
  const size_t bytes = a->size() * a->GetElemsize();
  if (bytes >= zeza::ObjectEntry::kSize && SUCCEEDED(a->AccessData(&data)) && data) {
    const auto entry = zeza::ObjectEntry::FromBytes(
        std::span<const uint8_t, zeza::ObjectEntry::kSize>(static_cast<const uint8_t*>(data),
                                                            zeza::ObjectEntry::kSize));
    a->UnaccessData();
    if (auto database = zeza::GeoDatabaseHandles::Lookup(entry.database)) {
      zeza::IGeoObject* raw = nullptr;
      if (database->GetObject(entry.key, &raw) == S_OK && raw) object.Attach(raw);
    }
  }
  a->Unlock();
  return object;
}

}  // namespace

std::string InspectorPickCaption(int kind, GeoPoint position) {
  std::string caption;
  if (kind == 0 || kind == 1)
    caption = "Pick report - Selected object at ";
  else if (kind == 2 || kind == 3)
    caption = "Pick report - Selected object center at ";
  else
    return caption;
  return caption + FormatLatLon(To600000(position.y), false) + "   " + FormatLatLon(To600000(position.x), true);
}

TCM93Inspector::TCM93Inspector(TComponent* Owner) : TForm(Owner) {
  Caption = "Chart Object Inspector";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  Width = 1107;
  Height = 212;
  KeyPreview = true;
  XObjectInspector1 = new zeza::TXObjectInspector(this);
  XObjectInspector1->Parent = this;
  XObjectInspector1->Align = alClient;
  XObjectInspector1->OnSelectObject = Bind(this, &TCM93Inspector::XObjectInspector1SelectObject);
  PanelOptions = new TPanel(this);
  PanelOptions->Parent = this;
  PanelOptions->Height = 28;
  PanelOptions->Anchors = TAnchors() << akTop << akRight;
  sbValDescript = new TSpeedButton(this);
  sbValDescript->Parent = PanelOptions;
  sbValDescript->SetBounds(0, 0, kValueButtonWidth, 28);
  sbValDescript->Caption = "Value descriptions";
  sbValDescript->GroupIndex = 1;
  sbValDescript->AllowAllUp = true;
  // Down from the start: the first answer reads "Conical (2)", not a bare
  // code the navigator would have to look up.
  sbValDescript->Down = true;
  sbValDescript->OnClick = Bind(this, &TCM93Inspector::sbValDescriptClick);
  sbLegend = new TSpeedButton(this);
  sbLegend->Parent = PanelOptions;
  sbLegend->SetBounds(kValueButtonWidth, 0, kLegendButtonWidth, 28);
  sbLegend->Caption = "Show legend";
  sbLegend->OnClick = Bind(this, &TCM93Inspector::sbLegendClick);
  PlaceOptions(kValueButtonWidth + kLegendButtonWidth + 1);
  PanelOptions->BringToFront();
  OnShow = Bind(this, &TCM93Inspector::FormShow);
  OnActivate = Bind(this, &TCM93Inspector::FormActivate);
  OnHide = Bind(this, &TCM93Inspector::FormHide);
  OnKeyDown = Bind(this, &TCM93Inspector::FormKeyDown);
}

TCM93Inspector::~TCM93Inspector() {
  // The control's handler must not run into a half-destroyed form.
  if (XObjectInspector1) XObjectInspector1->OnSelectObject = nullptr;
  OnHide = nullptr;
}

void TCM93Inspector::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY && Message.WParam >= VK_LEFT && Message.WParam <= VK_DOWN) {
    Message.Result = 0;
    return;
  }
  TForm::WndProc(Message);
}

void TCM93Inspector::PlaceOptions(int width) {
  PanelOptions->Width = width;
  PanelOptions->Left = ClientWidth - width;
  PanelOptions->Top = 0;
}

void TCM93Inspector::ApplyValueFormat() {
  auto props = InspectorQuery<zeza::IGeoProperties>(XObjectInspector1->ControlInterface().get());
  if (!props) return;
  props->SetProperty(zeza::XOI_PROP_VALUE_FORMAT,
                     com::Variant::Text(sbValDescript->Down ? kValueDescriptionFormat : ""));
}

void TCM93Inspector::ShowObjects(com::Variant& objects, com::IUnknown* extra, bool single) {
  if (!XObjectInspector1) return;
  try {
    if (MapView* view = MainMapView.load()) view->SetHighlightedObject(u"", false);
    com::ComPtr<com::IUnknown> control = XObjectInspector1->ControlInterface();
    auto props = InspectorQuery<zeza::IGeoProperties>(control.get());
    singleMode_ = false;
    selected_ = nullptr;
    if (single && props) {
      if (com::ComPtr<zeza::IGeoObject> object = FirstEntryObject(objects)) {
        props->SetProperty(zeza::XOI_PROP_OBJECT, com::Variant::Unknown(object.As<com::IUnknown>()));
        props->SetProperty(zeza::XOI_PROP_SINGLE, com::Variant::Of<VT_I4>(1));
        singleMode_ = true;
        objects.Clear();
      }
    }
    if (singleMode_) {
      // "Show legend" is then outside the panel.
      PlaceOptions(sbValDescript->Width + 1);
    } else {
      if (props) props->SetProperty(zeza::XOI_PROP_SINGLE, com::Variant::Of<VT_I4>(0));
      auto extended = extra ? InspectorQuery<zeza::IXObjectInspector2>(control.get()) : nullptr;
      if (extended)
        extended->SetInfoWithExtra(objects, extra);
      else if (auto inspector = InspectorQuery<zeza::IXObjectInspector>(control.get()))
        inspector->SetInfo(objects);
      PlaceOptions(sbValDescript->Width + sbLegend->Width + 1);
      const ObjectInspectorHooks& h = ObjectInspectorLink;
      if (h.legendShown && h.legendShown() && h.legendFromInspector && h.legendFromInspector() && h.refreshLegend)
        h.refreshLegend();
    }
    if (props) props->SetProperty(zeza::XOI_PROP_SCROLL, com::Variant::Of<VT_I4>(0));
    ApplyValueFormat();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCM93Inspector::ShowObjects> ") + e.what());
  }
}

void TCM93Inspector::XObjectInspector1SelectObject(TObject*, const std::u16string& key) {
  try {
    selected_ = nullptr;
    MapView* view = MainMapView.load();
    if (!view) return;
    GeoPoint at{};
    int kind = -1;
    zeza::IGeoObject* raw = nullptr;
    if (view->GetObjectGeometry(key.c_str(), &at, &kind, &raw)) {
      selected_.Attach(raw);
      if (const std::string caption = InspectorPickCaption(kind, at); !caption.empty()) Caption = caption;
      const ObjectInspectorHooks& h = ObjectInspectorLink;
      // The pick reaches the manual updates too.
      if (!(h.filledFromAlertList && h.filledFromAlertList()))
        view->SetHighlightedObject(key.c_str(), true, nullptr, true);
    } else if (raw) {
      raw->Release();
    }
    if (ObjectInspectorLink.requestRedraw) ObjectInspectorLink.requestRedraw();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCM93Inspector::XObjectInspector1SelectObject> ") + e.what());
  }
}

void TCM93Inspector::UpdateFromView() {
  MapView* view = MainMapView.load();
  const ObjectInspectorHooks& h = ObjectInspectorLink;
  if (!view || !(h.chartsReady && h.chartsReady())) return;
  if (singleMode_ || !Visible) return;
  try {
    const GeoPoint at = h.lastPickPosition ? h.lastPickPosition() : GeoPoint{};
    com::Variant objects;
    view->GetObjectsAt(&at, kInspectorPickRadius, &objects);
    PlaceAtBottom();
    ShowObjects(objects, nullptr, false);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCM93Inspector::UpdateFromView> ") + e.what());
  }
}

void TCM93Inspector::PlaceAtBottom() {
  const ObjectInspectorHooks& h = ObjectInspectorLink;
  if (!h.mainHeight) return;
  int top = h.mainHeight() - Height;
  if (FormMU && FormMU->Visible) top -= FormMU->Height;
  Top = top;
}

void TCM93Inspector::FormShow(TObject*) {
  PlaceAtBottom();
  if (MapManagerInstance) {
    com::IUnknown* control = XObjectInspector1->ControlInterface().get();
    MapManagerInstance->ApplyFonts(&control);
  }
  if (ObjectInspectorLink.arrangePanels) ObjectInspectorLink.arrangePanels();
}

void TCM93Inspector::FormHide(TObject*) {
  const ObjectInspectorHooks& h = ObjectInspectorLink;
  selected_ = nullptr;
  if (h.legendShown && h.legendShown() && h.legendFromInspector && h.legendFromInspector() && h.hideLegend)
    h.hideLegend();
  if (MapView* view = MainMapView.load()) view->SetHighlightedObject(u"", false);
  if (h.requestRedraw) h.requestRedraw();
  if (h.arrangePanels) h.arrangePanels();
  if (!(h.shuttingDown && h.shuttingDown())) {
    com::Variant none;
    ShowObjects(none, nullptr, false);
  }
}

void TCM93Inspector::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  NoteOperatorActivity(0);
  const ObjectInspectorHooks& h = ObjectInspectorLink;
  if (h.sendPanelSelection && h.sendPanelSelection()) return;
  if (Key == VK_ESCAPE) {
    Hide();
    return;
  }
  // Every other key is the main window's (the arrows pan the chart; the
  // rows scroll with the wheel and the scroll bar).
  if (h.mainKeyDown) h.mainKeyDown(Key, Shift);
}

void TCM93Inspector::sbValDescriptClick(TObject*) {
  ApplyValueFormat();
  const ObjectInspectorHooks& h = ObjectInspectorLink;
  if (h.alertDialogShown && h.alertDialogShown()) {
    if (h.alertDialogShowSelection) h.alertDialogShowSelection();
    return;
  }
  const GeoPoint pick = h.lastPickPosition ? h.lastPickPosition() : GeoPoint{};
  if (!MainMapView.load() || (pick.x == 0 && pick.y == 0) || !selected_) return;
  if (auto props = InspectorQuery<zeza::IGeoProperties>(XObjectInspector1->ControlInterface().get()))
    props->SetProperty(zeza::XOI_PROP_OBJECT, com::Variant::Unknown(selected_.As<com::IUnknown>()));
}

void TCM93Inspector::sbLegendClick(TObject*) {
  const ObjectInspectorHooks& h = ObjectInspectorLink;
  const bool shown = h.legendShown && h.legendShown();
  if (shown && h.legendFromInspector && h.legendFromInspector()) return;
  if (h.markLegendFromInspector) h.markLegendFromInspector(true);
  if (shown) {
    if (h.refreshLegend) h.refreshLegend();
  } else if (h.showLegend) {
    h.showLegend();
  }
}

}  // namespace kovren
