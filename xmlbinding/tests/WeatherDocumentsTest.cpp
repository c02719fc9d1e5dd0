// The weather documents: parsing with the exact error texts, printing,
// copying, and round trips (printing and reading back gives the same tree).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"
#include "xmlbinding/TextFiles.h"
#include "xmlbinding/WeatherxmlAcceptor_.h"

namespace {

const WeatherxmlAcceptor_& W() { return WeatherxmlAcceptor_::Instance(); }

std::string Print(const xmlBBase& root) {
  xmlBStringBuffer b;
  root.Print(b, nullptr, nullptr, 0);
  return b.Text();
}

// Parses `text` with an Accept operation; on failure `error` holds the
// context's message up to its first line feed or input excerpt.
template <class F>
auto Parse(F accept, std::string_view text, std::string* error = nullptr) {
  xmlBStringContext c;
  c.AppendInput(text);
  auto root = (W().*accept)(c);
  if (error) *error = c.message;
  return root;
}

// The message's text without the input excerpt that follows it.
bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

const char kSubscription[] =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- delivered -->\n"
    "<Saved_Weather_Download_Subscription xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<Weather_Subscription>"
    "<Product Description='Wind and waves' Name='WW3' Scheduled='1' Valid='43093.4375' id='12' history_days='3'>"
    "<Coverage Area='2.5' Name='North Sea' GUID='{A}' East='10.5' North='62' South='50' West='-4.25'/>"
    "<Object Description='Wind' HeaderWeight='0.5' Name='WIND' Weight='1.25' id='1'/>"
    "<Object Description='Waves' HeaderWeight='0.5' Name='WAVE' Weight='2' id='1'></Object>"
    "<TimeStep Value='3'/><TimeStep Value='6'/>"
    "<Period Value='120'/>"
    "</Product>"
    "</Weather_Subscription></Saved_Weather_Download_Subscription>";

TEST(WeatherSubscriptionTest, ParsesPrintsAndRoundTrips) {
  std::string err;
  auto root = Parse(&WeatherxmlAcceptor_::AcceptSavedWeatherDownloadSubscription, kSubscription, &err);
  ASSERT_TRUE(root) << err;
  EXPECT_EQ(root->classId, 7807);
  EXPECT_EQ(*root->header, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- delivered -->\n");
  auto* p = root->weatherSubscription->GetProduct(0);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p->Name, "WW3");
  EXPECT_DOUBLE_EQ(p->Valid, 43093.4375);
  EXPECT_EQ(p->history_days, 3);
  EXPECT_DOUBLE_EQ(p->coverage->West, -4.25);
  ASSERT_EQ(p->ObjectCount(), 2u);  // two objects with the same id both stay
  EXPECT_EQ(*p->GetObject(1)->Name, "WAVE");
  EXPECT_EQ(p->TimeStepCount(), 2u);
  EXPECT_EQ(p->GetPeriod(0)->Value, 120);

  const std::string printed = Print(*root);
  EXPECT_EQ(printed,
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- delivered -->\n"
            "<Saved_Weather_Download_Subscription xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<Weather_Subscription><Product Description=\"Wind and waves\" Name=\"WW3\" Scheduled=\"1\" "
            "Valid=\"43093.4375\" id=\"12\" history_days=\"3\"><Coverage Area=\"2.5\" Name=\"North Sea\" "
            "GUID=\"{A}\" East=\"10.5\" North=\"62.0\" South=\"50.0\" West=\"-4.25\"/>"
            "<Object Description=\"Wind\" HeaderWeight=\"0.5\" Name=\"WIND\" Weight=\"1.25\" id=\"1\"/>"
            "<Object Description=\"Waves\" HeaderWeight=\"0.5\" Name=\"WAVE\" Weight=\"2.0\" id=\"1\"/>"
            "<TimeStep Value=\"3\"/><TimeStep Value=\"6\"/><Period Value=\"120\"/></Product>"
            "</Weather_Subscription></Saved_Weather_Download_Subscription>");
  auto again = Parse(&WeatherxmlAcceptor_::AcceptSavedWeatherDownloadSubscription, printed);
  ASSERT_TRUE(again);
  EXPECT_EQ(Print(*again), printed);
}

TEST(WeatherSubscriptionTest, ErrorTexts) {
  auto doc = [](std::string product) {
    return "<Saved_Weather_Download_Subscription><Weather_Subscription>" + product +
           "</Weather_Subscription></Saved_Weather_Download_Subscription>";
  };
  const std::string head = "<Product Description='d' Name='n' Scheduled='1' Valid='1' id='1'>";
  const std::string cov = "<Coverage Area='1' Name='c'/>";
  const std::string obj = "<Object Description='d' HeaderWeight='1' Name='o' Weight='1' id='1'/>";
  const std::string ts = "<TimeStep Value='1'/>", per = "<Period Value='1'/>";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {doc(head + cov + obj + per + ts + "</Product>"), "At least one element expected in repetition"},
      {doc(head + obj + ts + per + "</Product>"), "String expected: <Coverage\n"},
      {doc("<Product Description='d' Name='n' Scheduled='0' Valid='1' id='1'>" + cov + obj + ts + per +
           "</Product>"),
       "Char expected: 1\n"},
      {doc("<Product Description='d' Name='n' Scheduled='10' Valid='1' id='1'>" + cov + obj + ts + per +
           "</Product>"),
       "Char expected: '\n"},
      {doc("<Product Description='d' Name='n' Scheduled='1' Valid='1' id='1'/>"), "Char expected: >\n"},
      {doc(head + "<Coverage Area=2.5 Name='c'/>" + obj + ts + per + "</Product>"), "Quote expected"},
      {doc(head + "<Coverage Area='2.5x' Name='c'/>" + obj + ts + per + "</Product>"), "Char expected: '\n"},
      {doc(head + "<Coverage Area='1' Name='c'>x</Coverage>" + obj + ts + per + "</Product>"),
       "String expected: </Coverage>\n"},
      {doc(head + "<Coverage Area='1' Area='2' Name='c'/>" + obj + ts + per + "</Product>"),
       "Duplicate attribute: Area"},
      {doc("<Product Name='n' Scheduled='1' Valid='1' id='1'>"), "Mandatory attribute missing: Description in Product"},
      {doc(head + cov + "<Objectx/>"), "At least one element expected in repetition"},
      {"<Other/>", "String expected: <Saved_Weather_Download_Subscription\n"},
      {"<Saved_Weather_Download_Subscriptions>", "White space expected after TAG"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    std::string err;
    EXPECT_FALSE(Parse(&WeatherxmlAcceptor_::AcceptSavedWeatherDownloadSubscription, k.text, &err));
    EXPECT_TRUE(StartsWith(err, k.error)) << err;
  }
}

TEST(WeatherSubscriptionTest, AttributesAnyOrderUnknownSkippedAndCoverageForms) {
  // Blanks around "=" are XML too.
  const char* forms[] = {"<Coverage Name='a' Area='1'/>", "<Coverage Area='1' Name='a'></Coverage>",
                         "<Coverage Area = '1' Name\n=\t'a'/>",
                         "<Coverage xmlns:foo='x' Area=\"1\" Name='a' East='0' >  <!--c--> </Coverage>"};
  for (const char* f : forms) {
    SCOPED_TRACE(f);
    xmlBStringContext c;
    c.AppendInput(f);
    c.SetPos(9);
    auto cov = W().CreateAndParseWeather_Sub_Coverage(c);
    ASSERT_TRUE(cov) << c.message;
    EXPECT_EQ(Print(*cov), "<Coverage Area=\"1.0\" Name=\"a\"/>");
  }
}

TEST(WeatherSubscriptionTest, DeepCloneAdoptsListsButNotSingleChildren) {
  auto root = Parse(&WeatherxmlAcceptor_::AcceptSavedWeatherDownloadSubscription, kSubscription);
  ASSERT_TRUE(root);
  const Weather_Sub_Product& p = *root->weatherSubscription->GetProduct(0);
  auto copy = CloneElement(p);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Print(*copy), Print(p));
  EXPECT_NE(copy->Name->data(), p.Name->data());
  EXPECT_EQ(copy->coverage->parent, nullptr);
  EXPECT_EQ(copy->GetObject(0)->parent, copy.get());
  EXPECT_EQ(copy->GetPeriod(0)->parent, copy.get());
  // The parsed original adopted its coverage.
  EXPECT_EQ(p.coverage->parent, &p);
  auto whole = CloneElement(*root);
  EXPECT_EQ(Print(*whole), Print(*root));
}

