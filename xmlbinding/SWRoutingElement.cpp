#include "xmlbinding/SWRoutingElement.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace SWRouting;
using namespace SWRouting::engine;

namespace {

const SWRoutingAcceptor_& Acceptor() { return SWRoutingAcceptor_::Instance(); }

void Step(xmlBContext& c) {
  c.Advance();
  c.CheckNotAtEnd();
}

std::string StartTagOf(const char* name) { return std::string("<") + name; }
std::string EndTagOf(const char* name) { return std::string("</") + name + ">"; }

char OpenQuote(xmlBContext& c) {
  const char q = c.Current();
  if (q == '\'' || q == '"') {
    Step(c);
    return q;
  }
  c.Error("Quote expected");
  return ' ';
}

void CloseQuote(xmlBContext& c, char q) {
  if (c.Current() == q)
    Step(c);
  else
    c.ErrorF("Char expected: %c\n", q);
}

// An attribute nobody reads: its name up to "=", its quoted value.
void SkipOneAttribute(xmlBContext& c) {
  c.SkipTo('=');
  Step(c);
  c.SkipBlanks();
  if (c.errorFlag) return;
  const char q = OpenQuote(c);
  if (c.errorFlag) return;
  c.SkipTo(q);
  CloseQuote(c, q);
}

// Attributes of a start tag; `attr`, when declared, is read into its field.
void ParseAttributes(xmlBContext& c, xmlBBase& owner, const Attr& attr) {
  bool seen = false;
  for (;;) {
    c.SkipBlanks();
    if (c.errorFlag) return;
    if (attr.kind != AttrKind::None && c.MatchString(std::string(attr.name) + "=")) {
      if (seen) {
        c.Error(std::string("Duplicate attribute: ") + attr.name);
        return;
      }
      seen = true;
      const char q = OpenQuote(c);
      if (c.errorFlag) return;
      if (attr.kind == AttrKind::Boolean)
        *static_cast<int32_t*>(attr.field(owner)) = SWRoutingAcceptor_::ReadBoolean(c);
      else
        *static_cast<xmlBText*>(attr.field(owner)) = c.ReadAttributeString(-1, q);
      if (c.errorFlag) return;
      CloseQuote(c, q);
      continue;
    }
    if (!xmlBContext::IsAlnum(c.Current())) return;
    SkipOneAttribute(c);
  }
}

// "/>" at its "/": true when the element ended there.
bool EmptyForm(xmlBContext& c) {
  if (c.Current() != '/') return false;
  Step(c);
  if (c.Current() == '>')
    Step(c);
  else
    c.ErrorF("Char expected: %c\n", '>');
  return true;
}

bool OpenContent(xmlBContext& c) {
  if (c.Current() != '>') {
    c.ErrorF("Char expected: %c\n", '>');
    return false;
  }
  Step(c);
  return true;
}

bool RequireEnd(xmlBContext& c, const std::string& end) {
  if (c.MatchString(end)) return true;
  c.ErrorF("String expected: %s\n", end.c_str());
  return false;
}

// The start tag of a member: a mandatory one must follow, an optional one
// may. True when it was read.
bool StartMember(xmlBContext& c, const char* name, bool mandatory) {
  const std::string tag = StartTagOf(name);
  if (!mandatory) return c.MatchTag(tag);
  if (!c.MatchString(tag)) {
    c.ErrorF("String expected: %s\n", tag.c_str());
    return false;
  }
  if (xmlBContext::IsAlnum(c.Current())) {
    c.Error("White space expected after TAG");
    return false;
  }
  return true;
}

// One value (after ">" of its element).
void ReadValue(xmlBContext& c, const Member& m, xmlBBase& owner) {
  if (m.kind == Kind::Text) {
    *static_cast<xmlBText*>(m.field(owner)) = Acceptor().ReadText(c, -1, '\0', xmlBTextOps::kKeep);
    return;
  }
  c.SkipBlanks();
  if (c.errorFlag) return;
  switch (m.kind) {
    case Kind::Real: *static_cast<double*>(m.field(owner)) = c.ReadReal(); break;
    case Kind::Integer: *static_cast<int32_t*>(m.field(owner)) = c.ReadInteger(); break;
    case Kind::Keyword:
      *static_cast<int32_t*>(m.field(owner)) = SWRoutingAcceptor_::ReadKeyword(m.keywords, c);
      break;
    case Kind::Boolean: *static_cast<int32_t*>(m.field(owner)) = SWRoutingAcceptor_::ReadBoolean(c); break;
    default: break;
  }
}

// A value member after its start tag's name.
void ParseValueMember(xmlBContext& c, const Member& m, xmlBBase& owner) {
  ParseAttributes(c, owner, Attr{});
  c.SkipBlanks();
  if (c.errorFlag || EmptyForm(c) || !OpenContent(c)) return;
  if (m.kind == Kind::Real && m.flag) *m.flag(owner) = 1;
  ReadValue(c, m, owner);
  if (c.errorFlag) return;
  c.SkipBlanks();
  if (c.errorFlag) return;
  RequireEnd(c, EndTagOf(m.name));
}

void ParseChildElement(xmlBContext& c, const Member& m, xmlBBase& owner, int classIndex,
                       const char* name, xmlBBase** made) {
  const std::string end = EndTagOf(name);
  std::unique_ptr<xmlBBase> e =
      Acceptor().CreateAndParse(classIndex, c, NamedByParent(classIndex) ? end.c_str() : nullptr);
  *made = e.get();
  if (m.kind == Kind::Child) m.set(owner, std::move(e));
  else if (e) m.list(owner)->Add(&owner, std::move(e));
}

void ParseListItems(xmlBContext& c, const Member& m, xmlBBase& owner) {
  for (;;) {
    c.SkipBlanks();
    if (c.errorFlag) return;
    if (!c.MatchTag(StartTagOf(m.itemName))) return;
    xmlBBase* made = nullptr;
    ParseChildElement(c, m, owner, m.classIndex, m.itemName, &made);
    if (c.errorFlag) return;
  }
}

// One member of a sequence (or of a permutation once recognised).
void ParseMember(xmlBContext& c, const Member& m, xmlBBase& owner) {
  if (m.kind == Kind::List && !m.name) {
    ParseListItems(c, m, owner);
    return;
  }
  if (!StartMember(c, m.name, m.mandatory)) return;
  switch (m.kind) {
    case Kind::Child: {
      xmlBBase* made = nullptr;
      ParseChildElement(c, m, owner, m.classIndex, m.name, &made);
      if (c.errorFlag) return;
      xmlBBase::Adopt(&owner, made);
      break;
    }
    case Kind::List:
      ParseAttributes(c, owner, Attr{});
      c.SkipBlanks();
      if (c.errorFlag || EmptyForm(c) || !OpenContent(c)) return;
      ParseListItems(c, m, owner);
      if (c.errorFlag) return;
      c.SkipBlanks();
      if (c.errorFlag || !RequireEnd(c, EndTagOf(m.name))) return;
      break;
    default: ParseValueMember(c, m, owner); break;
  }
  c.SkipBlanks();
}

// The member whose name follows "<" at the position, the longest one where
// one name begins another; -1 for none.
int RecogniseMember(const xmlBContext& c, std::span<const Member> members) {
  const int32_t at = c.GetPos();
  if (c.CharAt(at) != '<') return -1;
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const char* name = members[i].name;
    const size_t n = std::strlen(name);
    size_t k = 0;
    while (k < n && c.CharAt(at + 1 + static_cast<int32_t>(k)) == name[k]) ++k;
    if (k == n && n > bestLength) {
      best = static_cast<int>(i);
      bestLength = n;
    }
  }
  return best;
}

