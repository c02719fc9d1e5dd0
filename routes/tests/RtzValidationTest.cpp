// Validation of parsed RTZ documents: the value forms and the document
// checks with their messages.
#include <gtest/gtest.h>

#include <string>

#include "platform/util/Text.h"
#include "routes/RTZAcceptor_.h"
#include "routes/RTZManager.h"
#include "routes/RtzValueForms.h"

namespace {

TEST(RtzValueFormsTest, EdgeCases) {
  enum Form { Date, Clock, Stay, Lat, Lon, Radius, Direction, UInt, SDec, AnyNumber };
  struct Case {
    Form form;
    const char* text;
    bool valid;
  } cases[] = {
      {Date, "2018-01-26T10:00:00", true},
      {Date, "2018-01-26T10:00:00Z", true},
      {Date, "2018-01-26T10:00:00.5Z", true},
      {Date, "2018-01-26T10:00:00-05:00", true},
      {Date, "2018-01-26T10:00:00+23:59", true},
      {Date, "2018-01-26T10:00:00+24:00", false},
      {Date, "2018-01-26T10:00:00+05", false},
      {Date, "2018-01-26T10:00:00.5", false},
      {Date, "2018-01-26 10:00:00", false},
      {Date, "2018-02-30T10:00:00Z", false},
      {Date, "2018-01-26T24:00:00Z", false},
      {Date, "1899-12-31T10:00:00Z", false},
      {Date, "2018-13-26T10:00:00Z", false},
      {Date, "2018-01-26T10:00:60Z", false},
      {Date, "", false},
      {Clock, "00:30:00", true},
      {Clock, "23:59:59.5", true},
      {Clock, "24:00:00", false},
      {Clock, "0:30:00", false},
      {Clock, "00:60:00", false},
      {Stay, "00.12:30", true},
      {Stay, "01:00:00", true},
      {Stay, "99.23:59", true},
      {Stay, "1.12:30", false},
      {Stay, "00.24:00", false},
      {Stay, "00.12:60", false},
      {Stay, "0a.12:30", false},
      {Lat, "90", true},
      {Lat, "-90", true},
      {Lat, "90.0001", false},
      {Lon, "-180", true},
      {Lon, "179.9999999", true},
      {Lon, "180", false},
      {Radius, "9.99", true},
      {Radius, "10", false},
      {Radius, "", true},  // an empty value reads as 0
      {Direction, "359.9", true},
      {Direction, "360", false},
      {UInt, "-1", false},
      {UInt, "007", true},
      {SDec, "-5", true},
      {AnyNumber, "+5", false},
      {AnyNumber, "1e3", false},
      {AnyNumber, " 5", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    bool valid = false;
    switch (k.form) {
      case Date: valid = IsDateTime(k.text); break;
      case Clock: valid = IsClockTime(k.text); break;
      case Stay: valid = IsStayTime(k.text); break;
      case Lat: valid = IsDecimalWithin(k.text, -90, 90, true, true); break;
      case Lon: valid = IsDecimalWithin(k.text, -180, 180, true, false); break;
      case Radius: valid = IsDecimalWithin(k.text, 0, 10, true, false); break;
      case Direction: valid = IsDecimalWithin(k.text, 0, 360, true, false); break;
      case UInt: valid = IsUnsignedInteger(k.text); break;
      case SDec: valid = IsSignedDecimal(k.text); break;
      case AnyNumber:
        valid = IsSignedInteger(k.text) || IsUnsignedInteger(k.text) || IsSignedDecimal(k.text) ||
                IsUnsignedDecimal(k.text);
        break;
    }
    EXPECT_EQ(valid, k.valid);
  }
  EXPECT_DOUBLE_EQ(ParseRtzDateTime("2018-01-26T12:00:00"), 43126.5);
  EXPECT_EQ(ParseRtzDateTime("2018-01-26"), 0);
  EXPECT_THROW(ParseRtzDateTime("2018-02-30T10:00:00"), kovren::util::EConvertError);
  EXPECT_EQ(FieldToInteger("01:02:03", 3, 5), 2);
  EXPECT_EQ(FieldToInteger("ab:02:03", 0, 2), 0);
}

class RtzValidateTest : public ::testing::Test {
 protected:
  // Parses the document and validates it; the message on failure, "" when
  // valid.
  std::string Validate(const std::string& text) {
    xmlBStringContext c;
    c.AppendInput(text);
    RtzDocument doc = RTZ::RTZAcceptor_::Instance().AcceptRoute(c);
    EXPECT_TRUE(doc) << c.message;
    if (!doc) return "parse failed";
    return m_.ValidateRTZ(&doc) ? std::string() : m_.ErrorText;
  }
  RTZManager m_;
};

std::string Route(const std::string& info, const std::string& waypoints, const std::string& schedules = "",
                  const std::string& decl = "<?xml version=\"1.0\"?>", const std::string& version = "1.0") {
  return decl + "<route version='" + version + "'><routeInfo routeName='r' " + info + "/><waypoints>" +
         waypoints + "</waypoints>" + schedules + "</route>";
}
std::string Wp(const std::string& id, const std::string& lat = "1", const std::string& lon = "2",
               const std::string& extra = "", const std::string& leg = "") {
  return "<waypoint id='" + id + "' " + extra + "><position lat='" + lat + "' lon='" + lon + "'/>" + leg +
         "</waypoint>";
}

TEST_F(RtzValidateTest, DocumentChecksAndMessages) {
  const std::string two = Wp("1") + Wp("2");
  const std::string p = "RTZManager::ValidateRTZ: ";
  struct Case {
    std::string text;
    std::string error;  // empty: valid
  } cases[] = {
      {Route("", two), ""},
      {Route("", two, "", "<?xml version=\"1.0\"?>", "1.1"), ""},
      {Route("", two, "", ""), p + "XML declaration missing"},
      {Route("", two, "", "<?xml version='1.0'?>"), ""},
      {Route("", two, "", "<?xml version = \"1.0\" ?>"), ""},
      {Route("", two, "", "<?xml version=\"1.1\"?>"), p + "XML declaration does not specify version=\"1.0\""},
      {Route("", two, "", "<?xml version='1.0\"?>"), p + "XML declaration does not specify version=\"1.0\""},
      {Route("", two, "", "<?XML VERSION=\"1.0\"?>"), ""},
      {Route("", two, "", "<?xml version=\"1.0\"?>", "1"), p + "<route> unrecognized version '1'"},
      {Route("", two, "", "<?xml version=\"1.0\"?>", "2.0"), p + "<route> unrecognized major version '2.0'"},
      {Route("", two, "", "<?xml version=\"1.0\"?>", "10.0"), p + "<route> unrecognized major version '10.0'"},
      {Route("", Wp("1")), p + "<waypoints> too few <waypoint> entries"},
      {Route("vesselMMSI='-1'", two), p + "<routeInfo> invalid vesselMMSI '-1'"},
      {Route("vesselMaxWind='-5' vesselGM='1.5'", two), ""},
      {Route("validityPeriodStart='2018-02-30T10:00:00Z'", two),
       p + "<routeInfo> invalid validityPeriodStart '2018-02-30T10:00:00Z'"},
      {Route("", "<defaultWaypoint radius='10'/>" + two), p + "<defaultWaypoint> invalid radius '10'"},
      {Route("", "<defaultWaypoint><leg portsideXTD='-1'/></defaultWaypoint>" + two),
       p + "<defaultWaypoint> <leg> invalid portsideXTD '-1'"},
      {Route("", Wp("1") + Wp("x")), p + "<waypoint> 2 invalid id 'x'"},
      // Repeated waypoint ids pass (the conversion gives their schedule
      // items to the later waypoint).
      {Route("", Wp("7") + Wp("8") + Wp("7")), ""},
      {Route("", Wp("7") + Wp("07")), ""},
      // The change history: a decimal in 1.0, text from 1.1 on.
      {Route("routeChangesHistory='2.5'", two), ""},
      {Route("routeChangesHistory='Moved WP 3, pilot request'", two, "", "<?xml version=\"1.0\"?>", "1.1"), ""},
      {Route("", Wp("1", "1", "2", "revision='r'") + Wp("2")), p + "<waypoint> id 1 invalid revision 'r'"},
      {Route("", Wp("1", "1", "2", "radius='9.99'") + Wp("2", "1", "2", "radius=''")), ""},
      {Route("", Wp("1", "90.0001") + Wp("2")), p + "<waypoint> id 1 invalid lat '90.0001'"},
      {Route("", Wp("1", "-90", "-180") + Wp("2", "90", "180")), p + "<waypoint> id 2 invalid lon '180'"},
      {Route("", Wp("1") + Wp("2", "1", "2", "", "<leg speedMax='+5'/>")),
       p + "<waypoint> id 2 <leg> invalid speedMax '+5'"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(Validate(k.text), k.error);
  }
}

// XML Schema durations: the parts in order, a "T" before the time parts,
// a fraction only for seconds; values in seconds.
TEST(RtzValueFormsTest, Durations) {
  const struct {
    const char* text;
    int64_t seconds;  // -1: not a duration
  } cases[] = {
      {"PT1M30S", 90},    {"P1DT2H", 93600}, {"PT0S", 0},       {"-PT5M", -300},   {"PT1.5S", 2},
      {"P1Y", 31536000},  {"P1M", 2592000},  {"PT36H", 129600}, {"P", -1},        {"PT", -1},
      {"P1H", -1},        {"PT1D", -1},      {"P1DT", -1},      {"PT1M1H", -1},    {"PT1.5M", -1},
      {"1M", -1},         {"PT-1M", -1},     {" PT1M", -1},     {"PT1M ", -1},     {"", -1},
      {"P999999999999999Y", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(DurationSeconds(k.text), k.seconds);
    if (k.seconds != -1 || std::string_view(k.text) == "P999999999999999Y") {
      if (k.seconds != -1) EXPECT_TRUE(IsDuration(k.text));
    } else {
      EXPECT_FALSE(IsDuration(k.text));
    }
  }
}

TEST_F(RtzValidateTest, ScheduleChecksAndLaterFailureWins) {
  const std::string two = Wp("1") + Wp("2");
  const std::string p = "RTZManager::ValidateRTZ: ";
  auto sched = [](const std::string& id, const std::string& manual, const std::string& calculated) {
    return "<schedules><schedule id='" + id + "'>" +
           (manual.empty() ? std::string() : "<manual>" + manual + "</manual>") + "<calculated>" +
           calculated + "</calculated></schedule></schedules>";
  };
  auto item = [](const std::string& attrs) { return "<sheduleElement " + attrs + "/>"; };
  struct Case {
    std::string schedules;
    std::string error;
  } cases[] = {
      {sched("1", item("waypointId='1' stay='01:00:00' windDirection='359.9'"),
             item("waypointId='2' etd='2018-01-26T10:00:00Z' pitch='-3'")),
       ""},
      // Windows and stays: clock times (1.0, 1.1) and durations (1.2).
      {sched("1", item("waypointId='1' stay='PT1M30S' etaWindowBefore='PT1H' etaWindowAfter='P1DT2H'"),
             item("waypointId='2' etdWindowBefore='00:30:00' etdWindowAfter='-PT5M' stay='P1D'")),
       ""},
      {sched("1", item("waypointId='1' stay='PT'"), ""),
       p + "<schedule> id 1 <manual> sheduleElement id 1 invalid stay 'PT'"},
      {sched("1", item("waypointId='1' etaWindowAfter='P1H'"), ""),
       p + "<schedule> id 1 <manual> sheduleElement id 1 invalid etaWindowAfter 'P1H'"},
      {sched("x", item("waypointId='1'"), ""), p + "<schedule> 1 invalid id 'x'"},
      {sched("1", item("waypointId='a'"), ""), p + "<schedule> id 1 <manual> sheduleElement 1 invalid waypointId 'a'"},
      {sched("1", item("waypointId='1' stay='1.12:30'"), ""),
       p + "<schedule> id 1 <manual> sheduleElement id 1 invalid stay '1.12:30'"},
      {sched("1", "", item("waypointId='2' windDirection='360'")),
       p + "<schedule> id 1 <calculated> sheduleElement id 2 invalid windDirection '360'"},
      // The second manual item and the first calculated item fail: the
      // calculated one is reported.
      {sched("1", item("waypointId='1'") + item("waypointId='2' rpm='-1'"), item("waypointId='1' fuel='x'")),
       p + "<schedule> id 1 <calculated> sheduleElement id 1 invalid fuel 'x'"},
      {sched("1", item("waypointId='1' absFuelSace='1.5.'"), ""),
       p + "<schedule> id 1 <manual> sheduleElement id 1 invalid absFuelSace '1.5.'"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.schedules);
    EXPECT_EQ(Validate(Route("", two, k.schedules)), k.error);
  }
}

TEST_F(RtzValidateTest, NoDocument) {
  RtzDocument none;
  EXPECT_FALSE(m_.ValidateRTZ(&none));
  EXPECT_EQ(m_.ErrorText, "RTZManager::ValidateRTZ: No RTZ data loaded");
}

}  // namespace
