#include "xmlbinding/WeatherSubscriptionRequest.h"

#include "xmlbinding/Weather_p.h"

using namespace xmlb;

namespace {
using S = Weather_Sub_Req_Main;
constexpr AttrSpec kAttrs[] = {
    Integer<&S::DCAM_State>("DCAM_State", Use::Optional, &MemberOf<&S::HasDCAM_State>),
    Integer<&S::Percentage>("Percentage", Use::Optional, &MemberOf<&S::HasPercentage>),
    Text<&S::Error>("Error"),
    Text<&S::xmlnsXsi>("xmlns:xsi"),
    Text<&S::noNamespaceSchemaLocation>("xsi:noNamespaceSchemaLocation"),
};
constexpr ElementSpec kSpec{&kWeatherBinding, 17, "Subscription", "Subscription",
                            "Weather_Sub_Req_Main", kAttrs, {}, {}, true, &MemberOf<&S::header>};
}  // namespace

Weather_Sub_Req_Main::Weather_Sub_Req_Main() : xmlBElement(kSpec) {}
