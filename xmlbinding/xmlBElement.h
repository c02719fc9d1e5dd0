// The table-driven element classes of the generated XML bindings.
//
// Every element class of a binding is a small class that derives from
// `xmlBElement` and declares its members (attributes, children, lists) as
// public fields with their setters; its `ElementSpec`, a table in the
// binding's source, tells the one generic implementation here how to parse,
// print and copy it. The tables carry the element and attribute names and
// the type names of the messages, so every text the parsers give comes
// from one place.
//
// Conventions of the members:
// - a text attribute is `std::optional<std::string>` (no value = absent;
//   distinct from an empty text), held raw: the bindings neither decode
//   nor escape attribute values;
// - an integer attribute is `int32_t`, a real one `double`, an enumeration
//   a code (0 = absent); a fixed attribute has no member;
// - some optional attributes and children carry a presence flag (`Has...`)
//   set by the parser and tested by the printer;
// - a single child is a `std::unique_ptr` (null = absent), a repeated child
//   an `xmlBList`.
//
// Elements are used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "xmlbinding/xmlBBase.h"
#include "xmlbinding/xmlBBuffer.h"
#include "xmlbinding/xmlBContext.h"
#include "xmlbinding/xmlBTextOps.h"

using xmlBText = std::optional<std::string>;

