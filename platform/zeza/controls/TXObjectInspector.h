// The object inspector control: the chart objects it is given, each as a
// heading (class name and acronym) over its attributes (name, value and,
// for enumerated and list values, their descriptions in the value format).
// A click on an object's rows selects it and raises OnSelectObject with the
// object's key as GUID text. Rows that do not fit scroll: a scroll bar
// along the right edge (a press above or below its thumb pages, a drag of
// the thumb moves), the wheel and ScrollBy. The reader's place is kept
// while the same objects are fed again. Its default interface answers
// IXObjectInspector2, IGeoProperties (XObjectInspectorProperty) and
// IAppearanceAX.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/ObjectInspectorText.h"
#include "platform/zeza/controls/AxControl.h"

namespace kovren::zeza {

class TXObjectInspector : public AxControl {
 public:
  explicit TXObjectInspector(vcl::TComponent* owner);

  HRESULT SetInfo(const com::Variant& objects, com::IUnknown* extra = nullptr);
  HRESULT SetProperty(int32_t id, const com::Variant& value);
  HRESULT GetProperty(int32_t id, com::Variant* value);

  // The user chose an object: its key as GUID text.
  std::function<void(vcl::TObject* sender, const std::u16string& key)> OnSelectObject;

  struct Row {
    int object = 0;  // index into the shown objects
    bool heading = false;
    std::string name, value;
  };
  // What is shown, top to bottom (before scrolling).
  const std::vector<Row>& Rows() const { return rows_; }
  int ObjectCount() const { return static_cast<int>(shown_.size()); }
  int Selected() const { return selected_; }
  bool SingleMode() const { return single_ && singleObject_; }
  // The row at a client position, -1 when none.
  int RowAt(int y);
  // The first row shown, and the highest it can be (the last rows then
  // fill the client); whether the rows need the scroll bar.
  int TopRow() const { return top_; }
  int MaxTopRow();
  bool Scrollable() { return MaxTopRow() > 0; }
  // Moves the rows by `rows` (negative: towards the top); PageRows() is
  // how many rows a page moves.
  void ScrollBy(int rows);
  int PageRows();
  static constexpr int kScrollBarWidth = 16;

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  void Paint() override;
  void DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void DoMouseMove(vcl::TShiftState shift, int x, int y) override;
  void DoMouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  bool DoMouseWheel(vcl::TShiftState shift, int wheelDelta, vcl::TPoint mousePos) override;
  void Resize() override;
  void AppearanceChanged() override;

 private:
  struct Item {
    com::ComPtr<IGeoObject> object;
    std::u16string key;
  };
  void Rebuild();
  int RowHeightOf(const Row& r);
  void SetTop(int row);
  // The scroll bar's thumb: its top and height in client pixels.
  std::pair<int, int> Thumb();
  int RowsWidth();

  std::vector<Item> list_;
  com::ComPtr<IGeoObject> singleObject_;
  bool single_ = false;
  std::vector<Item> shown_;
  std::vector<Row> rows_;
  std::string valueFormat_;
  int32_t top_ = 0;             // the first row shown
  bool objectsChanged_ = true;  // other objects since property 6 was last set
  int dragFrom_ = -1;           // the thumb drag's start pixel, -1 when none
  int dragTop_ = 0;             // the first row when the drag began
  int selected_ = -1;
};

}  // namespace kovren::zeza
