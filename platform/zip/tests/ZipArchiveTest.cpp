#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace kovren::zip;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// A member written with minizip directly, with the name and attributes a
// hostile archive would carry.
struct RawMember {
  std::string name;
  std::string data;
  unsigned long externalAttr = 0;
  unsigned long madeBy = 0;  // 3 << 8: made on Unix (attributes hold st_mode)
};

void MakeZip(const std::string& path, const std::vector<RawMember>& members, int level = Z_DEFAULT_COMPRESSION) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const auto& m : members) {
    zip_fileinfo zi{};
    zi.external_fa = m.externalAttr;
    ASSERT_EQ(zipOpenNewFileInZip4_64(zf, m.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                      level == 0 ? 0 : Z_DEFLATED, level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, m.madeBy, 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ziptest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Files and links anywhere under `folder`.
  int FilesUnder(const std::string& folder) const {
    int n = 0;
    if (!fs::exists(folder)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() || e.is_symlink()) ++n;
    return n;
  }
  std::string dir_;
};

TEST_F(ZipArchiveTest, RoundTrip) {
  std::string stream(300000, '\0');
  std::mt19937 gen(7);
  for (auto& c : stream) c = static_cast<char>(gen() % 7);  // compressible, all byte values
  WriteAll(Path("morvov.dat"), stream);
  WriteAll(Path("export.tmp"), "<?xml version=\"1.0\"?><route/>");

  ASSERT_TRUE(ZipFiles(Path("backup.zip"), {{Path("morvov.dat"), ""}, {Path("export.tmp"), "route.rtz"}}).ok());
  std::vector<ZipMember> members;
  ASSERT_TRUE(ListZip(Path("backup.zip"), members).ok());
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "morvov.dat");
  EXPECT_EQ(members[0].size, stream.size());
  EXPECT_LT(members[0].compressedSize, members[0].size);
  EXPECT_EQ(members[0].crc, crc32(0, reinterpret_cast<const Bytef*>(stream.data()), static_cast<uInt>(stream.size())));
  EXPECT_EQ(members[1].name, "route.rtz");
  EXPECT_FALSE(members[1].isLink || members[1].isFolder || members[1].isEncrypted);

  // A wildcard picks the route only, into a folder made for it.
  std::vector<std::string> out;
  ASSERT_TRUE(UnzipFiles(Path("backup.zip"), "*.RTZ", Path("Data/RTZTemp/"), &out).ok());
  ASSERT_EQ(out, std::vector<std::string>{Path("Data/RTZTemp/route.rtz")});
  EXPECT_EQ(ReadAll(out[0]), "<?xml version=\"1.0\"?><route/>");
  EXPECT_EQ(FilesUnder(Path("Data")), 1);

  // One named member, replacing a file of that name.
  fs::create_directories(Path("Temp"));
  WriteAll(Path("Temp/morvov.dat"), "old");
  ASSERT_TRUE(UnzipFiles(Path("backup.zip"), "morvov.dat", Path("Temp"), &out).ok());
  EXPECT_EQ(ReadAll(Path("Temp/morvov.dat")), stream);
  EXPECT_EQ(FilesUnder(Path("Temp")), 1);  // no temporary file left behind

  // Nothing matching is no failure.
  auto none = UnzipFiles(Path("backup.zip"), "*.lst", Path("Temp"), &out);
  EXPECT_TRUE(none.ok()) << none.message;
  EXPECT_TRUE(out.empty());

  // Packing again replaces the archive rather than adding to it.
  ASSERT_TRUE(ZipFiles(Path("backup.zip"), {{Path("export.tmp"), "route.rtz"}}, 0).ok());
  ASSERT_TRUE(ListZip(Path("backup.zip"), members).ok());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].compressedSize, members[0].size);  // level 0 stores
}

