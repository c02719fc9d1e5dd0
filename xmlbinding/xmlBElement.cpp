#include "xmlbinding/xmlBElement.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string_view>

using namespace xmlb;

void xmlBListBase::Add(xmlBBase* parent, std::unique_ptr<xmlBBase> element) {
  if (!element) return;
  xmlBBase* e = element.get();
  items_.push_back(std::move(element));
  xmlBBase::Adopt(parent, e);
}

namespace {

// ---------------------------------------------------------------------------
// Attribute names
//
// An attribute is read as XML writes it: its whole name, blanks allowed
// before and after "=", then the quoted value. A name the class knows is
// consumed with its "=" and the blanks after it; any other name leaves the
// position at its first character, where the caller either skips the
// attribute as an unknown one (a letter or digit follows) or ends the
// attribute list.

bool IsNameChar(char c) {
  return !xmlBContext::IsBlank(c) && c != '=' && c != '/' && c != '>' && c != '<' && c != '"' && c != '\'';
}

int MatchAttributeName(xmlBContext& c, std::span<const AttrSpec> attrs) {
  if (attrs.empty()) return -1;
  const int32_t start = c.GetPos();
  std::string name;
  while (IsNameChar(c.Current()) && c.HasLength(1)) {
    name.push_back(c.Current());
    c.Advance();
  }
  int found = -1;
  for (size_t i = 0; i < attrs.size() && found < 0; ++i)
    if (name == attrs[i].name || (attrs[i].alias && name == attrs[i].alias)) found = static_cast<int>(i);
  if (found >= 0) {
    c.SkipBlanks();
    if (!c.errorFlag && c.Current() == '=') {
      c.Advance();
      c.CheckNotAtEnd();
      c.SkipBlanks();
      if (!c.errorFlag) return found;
    }
  }
  c.SetPos(start);
  return -1;
}

char OpenElementQuote(xmlBContext& c) {
  const char q = c.Current();
  if (q == '\'' || q == '"') {
    c.Advance();
    c.CheckNotAtEnd();
    return q;
  }
  c.Error("Quote expected");
  return ' ';
}

void CloseElementQuote(xmlBContext& c, char q) {
  if (c.Current() == q)
    c.Advance();
  else
    c.ErrorF("Char expected: %c\n", q);
}

// An attribute the class does not know: its name up to "=", its quoted
// value; nothing is kept.
void SkipOtherAttribute(xmlBContext& c) {
  c.SkipTo('=');
  c.Advance();
  c.CheckNotAtEnd();
  c.SkipBlanks();
  if (c.errorFlag) return;
  const char q = OpenElementQuote(c);
  if (c.errorFlag) return;
  c.SkipTo(q);
  CloseElementQuote(c, q);
  c.SkipBlanks();
}

void SkipAllAttributes(xmlBContext& c) {
  c.SkipBlanks();
  while (!c.errorFlag && xmlBContext::IsAlnum(c.Current())) SkipOtherAttribute(c);
}

// The position of the end tag "</name>" that closes the element whose
// content starts at the current position: elements of the same name
// inside it (not in the empty form) nest. -1 when the input ends first.
int32_t MatchingEndTag(const xmlBContext& c, std::string_view name) {
  const std::string open = "<" + std::string(name), close = "</" + std::string(name);
  auto at = [&](int32_t i, const std::string& text) {
    for (size_t k = 0; k < text.size(); ++k)
      if (c.CharAt(i + static_cast<int32_t>(k)) != text[k]) return false;
    const char after = c.CharAt(i + static_cast<int32_t>(text.size()));
    return xmlBContext::IsBlank(after) || after == '>' || after == '/';
  };
  int depth = 0;
  for (int32_t i = c.GetPos(); c.HasLength(i + 1); ++i) {
    if (c.CharAt(i) != '<') continue;
    if (at(i, close)) {
      if (depth == 0) return i;
      --depth;
    } else if (at(i, open)) {
      int32_t j = i + static_cast<int32_t>(open.size());
      while (c.HasLength(j + 1) && c.CharAt(j) != '>') ++j;
      if (c.CharAt(j - 1) != '/') ++depth;
      i = j;
    }
  }
  return -1;
}

std::string ElementStartTagOf(const char* name) { return std::string("<") + name; }
std::string ElementEndTagOf(const char* name) { return std::string("</") + name + ">"; }

// The start tag of a required child, compared as plain text.
bool RequireStartTag(xmlBContext& c, const std::string& tag) {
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

// The start tag of a child element: a required child's must follow (an
// error otherwise), an optional child's may. True when it was read.
bool StartChild(xmlBContext& c, const ChildSpec& child) {
  const std::string tag = ElementStartTagOf(child.name);
  if (child.use == Use::Required) return RequireStartTag(c, tag);
  return c.MatchTag(tag);
}

// "/>" of an element in the empty form, at its "/".
void CloseEmptyTag(xmlBContext& c) {
  c.Advance();
  c.CheckNotAtEnd();
  if (c.Current() == '>')
    c.Advance();
  else
    c.ErrorF("Char expected: %c\n", '>');
}

// The start tag of a list item under its name or its second spelling;
// `alias` tells which one was met (its end tag is then the alias's too).
bool MatchTagOrAlias(xmlBContext& c, const ChildSpec& child, bool& alias) {
  alias = false;
  if (c.MatchTag(ElementStartTagOf(child.name))) return true;
  alias = child.alias && c.MatchTag(ElementStartTagOf(child.alias));
  return alias;
}

// A child that holds only text or a number.
void ParseSimpleChild(xmlBContext& c, const xmlBBase& owner, const ChildSpec& child,
                      const Binding& binding) {
  if (!StartChild(c, child)) return;
  SkipAllAttributes(c);
  if (c.errorFlag) return;
  if (c.Current() == '/') {
    CloseEmptyTag(c);
    c.SkipBlanks();
    return;
  }
  if (c.Current() != '>') {
    c.ErrorF("Char expected: %c\n", '>');
    return;
  }
  c.Advance();
  c.CheckNotAtEnd();
  if (child.kind == ChildKind::Text) {
    *child.text(owner) = binding.textOps->ReadText(c, -1, '\0', xmlBTextOps::kKeep);
  } else {
    c.SkipBlanks();
    *child.integer(owner) = c.ReadInteger();
  }
  if (c.errorFlag) return;
  c.SkipBlanks();
  if (c.errorFlag) return;
  const std::string end = ElementEndTagOf(child.name);
  if (!c.MatchString(end)) {
    c.ErrorF("String expected: %s\n", end.c_str());
    return;
  }
  c.SkipBlanks();
}

bool HasRawContent(const ElementSpec& s) {
  for (const auto& child : s.children)
    if (child.kind == ChildKind::RawContent) return true;
  return false;
}

// True when one of the element's children is there to be printed.
bool HoldsChildren(const ElementSpec& s, const xmlBBase& e) {
  for (const ChildSpec& child : s.children) {
    switch (child.kind) {
      case ChildKind::Single:
        if (child.flag ? *child.flag(e) : child.get(e) != nullptr) return true;
        break;
      case ChildKind::List:
        if (child.list(e)->Count() > 0) return true;
        break;
      case ChildKind::Text:
      case ChildKind::RawContent:
        if (child.text(e)->has_value()) return true;
        break;
      case ChildKind::Integer:
        if (*child.integer(e) != 0) return true;
        break;
    }
  }
  return false;
}

bool ShouldPrint(const AttrSpec& a, const xmlBBase& e) {
  if (a.flag) return *a.flag(e);
  if (a.use == Use::Required) return true;
  switch (a.kind) {
    case xmlb::AttrKind::Text: return a.text(e)->has_value();
    case xmlb::AttrKind::Integer:
    case xmlb::AttrKind::Enum: return *a.integer(e) != 0;
    case xmlb::AttrKind::Real: return *a.real(e) != 0;
    case xmlb::AttrKind::Fixed: return true;
  }
  return false;
}

void PrintValue(const AttrSpec& a, const xmlBBase& e, const Binding& binding, xmlBBuffer& buf) {
  switch (a.kind) {
    case xmlb::AttrKind::Text: {
      const xmlBText& t = *a.text(e);
      if (t) buf.PutString(*t);
      break;
    }
    case xmlb::AttrKind::Integer: xmlBBuffer::PutInteger(buf, *a.integer(e)); break;
    case xmlb::AttrKind::Real: xmlBBuffer::PutReal(buf, *a.real(e)); break;
    case xmlb::AttrKind::Enum:
      if (binding.enumText) buf.PutString(binding.enumText(a.enumId, *a.integer(e)));
      break;
    case xmlb::AttrKind::Fixed: buf.PutChar(a.fixedValue); break;
  }
}

// "Loxodrome or Orthodrome": the keywords of an enumeration, codes 1 up.
std::string EnumRule(const Binding& binding, int enumId) {
  std::vector<std::string> words;
  for (int32_t code = 1; code < 64; ++code) {
    const char* word = binding.enumText(enumId, code);
    if (!word || !*word) break;
    words.emplace_back(word);
  }
  std::string rule;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) rule += i + 1 == words.size() ? " or " : ", ";
    rule += words[i];
  }
  return rule;
}

}  // namespace

