// Shared by the sources of the weather binding.
#pragma once

#include "xmlbinding/xmlBElement.h"

extern const xmlb::Binding kWeatherBinding;