void ParsePermutation(xmlBContext& c, std::span<const Member> members, xmlBBase& owner) {
  c.SkipBlanks();
  if (c.errorFlag) return;
  uint64_t seen = 0;
  for (;;) {
    const int i = RecogniseMember(c, members);
    if (i < 0) break;
    const Member& m = members[static_cast<size_t>(i)];
    if (seen & (uint64_t{1} << i)) {
      c.Error(std::string("Duplicate element in permutation: <") + m.name);
      return;
    }
    seen |= uint64_t{1} << i;
    c.SkipBlanks();
    if (c.errorFlag) return;
    ParseMember(c, m, owner);
    if (c.errorFlag) return;
    c.SkipBlanks();
    if (c.errorFlag) return;
  }
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].mandatory && !(seen & (uint64_t{1} << i))) {
      c.Error(std::string("Missing mandatory element in permutation: <") + members[i].name + " [0]");
      return;
    }
  }
  c.SkipBlanks();
}

// ---------------------------------------------------------------------------
// Printing

void PutValue(xmlBBuffer& b, const Member& m, const xmlBBase& e) {
  switch (m.kind) {
    case Kind::Text: {
      const xmlBText& t = *static_cast<const xmlBText*>(m.field(e));
      if (t) xmlBTextOps::PutEscaped(b, *t);
      break;
    }
    case Kind::Real: xmlBBuffer::PutReal(b, *static_cast<const double*>(m.field(e))); break;
    case Kind::Integer: xmlBBuffer::PutInteger(b, *static_cast<const int32_t*>(m.field(e))); break;
    case Kind::Keyword:
      b.PutString(SWRoutingAcceptor_::KeywordText(m.keywords, *static_cast<const int32_t*>(m.field(e))));
      break;
    case Kind::Boolean: b.PutString(*static_cast<const int32_t*>(m.field(e)) ? "TRUE" : "FALSE"); break;
    default: break;
  }
}

