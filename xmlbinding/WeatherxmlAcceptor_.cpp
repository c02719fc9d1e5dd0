#include "xmlbinding/WeatherxmlAcceptor_.h"

#include "xmlbinding/Weather_p.h"

namespace {
// The error numbers of this binding's entity reader.
constexpr xmlBTextOps kWeatherTextOps(145, 146);
}  // namespace

const xmlb::Binding kWeatherBinding{xmlb::Layout::Flat, &WeatherxmlFactory::NewByIndex, nullptr,
                                    nullptr, &kWeatherTextOps};

WeatherxmlAcceptor_::WeatherxmlAcceptor_() : xmlBTextOps(kWeatherTextOps) {}

WeatherxmlAcceptor_& WeatherxmlAcceptor_::Instance() {
  static WeatherxmlAcceptor_ instance;
  return instance;
}

std::unique_ptr<xmlBBase> WeatherxmlAcceptor_::CreateAndParseByIndex(int index, xmlBContext& context,
                                                                     const char* endTag,
                                                                     int reserved) const {
  return xmlb::CreateAndParse(kWeatherBinding, index, context, endTag, reserved);
}

namespace {
template <class T>
std::unique_ptr<T> AcceptAs(int index, const char* element, xmlBContext& context) {
  return std::unique_ptr<T>(
      static_cast<T*>(xmlb::AcceptRoot(kWeatherBinding, index, element, context).release()));
}
}  // namespace

std::unique_ptr<Weather_Sub_Main> WeatherxmlAcceptor_::AcceptSavedWeatherDownloadSubscription(
    xmlBContext& context) const {
  return AcceptAs<Weather_Sub_Main>(6, "Saved_Weather_Download_Subscription", context);
}
std::unique_ptr<Weather_File_Info> WeatherxmlAcceptor_::AcceptWeatherFileInfo(
    xmlBContext& context) const {
  return AcceptAs<Weather_File_Info>(7, "Weather_File_Info", context);
}
std::unique_ptr<Weather_Req_Main> WeatherxmlAcceptor_::AcceptDCAMRequests(xmlBContext& context) const {
  return AcceptAs<Weather_Req_Main>(12, "DCAM_Requests", context);
}
std::unique_ptr<Weather_Req_Main_New> WeatherxmlAcceptor_::AcceptDataCenterRequests(
    xmlBContext& context) const {
  return std::unique_ptr<Weather_Req_Main_New>(static_cast<Weather_Req_Main_New*>(
      xmlb::AcceptRootOrAlias(kWeatherBinding, 16, context).release()));
}
std::unique_ptr<Weather_Sub_Req_Main> WeatherxmlAcceptor_::AcceptSubscription(
    xmlBContext& context) const {
  return AcceptAs<Weather_Sub_Req_Main>(17, "Subscription", context);
}
std::unique_ptr<Weather_Cfg_Main> WeatherxmlAcceptor_::AcceptSavedConfiguration(
    xmlBContext& context) const {
  return AcceptAs<Weather_Cfg_Main>(21, "Saved_Configuration", context);
}

std::unique_ptr<xmlBBase> WeatherxmlAcceptor_::AcceptAny(xmlBContext& c) const {
  const int32_t start = c.GetPos();
  c.SkipBlanks();
  if (c.errorFlag) return nullptr;
  const int32_t tagPos = c.GetPos();
  auto take = [&c] {
    c.Advance();
    c.CheckNotAtEnd();
  };
  auto rest = [&c](const char* text) {
    if (!c.MatchString(text)) c.ErrorF("String expected: %s\n", text);
  };
  auto other = [&c](int n) {
    c.ErrorF("Other character expected (%d)", n);
    return nullptr;
  };
  if (c.Current() != '<') return other(162);
  take();
  int index = -1;
  switch (c.Current()) {
    case 'D':
      take();
      if (c.Current() == 'C') {
        take();
        rest("AM_Requests");
        index = 12;
      } else if (c.Current() == 'a') {
        take();
        rest("taCenter_Requests");
        index = 16;
      } else {
        return other(160);
      }
      break;
    case 'S':
      take();
      if (c.Current() == 'a') {
        take();
        rest("ved_");
        if (c.Current() == 'C') {
          take();
          rest("onfiguration");
          index = 21;
        } else if (c.Current() == 'W') {
          take();
          rest("eather_Download_Subscription");
          index = 6;
        } else {
          return other(155);
        }
      } else if (c.Current() == 'u') {
        take();
        rest("bscription");
        index = 17;
      } else {
        return other(156);
      }
      break;
    case 'W':
      take();
      rest("eather_File_Info");
      index = 7;
      break;
    default:
      return other(161);
  }
  std::unique_ptr<xmlBBase> root = CreateAndParseByIndex(index, c, nullptr, 0);
  xmlb::TakeHeader(root.get(), c, start, tagPos);
  return root;
}
