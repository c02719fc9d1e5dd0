// The IEC 61162-450 sentence check: the line rules (length, start
// character, checksum, reserved characters, address, talker and formatter
// numbers) and the field rules of every checked sentence layout.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sensors/FieldChecks.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SentenceCheck.h"

namespace kovren::iec450 {
namespace {

// Everything one check produces. RunLine creates a new one per line, so numbers and counters
// cannot leak from one case into the next.
struct Checked {
  bool ok = false;
  sentence_info info;
  error_counters errors;
  std::string after;  // the buffer afterwards
};

// The line as it arrives: the body with "*hh" and no CR LF.
std::string Line(std::string_view body) {
  // WithNmeaChecksum ends its result with CR LF. The checker takes lines without it, so the last
  // two characters are cut off and "*hh" stays at the end.
  std::string s = WithNmeaChecksum(body);
  s.resize(s.size() - 2);
  return s;
}

// Runs the checker on one complete line, including its checksum, so that faulty checksums can be
// passed as well. Bodies that need a correct one go through CheckBody.
Checked RunLine(const std::string& line, ProgramVariant variant = ProgramVariant::Main) {
  std::vector<char> buffer(line.begin(), line.end());
  // The checker receives a bare pointer without a length, so the line must end with a zero byte.
  buffer.push_back(0);
  Checked c;
  // Source and destination are the same buffer, which covers checking in place. The
  // separate-buffer case has its own test below.
  c.ok = CheckNmeaSentence(buffer.data(), buffer.data(), c.info, c.errors, variant);
  // Reads up to the first zero byte. If the check left a separator overwritten with zero, `after`
  // would come out shorter than the line.
  c.after = buffer.data();
  return c;
}

// Adds a correct checksum, so a rejected body must have failed a line rule or a field rule and not
// the checksum comparison.
Checked CheckBody(std::string_view body, ProgramVariant variant = ProgramVariant::Main) {
  return RunLine(Line(body), variant);
}

// Names the counter a case should raise; kPass stands for no error at all.
enum Want { kPass, kSyntax, kChecksum };

// Holds the complete line and not just the body, because several cases need a missing, malformed
// or wrong checksum that Line would never produce.
struct LineCase {
  std::string line;
  Want want;
  const char* why;
};

TEST(SentenceCheck, LineRules) {
  // Sized for the length limit: "$GPXXX," has 7 characters, the padding 70 and "*hh" 3, which
  // makes 80. One more 'A' gives 81 and has to fail. CR LF is not part of this count.
  const std::string pad(70, 'A');
  // Most rows use the formatter XXX, which is not in the table and therefore has no field rules.
  // The line rules alone then decide the result. Rows written with Line have a correct checksum;
  // those with a literal "*00" or similar are there to test its form or value, except the
  // 7-character row, which the length test stops first.
  const std::vector<LineCase> cases = {
      {"$ABC*00", kSyntax, "7 characters: too short, before the checksum is looked at"},
      {"$ABCD*00", kChecksum, "8 characters pass the length test"},
      {Line("$GPXXX," + pad), kPass, "80 characters"},
      {Line("$GPXXX,A" + pad), kSyntax, "81 characters"},
      {Line("#GPXXX,1"), kSyntax, "start character"},
      {"$GPXXX,1,2,3", kChecksum, "no '*' three from the end"},
      {"$GPXXX,1*3a", kChecksum, "lower-case checksum digits"},
      {"$GPXXX,1*G0", kChecksum, "checksum digit outside hex"},
      {"$GPXXX,1*00", kChecksum, "checksum mismatch"},
      {Line("$GPXXX,a\\b"), kSyntax, "backslash in the data"},
      {Line("$GPXXX,a~b"), kSyntax, "tilde"},
      {Line("$GPXXX,a\x7F"), kSyntax, "DEL"},
      {Line("$GPXXX,a\xB0"), kSyntax, "8-bit character"},
      {Line("$GPXXX,a\tb"), kSyntax, "control character"},
      {Line("$GPXXX,a$b"), kSyntax, "second start character"},
      {Line("$GPXXX,a!b"), kSyntax, "'!' inside"},
      {Line("$GPXXX,a*b"), kSyntax, "'*' inside the data"},
      {Line("$GPXXX,caf^E9"), kPass, "'^' with two upper-case hex digits"},
      {Line("$GPXXX,caf^e9"), kSyntax, "'^' with a lower-case digit"},
      {Line("$GPXXX,caf^E"), kSyntax, "'^' with one character before '*'"},
      {Line("$,1,2,3"), kSyntax, "empty address"},
      {Line("$GPGG,1"), kSyntax, "5-character address"},
      {Line("$GPGGAA,1"), kSyntax, "7-character address that is not N2S"},
      {Line("$PABCDEFGHIJ,1"), kSyntax, "proprietary address of 11 characters"},
      {Line("$PABCDEFGH,1"), kSyntax, "proprietary address of 10 characters"},
      {Line("$PABCDEFG,1"), kPass, "proprietary address of 9 characters"},
      {Line("$GPGGA"), kSyntax, "GGA without any comma reaches its field check with no field"},
  };
  for (const LineCase& c : cases) {
    // Adds the reason and the line to a failure message, since the assertions are shared by the
    // whole table.
    SCOPED_TRACE(std::string(c.why) + ": " + c.line);
    const Checked r = RunLine(c.line);
    EXPECT_EQ(r.ok, c.want == kPass);
    // One fault, counted once, in the one counter it belongs to.
    EXPECT_EQ(r.errors[kNmeaSyntaxError], c.want == kSyntax ? 1 : 0);
    EXPECT_EQ(r.errors[kNmeaChecksumError], c.want == kChecksum ? 1 : 0);
    // The other counters belong to the datagram and tag block layers, so checking a single
    // sentence must leave them at 0.
    for (int i = 0; i < kErrorCounterCount; ++i)
      if (i != kNmeaSyntaxError && i != kNmeaChecksumError) {
        EXPECT_EQ(r.errors[i], 0);
      }
  }
}

TEST(SentenceCheck, PassingLineIsLeftUnchanged) {
  // A full GGA line is used because it passes through the field check, where the text has to be
  // taken apart at its commas. An unlisted formatter would not exercise that.
  const std::string line = Line("$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  const Checked r = RunLine(line);
  ASSERT_TRUE(r.ok);
  // Callers keep using the line after the check, for instance as queue content, so the buffer must
  // hold exactly the received text again.
  EXPECT_EQ(r.after, line);
}

TEST(SentenceCheck, CopiesTheLineIntoASeparateBuffer) {
  const std::string line = Line("$HEHDT,123.4,T");
  // One byte more than the line, for the closing zero. Filling with 'x' leaves no zero in the
  // buffer, so the copy has to write the terminator itself for the comparison below to work.
  std::vector<char> buffer(line.size() + 1, 'x');
  sentence_info info;
  error_counters errors;
  ASSERT_TRUE(CheckNmeaSentence(line.c_str(), buffer.data(), info, errors));
  EXPECT_EQ(std::string(buffer.data()), line);
}

// The numbers come from the talker and formatter tables, the letters from the address as received.
// Both are compared, since an unlisted talker or formatter has number 0 but still keeps its
// letters.
struct IdentityCase {
  std::string body;
  int32_t formatter;
  int32_t talker;
  const char* talkerLetters;
  const char* formatterLetters;
};

TEST(SentenceCheck, TalkerAndFormatterNumbers) {
  // An ordinary address splits into two talker letters and three formatter letters: "WIMWV"
  // becomes WI and MWV, numbers 65 and 60. A query such as "CCGPQ" gets the formatter number 777.
  // A proprietary address gets 888 for both numbers, with "P" as the talker and the whole address
  // as the formatter. The six-character N2S form yields talker N2 and formatter GGA, so the usual
  // GGA field rules apply.
  const std::vector<IdentityCase> cases = {
      {"$GPGGA,,,,,,0,,,,,,,,", 34, 23, "GP", "GGA"},
      {"$GLGGA,,,,,,0,,,,,,,,", 34, 24, "GL", "GGA"},
      {"$N2SGGA,,,,,,0,,,,,,,,", 34, 0, "N2", "GGA"},  // checked as GGA, talker N2 not listed
      {"$AGXXX,1", 0, 1, "AG", "XXX"},
      {"$WIMWV,045.0,R,10.5,N,A", 60, 65, "WI", "MWV"},
      {"$HNXXX", 0, 29, "HN", "XXX"},
      {"$HDXXX", 0, 30, "HD", "XXX"},
      {"$GPXXX,anything,at,all", 0, 23, "GP", "XXX"},
      {"$CCGPQ,GGA", 777, 0, "CC", "GPQ"},
      {"$PKVRS,1,2", 888, 888, "P", "PKVRS"},
      {"$IIAAM,A,A,0.1,N,WPT1", 1, 32, "II", "AAM"},
      {"$IIZTG,1,2,3", 109, 32, "II", "ZTG"},
      {"$IIACN,,,192,1,A,C", 110, 32, "II", "ACN"},
      {"$IIRRT,M,,,,,", 115, 32, "II", "RRT"},
      {"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0", 90, 3, "AI", "VDM"},
      {"$AIVDM,bad,fields", 0, 3, "AI", "VDM"},  // VDM only behind '!'
      {"$AIABM,x", 0, 3, "AI", "ABM"},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.body);
    const Checked r = CheckBody(c.body);
    // Every row has to pass: an unlisted talker or formatter is no error, and "$AIVDM,bad,fields"
    // passes because its start character keeps it from the VDM rules.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.info.formatterNumber, c.formatter);
    EXPECT_EQ(r.info.talkerNumber, c.talker);
    EXPECT_STREQ(r.info.talker, c.talkerLetters);
    EXPECT_STREQ(r.info.formatter, c.formatterLetters);
  }
}

TEST(SentenceCheck, TableLookups) {
  EXPECT_EQ(TalkerNumberOf("GP"), 23);
  EXPECT_EQ(TalkerNumberOf("GN"), 25);
  EXPECT_EQ(TalkerNumberOf("WI"), 65);
  EXPECT_EQ(TalkerNumberOf("XX"), 0);
  // The start character is part of the key. ABM is found behind '!' and unknown behind '$', so a
  // lookup by letters alone would apply the wrong field rules.
  EXPECT_EQ(FormatterNumberOf('!', "ABM"), 3);
  EXPECT_EQ(FormatterNumberOf('$', "ABM"), 0);
  EXPECT_EQ(FormatterNumberOf('!', "TTD"), 84);
  EXPECT_EQ(FormatterNumberOf('$', "TTM"), 85);
  EXPECT_EQ(FormatterNumberOf('$', "RRT"), 115);
  // The setup table lacks RRT but still contains NSR, so a number found under one variant must not
  // be assumed to exist under the other.
  EXPECT_EQ(FormatterNumberOf('$', "RRT", ProgramVariant::Setup), 0);
  EXPECT_EQ(FormatterNumberOf('$', "NSR", ProgramVariant::Setup), 114);
  EXPECT_EQ(FormatterLettersOf(106), "ZDA");
  // 115 is the last number, so 116 has no letters and gives an empty text.
  EXPECT_EQ(FormatterLettersOf(116), "");
}

// Runs the same bodies under both variants, because a body that fails in one may pass in the
// other. Callers therefore have to pass the variant whose tables they mean.
TEST(SentenceCheck, SetupVariant) {
  // RRT is not in the setup program's table: any fields pass.
  EXPECT_FALSE(CheckBody("$IIRRT,X,1").ok);
  const Checked rrt = CheckBody("$IIRRT,X,1", ProgramVariant::Setup);
  EXPECT_TRUE(rrt.ok);
  // Number 0 means not listed, which is why the two odd fields were accepted.
  EXPECT_EQ(rrt.info.formatterNumber, 0);
  // NRM has no check of its own there: at least 5 fields of any kind.
  EXPECT_FALSE(CheckBody("$CRNRM,a,b,c,d,e").ok);
  EXPECT_TRUE(CheckBody("$CRNRM,a,b,c,d,e", ProgramVariant::Setup).ok);
  // Four fields are one too few for the default rule, so the missing check of its own does not
  // mean that anything goes.
  EXPECT_FALSE(CheckBody("$CRNRM,a,b,c,d", ProgramVariant::Setup).ok);
}

TEST(SentenceCheck, StateSentencesAndCategories) {
  int state = 0;
  // Covers the numbers 0 to 115, the whole formatter table. The total of 33 catches an entry added
  // or removed by accident; an intended change has to update it.
  for (int f = 0; f <= 115; ++f) state += IsStateSentence(f) ? 1 : 0;
  EXPECT_EQ(state, 33);
  EXPECT_TRUE(IsStateSentence(34));
  // State sentences replace the previous one of their formatter in a receiver queue, as HDT does
  // in the receiver tests. For a sentence sent in several parts that would lose all parts but the
  // last.
  EXPECT_FALSE(IsStateSentence(40));  // GSV
  EXPECT_FALSE(IsStateSentence(888));
  EXPECT_FALSE(IsStateSentence(777));
  // Pairs of formatter number and expected category. The last rows show category 0, which covers
  // unlisted formatters and queries but also some listed ones such as 1 (AAM). Proprietary
  // sentences, number 888, have the category 8 to themselves in this table.
  const std::vector<std::pair<int32_t, int32_t>> categories = {
      {34, 1}, {40, 1}, {106, 1}, {43, 2}, {79, 2}, {89, 3}, {94, 3}, {90, 4}, {12, 4}, {97, 4},
      {85, 5}, {84, 5}, {20, 6}, {96, 6}, {72, 7}, {103, 7}, {888, 8}, {75, 9}, {115, 9}, {114, 9},
      {0, 0}, {777, 0}, {1, 0}, {41, 0}};
  for (auto [f, want] : categories) {
    SCOPED_TRACE(f);
    EXPECT_EQ(SentenceCategory(f), want);
  }
}

TEST(SentenceCheck, PortKeyTexts) {
  // Each result has five characters, also for 999, which becomes "99999", and for ports outside
  // the groups, which become "00000". Equal width keeps texts that start with the port in port
  // order, as the receiver's available-data keys do.
  const std::pair<int, const char*> keys[] = {
      {60001, "60001"}, {60016, "60016"}, {999, "99999"}, {60017, "00000"}, {0, "00000"}};
  for (auto [port, key] : keys) EXPECT_STREQ(PortKeyText(port), key) << "port " << port;
}

// Gives just the verdict, since ExpectFields derives the expected counters from it. A row with a
// correct body and one changed field shows which field decides.
struct FieldCase {
  std::string body;
  bool pass;
};

// Runs each body with a correct checksum and the main variant. The bodies should satisfy the line
// rules, because a violation there raises the same syntax counter and would look like a field
// failure.
void ExpectFields(const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.body);
    const Checked r = CheckBody(c.body);
    EXPECT_EQ(r.ok, c.pass);
    // A field check failure is a syntax error, never a checksum error.
    EXPECT_EQ(r.errors[kNmeaSyntaxError], c.pass ? 0 : 1);
    EXPECT_EQ(r.errors[kNmeaChecksumError], 0);
  }
}

