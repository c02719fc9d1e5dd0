#include "routes/RTZAcceptor_.h"

#include "routes/Rtz_p.h"

namespace RTZ {

namespace {
int32_t ReadEnum(int /*enumId*/, xmlBContext& c) { return RTZAcceptor_::ReadGeometryType(c); }
const char* EnumText(int /*enumId*/, int32_t code) { return RTZAcceptor_::GeometryTypeText(code); }
}  // namespace

const xmlb::Binding kRtzBinding{xmlb::Layout::Lines, &RTZFactory::NewByIndex, &ReadEnum, &EnumText,
                                nullptr};

RTZAcceptor_& RTZAcceptor_::Instance() {
  static RTZAcceptor_ instance;
  return instance;
}

std::unique_ptr<xmlBBase> RTZAcceptor_::CreateAndParseByIndex(int index, xmlBContext& context,
                                                              const char* endTag,
                                                              int reserved) const {
  return xmlb::CreateAndParse(kRtzBinding, index, context, endTag, reserved);
}

std::unique_ptr<route> RTZAcceptor_::CreateAndParseRouteByType(xmlBContext& c, const char* endTag,
                                                               int reserved) const {
  c.SkipBlanks();
  if (c.errorFlag) return nullptr;
  if (!c.MatchString("xsi:type=")) return CreateAndParseRoute(c, endTag, reserved);
  char quote = c.Current();
  if (quote == '\'' || quote == '"') {
    c.Advance();
    c.CheckNotAtEnd();
  } else {
    c.Error("Quote expected");
    quote = ' ';
  }
  const char first = c.Current();
  if (first != 'R' && first != 'r') return nullptr;
  c.Advance();
  c.CheckNotAtEnd();
  if (!c.MatchString("oute")) return nullptr;
  if (c.Current() == quote) {
    c.Advance();
  } else {
    c.ErrorF("Char expected: %c\n", quote);
  }
  if (first == 'R') return CreateAndParseRouteType(c, endTag, reserved);
  return CreateAndParseRoute(c, endTag, reserved);
}

std::unique_ptr<route> RTZAcceptor_::AcceptRoute(xmlBContext& context) const {
  return std::unique_ptr<route>(
      static_cast<route*>(xmlb::AcceptRoot(kRtzBinding, 0, "route", context).release()));
}

std::unique_ptr<RouteType> RTZAcceptor_::AcceptRouteType(xmlBContext& c) const {
  c.SkipBlanks();
  if (c.errorFlag) return nullptr;
  if (!c.MatchString("<Route")) c.ErrorF("String expected: %s\n", "<Route");
  if (xmlBContext::IsAlnum(c.Current())) {
    c.Error("White space expected after TAG");
    return nullptr;
  }
  return CreateAndParseRouteType(c);
}

std::unique_ptr<route> RTZAcceptor_::AcceptAny(xmlBContext& c) const {
  const int32_t start = c.GetPos();
  c.SkipBlanks();
  if (c.errorFlag) return nullptr;
  const int32_t tagPos = c.GetPos();
  if (c.Current() != '<') {
    c.ErrorF("Other character expected (%d)", 156);
    return nullptr;
  }
  c.Advance();
  c.CheckNotAtEnd();
  const char first = c.Current();
  if (first != 'R' && first != 'r') {
    c.ErrorF("Other character expected (%d)", 155);
    return nullptr;
  }
  c.Advance();
  c.CheckNotAtEnd();
  if (!c.MatchString("oute")) c.ErrorF("String expected: %s\n", "oute");
  if (first == 'R') return CreateAndParseRouteType(c);
  std::unique_ptr<route> root = CreateAndParseRoute(c);
  xmlb::TakeHeader(root.get(), c, start, tagPos);
  return root;
}

int32_t RTZAcceptor_::ReadGeometryType(xmlBContext& c) {
  if (c.Current() == 'L') {
    c.Advance();
    c.CheckNotAtEnd();
    return c.MatchString("oxodrome") ? kLoxodrome : kGeometryNone;
  }
  if (c.Current() == 'O') {
    c.Advance();
    c.CheckNotAtEnd();
    return c.MatchString("rthodrome") ? kOrthodrome : kGeometryNone;
  }
  return kGeometryNone;
}

const char* RTZAcceptor_::GeometryTypeText(int32_t code) {
  switch (code) {
    case kLoxodrome: return "Loxodrome";
    case kOrthodrome: return "Orthodrome";
    default: return "";
  }
}

}  // namespace RTZ
