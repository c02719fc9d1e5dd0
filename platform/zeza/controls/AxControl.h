// The base of the chart kernel's controls: a custom-drawn control with the
// shared appearance (a colour table and three fonts, IAppearanceAX) and a
// COM object as its default interface, which a host queries for the
// control's interfaces. The COM object outlives the control when a host
// keeps it; its calls answer E_UNEXPECTED once the control is gone.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/zeza/IAppearanceAX.h"
#include "platform/zeza/ComCalls.h"

namespace kovren::zeza {

class AxLink;
class AxControl;
// Hands the control its link (the derived control's MakeInterface calls it).
void AttachLink(AxControl* control, AxLink* link);

class AxControl : public vcl::TCustomControl {
 public:
  explicit AxControl(vcl::TComponent* owner);
  ~AxControl() override;

  // The control's default interface, one reference (made on first use).
  com::ComPtr<com::IUnknown> ControlInterface();

  HRESULT SetColours(const uint32_t* colours, int32_t count);
  HRESULT GetColours(uint32_t* colours, int32_t count) const;
  HRESULT SetFonts(const AxFont& large, const AxFont& medium, const AxFont& small);
  vcl::TColor Colour(AxColour index) const { return colours_[static_cast<size_t>(index)]; }
  const AxFont& LargeFont() const { return large_; }
  const AxFont& MediumFont() const { return medium_; }
  const AxFont& SmallFont() const { return small_; }

 protected:
  // Makes the COM object (called once).
  virtual com::ComPtr<com::IUnknown> MakeInterface() = 0;
  // Selects a font and a text colour on the canvas.
  void UseFont(const AxFont& font, AxColour colour);
  // Fills a rectangle with a table colour.
  void Fill(const vcl::TRect& r, AxColour colour);
  // The height of a text row in a font (text height + 4 pixels).
  int RowHeight(const AxFont& font);
  // Called after the appearance changed (the default redraws).
  virtual void AppearanceChanged() { Invalidate(); }

 private:
  friend void AttachLink(AxControl* control, class AxLink* link);
  std::array<vcl::TColor, AXC_COUNT> colours_;
  AxFont large_{"Arial", 12, 700, 1};
  AxFont medium_{"Arial", 10, 400, 1};
  AxFont small_{"Arial", 8, 400, 1};
  com::ComPtr<com::IUnknown> interface_;
  AxLink* link_ = nullptr;
};

// What a control's COM object holds of its control: the pointer, cleared
// by the control's destructor.
class AxLink {
 public:
  AxControl* control = nullptr;
};

// The COM object of a control of type C answering the interfaces I...;
// the derived class implements I's methods through Control(), which is null
// once the control is gone, or through Forward and OnControlNoThrow, which
// answer E_UNEXPECTED then.
template <class C, class... I>
class AxObject : public com::ComObject<I...> {
 public:
  explicit AxObject(C* control) { link_.control = control; }
  AxLink* link() { return &link_; }
  C* Control() const { return static_cast<C*>(link_.control); }

 protected:
  // The control's member function called with args.
  template <class M, class... A>
  HRESULT Forward(M member, A&&... args) const {
    C* c = Control();
    return c ? (c->*member)(std::forward<A>(args)...) : E_UNEXPECTED;
  }
  // f(control), no exception let out (NoThrowCall).
  template <class F>
  HRESULT OnControlNoThrow(F&& f) const {
    C* c = Control();
    return c ? NoThrowCall([&] { return f(*c); }) : E_UNEXPECTED;
  }

 private:
  AxLink link_;
};

// The COM object of a control of type C answering IAppearanceAX and the
// interfaces I...
template <class C, class... I>
class AxInterface : public AxObject<C, I..., IAppearanceAX> {
 public:
  using AxObject<C, I..., IAppearanceAX>::AxObject;

  HRESULT SetColours(const uint32_t* colours, int32_t count) override {
    return this->Forward(&AxControl::SetColours, colours, count);
  }
  HRESULT GetColours(uint32_t* colours, int32_t count) override {
    return this->Forward(&AxControl::GetColours, colours, count);
  }
  HRESULT SetFonts(const AxFont& large, const AxFont& medium, const AxFont& small) override {
    return this->Forward(&AxControl::SetFonts, large, medium, small);
  }
};

// A control's MakeInterface: the COM object of type Object made for the
// control and linked to it.
template <class Object, class C>
com::ComPtr<com::IUnknown> MakeLinkedInterface(C* control) {
  auto object = com::MakeCom<Object>(control);
  AttachLink(control, object->link());
  return object.template As<com::IUnknown>();
}

}  // namespace kovren::zeza