// A field is what follows a comma, so the number of commas is the number of fields, empty ones
// included. GGA needs 14: the row ending in ",M," has 13 and fails, while an extra fifteenth field
// is tolerated.
TEST(FieldChecks, GGA) {
  // Quality decides what else is needed. With 0 the position may be empty, with 1 both latitude
  // and longitude must be there, and the age field is accepted with quality 2 but not with 1.
  // Angles are read as degrees and minutes: 8959.999 is the last valid latitude before 90 degrees,
  // and 4860.000 fails because its minutes reach 60. The station number runs to 1023 and may not
  // have five characters, so 01023 fails despite its value.
  ExpectFields({
      {"$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true},
      {"$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,", false},  // 13 fields
      {"$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,X", true},  // 15
      {"$GPGGA,,,,,,0,,,,,,,,", true},  // quality 0 needs no position
      {"$GPGGA,123519,,,01131.000,E,1,08,0.9,,,,,,", false},  // quality 1 without latitude
      {"$GPGGA,123519,4807.038,N,,,1,08,0.9,,,,,,", false},   // nor without longitude
      {"$GPGGA,123519,9000.000,N,01131.000,E,1,08,,,,,,,", false},  // 90 degrees
      {"$GPGGA,123519,8959.999,N,17959.999,E,1,08,,,,,,,", true},
      {"$GPGGA,123519,4807.038,N,18000.000,E,1,08,,,,,,,", false},  // 180 degrees
      {"$GPGGA,123519,4860.000,N,01131.000,E,1,08,,,,,,,", false},  // 60 minutes
      {"$GPGGA,123519,4807.038,,01131.000,E,1,08,,,,,,,", false},   // N/S missing
      {"$GPGGA,123519,4807.038,X,01131.000,E,1,08,,,,,,,", false},
      {"$GPGGA,123519,4807.038,N,01131.000,W,1,08,,,,,,,", true},
      {"$GPGGA,246000,,,,,0,,,,,,,,", false},  // hour 24
      {"$GPGGA,235960,,,,,0,,,,,,,,", false},  // second 60
      {"$GPGGA,235959.99,,,,,0,,,,,,,,", true},
      {"$GPGGA,2359,,,,,0,,,,,,,,", false},  // time shorter than 6
      {"$GPGGA,,,,,,9,,,,,,,,", false},      // quality 0-8
      {"$GPGGA,,,,,,0,12,,,,,,,", true},
      {"$GPGGA,,,,,,0,13,,,,,,,", false},
      {"$GPGGA,,,,,,0,012,,,,,,,", false},  // at most 2 characters
      {"$GPGGA,,,,,,0,,-0.9,,,,,,", false},  // HDOP without sign
      {"$GPGGA,,,,,,0,,,-5.5,M,,,,", true},
      {"$GPGGA,,,,,,0,,,545.4,,,,,", false},  // altitude without unit
      {"$GPGGA,,,,,,0,,,,M,,,,", true},       // a unit alone is allowed
      {"$GPGGA,,,,,,0,,,,,46.9,F,,", false},
      {"$GPGGA,123519,4807.038,N,01131.000,E,2,08,,,,,,2.5,0023", true},  // age with DGPS
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,,,,,,2.5,0023", false},  // age without
      {"$GPGGA,,,,,,0,,,,,,,,1023", true},
      {"$GPGGA,,,,,,0,,,,,,,,1024", false},
      {"$GPGGA,,,,,,0,,,,,,,,01023", false},
  });
}

// Many rows come in pairs that differ in one field. They show the common pattern that a unit may
// be empty with its value but not beside a given value: "$HEHDT,," passes and "$HEHDT,359.9,"
// fails.
TEST(FieldChecks, HeadingAndSpeed) {
  // Headings run from 0 to below 360, so 359.9 is the last tested value that passes. A rate of
  // turn may be negative, and so may the water speeds of VBW, while the speeds in VTG and VDR may
  // not. For THS and ROT an empty value requires the status V; VBW demands its status fields even
  // when every speed is empty.
  ExpectFields({
      {"$HEHDT,359.9,T", true},
      {"$HEHDT,360.0,T", false},
      {"$HEHDT,-1.0,T", false},
      {"$HEHDT,359.9,", false},  // unit missing with a heading
      {"$HEHDT,,", true},
      {"$HEHDT,12.3", false},    // 1 field
      {"$HETHS,123.4,A", true},
      {"$HETHS,,V", true},
      {"$HETHS,,A", false},      // a mode other than V needs the heading
      {"$HETHS,123.4,", false},  // mode may be empty only without heading
      {"$HETHS,123.4,X", false},
      {"$TIROT,3.5,A", true},
      {"$TIROT,-3.5,A", true},
      {"$TIROT,,A", false},
      {"$TIROT,,V", true},
      {"$VWVHW,045.0,T,043.0,M,10.0,N,18.5,K", true},
      {"$VWVHW,045.0,T,043.0,M,10.0,,18.5,K", false},
      {"$VWVHW,,,,,,,,", true},
      {"$VWVHW,045.0,T,043.0,M,10.0,N,18.5,", false},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A", true},
      {"$GPVTG,054.7,T,034.4,M,-005.5,N,010.2,K,A", false},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,X", false},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", false},  // 8 fields
      {"$VMVBW,10.0,-0.5,A,10.2,0.6,A,0.1,A,0.2,A", true},
      {"$VMVBW,,,A,,,V,,A,,V", true},
      {"$VMVBW,,,,,,,,,,", false},  // status fields are required
      {"$IIVDR,10.1,T,12.3,M,1.2,N", true},
      {"$IIVDR,10.1,,12.3,M,1.2,N", false},
      {"$IIVDR,10.1,T,12.3,M,-1.2,N", false},
      {"$RAOSD,35.1,A,36.0,P,10.2,P,15.3,0.1,N", true},
      {"$RAOSD,35.1,A,36.0,P,10.2,P,15.3,0.1,", false},  // speed units with speeds
      {"$RAOSD,,,,,,,,,", true},
      {"$RAOSD,35.1,X,36.0,P,10.2,P,15.3,0.1,N", false},
  });
}

