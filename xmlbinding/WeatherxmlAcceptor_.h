// The entry to the weather binding: one process-wide acceptor that parses
// whole documents (one Accept operation per root, AcceptAny for any of
// them) or single elements (CreateAndParse<Class>), and carries the text
// operations of the binding.
//
// Every operation reads from the context it is given and keeps no state of
// its own; a null result means the parse failed and the context's
// `message` says why. The caller owns what it receives.
#pragma once

#include <memory>

#include "xmlbinding/WeatherxmlFactory.h"
#include "xmlbinding/xmlBContext.h"
#include "xmlbinding/xmlBTextOps.h"

class WeatherxmlAcceptor_ : public xmlBTextOps {
 public:
  // The process-wide instance (made on first use).
  static WeatherxmlAcceptor_& Instance();

  const WeatherxmlFactory& factory() const { return factory_; }

#define WEATHER_XML_CREATE(index, Class)                                                   \
  std::unique_ptr<Class> CreateAndParse##Class(xmlBContext& context,                      \
                                               const char* endTag = nullptr,              \
                                               int reserved = 0) const {                   \
    return std::unique_ptr<Class>(static_cast<Class*>(                                     \
        CreateAndParseByIndex(index, context, endTag, reserved).release()));               \
  }
  WEATHER_XML_CLASSES(WEATHER_XML_CREATE)
#undef WEATHER_XML_CREATE

  std::unique_ptr<Weather_Sub_Main> AcceptSavedWeatherDownloadSubscription(xmlBContext& context) const;
  std::unique_ptr<Weather_File_Info> AcceptWeatherFileInfo(xmlBContext& context) const;
  std::unique_ptr<Weather_Req_Main> AcceptDCAMRequests(xmlBContext& context) const;
  // Root "DataCenter_Requests", also when the document names it
  // "DCAM_Requests" (the end tag then has that name too).
  std::unique_ptr<Weather_Req_Main_New> AcceptDataCenterRequests(xmlBContext& context) const;
  std::unique_ptr<Weather_Sub_Req_Main> AcceptSubscription(xmlBContext& context) const;
  std::unique_ptr<Weather_Cfg_Main> AcceptSavedConfiguration(xmlBContext& context) const;
  // Any of the six roots, chosen by its name; the class identifier tells
  // which.
  std::unique_ptr<xmlBBase> AcceptAny(xmlBContext& context) const;

  std::unique_ptr<xmlBBase> CreateAndParseByIndex(int index, xmlBContext& context,
                                                  const char* endTag, int reserved) const;

 private:
  WeatherxmlAcceptor_();
  WeatherxmlFactory factory_;
};
