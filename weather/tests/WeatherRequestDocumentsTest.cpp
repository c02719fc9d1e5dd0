// The request documents and the ".winfo" documents byte for byte at the
// kernel versions that pick their layouts (402, 404: first; 405, 450, 499:
// second; 500: second with database deliveries), their readers, the time
// texts and the stored files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "platform/util/DateTime.h"
#include "testsupport/TempFolder.h"
#include "weather/WeatherForecastFiles.h"
#include "weather/WeatherRequest.h"
#include "xmlbinding/TextFiles.h"
#include "weather/tests/KernelVersionScope.h"

namespace kovren {
namespace {

constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>";
constexpr const char* kId = "{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";

util::TDateTime At(int y, int mo, int d, int h, int mi, int s) {
  // Composed as the date scale has it: before 1899-12-30 the time of day
  // counts away from zero.
  return util::ComposeDateTime(util::EncodeDate(y, mo, d), util::EncodeTime(h, mi, s, 0));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t crlf; (crlf = text.find("\r\n", at)) != std::string::npos; at = crlf + 2)
    out.push_back(text.substr(at, crlf - at));
  EXPECT_EQ(at, text.size()) << "the text ends with CR LF";
  return out;
}

TEST(WeatherRequestDocumentsTest, SubscriptionRequestAtEachVersion) {
  struct Case {
    int version;
    std::string text;  // with kId and the send time below
  };
  const std::string second = std::string(kDecl) + "\r\n<DCAM_Requests>\r\n"
                             "<SentRequest Type=\"Weather\" SendTime=\"2017-03-05T14:07:09Z\" id=\"" + kId + "\"";
  const std::string tail = ">\r\n</SentRequest>\r\n</DCAM_Requests>\r\n";
  const std::string first = std::string(kDecl) +
                            "\n<Subscription xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:noNamespaceSchemaLocation=\"SubscriptionRequest.xsd\"/>";
  const Case cases[] = {
      {402, first}, {404, first}, {405, second + tail}, {450, second + tail},
      {499, second + tail}, {500, second + " Format=\"cm93v3\"" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    KernelVersion v(c.version);
    WeatherSubRequest r;
    r.Id = kId;
    r.SendTime = At(2017, 3, 5, 14, 7, 9);
    std::string text, again;
    ASSERT_TRUE(r.BuildXml(text));
    EXPECT_EQ(text, c.text);
    ASSERT_TRUE(r.BuildXml(again));
    EXPECT_EQ(again, text);
  }
}

TEST(WeatherRequestDocumentsTest, BuildCompletesIdentityAndRealUtcSendTime) {
  const char* oldTz = getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "XYZ-5", 1);  // local time is UTC + 5 h, whatever the season
  tzset();
  {
    KernelVersion v(405);
    WeatherSubRequest r;
    std::string text;
    ASSERT_TRUE(r.BuildXml(text));
    EXPECT_EQ(r.Id.size(), 38u);
    EXPECT_EQ(r.Id.front(), '{');
    EXPECT_EQ(Lines(text).size(), 5u);
    EXPECT_LT(std::fabs(r.SendTime - util::NowUtc()), 60.0 / 86400);
    KernelVersion old(404);
    WeatherRequest d;
    ASSERT_TRUE(d.BuildXml(text));
    EXPECT_LT(std::fabs(d.SendTime - util::Now()), 60.0 / 86400);  // the first layout: local
    EXPECT_NE(d.Id, r.Id);
  }
  if (oldTz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

WeatherRequestProduct MakeProduct(int id, std::vector<int32_t> objects) {
  WeatherRequestProduct p;
  p.Period = 5;
  p.TimeStep = 6;
  p.Id = id;
  p.North = 62;
  p.South = 50;
  p.West = -4.25;
  p.East = 10.5;
  p.Objects = std::move(objects);
  return p;
}

TEST(WeatherRequestDocumentsTest, DataRequestLayoutsByteForByte) {
  {
    KernelVersion v(404);
    WeatherRequest r;
    r.Id = kId;
    r.SendTime = 42799.5;
    r.Products.push_back(MakeProduct(12, {1, 2}));
    std::string text;
    ASSERT_TRUE(r.BuildXml(text));
    EXPECT_EQ(text, std::string(kDecl) + "\r\n"
              "<DCAM_Requests xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:noNamespaceSchemaLocation=\"Request.xsd\">\r\n"
              "<SentRequest SendTime=\"42799.5\" id=\"" + kId + "\">\r\n"
              "<SentProduct Period=\"5\" TimeStep=\"6\" id=\"12\">\r\n"
              "<Coverage East=\"10.5\" North=\"62.0\" South=\"50.0\" West=\"-4.25\"/>\r\n"
              "<Object id=\"1\"/>\r\n<Object id=\"2\"/>\r\n"
              "</SentProduct>\r\n</SentRequest>\r\n</DCAM_Requests>\r\n");
    WeatherRequest back;
    ASSERT_TRUE(back.ParseXml(text));
    EXPECT_EQ(back.Id, kId);
    EXPECT_DOUBLE_EQ(back.SendTime, 42799.5);
    EXPECT_EQ(back.Products, r.Products);
    EXPECT_EQ(back.Format, "grib");
  }
  for (int version : {405, 450, 499, 500}) {
    SCOPED_TRACE(version);
    KernelVersion v(version);
    WeatherRequest r;
    EXPECT_EQ(r.Format, version >= 500 ? "cm93v3" : "grib");
    r.Id = kId;
    r.SendTime = At(2017, 3, 5, 14, 7, 9);
    r.Products = {MakeProduct(12, {1, 2}), MakeProduct(9, {3, 4})};
    std::string text;
    ASSERT_TRUE(r.BuildXml(text));
    const auto lines = Lines(text);
    const std::vector<std::string> heads = {"<?xml", "<DCAM_Requests>", "<SentRequest", "<Product",
                                            "<Coverage", "<Object", "<Object", "</Product>",
                                            "<Product", "<Coverage", "<Object", "<Object",
                                            "</Product>", "</SentRequest>", "</DCAM_Requests>"};
    ASSERT_EQ(lines.size(), heads.size());
    for (size_t i = 0; i < heads.size(); ++i) EXPECT_EQ(lines[i].rfind(heads[i], 0), 0u) << lines[i];
    EXPECT_EQ(lines[2], "<SentRequest Type=\"Weather\" SendTime=\"2017-03-05T14:07:09Z\" id=\"" +
                            std::string(kId) + "\" Format=\"" + r.Format + "\">");
    EXPECT_EQ(lines[3], "<Product Period=\"5\" TimeStep=\"6\" id=\"12\">");
    r.Format.clear();
    ASSERT_TRUE(r.BuildXml(text));
    EXPECT_EQ(text.find("Format="), std::string::npos);
  }
}

// Values go out as they are held: in the second layout every
// "DataCenter_Requests" of the text becomes "DCAM_Requests" and every ">"
// is followed by CR LF, inside a value too; the first layout's data request
// takes only the line breaks. A stored request reads back as it was built.
TEST(WeatherRequestDocumentsTest, ValuesAsHeldAndSurviveAStoredRestart) {
  testing::TempFolder dir;
  const std::string error = "Quota &quot;exceeded&quot; <DataCenter_Requests> & more";
  struct Case {
    int version;
    std::string written;  // the Error attribute as it stands in the text
    std::string readBack;
  };
  const Case cases[] = {
      {402, "Quota &quot;exceeded&quot; <DataCenter_Requests>\r\n & more",
       "Quota &quot;exceeded&quot; <DataCenter_Requests>\r\n & more"},
      {450, "Quota &quot;exceeded&quot; <DCAM_Requests>\r\n & more",
       "Quota &quot;exceeded&quot; <DataCenter_Requests>\r\n & more"},
      {500, "Quota &quot;exceeded&quot; <DCAM_Requests>\r\n & more",
       "Quota &quot;exceeded&quot; <DataCenter_Requests>\r\n & more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    KernelVersion v(c.version);
    WeatherRequest r;
    r.Id = kId;
    r.SendTime = At(2017, 3, 5, 14, 7, 9);
    r.Percentage = 40;
    r.RequestID = 7;
    r.State = 2;
    r.ScheduledTime = At(2017, 3, 6, 0, 0, 0);
    r.Error = error;
    r.Products.push_back(MakeProduct(12, {1}));
    std::string text;
    ASSERT_TRUE(r.BuildXml(text));
    EXPECT_NE(text.find("Error=\"" + c.written + "\""), std::string::npos) << text;
    const std::string path = (dir / "Stored_Req.xml").string();
    ASSERT_TRUE(r.SaveXmlFile(path));
    WeatherRequest back;
    ASSERT_TRUE(back.LoadXmlFile(path));
    EXPECT_EQ(back.Error, c.readBack);
    EXPECT_EQ(back.Id, r.Id);
    EXPECT_EQ(back.Percentage, 40);
    EXPECT_EQ(back.RequestID, 7);
    EXPECT_EQ(back.State, 2);
    EXPECT_DOUBLE_EQ(back.SendTime, r.SendTime);
    EXPECT_DOUBLE_EQ(back.ScheduledTime, r.ScheduledTime);
    EXPECT_EQ(back.Products, r.Products);

    WeatherSubRequest s;
    s.Id = kId;
    s.SendTime = r.SendTime;
    s.Percentage = 10;
    s.Error = "a > b & c";
    ASSERT_TRUE(s.SaveXmlFile((dir / "Stored_SubReq.xml").string()));
    WeatherSubRequest sback;
    ASSERT_TRUE(sback.LoadXmlFile((dir / "Stored_SubReq.xml").string()));
    // The first layout's subscription request has no line breaks to add.
    EXPECT_EQ(sback.Error, c.version < 405 ? "a > b & c" : "a >\r\n b & c");
    EXPECT_EQ(sback.Percentage, 10);
  }
}

TEST(WeatherRequestDocumentsTest, SecondLayoutReaders) {
  KernelVersion v(450);
  const std::string body =
      " Type='Weather' SendTime='2017-03-05T14:07:09Z' id='" + std::string(kId) +
      "' State='3' ScheduledTime='2017-03-06T00:00:00Z'><Product Period='5' TimeStep='6' id='12'>"
      "<Coverage East='1' North='2' South='3' West='4'/><Object id='1'/></Product></SentRequest>";
  for (const char* root : {"DataCenter_Requests", "DCAM_Requests"}) {
    SCOPED_TRACE(root);
    const std::string text = std::string("\xEF<?xml version='1.0'?><") + root + "><SentRequest" + body +
                             "</" + root + ">";
    // The reader names the root "DataCenter_Requests" in the caller's text.
    std::string given = text.substr(1);
    WeatherSubRequest s;
    s.Percentage = 50;
    ASSERT_TRUE(s.ParseXml(given));
    EXPECT_EQ(given.find("DCAM_Requests"), std::string::npos);
    EXPECT_EQ(given.rfind("</DataCenter_Requests>"), given.size() - 22);
    EXPECT_EQ(s.Percentage, -1);  // absent: still running
    EXPECT_EQ(s.State, 3);
    EXPECT_EQ(s.Id, kId);
    EXPECT_DOUBLE_EQ(s.SendTime, At(2017, 3, 5, 14, 7, 9));
    EXPECT_DOUBLE_EQ(s.ScheduledTime, At(2017, 3, 6, 0, 0, 0));
    EXPECT_EQ(s.StartDate, -1.0);
    // Built again (a cancel), ScheduledTime stands between State and StartDate's place.
    std::string rebuilt;
    ASSERT_TRUE(s.BuildXml(rebuilt));
    EXPECT_NE(rebuilt.find("State=\"3\" ScheduledTime=\"2017-03-06T00:00:00Z\">"), std::string::npos);

    WeatherRequest d;
    ASSERT_TRUE(d.ParseXml(text.substr(1)));
    ASSERT_TRUE(d.ParseXml(text.substr(1)));  // twice: the same products
    ASSERT_EQ(d.Products.size(), 1u);
    EXPECT_EQ(d.Products[0].Objects, std::vector<int32_t>{1});
    EXPECT_EQ(d.Products[0].North, 2);
  }
  // A product without objects is written so, and that document is refused.
  WeatherRequest r;
  r.Id = kId;
  r.Products.push_back(MakeProduct(1, {}));
  std::string text;
  ASSERT_TRUE(r.BuildXml(text));
  EXPECT_EQ(text.find("<Object"), std::string::npos);
  WeatherRequest back;
  back.Percentage = 5;
  EXPECT_FALSE(back.ParseXml(text));
  EXPECT_EQ(back.Percentage, -1);  // reset first
  EXPECT_FALSE(back.ParseXml(""));
  // -2.0 is a time, not none.
  r.SendTime = -2.0;
  ASSERT_TRUE(r.BuildXml(text));
  EXPECT_NE(text.find("SendTime=\"1899-12-28T00:00:00Z\""), std::string::npos);
  // A missing stored file changes nothing.
  r.Percentage = 33;
  EXPECT_FALSE(r.LoadXmlFile("/nonexistent/Stored_Req.xml"));
  EXPECT_EQ(r.Percentage, 33);
}

TEST(WeatherRequestDocumentsTest, FirstLayoutSubscriptionReaderTouchesOnlyWhatItCarries) {
  KernelVersion v(402);
  WeatherSubRequest s;
  s.Id = kId;
  s.Percentage = 10;
  ASSERT_TRUE(s.ParseXml("<Subscription DCAM_State='4' Error='a &amp; b'/>"));
  EXPECT_EQ(s.State, 4);
  EXPECT_EQ(s.Percentage, 10);
  EXPECT_EQ(s.Error, "a &amp; b");  // as it stands
  EXPECT_EQ(s.Id, kId);
  EXPECT_FALSE(s.ParseXml("<DCAM_Requests/>"));
}

TEST(ParseRequestTimeTest, PositionsAndRefusals) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"2017-03-05T14:07:09Z", At(2017, 3, 5, 14, 7, 9)},
      {"2017-03-05 14:07:09 and more", At(2017, 3, 5, 14, 7, 9)},
      {"2017-03-05T14:07:0", -1.0},     // 18 characters
      {"2017-13-05T14:07:09Z", -1.0},   // month 13
      {"2017-02-30T14:07:09Z", -1.0},   // no such day
      {"2017-03-05T24:00:00Z", -1.0},   // no such hour
      {"abcd-03-05T14:07:09Z", At(1899, 3, 5, 14, 7, 9)},   // the default year
      {"2017-03-05T14:07:xx", At(2017, 3, 5, 14, 7, 58)},    // the default second
      {"2017-xx-yyTaa:bb:cc", At(2017, 12, 31, 23, 59, 58)},  // every other default
      {"2017-03-05T14:07:-1", -1.0},                         // a number, but no second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ParseRequestTime(c.text), c.expected);
  }
  EXPECT_EQ(RequestTimeText(At(2017, 3, 5, 14, 7, 9)), "2017-03-05T14:07:09Z");
}

// ---------------------------------------------------------------------------
// ".winfo"

WeatherFileInfo SampleInfo() {
  WeatherFileInfo i;
  i.FileName = "/w/Weather/2017-12-06T12-00-00GFS&1.prognosis.grb";
  i.SendTime = At(2017, 12, 6, 12, 0, 0);
  i.StartDate = util::EncodeDate(2017, 12, 7);
  i.Name = "GFS";
  i.Description = "Global \"model\"";
  i.Period = 5;
  i.TimeStep = 3;
  i.North = 62;
  i.South = 50;
  i.West = -4.25;
  i.East = 10.5;
  i.Objects.push_back(WeatherSub_Object{"WIND", "Wind > 10", 1.25, 0.5, 1});
  return i;
}

TEST(WeatherFileInfoTest, DocumentByteForByteAndBack) {
  const WeatherFileInfo info = SampleInfo();
  std::string text;
  ASSERT_TRUE(info.BuildXml(text));
  EXPECT_EQ(text, std::string(kDecl) + "\r\n"
            "<Weather_File_Info FileName=\"/w/Weather/2017-12-06T12-00-00GFS&amp;1.prognosis.grb\" "
            "SendTime=\"43075.5\" StartDate=\"43076.0\" Description=\"Global &quot;model&quot;\" "
            "Name=\"GFS\" Period=\"5\" TimeStep=\"3\">\r\n"
            "<Coverage East=\"10.5\" North=\"62.0\" South=\"50.0\" West=\"-4.25\"/>\r\n"
            "<Object Description=\"Wind &gt; 10\" HeaderWeight=\"0.5\" Name=\"WIND\" Weight=\"1.25\" id=\"1\"/>\r\n"
            "</Weather_File_Info>\r\n");
  WeatherFileInfo back;
  ASSERT_TRUE(back.ParseXml(text));
  EXPECT_TRUE(back.Valid);
  EXPECT_EQ(back.FileName, info.FileName);
  EXPECT_EQ(back.Description, info.Description);
  ASSERT_EQ(back.Objects.size(), 1u);
  EXPECT_EQ(back.Objects[0].Description, "Wind > 10");
  EXPECT_EQ(back.Objects[0].Weight, 1.25);

  // Milliseconds are not carried; no parameters: a Coverage and no Object.
  WeatherFileInfo bare = info;
  bare.Objects.clear();
  bare.SendTime = At(2017, 12, 6, 12, 30, 45) + 678.0 / 86400000;
  ASSERT_TRUE(bare.BuildXml(text));
  EXPECT_EQ(text.find("<Object"), std::string::npos);
  WeatherFileInfo b2;
  ASSERT_TRUE(b2.ParseXml(text));
  EXPECT_TRUE(b2.Objects.empty());
  EXPECT_NEAR(b2.SendTime, At(2017, 12, 6, 12, 30, 45), 1e-9);
}

TEST(WeatherFileInfoTest, ReadingRules) {
  const std::string base =
      "FileName='f' SendTime='43075.5' StartDate='43076' Description='d' Name='n' Period='1' TimeStep='2'";
  const std::string content = "><Coverage East='1' North='2' South='3' West='4'/></Weather_File_Info>";
  struct Case {
    std::string text;
    bool reads;
  };
  const Case cases[] = {
      {"<Weather_File_Info " + base + content, true},
      {"<Weather_File_Info xmlns:xsi='x' xsi:noNamespaceSchemaLocation='y' " + base + content, true},
      {"<Weather_File_Info Extra='z' " + base + content, true},
      {"<Weather_File_Info Name='m' " + base + content, false},  // duplicate
      {"<Weather_File_Info " + base + "></Weather_File_Info>", false},  // no Coverage
      {"<Weather_File_Info FileName='f'" + content, false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WeatherFileInfo i;
    i.Name = "before";
    EXPECT_EQ(i.ParseXml(c.text), c.reads);
    EXPECT_EQ(i.Valid, c.reads);
    EXPECT_EQ(i.Name, c.reads ? "n" : "before");
  }
  // An 8-bit file reads like a UTF-16 one.
  testing::TempFolder dir;
  std::ofstream((dir / "a.winfo").string()) << "<Weather_File_Info " + base + content;
  ASSERT_TRUE(SampleInfo().SaveXmlFile((dir / "b.winfo").string()));
  WeatherFileInfo a, b;
  EXPECT_TRUE(a.LoadXmlFile((dir / "a.winfo").string()));
  EXPECT_TRUE(b.LoadXmlFile((dir / "b.winfo").string()));
  EXPECT_EQ(b.Name, "GFS");
  WeatherFileInfo untouched;
  untouched.Name = "x";
  EXPECT_FALSE(untouched.LoadXmlFile((dir / "none.winfo").string()));
  EXPECT_EQ(untouched.Name, "x");
}

TEST(WeatherDeliveryNamesTest, StampModelAndSuffixes) {
  std::string model;
  util::TDateTime stamp = 0;
  EXPECT_EQ(DeliveryBaseName("2017-12-06T12-00-00GFS.prognosis.grb"), "2017-12-06T12-00-00GFS");
  EXPECT_TRUE(IsDeliveryName("x.cyclones.xml.part"));
  EXPECT_FALSE(IsDeliveryName("x.PROGNOSIS.grb"));
  ASSERT_TRUE(ParseDeliveryName("2017-12-06T12-00-00_GFS", model, stamp));
  EXPECT_EQ(model, "GFS");
  EXPECT_DOUBLE_EQ(stamp, At(2017, 12, 6, 12, 0, 0));
  EXPECT_FALSE(ParseDeliveryName("2017-12-06T12-00-00_", model, stamp));  // 21 characters
  model.clear();
  EXPECT_FALSE(ParseDeliveryName("2017-13-06T12-00-00_ECMWF", model, stamp));
  EXPECT_EQ(model, "ECMWF") << "a stamp that does not convert still names its model";
}

}  // namespace
}  // namespace kovren
