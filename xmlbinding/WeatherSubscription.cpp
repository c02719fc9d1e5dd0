#include "xmlbinding/WeatherSubscription.h"

#include "xmlbinding/Weather_p.h"

using namespace xmlb;

namespace {
constexpr Use R = Use::Required;

using Cov = Weather_Sub_Coverage;
constexpr AttrSpec kCoverageAttrs[] = {
    Real<&Cov::Area>("Area", R),   Text<&Cov::Name>("Name", R),     Text<&Cov::GUID>("GUID"),
    Real<&Cov::East>("East"),      Real<&Cov::North>("North"),      Real<&Cov::South>("South"),
    Real<&Cov::West>("West"),      Real<&Cov::width>("width"),      Real<&Cov::height>("height"),
};
constexpr ElementSpec kCoverage{&kWeatherBinding, 0, "Coverage", "Sub_Coverage",
                                "Weather_Sub_Coverage", kCoverageAttrs, {}, {}, true};

using Obj = Weather_Sub_Object;
constexpr AttrSpec kObjectAttrs[] = {
    Text<&Obj::Description>("Description", R), Real<&Obj::HeaderWeight>("HeaderWeight", R),
    Text<&Obj::Name>("Name", R),               Real<&Obj::Weight>("Weight", R),
    Integer<&Obj::id>("id", R),
};
constexpr ElementSpec kObject{&kWeatherBinding, 1, "Object", "Sub_Object", "Weather_Sub_Object",
                              kObjectAttrs, {}, {}, true};

constexpr AttrSpec kPeriodAttrs[] = {Integer<&Weather_Sub_Period::Value>("Value", R)};
constexpr ElementSpec kPeriod{&kWeatherBinding, 2, "Period", "Period", "Weather_Sub_Period",
                              kPeriodAttrs, {}, {}, true};

constexpr AttrSpec kTimeStepAttrs[] = {Integer<&Weather_Sub_TimeStep::Value>("Value", R)};
constexpr ElementSpec kTimeStep{&kWeatherBinding, 3, "TimeStep", "TimeStep", "Weather_Sub_TimeStep",
                                kTimeStepAttrs, {}, {}, true};

using Prod = Weather_Sub_Product;
constexpr AttrSpec kProductAttrs[] = {
    Text<&Prod::Description>("Description", R), Text<&Prod::Name>("Name", R),
    Fixed("Scheduled", '1'),                    Real<&Prod::Valid>("Valid", R),
    Integer<&Prod::id>("id", R),                Integer<&Prod::history_days>("history_days"),
};
constexpr ChildSpec kProductChildren[] = {
    Single<&Prod::coverage>("Coverage", 0, R),
    List<&Prod::objects>("Object", 1, R),
    List<&Prod::timeSteps>("TimeStep", 3, R),
    List<&Prod::periods>("Period", 2, R),
};
constexpr ElementSpec kProduct{&kWeatherBinding, 4, "Product", "Product", "Weather_Sub_Product",
                               kProductAttrs, {}, kProductChildren, false};

constexpr ChildSpec kSubChildren[] = {List<&Weather_Sub::products>("Product", 4, R)};
constexpr ElementSpec kSub{&kWeatherBinding, 5, "Weather_Subscription", "Weather_Subscription",
                           "Weather_Sub", {}, {}, kSubChildren, false};

using Main = Weather_Sub_Main;
constexpr AttrSpec kMainAttrs[] = {
    Text<&Main::xmlnsXsi>("xmlns:xsi"),
    Text<&Main::noNamespaceSchemaLocation>("xsi:noNamespaceSchemaLocation"),
};
constexpr ChildSpec kMainChildren[] = {Single<&Main::weatherSubscription>("Weather_Subscription", 5, R)};
constexpr ElementSpec kMain{&kWeatherBinding, 6, "Saved_Weather_Download_Subscription",
                            "Saved_Weather_Download_Subscription", "Weather_Sub_Main", kMainAttrs,
                            {}, kMainChildren, false, &MemberOf<&Main::header>};
}  // namespace

Weather_Sub_Coverage::Weather_Sub_Coverage() : xmlBElement(kCoverage) {}
Weather_Sub_Object::Weather_Sub_Object() : xmlBElement(kObject) {}
Weather_Sub_Period::Weather_Sub_Period() : xmlBElement(kPeriod) {}
Weather_Sub_TimeStep::Weather_Sub_TimeStep() : xmlBElement(kTimeStep) {}
Weather_Sub_Product::Weather_Sub_Product() : xmlBElement(kProduct) {}
Weather_Sub::Weather_Sub() : xmlBElement(kSub) {}
Weather_Sub_Main::Weather_Sub_Main() : xmlBElement(kMain) {}