// Validity flags and data depend on each other here. GLL accepts an empty position with mode N and
// refuses it with A; RMC accepts one with status V and mode N. Dates are checked by part: 320394
// fails on day 32 and 231394 on month 13.
TEST(FieldChecks, PositionAndTime) {
  // GNS has the most conditions. Talker GP may leave mode and status empty if the time and one of
  // the fields 7, 11 and 12 are given; talker GN may not. ZDA takes day, month and year together
  // or not at all, and its zone hours reach 13 in rows that pass and fail at 14 and -14. In DTM
  // the datum 999 needs its offsets and the reference datum, whereas W84 may leave the offsets
  // empty. Offsets carry their direction in a letter, so -1.0 with S fails.
  ExpectFields({
      {"$GPGLL,4807.038,N,01131.000,E,123519,A,A", true},
      {"$GPGLL,,,,,123519,V,N", true},
      {"$GPGLL,,,,,123519,V,A", false},  // a mode other than N needs the position
      {"$GPGLL,4807.038,N,01131.000,E,123519,X,A", false},
      {"$GPGLL,4807.038,N,01131.000,E,123519,A", false},  // 6 fields
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,S", true},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,320394,003.1,W,A,S", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,231394,003.1,W,A,S", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,2303941,003.1,W,A,S", false},
      {"$GPRMC,123519,A,,,,,022.4,084.4,230394,,,A,S", false},
      {"$GPRMC,123519,V,,,,,,,230394,,,N,V", true},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,,A,S", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,", false},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", false},
      {"$GPGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,,S", true},
      {"$GPGNS,123519,,,,,NN,,,,,,,V", true},
      {"$GPGNS,123519,,,,,,08,,,,,,", true},   // no fix fields: time and satellites
      {"$GPGNS,,,,,,,08,,,,,,", false},        // ... but the time is needed
      {"$GPGNS,123519,,,,,,,,,,,,", false},    // ... and one of 7, 11, 12
      {"$GNGNS,123519,,,,,,08,,,,,,", false},  // talker GN always needs mode and status
      {"$GNGNS,123519,,,,,N,08,,,,,,V", true},
      {"$GPGNS,123519,,,,,AA,08,,,,,,S", false},  // a mode other than N needs the position
      {"$GPGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,1.0,0023,S", false},
      {"$GPGNS,123519,4807.038,N,01131.000,E,DA,08,0.9,545.4,46.9,1.0,0023,S", true},
      {"$GPGNS,123519,4807.038,N,01131.000,E,DD,08,0.9,545.4,46.9,1.0,0023,S", false},
      {"$GPGNS,123519,4807.038,N,01131.000,E,AX,08,0.9,545.4,46.9,,,S", false},
      {"$GPGNS,123519,4807.038,N,01131.000,E,AA,100,0.9,545.4,46.9,,,S", false},
      {"$GPGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,,", false},
      {"$GPWPL,4807.038,N,01131.000,E,WPT1", true},
      {"$GPWPL,4807.038,N,01131.000,E,", false},
      {"$GPWPL,,N,01131.000,E,WPT1", false},
      {"$GPWPL,4807.038,N,01131.000,X,WPT1", false},
      {"$GPZDA,201530.00,04,07,2002,00,00", true},
      {"$GPZDA,201530.00,,,,,", true},
      {"$GPZDA,,04,07,2002,00,00", false},  // time required
      {"$GPZDA,201530.00,04,,2002,00,00", false},  // day, month, year together
      {"$GPZDA,201530.00,32,07,2002,00,00", false},
      {"$GPZDA,201530.00,4,07,2002,00,00", false},
      {"$GPZDA,201530.00,04,07,02,00,00", false},
      {"$GPZDA,201530.00,04,07,2002,-05,30", true},
      {"$GPZDA,201530.00,04,07,2002,-14,00", false},
      {"$GPZDA,201530.00,04,07,2002,-5,00", false},
      {"$GPZDA,201530.00,04,07,2002,14,00", false},
      {"$GPZDA,201530.00,04,07,2002,13,59", true},
      {"$GPZDA,201530.00,04,07,2002,13,60", false},
      {"$GPDTM,W84,,0.0,N,0.0,E,0.0,W84", true},
      {"$GPDTM,W84,,,,,,,W84", true},
      {"$GPDTM,999,,,,,,,", false},  // a user datum needs its offsets
      {"$GPDTM,999,A,0.1,N,0.2,E,0.3,W84", true},
      {"$GPDTM,W84,,1.0,,0.0,E,0.0,W84", false},
      {"$GPDTM,W84,,-1.0,S,0.0,E,0.0,W84", false},
      {"$GPDTM,w84,,,,,,,", false},
      {"$GPDTM,W84,AB,,,,,,", false},
      {"$GPDTM,W84,,,,,,,W8", false},
  });
}