TEST(WeatherSubscriptionTest, ReadsUtf16AndEightBitFilesAlike) {
  kovren::testing::TempFolder folder("weather-xml");
  ASSERT_TRUE(folder.ok());
  const std::string dir = folder.str() + "/";
  const std::string ansi = dir + "sub8.xml", le = dir + "subLE.xml", be = dir + "subBE.xml";
  using namespace kovren::util;
  ASSERT_TRUE(WriteFileAtomic(ansi, std::string_view(kSubscription)).ok());
  ASSERT_TRUE(SaveTextFileUtf16(le, kSubscription));
  ASSERT_TRUE(WriteFileAtomic(be, Utf16ToBytes(AnsiToUtf16(kSubscription), ByteOrder::BigEndian, true)).ok());
  std::string printed;
  for (const std::string& path : {ansi, le, be}) {
    SCOPED_TRACE(path);
    std::string text;
    ASSERT_TRUE(LoadTextFileAnyEncoding(path, text));
    auto root = Parse(&WeatherxmlAcceptor_::AcceptSavedWeatherDownloadSubscription, text);
    ASSERT_TRUE(root);
    if (printed.empty()) printed = Print(*root);
    EXPECT_EQ(Print(*root), printed);
  }
  std::string text = "unchanged";
  EXPECT_FALSE(LoadTextFileAnyEncoding(dir + "missing.xml", text));
  ASSERT_TRUE(WriteFileAtomic(dir + "empty.xml", std::string_view()).ok());
  EXPECT_FALSE(LoadTextFileAnyEncoding(dir + "empty.xml", text));
  EXPECT_EQ(text, "unchanged");
  // A file too large to hold in memory (sparse, 8 TiB) is refused, not
  // thrown out of the reader. Where memory is promised without limit the
  // read would go on for ever, so the case is left out there.
  std::string overcommit;
  std::getline(std::ifstream("/proc/sys/vm/overcommit_memory"), overcommit);
  std::error_code ec;
  ASSERT_TRUE(WriteFileAtomic(dir + "huge.xml", std::string_view("<")).ok());
  std::filesystem::resize_file(dir + "huge.xml", std::uintmax_t{8} << 40, ec);
  if (!ec && overcommit != "1") {
    bool read = true;
    EXPECT_NO_THROW(read = LoadTextFileAnyEncoding(dir + "huge.xml", text));
    EXPECT_FALSE(read);
    EXPECT_EQ(text, "unchanged");
  }
  // A file another open holds locked is not read; once free it is.
  const int fd = ::open(ansi.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_FALSE(LoadTextFileAnyEncoding(ansi, text));
  EXPECT_EQ(text, "unchanged");
  ::close(fd);
  EXPECT_TRUE(LoadTextFileAnyEncoding(ansi, text));
}

// ---------------------------------------------------------------------------

const char kFileInfo[] =
    "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>"
    "<Weather_File_Info FileName='C:\\W\\a.grb' SendTime='43093.4375' StartDate='43093' "
    "Description='Wind' Name='WW3' Period='120' TimeStep='3' Other='dropped'>"
    "<Coverage East='10' North='62' South='50' West='-5.25'/>"
    "<Object Description='Wind' HeaderWeight='0.5' Name='WIND' Weight='1' id='4'/>"
    "</Weather_File_Info>";

TEST(WeatherFileInfoTest, RoundTripAndOrder) {
  std::string err;
  auto info = Parse(&WeatherxmlAcceptor_::AcceptWeatherFileInfo, kFileInfo, &err);
  ASSERT_TRUE(info) << err;
  const std::string printed = Print(*info);
  EXPECT_EQ(printed,
            "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?><Weather_File_Info "
            "FileName=\"C:\\W\\a.grb\" SendTime=\"43093.4375\" StartDate=\"43093.0\" Description=\"Wind\" "
            "Name=\"WW3\" Period=\"120\" TimeStep=\"3\"><Coverage East=\"10.0\" North=\"62.0\" South=\"50.0\" "
            "West=\"-5.25\"/><Object Description=\"Wind\" HeaderWeight=\"0.5\" Name=\"WIND\" Weight=\"1.0\" "
            "id=\"4\"/></Weather_File_Info>");
  auto again = Parse(&WeatherxmlAcceptor_::AcceptWeatherFileInfo, printed);
  ASSERT_TRUE(again);
  EXPECT_EQ(Print(*again), printed);

  auto bare = Parse(&WeatherxmlAcceptor_::AcceptWeatherFileInfo,
                    "<Weather_File_Info FileName='f' SendTime='' StartDate='1' Description='d' Name='n' "
                    "Period='1' TimeStep='1'><Coverage East='1' North='1' South='1' West='1'/></Weather_File_Info>");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->ObjectCount(), 0u);
  EXPECT_EQ(bare->GetObject(0), nullptr);
  EXPECT_EQ(bare->SendTime, 0);
}

