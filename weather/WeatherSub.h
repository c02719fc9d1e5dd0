// The granted weather subscription: the forecast products that the ship may
// order from the data centre, read from "Subscription\Subscription.xml"
// (root "Saved_Weather_Download_Subscription") of the weather folder.
//
// Main thread only (the download manager's start and the weather panel).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"

namespace kovren {

// One weather parameter of a product.
struct WeatherSub_Object {
  std::string Name;
  std::string Description;
  double Weight = 0;        // bytes per square degree and forecast step
  double HeaderWeight = 0;  // fixed bytes
  int32_t Id = 0;
};

// One subscribed forecast product (a model with its area).
struct WeatherSub_Product {
  std::string Name;         // the model name that delivered file names carry
  std::string Description;
  util::TDateTime Valid = 1.0;  // the subscription runs until then
  int32_t Id = 0;
  std::string CoverageName;
  double Area = 0;               // largest area of one download, square degrees
  std::string CoverageGuid;      // "{00000000-0000-0000-0000-000000000001}": worldwide
  double North = 0, South = 0, West = 0, East = 0;
  double Width = 0, Height = 0;  // kernel 405 and later
  int32_t HistoryDays = 0;       // kernel 405 and later
  std::map<int32_t, WeatherSub_Object> Objects;
  std::vector<int32_t> TimeSteps;  // hours, document order, repeats kept
  std::vector<int32_t> Periods;    // days, document order, repeats kept
};

struct WeatherSub {
  std::map<int32_t, WeatherSub_Product> Products;
  // Product ids in the order the order page lists them: the preferred
  // models 9, 1, 5, 12, 7, 8, 11, 13, 14, 6, 10 first, the others by id.
  std::vector<int32_t> ProductOrder;
  bool Loaded = false;

  // Null for an id the subscription does not hold.
  const WeatherSub_Product* Product(int32_t id) const {
    auto it = Products.find(id);
    return it == Products.end() ? nullptr : &it->second;
  }

  // Reads the subscription file (any encoding of LoadTextFileAnyEncoding).
  // A missing file: false, the record untouched. An unreadable file: false,
  // Loaded false, products kept. A text that is not a subscription: false,
  // Loaded false, products emptied. Products whose Valid is outside the
  // years 100..9999 or that have no coverage are left out; objects 16 and
  // 17 are never taken. Texts are taken with their character references
  // decoded.
  bool LoadXmlFile(const std::string& path);
};

// The same as a free function.
bool LoadSubscription(WeatherSub& sub, const std::string& path);

}  // namespace kovren
