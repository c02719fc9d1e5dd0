// The ISO 8211 reader and writer, and the exchange-set catalogue on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ChartTestSupport.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/Iso8211.h"
#include "platform/zeza/S57Import.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

using V = Iso8211Value;

// A small file with one field of every subfield kind and a repeating one.
struct Sample {
  std::vector<Iso8211FieldDescription> ddr;
  std::vector<Iso8211Record> records;
  std::string bytes;
};

Sample MakeSample() {
  Sample s;
  Iso8211FieldDescription control;
  control.tag = "0000";
  control.controls = "0000;&   ";
  control.name = "TEST";
  s.ddr.push_back(control);
  s.ddr.push_back(*MakeIso8211Description("0001", "0100;&   ", "Record Identifier", "", "(b12)"));
  s.ddr.push_back(*MakeIso8211Description("MIXD", "1600;&   ", "Mixed", "FIXA!VARA!INTG!REAL!BITS!U1!U2!U4!S1!S2!S4",
                                          "(A(3),A,I(6),R,B(16),b11,b12,b14,b21,b22,b24)"));
  s.ddr.push_back(*MakeIso8211Description("SG2D", "2500;&   ", "2-D coordinates", "*YCOO!XCOO", "(2b24)"));
  Iso8211Row mixed{V::Text("ABC"), V::Text("variable text"), V::Integer(-4711), V::Real(12.5),
                   V::Bytes(std::string("\x01\xFE", 2)), V::Integer(255), V::Integer(65535),
                   V::Integer(4000000000LL), V::Integer(-128), V::Integer(-2), V::Integer(-123456789)};
  std::vector<Iso8211Row> coords{{V::Integer(1), V::Integer(-1)},
                                 {V::Integer(389000000), V::Integer(-764000000)},
                                 {V::Integer(0), V::Integer(0)}};
  for (int i = 1; i <= 2; ++i) {
    Iso8211Record r;
    r.fields.push_back({"0001", *EncodeIso8211Field(s.ddr[1], {{V::Integer(i)}})});
    r.fields.push_back({"MIXD", *EncodeIso8211Field(s.ddr[2], {mixed})});
    r.fields.push_back({"SG2D", *EncodeIso8211Field(s.ddr[3], coords)});
    s.records.push_back(r);
  }
  s.bytes = WriteIso8211(s.ddr, s.records);
  return s;
}

TEST(Iso8211Test, WrittenFileReadsBackWithEveryKindOfSubfield) {
  Sample s = MakeSample();
  auto m = ReadIso8211(s.bytes);
  ASSERT_TRUE(m.ok()) << m.error();
  ASSERT_EQ(m->descriptions.size(), 4u);
  EXPECT_EQ(m->descriptions[2].name, "Mixed");
  EXPECT_TRUE(m->descriptions[3].repeating);
  ASSERT_EQ(m->records.size(), 2u);

  auto mixed = m->Decode(*m->records[1].Find("MIXD"));
  ASSERT_TRUE(mixed.ok()) << mixed.error();
  ASSERT_EQ(mixed->size(), 1u);
  const Iso8211Row& row = mixed->front();
  EXPECT_EQ(row[0].text, "ABC");
  EXPECT_EQ(row[1].text, "variable text");
  EXPECT_EQ(row[2].integer, -4711);
  EXPECT_DOUBLE_EQ(row[3].real, 12.5);
  EXPECT_EQ(row[4].text, std::string("\x01\xFE", 2));
  const int64_t binaries[] = {255, 65535, 4000000000LL, -128, -2, -123456789};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(row[5 + i].integer, binaries[i]) << m->descriptions[2].subfields[5 + i].label;

  auto coords = m->Decode(*m->records[0].Find("SG2D"));
  ASSERT_TRUE(coords.ok()) << coords.error();
  ASSERT_EQ(coords->size(), 3u);
  EXPECT_EQ((*coords)[1][0].integer, 389000000);
  EXPECT_EQ((*coords)[1][1].integer, -764000000);
  EXPECT_EQ(m->descriptions[3].subfields[1].label, "XCOO");
}