TEST(WeatherFileInfoTest, ErrorTexts) {
  const std::string attrs =
      "FileName='f' SendTime='1' StartDate='1' Description='d' Name='n' Period='1' TimeStep='1'";
  const std::string cov = "<Coverage East='1' North='1' South='1' West='1'/>";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"<Weather_File_Info " + attrs + "></Weather_File_Info>", "String expected: <Coverage\n"},
      {"<Weather_File_Info " + attrs + "><Coverages/></Weather_File_Info>", "White space expected after TAG"},
      {"<Weather_File_Info " + attrs + "/>", "Char expected: >\n"},
      {"<Weather_File_Info FileName='f' SendTime='1' StartDate='1' Description='d' TimeStep='1'>",
       "Mandatory attribute missing: Name in Weather_File_Info"},
      {"<Weather_File_Info SendTime='1' SendTime='2'>", "Duplicate attribute: SendTime"},
      {"<Weather_File_Info FileName='f' SendTime='1x'", "Char expected: '\n"},
      {"<Weather_File_Info " + attrs + "><Object/>" + cov + "</Weather_File_Info>", "String expected: <Coverage\n"},
      {"<Weather_File_Info " + attrs + "><Coverage East='1' North='1' West='1'/></Weather_File_Info>",
       "Mandatory attribute missing: South in Req_Coverage"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    std::string err;
    EXPECT_FALSE(Parse(&WeatherxmlAcceptor_::AcceptWeatherFileInfo, k.text, &err));
    EXPECT_TRUE(StartsWith(err, k.error)) << err;
  }
}

