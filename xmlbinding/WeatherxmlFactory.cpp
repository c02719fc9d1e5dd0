#include "xmlbinding/WeatherxmlFactory.h"

std::unique_ptr<xmlBBase> WeatherxmlFactory::NewByIndex(int index) {
  switch (index) {
#define WEATHER_XML_CASE(i, Class) \
  case i: return std::make_unique<Class>();
    WEATHER_XML_CLASSES(WEATHER_XML_CASE)
#undef WEATHER_XML_CASE
    default: return nullptr;
  }
}
