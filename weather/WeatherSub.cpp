#include "weather/WeatherSub.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "chartview/KernelAccess.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/WeatherxmlAcceptor_.h"

namespace kovren {

namespace {

std::string SubTextOf(const xmlBText& t) { return t ? xmlBTextOps::UnescapedAttribute(*t) : std::string(); }

// Product ids the order page lists first, in this order.
constexpr int32_t kPreferredOrder[] = {9, 1, 5, 12, 7, 8, 11, 13, 14, 6, 10};

// One product of the document; false when it is left out.
bool TakeProduct(const Weather_Sub_Product& p, bool withExtents, WeatherSub_Product& out) {
  out = WeatherSub_Product{};
  out.Name = SubTextOf(p.Name);
  out.Description = SubTextOf(p.Description);
  out.Id = p.id;
  util::SYSTEMTIME st;
  if (!util::VariantTimeToSystemTime(p.Valid, st)) return false;
  if (!util::TrySystemTimeToDateTime(st, out.Valid)) return false;
  const Weather_Sub_Coverage* cov = p.coverage.get();
  if (!cov) return false;
  out.CoverageName = SubTextOf(cov->Name);
  out.Area = cov->Area;
  out.CoverageGuid = SubTextOf(cov->GUID);
  out.North = cov->North;
  out.South = cov->South;
  if (out.North == 0 && out.South == 0) {
    out.North = 80;
    out.South = -80;
  }
  out.West = cov->West;
  out.East = cov->East;
  if (out.West == 0 && out.East == 0) {
    out.East = 180;
    out.West = -180;
  }
  if (withExtents) {
    out.Width = cov->width;
    out.Height = cov->height;
    out.HistoryDays = p.history_days;
  }
  for (size_t i = 0; i < p.ObjectCount(); ++i) {
    const Weather_Sub_Object* o = p.GetObject(i);
    if (!o || o->id == 16 || o->id == 17) continue;
    out.Objects[o->id] = WeatherSub_Object{SubTextOf(o->Name), SubTextOf(o->Description), o->Weight,
                                           o->HeaderWeight, o->id};
  }
  for (size_t i = 0; i < p.TimeStepCount(); ++i)
    if (const auto* t = p.GetTimeStep(i)) out.TimeSteps.push_back(t->Value);
  for (size_t i = 0; i < p.PeriodCount(); ++i)
    if (const auto* t = p.GetPeriod(i)) out.Periods.push_back(t->Value);
  return true;
}

}  // namespace

bool WeatherSub::LoadXmlFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  Loaded = false;
  try {
    std::string text;
    if (!LoadTextFileAnyEncoding(path, text)) return false;
    Products.clear();
    ProductOrder.clear();
    xmlBStringContext context;
    context.AppendInput(text);
    auto root = WeatherxmlAcceptor_::Instance().AcceptSavedWeatherDownloadSubscription(context);
    if (!root || !root->weatherSubscription) return false;
    const bool withExtents = ChartKernelVersion() >= 405;
    const Weather_Sub& sub = *root->weatherSubscription;
    for (size_t i = 0; i < sub.ProductCount(); ++i) {
      const Weather_Sub_Product* p = sub.GetProduct(i);
      WeatherSub_Product product;
      if (p && TakeProduct(*p, withExtents, product)) Products[product.Id] = std::move(product);
    }
    for (int32_t id : kPreferredOrder)
      if (Products.count(id)) ProductOrder.push_back(id);
    if (ProductOrder.size() < Products.size()) {
      for (const auto& [id, product] : Products)
        if (std::find(ProductOrder.begin(), ProductOrder.end(), id) == ProductOrder.end())
          ProductOrder.push_back(id);
    }
    Loaded = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadSubscription(WeatherSub& sub, const std::string& path) { return sub.LoadXmlFile(path); }

}  // namespace kovren