// ---------------------------------------------------------------------------

TEST(WeatherRequestsTest, OlderGenerationRoundTripAndFlags) {
  const char* text =
      "<?xml version=\"1.0\"?><DCAM_Requests xmlns:xsi='x' xsi:noNamespaceSchemaLocation='Request.xsd'>"
      "<SentRequest Percentage='0' Error='' SendTime='43000.5' id='{G}'>"
      "<SentProduct Period='120' TimeStep='3' id='7'><Coverage East='1' North='2' South='3' West='4'/>"
      "<Object id='1'></Object><Object id='2'/></SentProduct></SentRequest></DCAM_Requests>";
  std::string err;
  auto root = Parse(&WeatherxmlAcceptor_::AcceptDCAMRequests, text, &err);
  ASSERT_TRUE(root) << err;
  const auto& sr = *root->sentRequest;
  EXPECT_TRUE(sr.HasPercentage);
  EXPECT_FALSE(sr.HasRequestID);
  EXPECT_EQ(*sr.Error, "");
  const std::string printed = Print(*root);
  EXPECT_EQ(printed,
            "<?xml version=\"1.0\"?><DCAM_Requests xmlns:xsi=\"x\" xsi:noNamespaceSchemaLocation=\"Request.xsd\">"
            "<SentRequest Percentage=\"0\" Error=\"\" SendTime=\"43000.5\" id=\"{G}\"><SentProduct Period=\"120\" "
            "TimeStep=\"3\" id=\"7\"><Coverage East=\"1.0\" North=\"2.0\" South=\"3.0\" West=\"4.0\"/>"
            "<Object id=\"1\"/><Object id=\"2\"/></SentProduct></SentRequest></DCAM_Requests>");
  auto again = Parse(&WeatherxmlAcceptor_::AcceptDCAMRequests, printed);
  ASSERT_TRUE(again);
  EXPECT_EQ(Print(*again), printed);
  // An absent number is not printed, whatever the member holds.
  again->sentRequest->RequestID = 99;
  EXPECT_EQ(Print(*again), printed);
}

