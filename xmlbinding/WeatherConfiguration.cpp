#include "xmlbinding/WeatherConfiguration.h"

#include "xmlbinding/Weather_p.h"

using namespace xmlb;

namespace {
constexpr Use R = Use::Required;
constexpr Use O = Use::Optional;

using G = Weather_Cfg_Group;
constexpr AttrSpec kGroupAttrs[] = {
    Text<&G::ID>("ID", R), Text<&G::caption>("caption", R), Text<&G::filter>("filter", R)};
constexpr ChildSpec kGroupChildren[] = {
    List<&G::fields>("field", 20, R),
    List<&G::groups>("group", 18, O),
};
constexpr ElementSpec kGroup{&kWeatherBinding, 18, "group", "group", "Weather_Cfg_Group",
                             kGroupAttrs, {}, kGroupChildren, false};

using I = Weather_Cfg_Item;
constexpr AttrSpec kItemAttrs[] = {
    Text<&I::ID>("ID", R), Text<&I::caption>("caption", R), Text<&I::value>("value", R)};
constexpr ElementSpec kItem{&kWeatherBinding, 19, "item", "item", "Weather_Cfg_Item", kItemAttrs,
                            {}, {}, true};

using F = Weather_Cfg_Field;
constexpr AttrSpec kFieldAttrs[] = {
    Text<&F::ID>("ID", R), Text<&F::caption>("caption", R), Text<&F::type>("type"),
    Text<&F::mask>("mask"), Text<&F::value>("value")};
constexpr ChildSpec kFieldChildren[] = {List<&F::items>("item", 19, O)};
constexpr ElementSpec kField{&kWeatherBinding, 20, "field", "field", "Weather_Cfg_Field",
                             kFieldAttrs, {}, kFieldChildren, true};

using M = Weather_Cfg_Main;
constexpr AttrSpec kMainAttrs[] = {
    Text<&M::xmlnsXsi>("xmlns:xsi"),
    Text<&M::noNamespaceSchemaLocation>("xsi:noNamespaceSchemaLocation"),
};
constexpr ChildSpec kMainChildren[] = {
    List<&M::fields>("field", 20, R),
    List<&M::groups>("group", 18, R),
};
constexpr ElementSpec kMain{&kWeatherBinding, 21, "Saved_Configuration", "Saved_Configuration",
                            "Weather_Cfg_Main", kMainAttrs, {}, kMainChildren, false,
                            &MemberOf<&M::header>};
}  // namespace

Weather_Cfg_Group::Weather_Cfg_Group() : xmlBElement(kGroup) {}
Weather_Cfg_Item::Weather_Cfg_Item() : xmlBElement(kItem) {}
Weather_Cfg_Field::Weather_Cfg_Field() : xmlBElement(kField) {}
Weather_Cfg_Main::Weather_Cfg_Main() : xmlBElement(kMain) {}