TEST(Iso8211Test, FormatControlsExpandCountsAndGroupsAndRefuseTheUnknown) {
  struct Case {
    const char* labels;
    const char* formats;
    std::string kinds;  // one letter per expanded subfield; "" = refused
  };
  const Case cases[] = {
      {"A!B!C", "(3A)", "AAA"},
      {"A!B!C!D", "(A(2),2(I(3)),R)", "AIIR"},
      {"*Y!X", "(2b24)", "bb"},
      {"A!B", "(A,B(12))", ""},      // bits not a multiple of 8
      {"A!B", "(A,X(2))", ""},       // unknown kind
      {"A!B", "(A,b3 4)", ""},       // binary type other than 1 and 2
      {"A!B", "(A,b13)", ""},        // three-byte binary
      {"A!B!C", "(A,I)", ""},        // more labels than formats
      {"A", "A(2)", ""},             // no parentheses
      {"A!B", "(A,(I)", ""},         // unclosed group
      {"A", "(99999A)", ""},         // over the cap after expansion
  };
  for (const auto& c : cases) {
    auto f = ParseIso8211Formats(c.labels, c.formats);
    if (c.kinds.empty()) {
      EXPECT_FALSE(f.ok()) << c.formats;
      continue;
    }
    ASSERT_TRUE(f.ok()) << c.formats << ": " << f.error();
    std::string kinds;
    for (const auto& s : *f) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, c.kinds) << c.formats;
  }
}

TEST(Iso8211Test, EveryTruncationInsideARecordIsRefusedWithoutReadingPastTheEnd) {
  Sample s = MakeSample();
  // Record boundaries: a file cut there is a shorter valid file.
  std::vector<size_t> boundaries;
  for (size_t off = 0; off < s.bytes.size();) {
    boundaries.push_back(off);
    off += static_cast<size_t>(std::stoul(s.bytes.substr(off, 5)));
  }
  for (size_t n = 1; n < s.bytes.size(); ++n) {
    // Copy so that the sanitizers see reads past the cut.
    std::string cut = s.bytes.substr(0, n);
    auto m = ReadIso8211(cut);
    bool atBoundary = std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end();
    EXPECT_EQ(m.ok(), atBoundary) << "cut at " << n << ": " << m.error();
  }
}

TEST(Iso8211Test, DamagedLeadersAndDirectoriesAreRefusedWithTheirPlace) {
  Sample s = MakeSample();
  size_t ddrLen = static_cast<size_t>(std::stoul(s.bytes.substr(0, 5)));
  // The first data record's leader and directory.
  size_t rec = ddrLen;
  size_t base = static_cast<size_t>(std::stoul(s.bytes.substr(rec + 12, 5)));
  struct Case {
    const char* name;
    size_t at;
    std::string bytes;
    const char* expect;  // in the error text
  };
  const Case cases[] = {
      {"record length too large", rec, "99999", "record 1"},
      {"record length not a number", rec, "12x45", "record length"},
      {"base address outside the record", rec + 12, "99999", "base address"},
      {"leader id", rec + 6, "X", "'D' or 'R'"},
      {"DDR leader id", 6, "D", "'L' expected"},
      {"entry map size zero", rec + 20, "0", "entry map"},
      // First directory entry: tag 0001, length (3 digits), position.
      {"field length past the end", rec + 24 + 4, "999", "pass the record's end"},
      {"field tag without description", rec + 24, "XXXX", "no description"},
      {"directory terminator lost", rec + base - 1, "0", "directory"},
  };
  for (const auto& c : cases) {
    std::string bad = s.bytes;
    bad.replace(c.at, c.bytes.size(), c.bytes);
    auto m = ReadIso8211(bad);
    ASSERT_FALSE(m.ok()) << c.name;
    EXPECT_NE(m.error().find(c.expect), std::string::npos) << c.name << ": " << m.error();
  }
}