TEST(WeatherRequestsTest, NewerGenerationRoundTrip) {
  const char* text =
      "<DataCenter_Requests><Admin><SystemId>A&amp;B</SystemId><OSName>Linux</OSName><OSVersion/>"
      "<SWName>x</SWName><SWVersion>1</SWVersion><Protocol>http</Protocol>"
      "<AttachmentMaxSize> 0 </AttachmentMaxSize></Admin>"
      "<SentRequest Type='Weather' SendTime='2018-01-26T10:00:00Z' id='{G}' StartDate='s' State='3'/>"
      "<SentRequest id='{H}' SendTime='t' Type='Weather' Format='grib'><Product Period='1' TimeStep='1' id='2'>"
      "<Coverage East='1' North='1' South='1' West='1'/><Object id='5'/></Product></SentRequest>"
      "</DataCenter_Requests>";
  std::string err;
  auto root = Parse(&WeatherxmlAcceptor_::AcceptDataCenterRequests, text, &err);
  ASSERT_TRUE(root) << err;
  ASSERT_TRUE(root->HasAdmin);
  EXPECT_EQ(*root->admin->SystemId, "A&B");
  EXPECT_FALSE(root->admin->OSVersion);
  ASSERT_EQ(root->SentRequestCount(), 2u);
  EXPECT_TRUE(root->GetSentRequest(0)->HasState);
  EXPECT_TRUE(root->GetSentRequest(0)->HasStartDate);
  const std::string printed = Print(*root);
  EXPECT_EQ(printed,
            "<DataCenter_Requests><Admin><SystemId>A&amp;B</SystemId><OSName>Linux</OSName><OSVersion>"
            "</OSVersion><SWName>x</SWName><SWVersion>1</SWVersion><Protocol>http</Protocol></Admin>"
            "<SentRequest Type=\"Weather\" SendTime=\"2018-01-26T10:00:00Z\" id=\"{G}\" State=\"3\" "
            "StartDate=\"s\"></SentRequest><SentRequest Type=\"Weather\" SendTime=\"t\" id=\"{H}\" "
            "Format=\"grib\"><Product Period=\"1\" TimeStep=\"1\" id=\"2\"><Coverage East=\"1.0\" "
            "North=\"1.0\" South=\"1.0\" West=\"1.0\"/><Object id=\"5\"/></Product></SentRequest>"
            "</DataCenter_Requests>");
  auto again = Parse(&WeatherxmlAcceptor_::AcceptDataCenterRequests, printed);
  ASSERT_TRUE(again);
  EXPECT_EQ(Print(*again), printed);
  // A format set without its flag is not printed.
  auto* sr = again->GetSentRequest(0);
  sr->SetFormat("cm93v3");
  EXPECT_EQ(Print(*again), printed);
}