namespace xmlb {

std::unique_ptr<xmlBBase> CreateAndParse(const Binding& binding, int classIndex,
                                         xmlBContext& context, const char* endTag, int reserved) {
  std::unique_ptr<xmlBBase> e = binding.create(classIndex);
  if (!e) return nullptr;
  auto* element = dynamic_cast<xmlBElement*>(e.get());
  if (!context.EnterElement(element ? element->spec().element : nullptr)) return nullptr;
  e->Parse(context, endTag, reserved);
  context.LeaveElement();
  if (context.errorFlag) return nullptr;
  return e;
}

void TakeHeader(xmlBBase* root, xmlBContext& context, int32_t start, int32_t tagPos) {
  if (!root || start >= tagPos) return;
  auto* element = dynamic_cast<xmlBElement*>(root);
  if (!element || !element->spec().header) return;
  *element->spec().header(*root) = context.Substring(start, tagPos - start);
}

std::unique_ptr<xmlBBase> AcceptRoot(const Binding& binding, int classIndex, const char* element,
                                     xmlBContext& context) {
  const int32_t start = context.GetPos();
  context.SkipBlanks();
  if (context.errorFlag) return nullptr;
  const int32_t tagPos = context.GetPos();
  const std::string tag = ElementStartTagOf(element);
  if (!context.MatchString(tag)) context.ErrorF("String expected: %s\n", tag.c_str());
  if (xmlBContext::IsAlnum(context.Current())) {
    context.Error("White space expected after TAG");
    return nullptr;
  }
  std::unique_ptr<xmlBBase> root = CreateAndParse(binding, classIndex, context, nullptr, 0);
  TakeHeader(root.get(), context, start, tagPos);
  return root;
}

std::unique_ptr<xmlBBase> AcceptRootOrAlias(const Binding& binding, int classIndex,
                                            xmlBContext& context) {
  std::unique_ptr<xmlBBase> probe = binding.create(classIndex);
  auto* e = dynamic_cast<xmlBElement*>(probe.get());
  if (!e) return nullptr;
  const ElementSpec& s = e->spec();
  const int32_t start = context.GetPos();
  context.SkipBlanks();
  if (context.errorFlag) return nullptr;
  const int32_t tagPos = context.GetPos();
  const char* name = s.element;
  if (!context.MatchString(ElementStartTagOf(s.element))) {
    if (s.rootAlias && context.MatchString(ElementStartTagOf(s.rootAlias))) {
      name = s.rootAlias;
    } else {
      context.ErrorF("String expected: %s\n", ElementStartTagOf(s.element).c_str());
      return nullptr;
    }
  }
  if (xmlBContext::IsAlnum(context.Current())) {
    context.Error("White space expected after TAG");
    return nullptr;
  }
  const std::string end = ElementEndTagOf(name);
  std::unique_ptr<xmlBBase> root = CreateAndParse(binding, classIndex, context, end.c_str(), 0);
  TakeHeader(root.get(), context, start, tagPos);
  return root;
}

void ForEachText(xmlBBase& element, const std::function<void(xmlBText&)>& fn) {
  auto* e = dynamic_cast<xmlBElement*>(&element);
  if (!e) return;
  const ElementSpec& s = e->spec();
  for (const AttrSpec& a : s.attrs)
    if (a.kind == xmlb::AttrKind::Text) fn(*a.text(element));
  for (const ChildSpec& c : s.children) {
    switch (c.kind) {
      case ChildKind::Single:
        if (xmlBBase* child = c.get(element)) ForEachText(*child, fn);
        break;
      case ChildKind::List: {
        xmlBListBase* list = c.list(element);
        for (size_t i = 0; i < list->Count(); ++i) ForEachText(*list->At(i), fn);
        break;
      }
      case ChildKind::Text: fn(*c.text(element)); break;
      case ChildKind::Integer:
      case ChildKind::RawContent: break;
    }
  }
}

}  // namespace xmlb