TEST(Iso8211Test, FieldBytesThatDoNotFitTheFormatAreRefusedNamingTheSubfield) {
  Sample s = MakeSample();
  const Iso8211FieldDescription& mixed = s.ddr[2];
  std::string data = s.records[0].fields[1].data;
  // Cut inside the binary subfields: "S4" cannot be read whole.
  auto r = DecodeIso8211Field(mixed, data.substr(0, data.size() - 3));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("subfield S4"), std::string::npos) << r.error();
  // A repeating field whose last row is incomplete.
  std::string coords = s.records[0].fields[2].data;
  auto c = DecodeIso8211Field(s.ddr[3], coords.substr(0, coords.size() - 2));
  EXPECT_FALSE(c.ok());
  // Integer text that is no number.
  std::string bad = data;
  bad.replace(17, 6, "12a456");  // after "ABC" + "variable text" + UT
  auto i = DecodeIso8211Field(mixed, bad);
  ASSERT_FALSE(i.ok());
  EXPECT_NE(i.error().find("INTG"), std::string::npos) << i.error();
}

TEST(Iso8211Test, EncodingRefusesValuesThatDoNotFit) {
  Sample s = MakeSample();
  auto d = *MakeIso8211Description("TEST", "1600;&   ", "t", "A!B", "(A(2),A)");
  EXPECT_FALSE(EncodeIso8211Field(d, {{V::Text("ABC"), V::Text("x")}}).ok());       // too long
  EXPECT_FALSE(EncodeIso8211Field(d, {{V::Text("AB"), V::Text("x\x1Fy")}}).ok());   // terminator
  EXPECT_FALSE(EncodeIso8211Field(d, {{V::Integer(1), V::Text("x")}}).ok());        // kind
  EXPECT_FALSE(EncodeIso8211Field(d, {{V::Text("AB")}}).ok());                      // row length
  EXPECT_FALSE(EncodeIso8211Field(d, {{V::Text("AB"), V::Text("x")}, {V::Text("CD"), V::Text("y")}}).ok());
}

// The NOAA cell read by this reader and by GDAL's S-57 reader: the same
// data set name and the same feature records by class.
TEST(Iso8211Test, NoaaCellAgreesWithGdalsS57Reader) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  auto m = ReadIso8211File(dir + "/US4MD81M.000");
  ASSERT_TRUE(m.ok()) << m.error();
  std::string name;
  std::map<int32_t, size_t> byClass;
  size_t features = 0, vectors = 0;
  for (const auto& r : m->records) {
    for (const auto& f : r.fields) {
      auto rows = m->Decode(f);
      if (f.tag == "NATF") continue;  // national text may be UCS-2
      ASSERT_TRUE(rows.ok()) << f.tag << ": " << rows.error();
    }
    if (const auto* dsid = r.Find("DSID")) {
      const auto* d = m->FindDescription("DSID");
      auto row = DecodeIso8211Field(*d, dsid->data)->front();
      for (size_t i = 0; i < d->subfields.size(); ++i)
        if (d->subfields[i].label == "DSNM") name = row[i].text;
    }
    if (const auto* frid = r.Find("FRID")) {
      const auto* d = m->FindDescription("FRID");
      auto row = DecodeIso8211Field(*d, frid->data)->front();
      for (size_t i = 0; i < d->subfields.size(); ++i)
        if (d->subfields[i].label == "OBJL") ++byClass[static_cast<int32_t>(row[i].integer)];
      ++features;
    }
    if (r.Find("VRID")) ++vectors;
  }
  EXPECT_EQ(name, "US4MD81M.000");
  EXPECT_GT(vectors, 1000u);

  // GDAL on the base cell alone (its updates left behind).
  test::TempFolder tmp;
  std::filesystem::copy_file(dir + "/US4MD81M.000", tmp / "US4MD81M.000");
  S57ImportReport report;
  auto cell = ReadS57Cell(tmp / "US4MD81M.000", &report);
  ASSERT_TRUE(cell.ok()) << cell.error();
  EXPECT_EQ(report.dataSetName, "US4MD81M");
  EXPECT_EQ(features, report.objectCount);
  EXPECT_EQ(byClass, report.objectsByClass);
}

