// The datum table behind GeodeticDatums.h.
#pragma once

#include "platform/zeza/GeodeticDatums.h"

namespace kovren {

struct GeodeticDatumRow {
  const char* name;
  int epsg;  // geographic 2D system; 0 none
};
extern const GeodeticDatumRow kGeodeticDatumTable[kGeodeticDatumTypes];

}  // namespace kovren
