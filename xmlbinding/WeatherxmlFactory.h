// The factory and the class list of the weather binding: one creating
// operation per class, in the binding's generator order (class identifier
// 7801 + index).
#pragma once

#include <memory>

#include "xmlbinding/WeatherConfiguration.h"
#include "xmlbinding/WeatherFileInfo.h"
#include "xmlbinding/WeatherRequests.h"
#include "xmlbinding/WeatherSubscription.h"
#include "xmlbinding/WeatherSubscriptionRequest.h"

// X(index, class) for every class of the weather binding.
#define WEATHER_XML_CLASSES(X)          \
  X(0, Weather_Sub_Coverage)            \
  X(1, Weather_Sub_Object)              \
  X(2, Weather_Sub_Period)              \
  X(3, Weather_Sub_TimeStep)            \
  X(4, Weather_Sub_Product)             \
  X(5, Weather_Sub)                     \
  X(6, Weather_Sub_Main)                \
  X(7, Weather_File_Info)               \
  X(8, Weather_Req_Coverage)            \
  X(9, Weather_Req_Object)              \
  X(10, Weather_Req_SentProduct)        \
  X(11, Weather_Req_SentRequest)        \
  X(12, Weather_Req_Main)               \
  X(13, Weather_Req_Product)            \
  X(14, Weather_Req_SentRequest_New)    \
  X(15, Weather_Req_Admin)              \
  X(16, Weather_Req_Main_New)           \
  X(17, Weather_Sub_Req_Main)           \
  X(18, Weather_Cfg_Group)              \
  X(19, Weather_Cfg_Item)               \
  X(20, Weather_Cfg_Field)              \
  X(21, Weather_Cfg_Main)

// Creates empty elements: links cleared, class identifier set, every
// member absent or 0. Stateless; any thread.
class WeatherxmlFactory {
 public:
#define WEATHER_XML_NEW(index, Class) \
  std::unique_ptr<Class> New##Class() const { return std::make_unique<Class>(); }
  WEATHER_XML_CLASSES(WEATHER_XML_NEW)
#undef WEATHER_XML_NEW

  static constexpr int kClassCount = 22;
  // The class at `index` of the generator order; null for any other index.
  static std::unique_ptr<xmlBBase> NewByIndex(int index);
};
