// Small helpers of the weather download: the operator's text of a failed
// call (HResultText), the clean-up of leftover product and subscription
// documents (DeleteSubscriptionFiles), the two sort orders of the
// download's lists, and the layout of the weather documents (one tag per
// line) with their escaped values.
//
// Any thread; no state.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/HResult.h"
#include "weather/WeatherForecastFiles.h"

namespace kovren {

// "<text> (HR=<code>)": the text is the calling thread's error object's
// description (the object is taken and released), else the system's
// message for the code without trailing blanks and full stops, else
// "Unidentified error"; the code as "%#08x" prints it (0x80004005,
// 0x000005, 00000000).
std::string& HResultText(HRESULT code, std::string& out);
std::string HResultText(HRESULT code);

// Deletes the files of the folder whose names contain ".products.xml" or
// ".subscription.xml" (case-sensitive); "Subscription.xml" stays. Nothing
// is reported; a missing folder is no failure.
void DeleteSubscriptionFiles(const std::string& folder);

// Sort orders: newest SendTime first; oldest FileDate first. Strict, so
// equal times are unordered.
bool FileInfoNewerFirst(const WeatherFileInfo& a, const WeatherFileInfo& b);
bool DataFileOlderFirst(const WeatherDataFile& a, const WeatherDataFile& b);

namespace weatherdoc {

// A value as it stands between double quotes in a weather document, and
// back (see xmlBTextOps::EscapedAttribute / UnescapedAttribute).
std::string Escape(std::string_view text);
std::string Unescape(std::string_view raw);

// The printed document with CR LF after every tag: "<...>" is a tag only
// outside quoted attribute values, so a ">" inside a value never breaks
// its line. With `emptyFields`, a "field" start tag followed at once by
// "</field>" becomes one tag closed with "/>".
std::string TagsPerLine(std::string_view printed, bool emptyFields = false);

}  // namespace weatherdoc

}  // namespace kovren
