// The table-driven element engine of the optimizer documents (SWRouting).
//
// The optimizer's schema writes every value as a child element ("<Lat>
// 12.5</Lat>"), so this engine differs from the attribute-centred one of
// xmlBElement.h: a class's table lists its members (texts, reals with or
// without a present flag, integers, keywords, booleans, keyword booleans,
// child elements, lists with or without a wrapper) and says whether its
// content is a sequence (fixed order) or a permutation (any order, each at
// most once, with duplicate and missing-member checks). One generic
// implementation parses, prints and copies every class from its table;
// the few classes that differ (a declared attribute, a value content) say
// so in the table too.
//
// Printing: a mandatory value member (text, real, integer, keyword,
// boolean) is always written, in a permutation too, so that what the
// binding writes it can read (a latitude of exactly 0, a "FALSE" flag, a
// waypoint without a name); every other member only when present.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/xmlBElement.h"

namespace SWRouting::engine {

enum class Kind : uint8_t {
  Text,         // xmlBText, read with ReadText right after ">"
  Real,         // double (with an optional present flag)
  Integer,      // int32_t
  Keyword,      // int32_t, a number of the table `keywords`
  Boolean,      // int32_t 0/1, read with ReadBoolean, written TRUE/FALSE
  Child,        // std::unique_ptr<T>
  List,         // xmlBList<T>, items named `itemName`, inside a wrapper `name` when wrapped
};

struct Member {
  const char* name;  // element name (a list: the wrapper, or null without one)
  Kind kind;
  bool mandatory;
  void* (*field)(const xmlBBase&) = nullptr;  // Text/Real/Integer/Keyword/Boolean
  int32_t* (*flag)(const xmlBBase&) = nullptr;  // present flag of a real
  Keywords keywords = Keywords::LegType;
  int classIndex = -1;                          // Child/List
  xmlBBase* (*get)(const xmlBBase&) = nullptr;  // Child
  void (*set)(xmlBBase&, std::unique_ptr<xmlBBase>) = nullptr;  // Child
  xmlBListBase* (*list)(const xmlBBase&) = nullptr;             // List
  const char* itemName = nullptr;                               // List
  bool nonZero = false;  // a real with a present flag: also written only when not 0
};

enum class Model : uint8_t {
  Sequence,
  Permutation,
  Value,  // the content is one value: members[0] (its name unused)
};

// A declared attribute of the start tag ("xsi:nil" of a nillable value,
// "xmlns:xsi" of a request).
enum class AttrKind : uint8_t { None, Boolean, RawText };
struct Attr {
  const char* name = nullptr;  // without "="
  AttrKind kind = AttrKind::None;
  void* (*field)(const xmlBBase&) = nullptr;
};

struct ClassSpec {
  int classIndex;
  const char* element;    // the name it writes, and whose end tag it requires
  const char* className;  // for the allocation warning
  Model model;
  std::span<const Member> members;  // document order (sequence) or table order (permutation)
  bool emptyForm;                   // "/>" accepted after the attributes
  bool namedByParent = false;       // takes its tags from the parent when given
  Attr attr{};
  xmlBText* (*header)(const xmlBBase&) = nullptr;  // a root that keeps the text before it
  bool valueAlwaysPrintsTags = false;              // unused flag kept false
};

template <auto M>
void* FieldOf(const xmlBBase& e) {
  return xmlb::MemberOf<M>(e);
}
template <auto M>
int32_t* FlagOf(const xmlBBase& e) {
  return xmlb::MemberOf<M>(e);
}

template <auto M>
constexpr Member Text(const char* name, bool mandatory) {
  return Member{name, Kind::Text, mandatory, &FieldOf<M>};
}
template <auto M>
constexpr Member Real(const char* name, bool mandatory, int32_t* (*flag)(const xmlBBase&) = nullptr) {
  Member m{name, Kind::Real, mandatory, &FieldOf<M>};
  m.flag = flag;
  return m;
}
template <auto M, auto F>
constexpr Member FlaggedReal(const char* name, bool nonZero = false) {
  Member m{name, Kind::Real, false, &FieldOf<M>};
  m.flag = &FlagOf<F>;
  m.nonZero = nonZero;
  return m;
}
template <auto M>
constexpr Member Integer(const char* name, bool mandatory) {
  return Member{name, Kind::Integer, mandatory, &FieldOf<M>};
}
template <auto M>
constexpr Member Keyword(const char* name, Keywords table, bool mandatory) {
  Member m{name, Kind::Keyword, mandatory, &FieldOf<M>};
  m.keywords = table;
  return m;
}
template <auto M>
constexpr Member Boolean(const char* name, bool mandatory) {
  return Member{name, Kind::Boolean, mandatory, &FieldOf<M>};
}
template <auto M>
constexpr Member Child(const char* name, int classIndex, bool mandatory) {
  Member m{name, Kind::Child, mandatory};
  m.classIndex = classIndex;
  m.get = &xmlb::ChildGet<M>;
  m.set = &xmlb::ChildSet<M>;
  return m;
}
template <auto M>
constexpr Member List(const char* wrapper, const char* item, int classIndex) {
  Member m{wrapper, Kind::List, false};
  m.classIndex = classIndex;
  m.list = &xmlb::ListOf<M>;
  m.itemName = item;
  return m;
}

// Whether the class at `classIndex` takes its tags from its parent.
bool NamedByParent(int classIndex);

}  // namespace SWRouting::engine

namespace SWRouting {

// The base of every SWRouting element class.
class Element : public xmlBBase {
 public:
  void Print(xmlBBuffer& buffer, const char* startTag, const char* endTag,
             int typeFlag) const override;
  xmlBBase* DeepClone(xmlBBase* target) const override;
  void Parse(xmlBContext& context, const char* endTag, int reserved) override;
  void ParseContent(xmlBContext& context) override;
  void PrintContent(xmlBBuffer& buffer) const override;

  const engine::ClassSpec& spec() const { return *spec_; }

 protected:
  explicit Element(const engine::ClassSpec& spec) : xmlBBase(7801 + spec.classIndex), spec_(&spec) {}

 private:
  const engine::ClassSpec* spec_;
};

}  // namespace SWRouting