// The list of a repeated child. Adding adopts the element (xmlBBase::Adopt).
class xmlBListBase {
 public:
  size_t Count() const { return items_.size(); }
  xmlBBase* At(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
  // A null element is ignored.
  void Add(xmlBBase* parent, std::unique_ptr<xmlBBase> element);

 private:
  std::vector<std::unique_ptr<xmlBBase>> items_;
};

template <class T>
class xmlBList : public xmlBListBase {
 public:
  // Null for an index past the end.
  T* Get(size_t i) const { return static_cast<T*>(At(i)); }
  void Add(xmlBBase* parent, std::unique_ptr<T> element) {
    xmlBListBase::Add(parent, std::unique_ptr<xmlBBase>(element.release()));
  }
};

namespace xmlb {

// ---------------------------------------------------------------------------
// The tables

enum class AttrKind : uint8_t { Text, Integer, Real, Enum, Fixed };
enum class Use : uint8_t { Optional, Required };

struct AttrSpec {
  const char* name;            // as written in documents
  AttrKind kind;
  Use use;
  xmlBText* (*text)(const xmlBBase&) = nullptr;
  int32_t* (*integer)(const xmlBBase&) = nullptr;  // Integer and Enum
  double* (*real)(const xmlBBase&) = nullptr;
  bool* (*flag)(const xmlBBase&) = nullptr;        // presence flag, if any
  char fixedValue = 0;                             // Fixed
  int enumId = 0;                                  // Enum: the binding's enumeration
  const char* alias = nullptr;  // a second spelling accepted when reading
};

enum class ChildKind : uint8_t {
  Single,      // one element child
  List,        // repeated element child
  Text,        // a child element holding text only, kept as a text member
  Integer,     // a child element holding an integer only
  RawContent,  // the element's whole content kept as one raw text
};

struct ChildSpec {
  const char* name;  // element name
  ChildKind kind;
  Use use;           // Single/Text/Integer: required or optional; List: at least one
  int classIndex = -1;  // Single/List: the child's class in the binding
  xmlBBase* (*get)(const xmlBBase&) = nullptr;                      // Single
  void (*set)(xmlBBase&, std::unique_ptr<xmlBBase>) = nullptr;      // Single
  xmlBListBase* (*list)(const xmlBBase&) = nullptr;                 // List
  xmlBText* (*text)(const xmlBBase&) = nullptr;                     // Text, RawContent
  int32_t* (*integer)(const xmlBBase&) = nullptr;                   // Integer
  bool* (*flag)(const xmlBBase&) = nullptr;  // presence flag of an optional child
  const char* alias = nullptr;  // a second spelling accepted when reading
};

// How a binding prints: the weather documents on one line; RTZ with each
// attribute on a line of its own.
enum class Layout : uint8_t { Flat, Lines };

struct Binding;

struct ElementSpec {
  const Binding* binding;
  int classIndex;
  const char* element;    // element name
  const char* typeName;   // used in "Mandatory attribute missing: ... in <typeName>"
  const char* className;  // used in "Warning!!! Cannot allocate an instance of <className>"
  std::span<const AttrSpec> attrs;       // in printing order
  std::span<const uint8_t> requiredOrder;  // indexes into attrs; empty: attrs order
  std::span<const ChildSpec> children;   // in document order
  bool emptyForm;                        // "/>" accepted after the attributes
  // A document root keeps the text before it.
  xmlBText* (*header)(const xmlBBase&) = nullptr;
  bool printHeader = true;
  // Roots that honour Print's tag and type arguments and Parse's end tag:
  // the value of their xsi:type attribute.
  const char* typeValue = nullptr;
  bool newlineAfterEndTag = true;     // Lines layout
  bool blanksAfterContent = false;    // SkipBlanks after the children
  // A root that also goes by a second name: the acceptor takes either name
  // and then wants the end tag of the name it met, and Print writes the
  // tag texts it is given (start tag without ">", whole end tag) in place
  // of the element's own name.
  const char* rootAlias = nullptr;
  // An element that keeps the namespace declarations ("xmlns:prefix=...")
  // it does not name, each as its raw text, and prints them back after its
  // own attributes: content kept raw (extensions) may use their prefixes.
  std::vector<std::string>* (*otherNamespaces)(const xmlBBase&) = nullptr;
  // An element with optional children that is printed in the empty form
  // ("/>") while it holds none of them.
  bool emptyTagWhenBare = false;
};

// What the generic code needs of a binding.
struct Binding {
  Layout layout;
  // A new empty element of the class (the factory).
  std::unique_ptr<xmlBBase> (*create)(int classIndex);
  // The keyword reader and keyword text of an enumeration (none: null).
  int32_t (*readEnum)(int enumId, xmlBContext& context) = nullptr;
  const char* (*enumText)(int enumId, int32_t code) = nullptr;
  const xmlBTextOps* textOps = nullptr;
};

// Creates an element of the class, lets it parse itself and returns it; null
// (the element destroyed) when the context holds an error afterwards.
std::unique_ptr<xmlBBase> CreateAndParse(const Binding& binding, int classIndex,
                                         xmlBContext& context, const char* endTag, int reserved);

// A whole document whose root element is `element` (Accept<Root>): blanks
// and comments, "<" and the name (not followed by a letter or digit), the
// root; the skipped text becomes the root's header.
std::unique_ptr<xmlBBase> AcceptRoot(const Binding& binding, int classIndex, const char* element,
                                     xmlBContext& context);
// As AcceptRoot for a root whose table names a `rootAlias`: the document's
// root may carry either name.
std::unique_ptr<xmlBBase> AcceptRootOrAlias(const Binding& binding, int classIndex,
                                            xmlBContext& context);
// Stores the text between two positions as the root's header (nothing when
// empty or no root).
void TakeHeader(xmlBBase* root, xmlBContext& context, int32_t start, int32_t tagPos);

// Calls `fn` on every text attribute and text child of the element and of
// all its descendants (not on raw content or headers).
void ForEachText(xmlBBase& element, const std::function<void(xmlBText&)>& fn);

// ---------------------------------------------------------------------------
// Building the tables from member pointers

template <class>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto M>
typename MemberTraits<decltype(M)>::Type* MemberOf(const xmlBBase& e) {
  using C = typename MemberTraits<decltype(M)>::Class;
  return &(const_cast<C&>(static_cast<const C&>(e)).*M);
}

template <auto M>
constexpr AttrSpec Text(const char* name, Use use = Use::Optional, bool* (*flag)(const xmlBBase&) = nullptr) {
  AttrSpec a{name, AttrKind::Text, use};
  a.text = &MemberOf<M>;
  a.flag = flag;
  return a;
}
template <auto M>
constexpr AttrSpec Integer(const char* name, Use use = Use::Optional,
                           bool* (*flag)(const xmlBBase&) = nullptr) {
  AttrSpec a{name, AttrKind::Integer, use};
  a.integer = &MemberOf<M>;
  a.flag = flag;
  return a;
}
template <auto M>
constexpr AttrSpec Real(const char* name, Use use = Use::Optional,
                        bool* (*flag)(const xmlBBase&) = nullptr) {
  AttrSpec a{name, AttrKind::Real, use};
  a.real = &MemberOf<M>;
  a.flag = flag;
  return a;
}
template <auto M>
constexpr AttrSpec Enum(const char* name, int enumId, Use use = Use::Optional) {
  AttrSpec a{name, AttrKind::Enum, use};
  a.integer = &MemberOf<M>;
  a.enumId = enumId;
  return a;
}
constexpr AttrSpec Fixed(const char* name, char value) {
  AttrSpec a{name, AttrKind::Fixed, Use::Required};
  a.fixedValue = value;
  return a;
}
constexpr AttrSpec WithAlias(AttrSpec a, const char* alias) {
  a.alias = alias;
  return a;
}

template <auto M>
xmlBBase* ChildGet(const xmlBBase& e) {
  return MemberOf<M>(e)->get();
}
template <auto M>
void ChildSet(xmlBBase& e, std::unique_ptr<xmlBBase> child) {
  using Ptr = typename MemberTraits<decltype(M)>::Type;  // std::unique_ptr<T>
  using T = typename Ptr::element_type;
  MemberOf<M>(e)->reset(static_cast<T*>(child.release()));
}
template <auto M>
xmlBListBase* ListOf(const xmlBBase& e) {
  return MemberOf<M>(e);
}

template <auto M>
constexpr ChildSpec Single(const char* name, int classIndex, Use use,
                           bool* (*flag)(const xmlBBase&) = nullptr) {
  ChildSpec c{name, ChildKind::Single, use, classIndex};
  c.get = &ChildGet<M>;
  c.set = &ChildSet<M>;
  c.flag = flag;
  return c;
}
template <auto M>
constexpr ChildSpec List(const char* name, int classIndex, Use atLeastOne,
                         const char* alias = nullptr) {
  ChildSpec c{name, ChildKind::List, atLeastOne, classIndex};
  c.list = &ListOf<M>;
  c.alias = alias;
  return c;
}
template <auto M>
constexpr ChildSpec TextChild(const char* name, Use use) {
  ChildSpec c{name, ChildKind::Text, use};
  c.text = &MemberOf<M>;
  return c;
}
template <auto M>
constexpr ChildSpec IntegerChild(const char* name, Use use) {
  ChildSpec c{name, ChildKind::Integer, use};
  c.integer = &MemberOf<M>;
  return c;
}
template <auto M>
constexpr ChildSpec RawContent(const char* name) {
  ChildSpec c{name, ChildKind::RawContent, Use::Optional};
  c.text = &MemberOf<M>;
  return c;
}

}  // namespace xmlb

// The generic element: everything is done from the class's table.
class xmlBElement : public xmlBBase {
 public:
  void Print(xmlBBuffer& buffer, const char* startTag, const char* endTag,
             int typeFlag) const override;
  xmlBBase* DeepClone(xmlBBase* target) const override;
  void Parse(xmlBContext& context, const char* endTag, int reserved) override;
  void ParseContent(xmlBContext& context) override;
  void PrintContent(xmlBBuffer& buffer) const override;

  const xmlb::ElementSpec& spec() const { return *spec_; }

 protected:
  explicit xmlBElement(const xmlb::ElementSpec& spec)
      : xmlBBase(7801 + spec.classIndex), spec_(&spec) {}

 private:
  const xmlb::ElementSpec* spec_;
};

// Declares a text member with its setter.
#define XMLB_TEXT(member, Setter) \
  xmlBText member;                \
  void Setter(xmlBText newValue_) { member = std::move(newValue_); }
// A single child with its setter (which does not adopt the child).
#define XMLB_CHILD(Type, member, Setter) \
  std::unique_ptr<Type> member;          \
  void Setter(std::unique_ptr<Type> newValue_) { member = std::move(newValue_); }
// A repeated child with its add, count and get operations.
#define XMLB_LIST(Type, member, Adder, Counter, Getter)                        \
  xmlBList<Type> member;                                                       \
  void Adder(std::unique_ptr<Type> newValue_) { member.Add(this, std::move(newValue_)); } \
  size_t Counter() const { return member.Count(); }                            \
  Type* Getter(size_t index_) const { return member.Get(index_); }
