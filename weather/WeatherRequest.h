// The weather request records and their documents: the subscription
// request (WeatherSubRequest) and the data request (WeatherRequest) as the
// download manager sends them to the data-centre control, reads back its
// status documents into them, and stores a pending one over a restart
// ("DCAM/Stored_SubReq.xml", "DCAM/Stored_Req.xml", "DCAM/PrevRequest.xml").
//
// Two layouts, chosen at every call by the chart kernel's version: below
// 405 the first ("Subscription" / "DCAM_Requests" with OLE dates), from 405
// the second (root "DCAM_Requests" of the newer generation, times as
// "yyyy-mm-ddThh:nn:ssZ"); from 500 data are delivered as "cm93v3" by
// default.
//
// Attribute values are written as held and read as they stand. The
// second layout's root "DataCenter_Requests" is named "DCAM_Requests" in
// the text: the builder replaces every "DataCenter_Requests" of the printed
// text, the readers every "DCAM_Requests" of the text they are given (the
// caller's text keeps that change). The builders put CR LF after every ">"
// of the printed text (not in the first layout's subscription request).
//
// None values: -1 for integers, -1.0 for times, the empty text. Times are
// program date-times (OLE date scale). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/DateTime.h"

namespace kovren {

struct WeatherSubRequest {
  int32_t State = -1;
  int32_t Percentage = -1;  // 100 = complete
  std::string Error;
  util::TDateTime SendTime = -1.0;
  util::TDateTime StartDate = -1.0;
  util::TDateTime ScheduledTime = -1.0;
  std::string Id;  // braced upper-case GUID, empty until the first build

  void Reset() { *this = WeatherSubRequest{}; }
  // Builds the document; fills Id and SendTime when they are none (not in
  // the first layout, which carries neither). False when the document or
  // the GUID cannot be made.
  bool BuildXml(std::string& out);
  bool BuildXmlLayout1(std::string& out);
  bool BuildXmlLayout2(std::string& out);
  // Reads a status document; false (record unchanged) when it is not one.
  // The second layout rewrites `text` (see above); the string_view form
  // reads a copy.
  bool ParseXml(std::string& text);
  bool ParseXml(std::string_view text);
  bool ParseXmlLayout1(std::string_view text);
  bool ParseXmlLayout2(std::string& text);
  bool SaveXmlFile(const std::string& path);
  bool LoadXmlFile(const std::string& path);
};

struct WeatherRequestProduct {
  int32_t Period = 0;
  int32_t TimeStep = 0;
  int32_t Id = 0;  // product (model) id of the subscription
  double North = 0, South = 0, West = 0, East = 0;
  std::vector<int32_t> Objects;  // parameter ids
  friend bool operator==(const WeatherRequestProduct&, const WeatherRequestProduct&) = default;
};

struct WeatherRequest {
  int32_t Percentage = -1;
  int32_t RequestID = -1;
  std::string Error;
  int32_t State = -1;
  util::TDateTime SendTime = -1.0;
  util::TDateTime StartDate = -1.0;
  util::TDateTime ScheduledTime = -1.0;
  util::TDateTime HistoricalDate = -1.0;
  std::string Format;  // "grib" or "cm93v3"
  std::string Id;
  std::vector<WeatherRequestProduct> Products;

  WeatherRequest() { Reset(); }
  // Every member none; Format "cm93v3" from kernel 500, else "grib".
  void Reset();
  bool BuildXml(std::string& out);
  bool BuildXmlLayout1(std::string& out);
  bool BuildXmlLayout2(std::string& out);
  // The record is reset first, also when the text is refused. The second
  // layout rewrites `text` as WeatherSubRequest::ParseXml does.
  bool ParseXml(std::string& text);
  bool ParseXml(std::string_view text);
  bool ParseXmlLayout1(std::string_view text);
  bool ParseXmlLayout2(std::string& text);
  bool SaveXmlFile(const std::string& path);
  bool LoadXmlFile(const std::string& path);
};

// "yyyy-mm-ddThh:nn:ssZ" of a time.
std::string RequestTimeText(util::TDateTime t);
// Reads that form by position (year 1-4, month 6-7, day 9-10, hour 12-13,
// minute 15-16, second 18-19; separators and what follows ignored). A
// field that is no decimal number takes its default (year 1899, month 12,
// day 31, hour 23, minute 59, second 58). -1.0 for a text shorter than 19
// characters or a date or time that does not exist.
util::TDateTime ParseRequestTime(std::string_view text);

// A new identity: braced upper-case GUID of 38 characters (empty when
// none can be made).
std::string NewRequestId();

}  // namespace kovren
