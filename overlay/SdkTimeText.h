// The text of an SDK date and time as the overlay inspector shows date
// attributes: day.month.year; hour:minute:second, each part present in the
// part mask written as a number without leading zeros, each absent one as
// "-" ("5.3.2017; 14:7:9" with every part, "5.3.-;-:-:-" without the year
// and the time).
#pragma once

#include <cstdint>
#include <string>

#include "platform/navtor/SdkBase.h"

namespace navtor {

// Part mask bits.
constexpr uint64_t kTimeYear = 0x01, kTimeMonth = 0x02, kTimeDay = 0x04, kTimeHour = 0x08,
                   kTimeMinute = 0x10, kTimeSecond = 0x20;

// Empty when the value is no convertible SDK time. The function owns the
// value it is given and clears it (pass a duplicate of a value that owns a
// string or an array).
std::u16string FormatSdkTime(sdk::SDKAny value, uint64_t mask);

}  // namespace navtor