// ---------------------------------------------------------------------------

void xmlBElement::Parse(xmlBContext& c, const char* endTag, int /*reserved*/) {
  const ElementSpec& s = *spec_;
  const Binding& binding = *s.binding;
  c.SkipBlanks();
  if (c.errorFlag) return;

  assert(s.attrs.size() <= 64);
  uint64_t seen = 0;
  for (;;) {
    const int i = MatchAttributeName(c, s.attrs);
    if (c.errorFlag) return;
    if (i < 0) {
      if (!xmlBContext::IsAlnum(c.Current())) break;  // the attributes end here
      const int32_t start = c.GetPos();
      const bool declaration = s.otherNamespaces && c.HasLength(6) && c.Substring(start, 6) == "xmlns:";
      SkipOtherAttribute(c);
      if (c.errorFlag) return;
      if (declaration) {
        std::string raw = c.Substring(start, c.GetPos() - start);
        while (!raw.empty() && xmlBContext::IsBlank(raw.back())) raw.pop_back();
        s.otherNamespaces(*this)->push_back(std::move(raw));
      }
      continue;
    }
    const AttrSpec& a = s.attrs[static_cast<size_t>(i)];
    if (seen & (uint64_t{1} << i)) {
      c.Error(std::string("Duplicate attribute: ") + a.name);
      return;
    }
    seen |= uint64_t{1} << i;
    c.SetAttribute(a.name);
    const char q = OpenElementQuote(c);
    if (c.errorFlag) return;
    switch (a.kind) {
      case xmlb::AttrKind::Text: *a.text(*this) = c.ReadAttributeString(-1, q); break;
      case xmlb::AttrKind::Integer: *a.integer(*this) = c.ReadInteger(); break;
      case xmlb::AttrKind::Real: *a.real(*this) = c.ReadReal(); break;
      case xmlb::AttrKind::Enum:
        *a.integer(*this) = binding.readEnum ? binding.readEnum(a.enumId, c) : 0;
        break;
      case xmlb::AttrKind::Fixed:
        if (c.Current() == a.fixedValue) {
          c.Advance();
          c.CheckNotAtEnd();
        } else {
          c.ErrorF("Char expected: %c\n", a.fixedValue);
        }
        break;
    }
    if (a.flag) *a.flag(*this) = true;
    if (c.errorFlag) return;
    CloseElementQuote(c, q);
    if (c.errorFlag) {
      // A keyword that is none of the enumeration's: say which it takes.
      if (a.kind == xmlb::AttrKind::Enum && binding.enumText) c.errorRule = EnumRule(binding, a.enumId);
      return;
    }
    c.SetAttribute(nullptr);
    c.SkipBlanks();
    if (c.errorFlag) return;
  }

  auto missing = [&](size_t i) {
    if (s.attrs[i].use != Use::Required || (seen & (uint64_t{1} << i))) return false;
    c.Error(std::string("Mandatory attribute missing: ") + s.attrs[i].name + " in " + s.typeName);
    return true;
  };
  if (s.requiredOrder.empty()) {
    for (size_t i = 0; i < s.attrs.size(); ++i)
      if (missing(i)) return;
  } else {
    for (uint8_t i : s.requiredOrder)
      if (missing(i)) return;
  }

  c.SkipBlanks();
  if (c.errorFlag) return;
  if (s.emptyForm && c.Current() == '/') {
    CloseEmptyTag(c);
    return;
  }
  if (c.Current() != '>') {
    c.ErrorF("Char expected: %c\n", '>');
    return;
  }
  c.Advance();
  c.CheckNotAtEnd();
  ParseContent(c);
  c.SkipBlanks();
  if (c.errorFlag) return;
  const std::string end =
      endTag ? std::string(endTag) : ElementEndTagOf(s.element);
  if (!c.MatchString(end)) c.ErrorF("String expected: %s\n", end.c_str());
}

