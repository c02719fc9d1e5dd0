#include "xmlbinding/WeatherRequests.h"

#include "xmlbinding/Weather_p.h"

using namespace xmlb;

namespace {
constexpr Use R = Use::Required;
constexpr Use O = Use::Optional;

constexpr AttrSpec kObjectAttrs[] = {Integer<&Weather_Req_Object::id>("id", R)};
constexpr ElementSpec kObject{&kWeatherBinding, 9, "Object", "Req_Object", "Weather_Req_Object",
                              kObjectAttrs, {}, {}, true};

using SP = Weather_Req_SentProduct;
constexpr AttrSpec kSentProductAttrs[] = {
    Integer<&SP::Period>("Period", R), Integer<&SP::TimeStep>("TimeStep", R),
    Integer<&SP::id>("id", R)};
constexpr ChildSpec kSentProductChildren[] = {
    Single<&SP::coverage>("Coverage", 8, R),
    List<&SP::objects>("Object", 9, R),
};
constexpr ElementSpec kSentProduct{&kWeatherBinding, 10, "SentProduct", "SentProduct",
                                   "Weather_Req_SentProduct", kSentProductAttrs, {},
                                   kSentProductChildren, false};

using SR = Weather_Req_SentRequest;
constexpr AttrSpec kSentRequestAttrs[] = {
    Integer<&SR::Percentage>("Percentage", O, &MemberOf<&SR::HasPercentage>),
    Integer<&SR::RequestID>("RequestID", O, &MemberOf<&SR::HasRequestID>),
    Text<&SR::Error>("Error"),
    Integer<&SR::DCAM_State>("DCAM_State", O, &MemberOf<&SR::HasDCAM_State>),
    Real<&SR::SendTime>("SendTime", R),
    Real<&SR::StartDate>("StartDate", O, &MemberOf<&SR::HasStartDate>),
    Real<&SR::ScheduledTime>("ScheduledTime", O, &MemberOf<&SR::HasScheduledTime>),
    Text<&SR::id>("id", R),
};
constexpr ChildSpec kSentRequestChildren[] = {List<&SR::sentProducts>("SentProduct", 10, R)};
constexpr ElementSpec kSentRequest{&kWeatherBinding, 11, "SentRequest", "SentRequest",
                                   "Weather_Req_SentRequest", kSentRequestAttrs, {},
                                   kSentRequestChildren, false};

using RM = Weather_Req_Main;
constexpr AttrSpec kMainAttrs[] = {
    Text<&RM::xmlnsXsi>("xmlns:xsi"),
    Text<&RM::noNamespaceSchemaLocation>("xsi:noNamespaceSchemaLocation"),
};
constexpr ChildSpec kMainChildren[] = {Single<&RM::sentRequest>("SentRequest", 11, R)};
constexpr ElementSpec kMain{&kWeatherBinding, 12, "DCAM_Requests", "DCAM_Requests",
                            "Weather_Req_Main", kMainAttrs, {}, kMainChildren, false,
                            &MemberOf<&RM::header>};

using P = Weather_Req_Product;
constexpr AttrSpec kProductAttrs[] = {
    Integer<&P::Period>("Period", R), Integer<&P::TimeStep>("TimeStep", R),
    Integer<&P::id>("id", R)};
constexpr ChildSpec kProductChildren[] = {
    Single<&P::coverage>("Coverage", 8, R),
    List<&P::objects>("Object", 9, R),
};
constexpr ElementSpec kProduct{&kWeatherBinding, 13, "Product", "Weather_Req_Product",
                               "Weather_Req_Product", kProductAttrs, {}, kProductChildren, false};

using SN = Weather_Req_SentRequest_New;
constexpr AttrSpec kSentRequestNewAttrs[] = {
    Text<&SN::Type>("Type", R),
    Text<&SN::SendTime>("SendTime", R),
    Text<&SN::id>("id", R),
    Integer<&SN::Percentage>("Percentage", O, &MemberOf<&SN::HasPercentage>),
    Text<&SN::Error>("Error"),
    Integer<&SN::State>("State", O, &MemberOf<&SN::HasState>),
    Text<&SN::ScheduledTime>("ScheduledTime", O, &MemberOf<&SN::HasScheduledTime>),
    Text<&SN::StartDate>("StartDate", O, &MemberOf<&SN::HasStartDate>),
    Integer<&SN::RequestID>("RequestID", O, &MemberOf<&SN::HasRequestID>),
    Text<&SN::HistoricalDate>("HistoricalDate", O, &MemberOf<&SN::HasHistoricalDate>),
    Text<&SN::Format>("Format", O, &MemberOf<&SN::HasFormat>),
};
constexpr ChildSpec kSentRequestNewChildren[] = {List<&SN::products>("Product", 13, O)};
constexpr ElementSpec kSentRequestNew{&kWeatherBinding, 14, "SentRequest", "SentRequest_New",
                                      "Weather_Req_SentRequest_New", kSentRequestNewAttrs, {},
                                      kSentRequestNewChildren, true};

using A = Weather_Req_Admin;
constexpr ChildSpec kAdminChildren[] = {
    TextChild<&A::SystemId>("SystemId", R),
    TextChild<&A::OSName>("OSName", R),
    TextChild<&A::OSVersion>("OSVersion", R),
    TextChild<&A::SWName>("SWName", R),
    TextChild<&A::SWVersion>("SWVersion", R),
    TextChild<&A::Protocol>("Protocol", R),
    IntegerChild<&A::AttachmentMaxSize>("AttachmentMaxSize", O),
    TextChild<&A::CreatedDate>("CreatedDate", O),
};
constexpr ElementSpec kAdmin{&kWeatherBinding, 15, "Admin", "Admin", "Weather_Req_Admin", {}, {},
                             kAdminChildren, false};

using MN = Weather_Req_Main_New;
constexpr AttrSpec kMainNewAttrs[] = {
    Text<&MN::xmlnsXsi>("xmlns:xsi"),
    Text<&MN::noNamespaceSchemaLocation>("xsi:noNamespaceSchemaLocation"),
};
constexpr ChildSpec kMainNewChildren[] = {
    Single<&MN::admin>("Admin", 15, O, &MemberOf<&MN::HasAdmin>),
    List<&MN::sentRequests>("SentRequest", 14, R),
};
constexpr ElementSpec kMainNew{&kWeatherBinding, 16, "DataCenter_Requests", "DataCenter_Requests",
                               "Weather_Req_Main_New", kMainNewAttrs, {}, kMainNewChildren, false,
                               &MemberOf<&MN::header>, true, nullptr, true, false,
                               "DCAM_Requests"};
}  // namespace

Weather_Req_Object::Weather_Req_Object() : xmlBElement(kObject) {}
Weather_Req_SentProduct::Weather_Req_SentProduct() : xmlBElement(kSentProduct) {}
Weather_Req_SentRequest::Weather_Req_SentRequest() : xmlBElement(kSentRequest) {}
Weather_Req_Main::Weather_Req_Main() : xmlBElement(kMain) {}
Weather_Req_Product::Weather_Req_Product() : xmlBElement(kProduct) {}
Weather_Req_SentRequest_New::Weather_Req_SentRequest_New() : xmlBElement(kSentRequestNew) {}
Weather_Req_Admin::Weather_Req_Admin() : xmlBElement(kAdmin) {}
Weather_Req_Main_New::Weather_Req_Main_New() : xmlBElement(kMainNew) {}
