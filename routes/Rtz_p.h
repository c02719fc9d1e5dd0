// Shared by the sources of the RTZ binding.
#pragma once

#include "xmlbinding/xmlBElement.h"

namespace RTZ {
extern const xmlb::Binding kRtzBinding;
}
