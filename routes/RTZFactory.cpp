#include "routes/RTZFactory.h"

namespace RTZ {

std::unique_ptr<xmlBBase> RTZFactory::NewByIndex(int index) {
  switch (index) {
#define RTZ_XML_CASE(i, Class, Name) \
  case i: return std::make_unique<Class>();
    RTZ_XML_CLASSES(RTZ_XML_CASE)
#undef RTZ_XML_CASE
    default: return nullptr;
  }
}

}  // namespace RTZ
