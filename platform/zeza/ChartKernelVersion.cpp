/*
 * Answers a lookup by property name from a small compile-time table, compared exactly and in table
 * order. The major and minor texts are literals, so a version change must touch them as well as
 * the header's constants.
 */
#include "platform/zeza/ChartKernelVersion.h"

#include <array>
#include <utility>

namespace kovren::zeza {

namespace {


// The product record: property name and value.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kProductRecord{{
    {"ProductName", "Z-Eza CM93v3 chart kernel"},
    {"VersionMajor", "5"},
    {"VersionMinor", "2"},
    {"VersionString", kChartKernelVersionText},
}};

}  // namespace

std::optional<std::string> ChartKernelProductProperty(std::string_view name) {
  for (const auto& [key, value] : kProductRecord)
    if (key == name) return std::string(value);
  return std::nullopt;
}

}  // namespace kovren::zeza
