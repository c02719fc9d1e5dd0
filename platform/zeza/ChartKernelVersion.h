// The chart kernel's own product version: what the installer's product
// record of the kernel states (VersionMajor, VersionMinor, VersionString),
// read by the start-up version check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovren::zeza {

inline constexpr int32_t kChartKernelVersionMajor = 5;
inline constexpr int32_t kChartKernelVersionMinor = 2;
// major * 100 + minor, as the version check computes it.
inline constexpr int32_t kChartKernelVersion = kChartKernelVersionMajor * 100 + kChartKernelVersionMinor;
inline constexpr const char* kChartKernelVersionText = "5.2.0 (Kovren chart kernel)";
// The edition of the S-52 presentation library whose rules, colours and
// symbols the kernel's "S52" presentation follows.
inline constexpr const char* kPresentationLibraryVersion = "4.0";

// A property of the kernel's product record by name ("VersionMajor" "5",
// "VersionMinor" "2", "VersionString", "ProductName"); nothing for a name
// the record does not have (names compare exactly).
std::optional<std::string> ChartKernelProductProperty(std::string_view name);

}  // namespace kovren::zeza