// Several of these sentences attach a range or a unit to a letter in another field, so a number
// cannot be judged alone. A change to one letter's rule should be tried with values on both sides
// of its limit.
TEST(FieldChecks, EnvironmentAndPropulsion) {
  // In TRC, 150.0 fails with P, a percentage from -100 to 100, but passes with R, which has no
  // range; with D, -359.9 passes and -360 fails. XDR fields come in groups of four (type, value,
  // unit, name), so three fields fail. The type selects the permitted unit: C for type C, P but
  // not B for type P. An empty unit is accepted for type C and refused for type E. RSA allows an
  // empty angle beside status V but not beside A.
  ExpectFields({
      {"$SDDBT,10.0,f,3.0,M,1.6,F", true},
      {"$SDDBT,10.0,,3.0,M,1.6,F", false},
      {"$SDDBT,10.0,f,3.0,m,1.6,F", false},
      {"$SDDBT,,,,,,", true},
      {"$SDDPT,3.0,-0.5,100", true},
      {"$SDDPT,3.0,0.5", false},
      {"$SDDPT,3.0,x,1", false},
      {"$YXMTW,12.5,C", true},
      {"$YXMTW,12.5,F", false},
      {"$YXMTW,,C", true},
      {"$WIMWV,045.0,R,10.5,N,A", true},
      {"$WIMWV,045.0,X,10.5,N,A", false},
      {"$WIMWV,045.0,R,-1,N,A", false},
      {"$WIMWV,045.0,R,10.5,,A", false},
      {"$WIMWV,045.0,R,10.5,N,X", false},
      {"$IIRSA,10.5,A,,V", true},
      {"$IIRSA,,A,,V", false},
      {"$IIRSA,10.5,A,-3.0,A", true},
      {"$IIRSA,10.5,A,,A", false},
      {"$IITRC,1,50.0,P,10.0,P,090.0,B,R", true},
      {"$IITRC,1,150.0,P,10.0,P,090.0,B,R", false},  // percent above 100
      {"$IITRC,1,150.0,R,10.0,P,090.0,B,R", true},   // rpm has no range
      {"$IITRC,1,-100,P,100,P,090.0,B,R", true},
      {"$IITRC,1,50.0,P,-359.9,D,090.0,B,R", true},
      {"$IITRC,1,50.0,P,-360,D,090.0,B,R", false},
      {"$IITRC,1,50.0,P,10.0,P,090.0,X,R", false},
      {"$IITRC,1,50.0,P,10.0,P,090.0,B,X", false},
      {"$IITRC,1,50.0,P,10.0,P,090.0", false},  // TRC needs 8 fields
      {"$IITRD,1,50.0,P,10.0,P,090.0", true},
      {"$IITRD,12,50.0,P,10.0,P,090.0", false},
      {"$IITRD,1,50.0,X,10.0,P,090.0", false},
      {"$IIXDR,C,19.5,C,TEMP", true},
      {"$IIXDR,C,19.5,F,TEMP", false},
      {"$IIXDR,C,19.5,,TEMP", true},
      {"$IIXDR,C,19.5,C,TEMP,P,1.01,B,BARO", false},  // bar is not the pressure unit
      {"$IIXDR,C,19.5,C,TEMP,P,1.01,P,BARO", true},
      {"$IIXDR,S,1,,SW", true},
      {"$IIXDR,S,2,,SW", false},
      {"$IIXDR,G,1.0, ,X", true},
      {"$IIXDR,G,1.0,X,X", false},
      {"$IIXDR,,1.0,l,X", true},
      {"$IIXDR,,1.0,X,X", false},
      {"$IIXDR,R,1.0,l,X", true},
      {"$IIXDR,R,1.0,L,X", false},
      {"$IIXDR,E,1.0,,X", false},
      {"$IIXDR,C,19.5,C", false},  // groups of four
      {"$IIXDR,C,x,C,TEMP", false},
      {"$IIGEN,0001,123456.00,ABCD,0123", true},
      {"$IIGEN,001,123456.00,ABCD", false},
      {"$IIGEN,0001,,abcd", false},
      {"$IIGEN,0001,,", true},
      {"$IIGEN,0001,", false},
      {"$IIHBT,10.0,A,1", true},
      {"$IIHBT,,,", true},
      {"$IIHBT,-1,A,1", false},
      {"$IIHBT,1,A,12", false},
      {"$IIHBT,1,X,1", false},
  });
}

