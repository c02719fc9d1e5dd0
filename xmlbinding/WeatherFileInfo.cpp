#include "xmlbinding/WeatherFileInfo.h"

#include "xmlbinding/Weather_p.h"

using namespace xmlb;

namespace {
constexpr Use R = Use::Required;

using Cov = Weather_Req_Coverage;
constexpr AttrSpec kCoverageAttrs[] = {
    Real<&Cov::East>("East", R), Real<&Cov::North>("North", R),
    Real<&Cov::South>("South", R), Real<&Cov::West>("West", R),
};
constexpr ElementSpec kCoverage{&kWeatherBinding, 8, "Coverage", "Req_Coverage",
                                "Weather_Req_Coverage", kCoverageAttrs, {}, {}, true};

using Info = Weather_File_Info;
constexpr AttrSpec kInfoAttrs[] = {
    Text<&Info::xmlnsXsi>("xmlns:xsi"),
    Text<&Info::noNamespaceSchemaLocation>("xsi:noNamespaceSchemaLocation"),
    Text<&Info::FileName>("FileName", R),
    Real<&Info::SendTime>("SendTime", R),
    Real<&Info::StartDate>("StartDate", R),
    Text<&Info::Description>("Description", R),
    Text<&Info::Name>("Name", R),
    Integer<&Info::Period>("Period", R),
    Integer<&Info::TimeStep>("TimeStep", R),
};
constexpr ChildSpec kInfoChildren[] = {
    Single<&Info::coverage>("Coverage", 8, R),
    List<&Info::objects>("Object", 1, Use::Optional),
};
constexpr ElementSpec kInfo{&kWeatherBinding, 7, "Weather_File_Info", "Weather_File_Info",
                            "Weather_File_Info", kInfoAttrs, {}, kInfoChildren, false,
                            &MemberOf<&Info::header>};
}  // namespace

Weather_Req_Coverage::Weather_Req_Coverage() : xmlBElement(kCoverage) {}
Weather_File_Info::Weather_File_Info() : xmlBElement(kInfo) {}
