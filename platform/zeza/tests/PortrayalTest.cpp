// What the presentation draws for single objects where a slip loses what
// the chart says.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/Portrayal_p.h"

namespace kovren::zeza {
namespace {

using namespace detail;

// A named light float or light vessel: one buoy symbol and its name.
TEST(PortrayalTest, LightFloatsAndLightVesselsKeepTheirNames) {
  for (const char* acronym : {"LITFLT", "LITVES", "BOYSPP"}) {
    ASSERT_GE(S57Codes::Get().Class(acronym), 0) << acronym;
    ChartFeature f;
    f.classCode = S57Codes::Get().Class(acronym);
    f.acronym = acronym;
    f.kind = 1;
    f.point = GeoPoint{100, 100};
    GeoAttributeValue name;
    name.code = S57Codes::Get().Attr("OBJNAM");
    name.value = com::Variant::Text("Chesapeake");
    f.attributes.push_back(std::move(name));
    DisplaySettings settings;
    PortrayalContext ctx;
    ctx.settings = &settings;
    std::vector<Instr> out;
    Portray(f, ctx, out);
    auto count = [&](Prim p) { return std::count_if(out.begin(), out.end(), [&](const Instr& i) { return i.prim == p; }); };
    EXPECT_EQ(count(Prim::Buoy), 1) << acronym;
    ASSERT_EQ(count(Prim::Text), 1) << acronym;
    auto text = std::find_if(out.begin(), out.end(), [](const Instr& i) { return i.prim == Prim::Text; });
    EXPECT_EQ(text->text, "Chesapeake") << acronym;
  }
}

}  // namespace
}  // namespace kovren::zeza