TEST(FieldChecks, TargetsAndAis) {
  // Uses characters of the six-bit set throughout, so a failing row that contains it fails for the
  // field varied beside it. Its 28 characters of 6 bits make 168 bits, which needs no fill bits
  // and explains the closing 0.
  const std::string payload = "13aEOK?P00PD2wVMdLDRhgvL289?";
  // Numbering rules recur in these rows: a part number may not exceed the total, and two or more
  // parts need a sequential identifier. That is why "2,1,," fails and "2,1,3" passes. The
  // identifier's range differs, as ABM refuses 4 and BBM accepts 9. Fill bits of 6 fail, being a
  // whole character. TTD writes its counts in hexadecimal, so FF is valid. In TTM, distance and
  // bearing come together or not at all. In ABK the message type decides which of MMSI, channel
  // and sequence number must be present or empty.
  ExpectFields({
      {"$RATTM,05,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519,A", true},
      {"$RATTM,05,,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519,A", false},  // bearing without distance
      {"$RATTM,05,1.5,,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519,A", false},   // distance without bearing
      {"$RATTM,05,1.5,045.0,T,10.0,090.0,T,0.5,3.0,,TGT,T,,123519,A", false},
      {"$RATTM,05,,,,,,,,,,TGT,Q,R,,", true},
      {"$RATTM,05,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,X,,123519,A", false},
      {"$RATTM,05,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,X,123519,A", false},
      {"$RATTM,1234,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519,A", false},
      {"$RATTM,,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519,A", false},
      {"$RATTM,05,1.5,045.0,T,10.0,090.0,T,0.5,3.0,N,TGT,T,,123519", false},  // 14 fields
      {"$RATLB,1,ABC,2,DEF", true},
      {"$RATLB,1,ABC,2", false},  // odd
      {"$RATLB,,ABC", false},
      {"$RATLB,1", false},
      {"$RARSD,1.0,45.0,2.0,90.0,,,,,,,6.0,N,H", true},
      {"$RARSD,1.0,,2.0,90.0,,,,,,,6.0,N,H", false},
      {"$RARSD,,,,,,,,,,,,,", true},
      {"$RARSD,,,,,,,,,,,6.0,,H", false},
      {"$RARSD,1.0,45.0,2.0,90.0,,,,,,,6.0,N,X", false},
      {"!AIVDM,1,1,,A," + payload + ",0", true},
      {"!AIVDM,1,2,,A," + payload + ",0", false},  // fragment 2 of 1
      {"!AIVDM,2,1,,A," + payload + ",0", false},  // identifier needed with 2 fragments
      {"!AIVDM,2,1,3,B," + payload + ",0", true},
      {"!AIVDM,1,1,,C," + payload + ",0", false},
      {"!AIVDM,1,1,,," + payload + ",0", true},
      {"!AIVDM,1,1,,A," + payload + ",6", false},
      {"!AIVDM,1,1,,A,,0", false},
      {"!AIVDM,1,1,,A,13aEXOK,0", false},  // 'X' is outside the six-bit set
      {"!AIVDO,1,1,,A," + payload + ",0", true},
      {"!RATTD,01,01,,ABCDEF,0", true},
      {"!RATTD,02,01,,ABCDEF,0", false},
      {"!RATTD,02,01,3,ABCDEF,0", true},
      {"!RATTD,FF,FF,3,ABCDEF,0", true},
      {"!RATTD,00,01,,ABCDEF,0", false},
      {"!RATTD,01,02,,ABCDEF,0", false},
      {"!RATTD,01,01,," + std::string(61, '0') + ",0", false},
      {"!RATTD,01,01,," + std::string(60, '0') + ",0", true},
      {"!AIABM,1,1,,123456789,A,6,ABC,0", true},
      {"!AIABM,1,1,,123456789,A,6,ABC,6", false},
      {"!AIABM,2,1,,123456789,A,6,ABC,0", false},
      {"!AIABM,2,1,3,123456789,A,6,ABC,0", true},
      {"!AIABM,2,1,4,123456789,A,6,ABC,0", false},
      {"!AIABM,1,1,,123456789,A,6,0", false},  // 7 fields
      {"!AIBBM,1,1,,A,8,ABC,0", true},
      {"!AIBBM,2,1,9,A,8,ABC,0", true},
      {"!AIMEB,1,1,,123456789,A,6,ABC,1,2,3,4,0", false},  // 12 fields
      {"!AIMEB,1,1,,123456789,A,6,ABC,1,2,3,4,5,0", true},
      {"$AIABK,123456789,A,1,,3", true},
      {"$AIABK,,,8,1,3", true},
      {"$AIABK,,,8,,3", false},
      {"$AIABK,,,1,,3", false},  // MMSI needed
      {"$AIABK,123456789,,7,1,3", false},  // channel needed
      {"$AIABK,123456789,A,6,3,3", true},
      {"$AIABK,123456789,A,6,4,3", false},
      {"$AIABK,123456789,A,15,1,3", false},
      {"$AIABK,123456789,A,15,,3", true},
      {"$AIABK,12345678,A,1,,3", false},
      {"$AIABK,123456789,A,1,,6", false},
  });
}