TEST_F(ZipArchiveTest, MembersInFoldersComeOutFlat) {
  MakeZip(Path("pkg.rtzp"), {{"routes/a.rtz", "A"}, {"routes/sub/", ""}, {"b\\c.rtz", "C"}, {"readme.txt", "R"}});
  std::vector<std::string> out;
  ASSERT_TRUE(UnzipFiles(Path("pkg.rtzp"), "*.rtz", Path("out"), &out).ok());
  EXPECT_EQ(out, (std::vector<std::string>{Path("out/a.rtz"), Path("out/c.rtz")}));
  EXPECT_EQ(ReadAll(Path("out/c.rtz")), "C");
  EXPECT_EQ(FilesUnder(Path("out")), 2);
}

TEST_F(ZipArchiveTest, MembersThatWouldLeaveTheFolderAreRefused) {
  struct Case {
    RawMember evil;
    const char* why;
  };
  const Case cases[] = {
      {{"../evil.rtz", "x"}, "'..'"},
      {{"routes/../../evil.rtz", "x"}, "'..'"},
      {{"..\\evil.rtz", "x"}, "'..'"},
      {{"/tmp/evil.rtz", "x"}, "absolute"},
      {{"\\evil.rtz", "x"}, "absolute"},
      {{"C:\\evil.rtz", "x"}, "drive"},
      {{"link.rtz", "/etc/passwd", 0120777ul << 16, 3ul << 8}, "link"},
      {{"..", "x"}, "'..'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.evil.name);
    const std::string archive = Path("evil.zip");
    fs::remove(archive);
    // A harmless member first: nothing at all is written.
    MakeZip(archive, {{"good.rtz", "fine"}, c.evil});
    std::vector<std::string> out;
    const auto s = UnzipFiles(archive, "*", Path("out"), &out);
    EXPECT_EQ(s.code, ZipUnsafeMember);
    EXPECT_NE(s.message.find(c.why), std::string::npos) << s.message;
    EXPECT_NE(s.message.find(c.evil.name), std::string::npos) << s.message;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(FilesUnder(Path("out")), 0);
    EXPECT_FALSE(fs::exists(dir_ + "/../evil.rtz"));
    EXPECT_FALSE(fs::exists("/tmp/evil.rtz"));
  }
  // A member that is not selected is never written, so it does not matter.
  MakeZip(Path("mixed.zip"), {{"good.rtz", "fine"}, {"../evil.txt", "x"}});
  EXPECT_TRUE(UnzipFiles(Path("mixed.zip"), "*.rtz", Path("out")).ok());
  EXPECT_EQ(FilesUnder(Path("out")), 1);

  // The listing shows a link for what it is.
  MakeZip(Path("link.zip"), {{"link.rtz", "/etc/passwd", 0120777ul << 16, 3ul << 8}});
  std::vector<ZipMember> members;
  ASSERT_TRUE(ListZip(Path("link.zip"), members).ok());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_TRUE(members[0].isLink);
}

TEST_F(ZipArchiveTest, MembersOverTheSizeCapAreRefused) {
  MakeZip(Path("big.zip"), {{"small.rtz", std::string(1000, 'a')}, {"big.rtz", std::string(100000, 'b')}});
  UnzipLimits limits;
  limits.maxMemberBytes = 50000;
  auto s = UnzipFiles(Path("big.zip"), "*.rtz", Path("out"), nullptr, limits);
  EXPECT_EQ(s.code, ZipTooLarge);
  EXPECT_NE(s.message.find("big.rtz"), std::string::npos) << s.message;
  EXPECT_EQ(FilesUnder(Path("out")), 0);
  // The total counts as well.
  limits.maxMemberBytes = 100000;
  limits.maxTotalBytes = 100999;
  EXPECT_EQ(UnzipFiles(Path("big.zip"), "*.rtz", Path("out"), nullptr, limits).code, ZipTooLarge);
  limits.maxTotalBytes = 101000;
  EXPECT_TRUE(UnzipFiles(Path("big.zip"), "*.rtz", Path("out"), nullptr, limits).ok());
}

TEST_F(ZipArchiveTest, DamagedArchivesGiveAClearError) {
  std::vector<ZipMember> members;
  auto s = UnzipFiles(Path("missing.zip"), "*", Path("out"));
  EXPECT_EQ(s.code, ZipNotAnArchive);
  EXPECT_NE(s.message.find("does not exist"), std::string::npos) << s.message;
  EXPECT_EQ(ListZip(Path("missing.zip"), members).code, ZipNotAnArchive);

  WriteAll(Path("text.zip"), "PK but not really an archive, only some text that goes on for a while");
  s = UnzipFiles(Path("text.zip"), "*", Path("out"));
  EXPECT_EQ(s.code, ZipNotAnArchive);
  EXPECT_NE(s.message.find("not a zip archive"), std::string::npos) << s.message;

  // Cut off before its member directory.
  MakeZip(Path("whole.zip"), {{"a.rtz", std::string(5000, 'q')}});
  const std::string whole = ReadAll(Path("whole.zip"));
  WriteAll(Path("cut.zip"), whole.substr(0, whole.size() / 2));
  EXPECT_EQ(UnzipFiles(Path("cut.zip"), "*", Path("out")).code, ZipNotAnArchive);

  // A changed byte in stored data: the CRC catches it and no file is left.
  const std::string text = "The quick brown fox jumps over the lazy dog, waypoint by waypoint.";
  MakeZip(Path("stored.zip"), {{"a.rtz", text}}, 0);
  std::string bytes = ReadAll(Path("stored.zip"));
  const auto at = bytes.find("lazy");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'L';
  WriteAll(Path("stored.zip"), bytes);
  s = UnzipFiles(Path("stored.zip"), "*", Path("out"));
  EXPECT_EQ(s.code, ZipCrcError);
  EXPECT_NE(s.message.find("a.rtz"), std::string::npos) << s.message;
  EXPECT_EQ(FilesUnder(Path("out")), 0);

  // Changed deflated data is caught as well, by zlib or by the CRC.
  MakeZip(Path("deflated.zip"), {{"b.rtz", std::string(20000, 'z') + text}});
  bytes = ReadAll(Path("deflated.zip"));
  bytes[60] = static_cast<char>(bytes[60] ^ 0x55);
  WriteAll(Path("deflated.zip"), bytes);
  s = UnzipFiles(Path("deflated.zip"), "*", Path("out"));
  EXPECT_TRUE(s.code == ZipCrcError || s.code == ZipNotAnArchive) << s.code << " " << s.message;
  EXPECT_EQ(FilesUnder(Path("out")), 0);
}

TEST_F(ZipArchiveTest, PackingFailuresKeepTheOldArchive) {
  WriteAll(Path("a.dat"), "a");
  ASSERT_TRUE(ZipFiles(Path("keep.zip"), {{Path("a.dat"), ""}}).ok());
  const std::string before = ReadAll(Path("keep.zip"));
  auto s = ZipFiles(Path("keep.zip"), {{Path("a.dat"), ""}, {Path("absent.dat"), ""}});
  EXPECT_EQ(s.code, ZipNoSource);
  EXPECT_NE(s.message.find("absent.dat"), std::string::npos) << s.message;
  EXPECT_EQ(ReadAll(Path("keep.zip")), before);
  EXPECT_FALSE(fs::exists(Path("keep.zip.zip~")));
  EXPECT_EQ(ZipFiles(Path("keep.zip"), {}).code, ZipBadArgument);
  EXPECT_EQ(ZipFiles(Path("keep.zip"), {{Path("a.dat"), ""}}, 10).code, ZipBadArgument);
  EXPECT_EQ(ZipFiles(Path("no/such/folder/x.zip"), {{Path("a.dat"), ""}}).code, ZipCannotWrite);
}

TEST(WildcardMatch, WindowsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.rtz", "route.rtz", true},   {"*.rtz", "ROUTE.RTZ", true},  {"*.rtz", "route.rtzp", false},
      {"*.rtz", ".rtz", true},        {"*.rtz", "rtz", false},       {"morvov.dat", "MORVOV.DAT", true},
      {"morvov.dat", "morvov.da", false}, {"r?ute.*", "route.rtz", true}, {"r?ute.*", "rute.rtz", false},
      {"*", "", true},                {"a*b*c", "aXbYbZc", true},    {"a*b*c", "aXbYbZ", false},
      {"\xe5*", "\xe5re.rtz", true},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace

// ---- one member in memory ----

TEST_F(ZipArchiveTest, OneMemberRoundTripsInMemory) {
  std::string data(100000, '\0');
  std::mt19937 rng(7);
  for (auto& c : data) c = static_cast<char>(rng() % 16);  // compressible, not trivial
  for (int level : {0, 6}) {
    std::string archive, out;
    ASSERT_TRUE(ZipMemberToMemory("CELL.000", data, archive, level).ok());
    ASSERT_TRUE(UnzipMemberFromMemory(archive, "", out).ok());
    EXPECT_EQ(out, data) << level;
    ASSERT_TRUE(UnzipMemberFromMemory(archive, "cell.000", out).ok());
    EXPECT_EQ(out, data);
    auto missing = UnzipMemberFromMemory(archive, "OTHER.000", out);
    EXPECT_EQ(missing.code, ZipNotAnArchive);
    EXPECT_TRUE(out.empty());
  }
  std::string archive;
  EXPECT_EQ(ZipMemberToMemory("", "x", archive).code, ZipBadArgument);
}

// The in-memory form refuses what UnzipFiles refuses, with the same codes.
TEST_F(ZipArchiveTest, InMemoryMemberChecksMatchTheFileForm) {
  struct Case {
    const char* name;
    std::vector<RawMember> members;
    std::string select;
    int code;
  };
  const Case cases[] = {
      {"absolute", {{"/etc/x.000", "x"}}, "", ZipUnsafeMember},
      {"dot dot", {{"a/../../x.000", "x"}}, "", ZipUnsafeMember},
      {"drive", {{"C:x.000", "x"}}, "", ZipUnsafeMember},
      {"link", {{"x.000", "/etc/passwd", 0120777ul << 16, 3ul << 8}}, "", ZipUnsafeMember},
      {"two members, none named", {{"a.000", "x"}, {"b.000", "y"}}, "", ZipBadArgument},
      {"two members, one named", {{"a.000", "x"}, {"b.000", "y"}}, "b.000", ZipOk},
      {"over the cap", {{"big.000", std::string(5000, 'z')}}, "", ZipTooLarge},
  };
  for (const auto& c : cases) {
    std::string path = dir_ + "/case.zip";
    MakeZip(path, c.members);
    std::string out;
    UnzipLimits limits;
    limits.maxMemberBytes = 4096;
    auto s = UnzipMemberFromMemory(ReadAll(path), c.select, out, limits);
    EXPECT_EQ(s.code, c.code) << c.name << ": " << s.message;
    if (c.code == ZipOk) EXPECT_EQ(out, "y");
    else EXPECT_TRUE(out.empty()) << c.name;
  }
}

TEST_F(ZipArchiveTest, DamagedArchiveInMemoryGivesAnErrorNeverACrash) {
  std::string data(20000, 'a');
  for (size_t i = 0; i < data.size(); i += 7) data[i] = static_cast<char>('a' + i % 26);
  std::string archive;
  ASSERT_TRUE(ZipMemberToMemory("x.000", data, archive).ok());
  std::string out;
  // Every cut fails; so does a flipped byte inside the deflated data.
  for (size_t n = 0; n < archive.size(); n += 13)
    EXPECT_FALSE(UnzipMemberFromMemory(std::string(archive.substr(0, n)), "", out).ok()) << n;
  std::string flipped = archive;
  flipped[60] ^= 0x10;
  auto s = UnzipMemberFromMemory(flipped, "", out);
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(out.empty());
}

namespace {

// Members read as they stand and packed again keep their names, order,
// data, methods, CRCs and attributes (a link stays a link), with a file
// packed between them; the caps refuse an oversized member.
TEST_F(ZipArchiveTest, RawMembersArePackedAgainUnchanged) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big.push_back(static_cast<char>('a' + i % 7));
  MakeZip(Path("in.zip"), {{"docs/readme.txt", "Read me\r\n"}, {"route.rtz", "<old/>"}});
  // A stored member, a deflated one and a link made on Unix.
  {
    zipFile zf = zipOpen64(Path("in.zip").c_str(), APPEND_STATUS_ADDINZIP);
    ASSERT_NE(zf, nullptr);
    const struct {
      const char* name;
      std::string data;
      int level;
      unsigned long external;
    } more[] = {{"stored.bin", std::string("\0\1\2\3", 4), 0, 0},
                {"big.txt", big, 9, 0},
                {"link", "target", 6, (0120777ul << 16)}};
    for (const auto& m : more) {
      zip_fileinfo zi{};
      zi.external_fa = m.external;
      ASSERT_EQ(zipOpenNewFileInZip4_64(zf, m.name, &zi, nullptr, 0, nullptr, 0, nullptr, m.level == 0 ? 0 : Z_DEFLATED,
                                        m.level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                        3u << 8, 0, 0),
                ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())), ZIP_OK);
      ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  }
  std::vector<ZipRawMember> raw;
  ASSERT_TRUE(ReadRawMembers(Path("in.zip"), raw).ok());
  ASSERT_EQ(raw.size(), 5u);
  EXPECT_EQ(raw[2].method, 0);
  EXPECT_EQ(raw[3].method, Z_DEFLATED);
  EXPECT_LT(raw[3].data.size(), big.size());

  WriteAll(Path("new.rtz"), "<route version=\"1.0\"/>");
  std::vector<ZipEntry> entries;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].name == "route.rtz")
      entries.push_back({{Path("new.rtz"), "route.rtz"}, nullptr});
    else
      entries.push_back({{}, &raw[i]});
  }
  ASSERT_TRUE(ZipEntries(Path("out.zip"), entries).ok());
  std::vector<ZipMember> before, after;
  ASSERT_TRUE(ListZip(Path("in.zip"), before).ok());
  ASSERT_TRUE(ListZip(Path("out.zip"), after).ok());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(after[i].name);
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_EQ(after[i].isLink, before[i].isLink);
    if (after[i].name == "route.rtz") continue;
    EXPECT_EQ(after[i].crc, before[i].crc);
    EXPECT_EQ(after[i].size, before[i].size);
    EXPECT_EQ(after[i].compressedSize, before[i].compressedSize);
  }
  const std::string archive = ReadAll(Path("out.zip"));
  for (const auto& [name, data] : {std::pair<std::string, std::string>{"readme.txt", "Read me\r\n"},
                                   {"stored.bin", std::string("\0\1\2\3", 4)},
                                   {"big.txt", big},
                                   {"route.rtz", "<route version=\"1.0\"/>"}}) {
    std::string out;
    ASSERT_TRUE(UnzipMemberFromMemory(archive, name, out).ok()) << name;
    EXPECT_EQ(out, data) << name;
  }
  // The link is still refused when unpacking.
  EXPECT_EQ(UnzipFiles(Path("out.zip"), "link", Path("x")).code, ZipUnsafeMember);

  UnzipLimits small;
  small.maxMemberBytes = 1000;
  EXPECT_EQ(ReadRawMembers(Path("in.zip"), raw, small).code, ZipTooLarge);
  EXPECT_TRUE(raw.empty());
  WriteAll(Path("junk.zip"), "PK\3\4 not really");
  EXPECT_EQ(ReadRawMembers(Path("junk.zip"), raw).code, ZipNotAnArchive);
}

}  // namespace