void xmlBElement::ParseContent(xmlBContext& c) {
  const ElementSpec& s = *spec_;
  const Binding& binding = *s.binding;
  if (s.children.empty()) {
    c.SkipBlanks();
    return;
  }
  for (const ChildSpec& child : s.children) {
    c.SkipBlanks();
    if (c.errorFlag) return;
    switch (child.kind) {
      case ChildKind::Single: {
        if (!StartChild(c, child)) break;  // absent, or the error ends the loop below
        std::unique_ptr<xmlBBase> e = CreateAndParse(binding, child.classIndex, c, nullptr, 0);
        xmlBBase* raw = e.get();
        child.set(*this, std::move(e));
        if (c.errorFlag) return;
        Adopt(this, raw);
        if (child.flag) *child.flag(*this) = true;
        c.SkipBlanks();
        break;
      }
      case ChildKind::List: {
        xmlBListBase* list = child.list(*this);
        size_t parsed = 0;
        for (;;) {
          c.SkipBlanks();
          if (c.errorFlag) return;
          bool alias = false;
          if (!MatchTagOrAlias(c, child, alias)) break;
          const std::string aliasEnd = alias ? ElementEndTagOf(child.alias) : std::string();
          std::unique_ptr<xmlBBase> e =
              CreateAndParse(binding, child.classIndex, c, alias ? aliasEnd.c_str() : nullptr, 0);
          if (c.errorFlag) return;
          list->Add(this, std::move(e));
          ++parsed;
        }
        if (child.use == Use::Required && parsed == 0) {
          c.Error("At least one element expected in repetition");
          return;
        }
        c.SkipBlanks();
        break;
      }
      case ChildKind::Text:
      case ChildKind::Integer:
        ParseSimpleChild(c, *this, child, binding);
        break;
      case ChildKind::RawContent: {
        // Kept as it stands; elements of the same name inside it nest.
        const int32_t start = c.GetPos();
        const int32_t end = MatchingEndTag(c, child.name);
        if (end < 0) {
          c.ReadUntil(ElementEndTagOf(child.name), true);  // the reader's end-of-input error
          return;
        }
        if (end > start) *child.text(*this) = c.Substring(start, end - start);
        c.SetPos(end);
        c.SkipBlanks();
        break;
      }
    }
    if (c.errorFlag) return;
  }
  if (s.blanksAfterContent) c.SkipBlanks();
}