TEST(WeatherRequestsTest, ErrorTexts) {
  const std::string sr = "<SentRequest SendTime='1' id='g'><SentProduct Period='1' TimeStep='1' id='1'>"
                         "<Coverage East='1' North='1' South='1' West='1'/><Object id='1'/></SentProduct></SentRequest>";
  const std::string srn = "<SentRequest Type='W' SendTime='t' id='g'/>";
  const std::string admin = "<Admin><SystemId/><OSName/><OSVersion/><SWName/><SWVersion/><Protocol/></Admin>";
  struct Case {
    bool newer;
    std::string text;
    const char* error;
  } cases[] = {
      {false, "<DCAM_Requests>" + sr + sr + "</DCAM_Requests>", "String expected: </DCAM_Requests>\n"},
      {false, "<DCAM_Requests><SentRequest SendTime='1' id='g'></SentRequest></DCAM_Requests>",
       "At least one element expected in repetition"},
      {false, "<DCAM_Requests><SentRequest id='g'>", "Mandatory attribute missing: SendTime in SentRequest"},
      {false, "<DCAM_Requests><SentRequest SendTime='1' id='g'><SentProduct Period='1' TimeStep='1' id='1'>"
              "<Object id='1'/>", "String expected: <Coverage\n"},
      {false, "<DCAM_Requests><SentRequest SendTime='1' id='g'><SentProduct Period='1' TimeStep='1' id='1'>"
              "<Coverage East='1' North='1' South='1' West='1'/></SentProduct>",
       "At least one element expected in repetition"},
      {true, "<DataCenter_Requests>" + admin + "</DataCenter_Requests>", "At least one element expected in repetition"},
      {true, "<DataCenter_Requests>" + srn + admin + "</DataCenter_Requests>", "String expected: </DataCenter_Requests>\n"},
      {true, "<DataCenter_Requests><Admin><SystemId/><OSVersion/>", "String expected: <OSName\n"},
      {true, "<DataCenter_Requests><SentRequest SendTime='t' id='g'/>", "Mandatory attribute missing: Type in SentRequest_New"},
      {true, "<DataCenter_Requests><SentRequest Type='W' SendTime='t' id='g'><Product TimeStep='1' id='1'>",
       "Mandatory attribute missing: Period in Weather_Req_Product"},
      {true, "<DataCenter_Requests><SentRequest Type='W' SendTime='t' id='g'><Product Period='1' TimeStep='1' id='1'>"
             "<Coverage East='1' North='1' South='1' West='1'/><Object/>", "Mandatory attribute missing: id in Req_Object"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    std::string err;
    bool ok = k.newer ? static_cast<bool>(Parse(&WeatherxmlAcceptor_::AcceptDataCenterRequests, k.text, &err))
                      : static_cast<bool>(Parse(&WeatherxmlAcceptor_::AcceptDCAMRequests, k.text, &err));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(StartsWith(err, k.error)) << err;
  }
}

// ---------------------------------------------------------------------------

TEST(WeatherSubscriptionRequestTest, FlagsAndForms) {
  std::string err;
  auto empty = Parse(&WeatherxmlAcceptor_::AcceptSubscription, "<?xml version=\"1.0\"?>\n<Subscription/>", &err);
  ASSERT_TRUE(empty) << err;
  EXPECT_FALSE(empty->HasDCAM_State);
  EXPECT_EQ(Print(*empty), "<?xml version=\"1.0\"?>\n<Subscription/>");

  auto full = Parse(&WeatherxmlAcceptor_::AcceptSubscription,
                    "<Subscription xmlns:xsi='x' Percentage='0' Error='' DCAM_State='2'>  </Subscription>");
  ASSERT_TRUE(full);
  EXPECT_EQ(Print(*full), "<Subscription DCAM_State=\"2\" Percentage=\"0\" Error=\"\" xmlns:xsi=\"x\"/>");
  full->HasPercentage = false;
  full->Percentage = 50;
  EXPECT_EQ(Print(*full), "<Subscription DCAM_State=\"2\" Error=\"\" xmlns:xsi=\"x\"/>");

  for (const char* bad : {"<Subscription>x</Subscription>", "<Subscription><a/></Subscription>"}) {
    EXPECT_FALSE(Parse(&WeatherxmlAcceptor_::AcceptSubscription, bad, &err));
    EXPECT_TRUE(StartsWith(err, "String expected: </Subscription>\n")) << err;
  }
  EXPECT_FALSE(Parse(&WeatherxmlAcceptor_::AcceptSubscription, "<Subscription DCAM_State='1' DCAM_State='2'/>", &err));
  EXPECT_TRUE(StartsWith(err, "Duplicate attribute: DCAM_State"));
}

// ---------------------------------------------------------------------------

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\n"
    "<Saved_Configuration>"
    "<field ID='ProtocolType' caption='Protocol' type='list' value='HTTP' other='x'>"
    "<item ID='1' caption='HTTP' value='HTTP'/><item ID='2' caption='Mail' value='MAIL'></item></field>"
    "<!-- inside -->"
    "<group ID='HTTPGroup' caption='HTTP' filter=''>"
    "<field ID='Host' caption='Host' value='a&amp;b'/>"
    "<group ID='HTTPProxy' caption='Proxy' filter='f'><field caption='User' ID='User'/></group>"
    "</group></Saved_Configuration>";

TEST(WeatherConfigurationTest, ReadChangePrint) {
  std::string err;
  auto root = Parse(&WeatherxmlAcceptor_::AcceptSavedConfiguration, kConfig, &err);
  ASSERT_TRUE(root) << err;
  EXPECT_EQ(root->classId, 7822);
  auto* host = root->GetGroup(0)->GetField(0);
  EXPECT_EQ(*host->value, "a&amp;b");  // raw text
  host->SetValue("server");
  EXPECT_EQ(Print(*root),
            "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\n<Saved_Configuration>"
            "<field ID=\"ProtocolType\" caption=\"Protocol\" type=\"list\" value=\"HTTP\">"
            "<item ID=\"1\" caption=\"HTTP\" value=\"HTTP\"/><item ID=\"2\" caption=\"Mail\" value=\"MAIL\"/></field>"
            "<group ID=\"HTTPGroup\" caption=\"HTTP\" filter=\"\"><field ID=\"Host\" caption=\"Host\" "
            "value=\"server\"></field><group ID=\"HTTPProxy\" caption=\"Proxy\" filter=\"f\"><field ID=\"User\" "
            "caption=\"User\"></field></group></group></Saved_Configuration>");
  auto again = Parse(&WeatherxmlAcceptor_::AcceptSavedConfiguration, Print(*root));
  ASSERT_TRUE(again);
  EXPECT_EQ(Print(*again), Print(*root));
}

TEST(WeatherConfigurationTest, ErrorTexts) {
  const std::string f = "<field ID='a' caption='b'/>";
  const std::string g = "<group ID='g' caption='c' filter='f'>" + f + "</group>";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"<Saved_Configuration>" + f + "</Saved_Configuration>", "At least one element expected in repetition"},
      {"<Saved_Configuration>" + f + "<group ID='g' caption='c' filter='f'></group>", "At least one element expected in repetition"},
      {"<Saved_Configuration/>", "Char expected: >\n"},
      {"<Saved_Configuration>" + f + "<group ID='g' caption='c' filter='f'/>", "Char expected: >\n"},
      {"<Saved_Configuration><field ID='a'/>", "Mandatory attribute missing: caption in field"},
      {"<Saved_Configuration>" + f + "<group caption='c'>", "Mandatory attribute missing: ID in group"},
      {"<Saved_Configuration><field ID='a' caption='b'><item ID='1' caption='c'/>", "Mandatory attribute missing: value in item"},
      {"<Saved_Configuration>" + f + g + f + "</Saved_Configuration>", "String expected: </Saved_Configuration>\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    std::string err;
    EXPECT_FALSE(Parse(&WeatherxmlAcceptor_::AcceptSavedConfiguration, k.text, &err));
    EXPECT_TRUE(StartsWith(err, k.error)) << err;
  }
}

