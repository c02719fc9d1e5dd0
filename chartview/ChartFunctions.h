// Free functions of the chart views and the chart manager: chart family
// tests by database name, the position text, ring tests, cell names, GUID
// texts, registry reads and the dates of manual-update records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Guid.h"

struct POINT;

namespace kovren {

// Family names compare exactly (case-sensitive).
bool IsWorldOrProfessionalFamily(std::string_view name);  // World, Professional+, ZezaPRIMAR, ENC+, CAES
bool IsVendorChartFamily(std::string_view name);          // Professional+, ZezaPRIMAR, ENC+, CAES
bool IsOfficialOverlayBase(std::string_view name);        // (S63-GB), CAES
// Imported S-57 data: the name begins with "(S57".
bool IsImportedS57Base(std::string_view name);

// "%03d°%06.3f'%c %03d°%06.3f'%c" (° is the byte 0xB0): whole degrees and
// minutes of the absolute values, rounded to the printed thousandth with
// the carry into the degrees (never "60.000"); N/E for values above 0, S/W
// otherwise. Empty for a latitude outside -90..90 or a longitude outside
// -360..360.
std::string FormatLatLonText(double latitude, double longitude);

// Quadrant of a vector (0..3), -1 for (0, 0).
int GetQuadrant(int64_t dx, int64_t dy);
// Winding of a closed ring around (x, y): 0 outside, 1 on a vertex, 2 on an
// edge, else twice the sum of quadrant changes (+-8 a turn). `next` gives
// the ring's points in order and false after the last.
int GetWindingNumber(int64_t x, int64_t y, const std::function<bool(int64_t&, int64_t&)>& next);
// 1 when the pixel lies in the ring (boundary included).
int IsPixelInRing(int32_t x, int32_t y, const POINT* points, size_t count);
// Even-odd test over several rings.
bool IsPointInRings(size_t ringCount, const uint32_t* pointCounts, const POINT* points, int32_t x,
                    int32_t y);

// The first 8 characters of a file name, cut at the first ".".
std::string CellNameFromFile(std::string_view fileName);
// "{XXXXXXXX-...}".
std::string GuidToString(const com::Guid& guid);

// A string value under HKEY_LOCAL_MACHINE (empty value name: the key's
// default value); empty when the key or value is missing.
std::string ReadRegistryString(const std::string& key, const std::string& valueName);
// Appends the subkey names of a HKEY_LOCAL_MACHINE key; the list is left as
// it is when the key does not open.
void ReadRegistryKeyNames(const std::string& key, std::vector<std::string>& names);

// A date-time as a VARIANT time through its system time form (whole
// seconds, as the system conversion gives); the input itself when the
// conversion fails.
double DateToVariantTime(double dateTime);
// The date part (year, month, day) of a VARIANT time; the input itself when
// the conversion fails.
double VariantTimeToDate(double variantTime);

// Update dates: a date whose millisecond part carries five flags (32, 16,
// 8, 4 and 2 milliseconds for the first to fifth flag).
double EncodeUpdateDate(double dateTime, const bool flags[5]);
// The date part; the second and third flags from the milliseconds.
double DecodeUpdateDate(double variantTime, bool* secondFlag, bool* thirdFlag);

}  // namespace kovren