void xmlBElement::Print(xmlBBuffer& buf, const char* startTag, const char* endTag,
                        int typeFlag) const {
  const ElementSpec& s = *spec_;
  const bool lines = s.binding->layout == Layout::Lines;
  if (s.header && s.printHeader) {
    const xmlBText& h = *s.header(*this);
    if (h) buf.PutString(*h);
  }
  const bool useTagArgs = (s.typeValue || s.rootAlias) && endTag;
  if (useTagArgs && startTag) {
    buf.PutString(startTag);
  } else {
    buf.PutChar('<');
    buf.PutString(s.element);
  }
  if (s.typeValue && typeFlag) {
    buf.PutString(" xsi:type=\"");
    buf.PutString(s.typeValue);
    buf.PutChar('"');
  }
  if (lines && !s.attrs.empty()) buf.NewLine();
  for (const AttrSpec& a : s.attrs) {
    if (!ShouldPrint(a, *this)) continue;
    buf.PutChar(' ');
    buf.PutString(a.name);
    buf.PutString("=\"");
    PrintValue(a, *this, *s.binding, buf);
    buf.PutChar('"');
    if (lines) buf.NewLine();
  }
  if (s.otherNamespaces)
    for (const std::string& declaration : *s.otherNamespaces(*this)) {
      buf.PutChar(' ');
      buf.PutString(declaration);
      if (lines) buf.NewLine();
    }
  if (s.children.empty() || (s.emptyTagWhenBare && !HoldsChildren(s, *this))) {
    buf.PutString("/>");
    if (lines) buf.NewLine();
    return;
  }
  buf.PutChar('>');
  if (lines && !HasRawContent(s)) buf.NewLine();
  PrintContent(buf);
  if (useTagArgs)
    buf.PutString(endTag);
  else
    buf.PutString(ElementEndTagOf(s.element));
  if (lines && s.newlineAfterEndTag) buf.NewLine();
}