// Groups are the one element that nests without a bound of its own: a
// hostile document cannot drive the parser's recursion off the stack.
TEST(WeatherConfigurationTest, DeepNestingIsRefused) {
  std::string text = "<Saved_Configuration><field ID='a' caption='b'/>";
  for (int i = 0; i < 100000; ++i) text += "<group ID='g' caption='c' filter='f'><field ID='a' caption='b'/>";
  std::string err;
  EXPECT_FALSE(Parse(&WeatherxmlAcceptor_::AcceptSavedConfiguration, text, &err));
  EXPECT_TRUE(StartsWith(err, "Maximum nesting depth exceeded")) << err.substr(0, 60);

  std::string ok = "<Saved_Configuration><field ID='a' caption='b'/>";
  for (int i = 0; i < 100; ++i) ok += "<group ID='g' caption='c' filter='f'><field ID='a' caption='b'/>";
  for (int i = 0; i < 100; ++i) ok += "</group>";
  ok += "</Saved_Configuration>";
  EXPECT_TRUE(Parse(&WeatherxmlAcceptor_::AcceptSavedConfiguration, ok, &err)) << err;
}

TEST(WeatherAcceptAnyTest, PicksTheRootByName) {
  struct Case {
    const char* text;
    int classId;
    const char* error;
  } cases[] = {
      {"<Saved_Configuration><field ID='a' caption='b'/><group ID='g' caption='c' filter='f'>"
       "<field ID='a' caption='b'/></group></Saved_Configuration>", 7822, nullptr},
      {"<!-- x --><Subscription/>", 7818, nullptr},
      {"<Other/>", 0, "Other character expected (161)"},
      {"x", 0, "Other character expected (162)"},
      {"<Dx", 0, "Other character expected (160)"},
      {"<Saved_X", 0, "Other character expected (155)"},
      {"<Sx", 0, "Other character expected (156)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    xmlBStringContext c;
    c.AppendInput(k.text);
    auto root = W().AcceptAny(c);
    if (k.error) {
      EXPECT_FALSE(root);
      EXPECT_TRUE(StartsWith(c.message, k.error)) << c.message;
    } else {
      ASSERT_TRUE(root) << c.message;
      EXPECT_EQ(root->classId, k.classId);
    }
  }
}

}  // namespace