// A mandatory value is always written, in a permutation too: the reader
// requires its element, so leaving out a latitude of 0, a "false", a text
// nobody set (a waypoint's Name) or an unset keyword would make the document
// unreadable. An absent text is written as an empty element, which reads
// back absent. Other members are written when present.
bool Present(const Member& m, const xmlBBase& e) {
  switch (m.kind) {
    case Kind::Child: return m.get(e) != nullptr;
    case Kind::List: return m.list(e)->Count() > 0;
    default: break;
  }
  if (m.mandatory) return true;
  switch (m.kind) {
    case Kind::Text: return static_cast<const xmlBText*>(m.field(e))->has_value();
    case Kind::Real: {
      const double v = *static_cast<const double*>(m.field(e));
      if (m.flag) return *m.flag(e) != 0 && (!m.nonZero || v != 0);
      return v != 0 && !std::isnan(v);
    }
    case Kind::Integer:
    case Kind::Keyword:
    case Kind::Boolean: return *static_cast<const int32_t*>(m.field(e)) != 0;
    default: return false;
  }
}

void PrintChild(xmlBBuffer& b, const xmlBBase& child, int classIndex, const char* name) {
  if (NamedByParent(classIndex)) {
    const std::string start = StartTagOf(name), end = EndTagOf(name);
    child.Print(b, start.c_str(), end.c_str(), 0);
  } else {
    child.Print(b, nullptr, nullptr, 0);
  }
}

void PrintMember(xmlBBuffer& b, const Member& m, const xmlBBase& e) {
  switch (m.kind) {
    case Kind::Child: PrintChild(b, *m.get(e), m.classIndex, m.name); return;
    case Kind::List: {
      const xmlBListBase* list = m.list(e);
      if (m.name) b.PutString("<"), b.PutString(m.name), b.PutChar('>');
      for (size_t i = 0; i < list->Count(); ++i) {
        if (NamedByParent(m.classIndex))
          PrintChild(b, *list->At(i), m.classIndex, m.itemName);
        else
          xmlBBase::PrintChain(list->At(i), b, nullptr, nullptr, 0);
      }
      if (m.name) b.PutString("</"), b.PutString(m.name), b.PutChar('>');
      return;
    }
    default: break;
  }
  b.PutChar('<');
  b.PutString(m.name);
  b.PutChar('>');
  PutValue(b, m, e);
  b.PutString("</");
  b.PutString(m.name);
  b.PutChar('>');
}

}  // namespace

// ---------------------------------------------------------------------------

void Element::Parse(xmlBContext& c, const char* endTag, int /*reserved*/) {
  const ClassSpec& s = *spec_;
  c.SkipBlanks();
  if (c.errorFlag) return;
  ParseAttributes(c, *this, s.attr);
  if (c.errorFlag) return;
  c.SkipBlanks();
  if (c.errorFlag) return;
  if (s.emptyForm && EmptyForm(c)) return;
  if (!OpenContent(c)) return;
  ParseContent(c);
  if (c.errorFlag) return;
  c.SkipBlanks();
  if (c.errorFlag) return;
  RequireEnd(c, (s.namedByParent && endTag) ? std::string(endTag) : EndTagOf(s.element));
}

