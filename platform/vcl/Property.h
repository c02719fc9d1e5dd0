// Properties in the VCL manner: `Canvas->Pen->Color = clRed;` assigns
// through the owner's setter, and `TColor c = Canvas->Pen->Color;` reads
// through its getter.
//
// Two kinds:
// - Property<T>: the value lives in the property; the owner is told after
//   every assignment (for example to drop a GDI handle made from it).
// - ComputedProperty<T>: getter and setter of the owner (a TBitmap's Width
//   resizes the bitmap); read-only without a setter.
// Both convert to T where a T is needed; `.get()` gives the value where a
// conversion does not happen by itself (printf arguments, template
// deduction), and `->` reaches the members of a class-type value
// (`Font->Style->Contains(fsBold)`) or the object a pointer value points
// to (`Bitmap->Canvas->Pen->Color`).
//
// IndexedProperty<R, I> is the indexed kind (`Bitmap->ScanLine[y]`).
//
// A property belongs to its owner object and is neither copied nor moved;
// assigning one property to another copies the value only.
// Threads: those of the owner (VCL objects belong to one thread at a time).
#pragma once

#include <cassert>
#include <functional>
#include <type_traits>
#include <utility>

namespace kovren::vcl {

template <class T>
class Property {
 public:
  using OnChange = std::function<void()>;

  explicit Property(T initial = T(), OnChange onChange = {})
      : value_(std::move(initial)), onChange_(std::move(onChange)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property& o) { return *this = o.get(); }

  Property& operator=(const T& v) {
    value_ = v;
    if (onChange_) onChange_();
    return *this;
  }
  template <class U>
    requires(std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, T> &&
             !std::is_same_v<std::decay_t<U>, Property>)
  Property& operator=(U&& v) {
    return *this = T(std::forward<U>(v));
  }
  // Sets the value without telling the owner (the owner's own updates).
  void setSilently(const T& v) { value_ = v; }

  const T& get() const { return value_; }
  operator const T&() const { return value_; }
  // Pointer values are reached directly (`Brush->Bitmap->Width`).
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>)
      return value_;
    else
      return &value_;
  }

  template <class U>
  Property& operator+=(const U& v) { return *this = T(value_ + v); }
  template <class U>
  Property& operator-=(const U& v) { return *this = T(value_ - v); }

  template <class U>
  friend bool operator==(const Property& a, const U& b) { return a.value_ == b; }
  friend bool operator==(const Property& a, const Property& b) { return a.value_ == b.value_; }

 private:
  T value_;
  OnChange onChange_;
};

template <class T>
class ComputedProperty {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  explicit ComputedProperty(Getter get, Setter set = {}) : get_(std::move(get)), set_(std::move(set)) {}
  ComputedProperty(const ComputedProperty&) = delete;
  ComputedProperty& operator=(const ComputedProperty& o) { return *this = o.get(); }

  // Assigning a read-only property is a programmer error caught in debug
  // builds; release builds ignore it.
  ComputedProperty& operator=(const T& v) {
    assert(set_ && "assignment to a read-only property");
    if (set_) set_(v);
    return *this;
  }
  template <class U>
    requires(std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, T> &&
             !std::is_same_v<std::decay_t<U>, ComputedProperty>)
  ComputedProperty& operator=(U&& v) {
    return *this = T(std::forward<U>(v));
  }

  T get() const { return get_(); }
  operator T() const { return get_(); }
  struct Arrow {
    T value;
    const T* operator->() const { return &value; }
  };
  // Pointer values are reached directly (`Bitmap->Canvas->Pen`).
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>)
      return get_();
    else
      return Arrow{get_()};
  }

  template <class U>
  ComputedProperty& operator+=(const U& v) { return *this = T(get() + v); }
  template <class U>
  ComputedProperty& operator-=(const U& v) { return *this = T(get() - v); }

  template <class U>
  friend bool operator==(const ComputedProperty& a, const U& b) { return a.get() == b; }

 private:
  Getter get_;
  Setter set_;
};

