// The weather graph as a JPEG image: the name proposed for it and the
// writing.
//
// Threads: main thread (the graph control paints on it).
#pragma once

#include <string>

#include "platform/util/DateTime.h"

namespace kovren {

namespace zeza {
class TZezaWeatherGraph;
}

// "Weather Graph yymmdd-hhnn.jpg" of a date-time, every field two digits.
std::string WeatherGraphFileName(util::TDateTime when);
// The graph control paints itself into a bitmap of its size (what covers
// it on the screen does not matter), compressed with the imaging library's
// defaults and written to a temporary file that replaces `path`. False
// with the reason in `error`; nothing is written then.
bool SaveWeatherGraphJpeg(zeza::TZezaWeatherGraph* graph, const std::string& path, std::string* error);

}  // namespace kovren