void Element::ParseContent(xmlBContext& c) {
  const ClassSpec& s = *spec_;
  switch (s.model) {
    case Model::Value: {
      const Member& m = s.members[0];
      if (m.kind != Kind::Text) {
        ReadValue(c, m, *this);
        if (!c.errorFlag) c.SkipBlanks();
      } else {
        ReadValue(c, m, *this);
        if (!c.errorFlag) c.SkipBlanks();
      }
      return;
    }
    case Model::Permutation: ParsePermutation(c, s.members, *this); return;
    case Model::Sequence:
      c.SkipBlanks();
      for (const Member& m : s.members) {
        if (c.errorFlag) return;
        ParseMember(c, m, *this);
      }
      if (!c.errorFlag) c.SkipBlanks();
      return;
  }
}

void Element::Print(xmlBBuffer& b, const char* startTag, const char* endTag, int) const {
  const ClassSpec& s = *spec_;
  if (s.header) {
    const xmlBText& h = *s.header(*this);
    if (h) b.PutString(*h);
  }
  const bool given = s.namedByParent && endTag && startTag;
  if (given) {
    b.PutString(startTag);
  } else {
    b.PutChar('<');
    b.PutString(s.element);
  }
  if (s.attr.kind == AttrKind::Boolean && *static_cast<const int32_t*>(s.attr.field(*this))) {
    b.PutChar(' ');
    b.PutString(s.attr.name);
    b.PutString("=\"true\"");
  } else if (s.attr.kind == AttrKind::RawText) {
    const xmlBText& t = *static_cast<const xmlBText*>(s.attr.field(*this));
    if (t) {
      b.PutChar(' ');
      b.PutString(s.attr.name);
      b.PutString("=\"");
      b.PutString(*t);
      b.PutChar('"');
    }
  }
  b.PutChar('>');
  PrintContent(b);
  if (given) {
    b.PutString(endTag);
  } else {
    b.PutString("</");
    b.PutString(s.element);
    b.PutChar('>');
  }
}

void Element::PrintContent(xmlBBuffer& b) const {
  const ClassSpec& s = *spec_;
  if (s.model == Model::Value) {
    PutValue(b, s.members[0], *this);
    return;
  }
  for (const Member& m : s.members)
    if (Present(m, *this)) PrintMember(b, m, *this);
}

xmlBBase* Element::DeepClone(xmlBBase* target) const {
  const ClassSpec& s = *spec_;
  std::unique_ptr<xmlBBase> made;
  if (!target) {
    made = Acceptor().CreateEmpty(s.classIndex);
    if (!made) {
      std::fputs((std::string("Warning!!! Cannot allocate an instance of ") + s.className + "\n").c_str(),
                 stdout);
      return nullptr;
    }
    target = made.get();
  }
  ClearLinks(target);
  if (s.header) *s.header(*target) = *s.header(*this);
  if (s.attr.kind == AttrKind::Boolean)
    *static_cast<int32_t*>(s.attr.field(*target)) = *static_cast<const int32_t*>(s.attr.field(*this));
  else if (s.attr.kind == AttrKind::RawText)
    *static_cast<xmlBText*>(s.attr.field(*target)) = *static_cast<const xmlBText*>(s.attr.field(*this));
  for (const Member& m : s.members) {
    switch (m.kind) {
      case Kind::Text: *static_cast<xmlBText*>(m.field(*target)) = *static_cast<const xmlBText*>(m.field(*this)); break;
      case Kind::Real:
        *static_cast<double*>(m.field(*target)) = *static_cast<const double*>(m.field(*this));
        if (m.flag) *m.flag(*target) = *m.flag(*this);
        break;
      case Kind::Integer:
      case Kind::Keyword:
      case Kind::Boolean:
        *static_cast<int32_t*>(m.field(*target)) = *static_cast<const int32_t*>(m.field(*this));
        break;
      case Kind::Child: {
        const xmlBBase* child = m.get(*this);
        m.set(*target, child ? std::unique_ptr<xmlBBase>(child->DeepClone(nullptr)) : nullptr);
        break;
      }
      case Kind::List: {
        const xmlBListBase* from = m.list(*this);
        xmlBListBase* to = m.list(*target);
        for (size_t i = 0; i < from->Count(); ++i)
          to->Add(target, std::unique_ptr<xmlBBase>(from->At(i)->DeepClone(nullptr)));
        break;
      }
    }
  }
  made.release();
  return target;
}