// Alert sentences mix fixed fields with parts that depend on earlier ones. Changing a count or an
// identifier in a row therefore usually means changing other fields as well.
TEST(FieldChecks, Alerts) {
  // ALC announces its number of entries in field 4, and each entry takes four fields: 2 entries
  // need 4 + 2 * 4 = 12 fields, and 0 entries exactly 4, so a trailing comma already fails. In
  // ALF, the identifier 10000 needs a maker code and 192 must not have one; a second sentence
  // leaves category, priority and state empty. For ACK the field must exist but may be empty, so
  // "$IIACK," passes and "$IIACK" fails. NSR needs all 13 fields.
  ExpectFields({
      {"$VDALF,1,1,0,124304.50,A,W,A,,192,1,1,0,LOST TARGET", true},
      {"$VDALF,2,2,0,,,,,,192,1,1,0,MORE TEXT", true},
      {"$VDALF,2,2,0,,A,,,,192,1,1,0,MORE TEXT", false},  // category repeated
      {"$VDALF,2,1,0,124304.50,A,W,A,,192,1,1,0,THE SEVENTEEN CHR", false},
      {"$VDALF,2,2,0,,,,,,192,1,1,0,", false},
      {"$VDALF,3,1,0,124304.50,A,W,A,,192,1,1,0,X", false},
      {"$VDALF,1,2,0,,,,,,192,1,1,0,X", false},
      {"$VDALF,1,1,0,124304.50,D,W,A,,192,1,1,0,X", false},
      {"$VDALF,1,1,0,,A,W,A,,192,1,1,0,X", true},
      {"$VDALF,1,1,0,124304.50,A,W,A,,10000,1,1,0,X", false},  // a maker's id needs the maker
      {"$VDALF,1,1,0,124304.50,A,W,A,ABC,10000,1,1,0,X", true},
      {"$VDALF,1,1,0,124304.50,A,W,A,ABC,192,1,1,0,X", false},
      {"$VDALF,1,1,0,124304.50,A,W,A,,192,0,1,0,X", false},
      {"$VDALF,1,1,0,124304.50,A,W,A,,192,,100,0,X", false},
      {"$VDALF,1,1,0,124304.50,A,W,A,,192,,1,10,X", false},
      {"$IIALC,01,01,00,2,,192,1,1,,193,,2", true},
      {"$IIALC,01,01,00,1,,192,1,1,,193,,2", false},  // one announced, two listed
      {"$IIALC,01,01,00,0", true},
      {"$IIALC,01,01,00,0,", false},
      {"$IIALC,01,01,00,1,,192,1,1", true},
      {"$IIALC,01,01,00,1,,192,1,", false},
      {"$IIALC,02,03,00,0", false},
      {"$IIALC,1,01,00,0", false},
      {"$IIALR,123456.00,001,A,V,TEXT", true},
      {"$IIALR,123456.00,01,A,V,TEXT", false},
      {"$IIALR,,,X,V,TEXT", false},
      {"$IIACK,123", true},
      {"$IIACK,", true},
      {"$IIACK,12", false},
      {"$IIACK", false},
      {"$IIACN,123456.00,,192,1,A,C", true},
      {"$IIACN,123456.00,,192,1,A,D", false},
      {"$IIACN,123456.00,,192,1,X,C", false},
      {"$IIACN,123456.00,,192,0,A,C", false},
      {"$IIACN,123456.00,,192,1,A", false},
      {"$IIARC,123456.00,,192,1,A", true},
      {"$IIARC,123456.00,AB,192,1,A", false},
      {"$INNSR,P,A,P,A,P,A,P,A,P,A,W,P,A", true},
      {"$INNSR,P,A,P,A,P,A,P,A,P,A,P,P,A", false},
      {"$INNSR,X,A,P,A,P,A,P,A,P,A,W,P,A", false},
      {"$INNSR,P,A,P,A,P,A,P,A,P,A,W,P", false},
      {"$IIRRT,M,ABC,DEF,GHI,A,A", true},
      {"$IIRRT,A,ABC,DEF,GHI,A,A", false},  // no file name in an acknowledgement
      {"$IIRRT,A,ABC,DEF,,E,N", true},
      {"$IIRRT,M," + std::string(31, 'A') + ",,,,", false},
      {"$IIRRT,M,,,,X,", false},
  });
}

