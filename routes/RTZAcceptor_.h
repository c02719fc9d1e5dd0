// The entry to the RTZ binding: one process-wide acceptor that reads whole
// route documents (root "route", or "Route") or single elements, and the
// keyword reader of the leg's geometry type.
//
// Operations keep no state of their own: everything a parse needs is in the
// context, so parses with different contexts do not disturb each other. A
// null result means failure; the context's `message` says why. The caller
// owns what it receives.
#pragma once

#include <memory>

#include "routes/RTZFactory.h"
#include "xmlbinding/xmlBContext.h"

namespace RTZ {

class RTZAcceptor_ {
 public:
  // The process-wide instance (made on first use).
  static RTZAcceptor_& Instance();

  const RTZFactory& factory() const { return factory_; }

#define RTZ_XML_CREATE(index, Class, Name)                                                     \
  std::unique_ptr<Class> CreateAndParse##Name(xmlBContext& context, const char* endTag = nullptr, \
                                              int reserved = 0) const {                        \
    return std::unique_ptr<Class>(                                                             \
        static_cast<Class*>(CreateAndParseByIndex(index, context, endTag, reserved).release())); \
  }
  RTZ_XML_CLASSES(RTZ_XML_CREATE)
#undef RTZ_XML_CREATE

  // A "route" or a "Route", chosen by a leading xsi:type attribute ("Route"
  // or "route"); null without an error of its own for any other type.
  std::unique_ptr<route> CreateAndParseRouteByType(xmlBContext& context, const char* endTag = nullptr,
                                                   int reserved = 0) const;

  // A document whose root is "route"; the text before it (the XML
  // declaration, comments) becomes the root's header.
  std::unique_ptr<route> AcceptRoute(xmlBContext& context) const;
  // A document whose root is "Route"; the text before it is dropped.
  std::unique_ptr<RouteType> AcceptRouteType(xmlBContext& context) const;
  // Either root.
  std::unique_ptr<route> AcceptAny(xmlBContext& context) const;

  // The geometry type at the position (after the opening quote):
  // "Loxodrome" 1, "Orthodrome" 2, anything else 0 without an error (the
  // closing-quote test then fails).
  static int32_t ReadGeometryType(xmlBContext& context);
  // "Loxodrome", "Orthodrome" or "".
  static const char* GeometryTypeText(int32_t code);

  std::unique_ptr<xmlBBase> CreateAndParseByIndex(int index, xmlBContext& context,
                                                  const char* endTag, int reserved) const;

 private:
  RTZAcceptor_() = default;
  RTZFactory factory_;
};

}  // namespace RTZ
