// TCM93Inspector: the chart object inspector ("Chart Object Inspector").
// It feeds the chart kernel's object inspector control with the chart
// objects picked on the chart (a list, or one object alone), follows the
// object the user chooses in the control by highlighting it on the main
// view and writing its position into the caption, and keeps the list in
// step with the chart at the last pick position while it is shown.
//
// The main window is above this form: what the form needs of it comes
// through ObjectInspectorHooks, which the program fills; unset hooks do
// nothing (the form stands alone in tests).
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/controls/TXObjectInspector.h"

namespace kovren {

// What the inspector asks of the main window and its neighbours.
struct ObjectInspectorHooks {
  // The main window's height (the inspector sits at its bottom).
  std::function<int()> mainHeight;
  std::function<void()> arrangePanels;
  // A key the inspector does not use, for the main window's key handling.
  std::function<void(WORD& key, vcl::TShiftState shift)> mainKeyDown;
  // Sends a pending operator-panel selection; true when one was pending.
  std::function<bool()> sendPanelSelection;
  // The main window's redraw request.
  std::function<void()> requestRedraw;
  // The last chart pick position (zero before a pick) and whether the
  // charts are ready.
  std::function<GeoPoint()> lastPickPosition;
  std::function<bool()> chartsReady;
  std::function<bool()> shuttingDown;
  // The alert list filled the inspector within the current 100 ms tick
  // (the highlight stays on the alert's object).
  std::function<bool()> filledFromAlertList;
  // The anti-grounding alert dialog: shown, and its selected row shown
  // again.
  std::function<bool()> alertDialogShown;
  std::function<void()> alertDialogShowSelection;
  // The legend window: shown, opened from the inspector (the mark), the
  // mark set, refreshed, shown, hidden.
  std::function<bool()> legendShown;
  std::function<bool()> legendFromInspector;
  std::function<void(bool)> markLegendFromInspector;
  std::function<void()> refreshLegend;
  std::function<void()> showLegend;
  std::function<void()> hideLegend;
};
extern ObjectInspectorHooks ObjectInspectorLink;

class TCM93Inspector : public vcl::TForm {
 public:
  explicit TCM93Inspector(vcl::TComponent* Owner);
  ~TCM93Inspector() override;
  // The arrows go to FormKeyDown (the main window's keys): they never
  // step the focus.
  void WndProc(vcl::TMessage& Message) override;

  zeza::TXObjectInspector* XObjectInspector1 = nullptr;
  vcl::TPanel* PanelOptions = nullptr;
  vcl::TSpeedButton* sbValDescript = nullptr;
  vcl::TSpeedButton* sbLegend = nullptr;

  // Feeds the control: `objects` a VT_ARRAY | VT_UI1 of 20-byte object
  // entries (or empty), `extra` an object shown first (or null). With
  // `single`, the first entry's object is shown alone and the periodic
  // refresh leaves it; an object its database does not find leaves the
  // list shown. A single feed clears `objects`.
  void ShowObjects(com::Variant& objects, com::IUnknown* extra, bool single);
  void ShowObjects(const com::Variant& objects) {
    com::Variant copy = objects;
    ShowObjects(copy, nullptr, false);
  }
  // The 100 ms refresh: the objects around the last pick position, unless
  // one object is shown alone, the window is hidden or the charts are not
  // ready.
  void UpdateFromView();

  bool SingleObjectMode() const { return singleMode_; }

  void FormShow(vcl::TObject* Sender);
  void FormActivate(vcl::TObject* Sender) {}
  void FormHide(vcl::TObject* Sender);
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void XObjectInspector1SelectObject(vcl::TObject* Sender, const std::u16string& key);
  void sbValDescriptClick(vcl::TObject* Sender);
  void sbLegendClick(vcl::TObject* Sender);

 private:
  // Sets the value format property from "Value descriptions".
  void ApplyValueFormat();
  void PlaceOptions(int width);
  void PlaceAtBottom();

  bool singleMode_ = false;
  com::ComPtr<zeza::IGeoObject> selected_;
};

// The caption for a chosen object at `position` of geometry kind `kind`
// (0, 1 point-like; 2, 3 line and area: its centre); empty for another
// kind.
std::string InspectorPickCaption(int kind, GeoPoint position);

// The one instance, set by Application->CreateForm; null before.
extern TCM93Inspector* CM93Inspector;

}  // namespace kovren
