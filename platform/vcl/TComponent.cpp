#include "platform/vcl/TComponent.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/util/Text.h"
#include "platform/vcl/Exceptions.h"

namespace kovren::vcl {

std::string DemangledClassName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                             std::free);
  std::string full = (status == 0 && name) ? name.get() : mangled;
  size_t cut = full.rfind("::");
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

TComponent::TComponent(TComponent* AOwner)
    : Owner([this] { return owner_; }),
      Name(""),
      Tag(0),
      ComponentCount([this] { return static_cast<int>(components_.size()); }),
      Components([this](int i) -> TComponent* {
        if (i < 0 || i >= static_cast<int>(components_.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return components_[static_cast<size_t>(i)];
      }),
      ComponentState([this] { return state_; }),
      ComponentIndex(
          [this] {
            if (!owner_) return -1;
            auto& v = owner_->components_;
            return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
          },
          [this](const int& index) {
            if (!owner_) return;
            auto& v = owner_->components_;
            auto it = std::find(v.begin(), v.end(), this);
            if (it == v.end()) return;
            v.erase(it);
            int i = std::clamp(index, 0, static_cast<int>(v.size()));
            v.insert(v.begin() + i, this);
          }) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  state_ << csDestroying;
  // Those watching this component forget it.
  std::vector<TComponent*> watchers;
  watchers.swap(notifies_);
  for (TComponent* w : watchers) {
    auto& v = w->notifies_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    w->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

std::string TComponent::ClassName() const { return DemangledClassName(typeid(*this).name()); }

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : components_)
    if (util::AnsiSameText(c->Name.get(), AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ == this) return;
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  Notification(AComponent, opRemove);
  components_.erase(std::remove(components_.begin(), components_.end(), AComponent),
                    components_.end());
  AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    RemoveComponent(c);
    c->Free();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(AComponent->notifies_.begin(), AComponent->notifies_.end(), this) ==
      AComponent->notifies_.end())
    AComponent->notifies_.push_back(this);
  if (std::find(notifies_.begin(), notifies_.end(), AComponent) == notifies_.end())
    notifies_.push_back(AComponent);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  auto drop = [](std::vector<TComponent*>& v, TComponent* c) {
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  };
  drop(AComponent->notifies_, this);
  drop(notifies_, AComponent);
}

void TComponent::Free() {
  if (!beforeDestructionDone_) {
    beforeDestructionDone_ = true;
    BeforeDestruction();
  }
  delete this;
}

void TComponent::BeforeDestruction() { state_ << csDestroying; }

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace kovren::vcl