template <class R, class I>
class IndexedProperty {
 public:
  using Getter = std::function<R(I)>;
  explicit IndexedProperty(Getter get) : get_(std::move(get)) {}
  IndexedProperty(const IndexedProperty&) = delete;
  IndexedProperty& operator=(const IndexedProperty&) = delete;
  R operator[](I i) const { return get_(i); }

 private:
  Getter get_;
};

// The indexed kind that can also be assigned: `Items->Strings[i] = "x";`,
// `Grid->ColWidths[2] = 60;`. Indexing gives a reference object that reads
// through the getter and writes through the setter.
template <class R, class I>
class IndexedRWProperty {
 public:
  using Getter = std::function<R(I)>;
  using Setter = std::function<void(I, const R&)>;
  IndexedRWProperty(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}
  IndexedRWProperty(const IndexedRWProperty&) = delete;
  IndexedRWProperty& operator=(const IndexedRWProperty&) = delete;

  class Ref {
   public:
    Ref(const IndexedRWProperty* p, I i) : p_(p), i_(std::move(i)) {}
    R get() const { return p_->get_(i_); }
    operator R() const { return get(); }
    Ref& operator=(const R& v) {
      p_->set_(i_, v);
      return *this;
    }
    Ref& operator=(const Ref& o) { return *this = o.get(); }
    template <class U>
      requires(std::is_convertible_v<U, R> && !std::is_same_v<std::decay_t<U>, R> &&
               !std::is_same_v<std::decay_t<U>, Ref>)
    Ref& operator=(U&& v) {
      return *this = R(std::forward<U>(v));
    }
    template <class U>
    Ref& operator+=(const U& v) { return *this = R(get() + v); }
    template <class U>
    Ref& operator-=(const U& v) { return *this = R(get() - v); }
    struct Arrow {
      R value;
      const R* operator->() const { return &value; }
    };
    auto operator->() const {
      if constexpr (std::is_pointer_v<R>)
        return get();
      else
        return Arrow{get()};
    }
    template <class U>
    friend bool operator==(const Ref& a, const U& b) { return a.get() == b; }

   private:
    const IndexedRWProperty* p_;
    I i_;
  };
  Ref operator[](I i) const { return Ref(this, std::move(i)); }

 private:
  Getter get_;
  Setter set_;
};

// An owned sub-object reached by `->` (`Label1->Font->Color = clRed`);
// assigning another object copies its contents with Assign, as the VCL's
// object properties do (`Label1->Font = Label2->Font`).
template <class T>
class ObjectProperty {
 public:
  explicit ObjectProperty(T* object) : object_(object) {}
  ObjectProperty(const ObjectProperty&) = delete;
  ObjectProperty& operator=(const ObjectProperty& o) { return *this = o.get(); }
  template <class U>
    requires std::is_convertible_v<U*, T*> || std::is_base_of_v<T, U> || std::is_base_of_v<U, T>
  ObjectProperty& operator=(U* source) {
    object_->Assign(source);
    return *this;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  operator T*() const { return object_; }

 private:
  T* object_;
};

// A set of enumeration values, as Delphi's `set of` (TFontStyles and the
// like): `Font->Style = TFontStyles() << fsBold << fsItalic;`.
template <class E, int Max = 31>
class Set {
 public:
  constexpr Set() = default;
  constexpr Set& operator<<(E e) {
    bits_ |= bit(e);
    return *this;
  }
  constexpr Set& operator>>(E e) {
    bits_ &= ~bit(e);
    return *this;
  }
  constexpr bool Contains(E e) const { return (bits_ & bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr unsigned bits() const { return bits_; }
  friend constexpr Set operator+(Set a, Set b) {
    a.bits_ |= b.bits_;
    return a;
  }
  friend constexpr Set operator-(Set a, Set b) {
    a.bits_ &= ~b.bits_;
    return a;
  }
  friend constexpr Set operator*(Set a, Set b) {
    a.bits_ &= b.bits_;
    return a;
  }
  friend constexpr bool operator==(Set a, Set b) { return a.bits_ == b.bits_; }

 private:
  static constexpr unsigned bit(E e) { return 1u << static_cast<int>(e); }
  static_assert(Max < 32, "sets hold at most 32 values");
  unsigned bits_ = 0;
};

}  // namespace kovren::vcl