// Most of these can be spread over several sentences. The first one has to carry the descriptive
// fields, and a later one may leave some of them empty, so the same empty field can be right or
// wrong depending on the sentence number.
TEST(FieldChecks, TextsRoutesAndDevices) {
  // TUT needs its code in sentence 01 but not in 02, RTE likewise its mode letter c, and NRX its
  // message code. NRX takes a date as a whole or not at all: a day without month and year fails
  // even in a later sentence. Hexadecimal text must be upper-case, and the NRM masks need 8
  // digits, so 000FFFF with 7 fails. RTE refuses an empty waypoint between two others. VER limits
  // text lengths: 3 characters pass in its fourth field and 6 fail.
  ExpectFields({
      {"$GPTXT,01,01,02,HELLO", true},
      {"$GPTXT,01,01,,HELLO", true},
      {"$GPTXT,02,01,,HELLO", false},
      {"$GPTXT,1,01,02,X", false},
      {"$GPTXT,01,01,00,X", false},
      {"$GPTXT,01,02,01,X", false},
      {"$IITUT,AB,01,01,,U,48656C6C6F", true},
      {"$IITUT,AB,01,01,,PAB1,4869", true},
      {"$IITUT,AB,01,01,,PAB,4869", false},
      {"$IITUT,AB,01,01,,16,4869", true},
      {"$IITUT,AB,01,01,,17,4869", false},
      {"$IITUT,AB,01,01,,,4869", false},  // code required in the first sentence
      {"$IITUT,AB,02,02,1,,4869", true},
      {"$IITUT,AB,01,01,,U,48656c", false},
      {"$IITUT,A,01,01,,U,4869", false},
      {"$GPRTE,2,1,c,0,W1,W2", true},
      {"$GPRTE,2,1,,0,W1", false},
      {"$GPRTE,2,2,,0,W3", true},
      {"$GPRTE,2,3,c,0,W1", false},
      {"$GPRTE,2,1,c,0,W1,,W3", false},
      {"$GPRTE,1,1,C,0,W1", false},
      {"$GPRTE,0,1,c,0,W1", false},
      {"$IIVER,1,1,AI,ABC,123,,,,,", true},
      {"$IIVER,2,3,AI,ABC,123,,,,,1", true},  // the number is not compared with the total
      {"$IIVER,2,1,AI,ABC,123,,,,,", false},
      {"$IIVER,1,1,AI,ABCDEF,123,,,,,", false},
      {"$IIVER,1,1,A,ABC,123,,,,,", false},
      {"$IIVER,1,1,AI,ABC,1234567890123456,,,,,", false},
      {"$CRNRM,1,1,0000FFFF,00000001,C", true},
      {"$CRNRM,1,0,0000FFFF,00000001,C", false},
      {"$CRNRM,1,1,000FFFF,00000001,C", false},
      {"$CRNRM,1,1,0000ffff,00000001,C", false},
      {"$CRNRM,1,1,0000FFFF,00000001,X", false},
      {"$CRNRX,001,001,00,FE01,1,135600,27,06,2001,241,3,A,TEXT", true},
      {"$CRNRX,001,001,00,FE01,1,135600,27,06,2001,,,A,TEXT", true},
      {"$CRNRX,002,002,00,,,,,,,,,,MORE", true},
      {"$CRNRX,001,001,00,,1,135600,27,06,2001,241,3,A,TEXT", false},
      {"$CRNRX,002,002,00,,,,27,,,,,,X", false},  // day without month and year
      {"$CRNRX,001,001,00,F101,1,135600,27,06,2001,241,3,A,TEXT", false},
      {"$CRNRX,001,002,00,FE01,1,135600,27,06,2001,241,3,A,TEXT", false},
      {"$CRNRX,01,01,00,FE01,1,135600,27,06,2001,241,3,A,TEXT", false},
  });
}

