// The object inspector control: the chart objects it is given, each as a
// heading (class name and acronym) over its attributes (name, value and,
// for enumerated and list values, their descriptions in the value format).
// A click on an object's rows selects it and raises OnSelectObject with the
// object's key as GUID text. Its default interface answers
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

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  void Paint() override;
  void DoMouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void AppearanceChanged() override;

 private:
  struct Item {
    com::ComPtr<IGeoObject> object;
    std::u16string key;
  };
  void Rebuild();
  int RowHeightOf(const Row& r);

  std::vector<Item> list_;
  com::ComPtr<IGeoObject> singleObject_;
  bool single_ = false;
  std::vector<Item> shown_;
  std::vector<Row> rows_;
  std::string valueFormat_;
  int32_t top_ = 0;  // property 6
  int selected_ = -1;
};

}  // namespace kovren::zeza