void xmlBElement::PrintContent(xmlBBuffer& buf) const {
  const ElementSpec& s = *spec_;
  for (const ChildSpec& child : s.children) {
    switch (child.kind) {
      case ChildKind::Single: {
        if (child.flag && !*child.flag(*this)) break;
        // A required child is always set in a parsed tree; one built by
        // hand without it is printed without it.
        if (const xmlBBase* e = child.get(*this)) e->Print(buf, nullptr, nullptr, 0);
        break;
      }
      case ChildKind::List: {
        const xmlBListBase* list = child.list(*this);
        for (size_t i = 0; i < list->Count(); ++i) PrintChain(list->At(i), buf, nullptr, nullptr, 0);
        break;
      }
      case ChildKind::Text: {
        const xmlBText& t = *child.text(*this);
        if (child.use != Use::Required && !t) break;
        buf.PutString(ElementStartTagOf(child.name) + ">");
        if (t) xmlBTextOps::PutEscaped(buf, *t);
        buf.PutString(ElementEndTagOf(child.name));
        break;
      }
      case ChildKind::Integer: {
        const int32_t v = *child.integer(*this);
        if (child.use != Use::Required && v == 0) break;
        buf.PutString(ElementStartTagOf(child.name) + ">");
        xmlBBuffer::PutInteger(buf, v);
        buf.PutString(ElementEndTagOf(child.name));
        break;
      }
      case ChildKind::RawContent: {
        const xmlBText& t = *child.text(*this);
        if (t) buf.PutString(*t);
        break;
      }
    }
  }
}

xmlBBase* xmlBElement::DeepClone(xmlBBase* target) const {
  const ElementSpec& s = *spec_;
  std::unique_ptr<xmlBBase> made;
  if (!target) {
    made = s.binding->create(s.classIndex);
    if (!made) {
      std::printf("Warning!!! Cannot allocate an instance of %s\n", s.className);
      return nullptr;
    }
    target = made.get();
  }
  assert(dynamic_cast<xmlBElement*>(target) && &static_cast<xmlBElement*>(target)->spec() == &s);
  ClearLinks(target);
  xmlBBase& t = *target;
  if (s.header) *s.header(t) = *s.header(*this);
  for (const AttrSpec& a : s.attrs) {
    switch (a.kind) {
      case xmlb::AttrKind::Text: *a.text(t) = *a.text(*this); break;
      case xmlb::AttrKind::Integer:
      case xmlb::AttrKind::Enum: *a.integer(t) = *a.integer(*this); break;
      case xmlb::AttrKind::Real: *a.real(t) = *a.real(*this); break;
      case xmlb::AttrKind::Fixed: break;
    }
    if (a.flag) *a.flag(t) = *a.flag(*this);
  }
  if (s.otherNamespaces) *s.otherNamespaces(t) = *s.otherNamespaces(*this);
  for (const ChildSpec& child : s.children) {
    switch (child.kind) {
      case ChildKind::Single: {
        const xmlBBase* e = child.get(*this);
        child.set(t, std::unique_ptr<xmlBBase>(e ? e->DeepClone(nullptr) : nullptr));
        break;
      }
      case ChildKind::List: {
        const xmlBListBase* from = child.list(*this);
        xmlBListBase* to = child.list(t);
        for (size_t i = 0; i < from->Count(); ++i)
          to->Add(&t, std::unique_ptr<xmlBBase>(from->At(i)->DeepClone(nullptr)));
        break;
      }
      case ChildKind::Text:
      case ChildKind::RawContent: *child.text(t) = *child.text(*this); break;
      case ChildKind::Integer: *child.integer(t) = *child.integer(*this); break;
    }
    if (child.flag) *child.flag(t) = *child.flag(*this);
  }
  made.release();
  return target;
}
