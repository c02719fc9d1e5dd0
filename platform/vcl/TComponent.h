// TComponent: the owner tree of the VCL. A component is given an owner when
// it is made; the owner frees the components it owns when it is freed
// itself (the last one first), so a form frees every control, timer and
// menu it made. A component freed before its owner leaves the owner's list.
//
// Freeing: `Free()` (or the owner, or a plain delete). Free and the owner
// run BeforeDestruction first, while the whole object still exists, which is
// where forms fire OnDestroy; a plain delete skips that step.
//
// ClassName() is the name of the most derived class ("TForm1").
// Threads: the main thread, like every VCL object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Property.h"
#include "platform/vcl/TObject.h"

namespace kovren::vcl {

enum TOperation { opInsert, opRemove };
enum TComponentStateE { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = Set<TComponentStateE>;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  std::string ClassName() const override;

  ComputedProperty<TComponent*> Owner;  // read-only
  Property<std::string> Name;
  Property<intptr_t> Tag;
  ComputedProperty<int> ComponentCount;  // read-only
  IndexedProperty<TComponent*, int> Components;
  ComputedProperty<TComponentState> ComponentState;  // read-only
  // The position in the owner's list.
  ComputedProperty<int> ComponentIndex;

  // The owned component of that name (without regard to case); null when
  // none.
  TComponent* FindComponent(const std::string& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees the owned components, the last one first.
  void DestroyComponents();
  // Asks to be told (Notification with opRemove) when AComponent is freed,
  // for references to components of other owners.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Runs BeforeDestruction and deletes the object; null is allowed.
  void Free();
  virtual void BeforeDestruction();

 protected:
  // Told when a component it owns or watches is inserted or removed.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  bool IsDestroying() const { return state_.Contains(csDestroying); }
  void SetDestroying() { state_ << csDestroying; }

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> notifies_;  // components to tell when this one goes
  TComponentState state_;
  bool beforeDestructionDone_ = false;
};

// Frees the object (through Free when it is a component) and sets the
// pointer to null, as FreeAndNil.
template <class T>
void FreeAndNil(T*& object) {
  T* o = object;
  object = nullptr;
  if constexpr (std::is_base_of_v<TComponent, T>) {
    if (o) o->Free();
  } else {
    delete o;
  }
}

// An event handler from an object's method, the way form code binds its
// published handlers: `Button1->OnClick = Bind(this, &TForm1::Button1Click);`.
template <class C, class R, class... A>
std::function<R(A...)> Bind(C* object, R (C::*method)(A...)) {
  return [object, method](A... args) -> R { return (object->*method)(args...); };
}

// The class name without namespaces, of a type_info name.
std::string DemangledClassName(const char* mangled);

}  // namespace kovren::vcl