// Covers formatters without a check of their own. For them just the number of fields matters, not
// the contents, and sentences with repeating parts also need complete groups.
TEST(FieldChecks, DefaultRule) {
  // GSV passes with 8 and 12 fields and fails with 10, because its satellites come in groups of 4.
  // DSE passes with 4 and 6 but not with 5. For GSA the comma in the address part counts too: 16
  // further commas give 17 fields, one too few. Proprietary sentences, queries and unlisted
  // formatters have no minimum, so "$PABC" passes without a single field.
  ExpectFields({
      {"$GPGSV,3,1,11,03,03,111,00,04", true},          // 8
      {"$GPGSV,3,1,11,03,03,111,00,04,15,13", false},   // 10
      {"$GPGSV,3,1,11,03,03,111,00,04,15,13,06,00", true},  // 12
      {"$GPGSA," + std::string(16, ',') , false},       // 17
      {"$GPGSA," + std::string(17, ','), true},          // 18
      {"$IIDSE,1,1,A,1", true},
      {"$IIDSE,1,1,A,1,2", false},
      {"$IIDSE,1,1,A,1,2,3", true},
      {"$IIAAM,A,A,0.1,N", false},
      {"$IIHDG,1,2,3,4,5", true},
      {"$IIHDG,1,2,3,4", false},
      {"$IISTN,", true},
      {"$IISTN", false},
      {"$PABC", true},      // proprietary: whatever fields
      {"$CCGPQ", true},     // query
      {"$GPXYZ,", true},    // unlisted formatter
  });
  EXPECT_EQ(DefaultFieldRuleOf(40).group, 4);
  EXPECT_EQ(DefaultFieldRuleOf(62).minimum, 0);
  // The minimum depends on the variant: number 62 gives 0 by default and 5 for the setup program.
  // A lookup without the variant would silently use the main table.
  EXPECT_EQ(DefaultFieldRuleOf(62, ProgramVariant::Setup).minimum, 5);
}

TEST(FieldChecks, NumberingIsWrittenAsSoonAsRead) {
  const std::string payload = "13aEOK?P00PD2wVMdLDRhgvL289?";
  // Fails early through ASSERT_TRUE, because the numbers below describe a passing line. The next
  // case covers the failing one.
  Checked r = CheckBody("!AIVDM,2,1,3,B," + payload + ",0");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.info.totalSentences, 2);
  EXPECT_EQ(r.info.sentenceNumber, 1);
  EXPECT_EQ(r.info.sequentialId, 3);
  // A later field fails: what was read stays written.
  r = CheckBody("!AIVDM,2,1,3,C," + payload + ",0");
  // Filled numbers are no sign of a valid sentence, so a caller has to look at the result before
  // using them.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.info.totalSentences, 2);
  EXPECT_EQ(r.info.sentenceNumber, 1);
  EXPECT_EQ(r.info.sequentialId, 3);
  // Field 3 is stored as the sequential identifier here: "07" is read as the number 7, without
  // regard to its leading zero.
  r = CheckBody("$GPTXT,03,02,07,X");
  EXPECT_EQ(r.info.totalSentences, 3);
  EXPECT_EQ(r.info.sentenceNumber, 2);
  EXPECT_EQ(r.info.sequentialId, 7);
  r = CheckBody("!RATTD,1A,02,4,ABC,0");
  // TTD counts are hexadecimal: 1A is 1 * 16 + 10 = 26. Reading them as decimal would fail on the
  // letter.
  EXPECT_EQ(r.info.totalSentences, 26);
  // Formatters without numbering leave the fields at -1.
  r = CheckBody("$HEHDT,1.0,T");
  // -1 cannot be mistaken for a received number. It is the value of a new sentence_info and not a
  // leftover, since CheckBody returns a fresh result each time.
  EXPECT_EQ(r.info.totalSentences, -1);
  EXPECT_EQ(r.info.sentenceNumber, -1);
  EXPECT_EQ(r.info.sequentialId, -1);
}

}  // namespace
}  // namespace kovren::iec450
