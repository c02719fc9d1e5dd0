#include "overlay/AioInspectorData.h"

namespace navtor::aio_info {

int32_t BlobKindOfAttribute(uint32_t attributeCode) {
  switch (attributeCode) {
    case kAttrPicture: return kBlobPicture;
    case kAttrText: return kBlobText;
    case kAttrNationalText: return kBlobNationalText;
    default: return kBlobNone;
  }
}

}  // namespace navtor::aio_info