// ---- catalogue ----

TEST(ExchangeCatalogueTest, NamesResolveInsideTheSetInAnyLetterCaseAndEscapesAreRefused) {
  test::TempFolder set;
  std::filesystem::create_directories(set / "us4md81m");
  util::WriteFileAtomic(set / "us4md81m/us4md81m.000", "cell");
  util::WriteFileAtomic(set / "README.TXT", "readme");
  std::vector<CatalogueEntry> in(7);
  in[0].file = "CATALOG.031";
  in[0].implementation = "ASC";
  in[1].file = "US4MD81M\\US4MD81M.000";
  in[1].longName = "Baltimore";
  in[1].southLat = 38.9;
  in[1].westLon = -76.6;
  in[1].northLat = 39.3;
  in[1].eastLon = -76.4;
  in[1].crc = "0A1B2C3D";
  in[2].file = "readme.txt";
  in[2].implementation = "TXT";
  in[3].file = "..\\outside.000";
  in[4].file = "\\etc\\passwd";
  in[5].file = "C:\\ENC\\X.000";
  in[6].file = "US4MD81M\\US4MD81M.001";  // listed but not on the medium
  util::WriteFileAtomic(set / "catalog.031", WriteCatalogue031(in));

  EXPECT_EQ(FindCatalogue031(set.path()), set / "catalog.031");
  auto cat = ReadCatalogue031(set.path());
  ASSERT_TRUE(cat.ok()) << cat.error();
  ASSERT_EQ(cat->entries.size(), 4u);
  ASSERT_EQ(cat->refused.size(), 3u);
  EXPECT_NE(cat->refused[0].reason.find("\"..\""), std::string::npos) << cat->refused[0].reason;
  EXPECT_NE(cat->refused[1].reason.find("field FILE: absolute"), std::string::npos);
  EXPECT_NE(cat->refused[2].reason.find("field FILE: absolute"), std::string::npos);

  const CatalogueEntry* cell = cat->FindByBaseName("us4md81m.000");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->path, set / "us4md81m/us4md81m.000");
  EXPECT_TRUE(cell->IsCellFile());
  EXPECT_EQ(cell->longName, "Baltimore");
  EXPECT_EQ(cell->implementation, "BIN");
  EXPECT_DOUBLE_EQ(*cell->northLat, 39.3);
  EXPECT_DOUBLE_EQ(*cell->westLon, -76.6);
  EXPECT_EQ(cell->crc, "0A1B2C3D");
  EXPECT_EQ(cat->FindByBaseName("README.TXT")->path, set / "README.TXT");
  EXPECT_FALSE(cat->FindByBaseName("README.TXT")->IsCellFile());
  EXPECT_FALSE(cat->FindByBaseName("CATALOG.031")->southLat.has_value());
  EXPECT_EQ(cat->FindByBaseName("US4MD81M.001")->path, "");  // missing file
}

TEST(ExchangeCatalogueTest, DamagedOrForeignCataloguesAreRefused) {
  test::TempFolder set;
  EXPECT_FALSE(ReadCatalogue031(set.path()).ok());  // none
  util::WriteFileAtomic(set / "CATALOG.031", "not an ISO 8211 file at all, but long enough");
  auto r = ReadCatalogue031(set.path());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("CATALOG.031"), std::string::npos);
  // A valid ISO 8211 file without CATD (a cell).
  Sample s = MakeSample();
  auto c = ParseCatalogue031(s.bytes, set.path());
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().find("CATD"), std::string::npos);
}

TEST(ExchangeCatalogueTest, CrcOfAFileIsWrittenAsEightCapitalHexDigits) {
  test::TempFolder t;
  util::WriteFileAtomic(t / "f", "123456789");
  EXPECT_EQ(CatalogueCrcOfFile(t / "f"), "CBF43926");
  EXPECT_EQ(CatalogueCrcOfFile(t / "missing"), "");
}

}  // namespace
}  // namespace kovren::zeza
