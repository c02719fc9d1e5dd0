// The legibility rule of the controls (platform/vcl) under a colour
// scheme: by day the forms' colours as given, at dusk and night explicit
// colours no brighter than the scheme's surfaces and the chart's white of
// the mode. ApplyColourScheme sets it with the system colours.
//
// Threads: main thread only.
#pragma once

#include "mainwindow/ColourScheme.h"
#include "platform/vcl/Legibility.h"

namespace kovren {

vcl::LegibilityRule LegibilityRuleOf(int mode, const ColourScheme& scheme);

}  // namespace kovren
