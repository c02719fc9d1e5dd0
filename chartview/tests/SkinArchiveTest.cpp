// The skin archive: entries found by their exact name in index order,
// results for missing files, names and bad data, archives whose counts,
// offsets and sizes do not fit the file, and the two loaders.
#include "chartview/SkinArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "chartview/tools/SkinArchiveWriter.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImage.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using skinarchive::Entry;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class SkinArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    util::SetProgramFolder(tmp_.str());
  }
  void TearDown() override { util::SetProgramFolder(""); }
  std::string Path(const std::string& name = kSkinArchiveName) const { return (tmp_ / name).string(); }
  void WriteRaw(const std::vector<uint8_t>& bytes, const std::string& name = kSkinArchiveName) const {
    ASSERT_TRUE(util::WriteFileAtomic(Path(name), bytes).ok());
  }
  // Reads `name`: the result, the data as text and the size written.
  struct Read {
    int result;
    std::string data;
    int32_t size;
  };
  Read Get(const std::string& name, const std::string& archive = kSkinArchiveName) const {
    int32_t size = -99;
    std::vector<uint8_t> data = Bytes("untouched");
    const int r = ReadSkinArchiveEntry(archive, name, &size, &data);
    return {r, std::string(data.begin(), data.end()), size};
  }
  testing::TempFolder tmp_{"skins"};
};

TEST_F(SkinArchiveTest, EntriesByExactNameInIndexOrder) {
  WriteRaw(skinarchive::ArchiveBytes({{"skin3B1.bmp", Bytes("first")},
                                      {"skin3B3.bmp", Bytes("dusk")},
                                      {"skin3B1.bmp", Bytes("second")},
                                      {"empty", {}}}));
  const struct {
    const char* name;
    int result;
    const char* data;
  } cases[] = {
      {"skin3B1.bmp", 0, "first"},          // the first of two equal names
      {"skin3B3.bmp", 0, "dusk"},
      {"empty", 0, ""},
      {"SKIN3B1.BMP", 1814, "untouched"},   // case counts
      {"skin3B1", 1814, "untouched"},       // whole names only
      {"skin3B1.bmpx", 1814, "untouched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = Get(c.name);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.data, c.data);
  }
  EXPECT_EQ(Get("skin3B3.bmp").size, 4);
  EXPECT_EQ(Get("nothing").size, 0) << "the size field of the last record examined";
  // The records may lie anywhere: only the index orders them.
  std::vector<uint8_t> bytes = skinarchive::ArchiveBytes({{"a", Bytes("A")}, {"b", Bytes("B")}});
  std::vector<uint8_t> swapped(bytes.begin(), bytes.begin() + 8);
  swapped.insert(swapped.end(), bytes.begin() + 16, bytes.begin() + 24);
  swapped.insert(swapped.end(), bytes.begin() + 8, bytes.begin() + 16);
  swapped.insert(swapped.end(), bytes.begin() + 24, bytes.end());
  WriteRaw(swapped);
  EXPECT_EQ(Get("a").data, "A");
  EXPECT_EQ(Get("b").data, "B");
}

TEST_F(SkinArchiveTest, StoredNamesEndAtTheirFirstZeroByte) {
  // A plain byte equal to the key is stored as 0 and ends the name.
  std::string plain = "skin";
  plain += static_cast<char>(kSkinNameKey);
  plain += "tail";
  WriteRaw(skinarchive::ArchiveBytes({{plain, Bytes("data")}}));
  EXPECT_EQ(Get("skin").result, 0);
  EXPECT_EQ(Get(plain).result, 1814);
}

TEST_F(SkinArchiveTest, MissingFilesNamesAndMagic) {
  EXPECT_EQ(Get("skin3B1.bmp").result, 2) << "no archive";
  EXPECT_EQ(Get("skin3B1.bmp", "").result, 2);
  WriteRaw(skinarchive::ArchiveBytes({}));
  EXPECT_EQ(Get("skin3B1.bmp").result, 1814) << "N = 0";
  std::vector<uint8_t> bad = skinarchive::ArchiveBytes({{"a", Bytes("A")}});
  bad[0] ^= 1;
  WriteRaw(bad);
  EXPECT_EQ(Get("a").result, 13);
  WriteRaw(Bytes("\x33\x75"));
  EXPECT_EQ(Get("a").result, 13) << "shorter than the header";
  // The loaders test their arguments before opening anything: with no
  // archive at all an empty name still gives 1814.
  fs::remove(Path());
  vcl::TImage image(nullptr);
  vcl::TBitmap bitmap;
  EXPECT_EQ(LoadSkinPicture(nullptr, kSkinArchiveName, "a"), 6);
  EXPECT_EQ(LoadSkinPicture(&image, "", "a"), 2);
  EXPECT_EQ(LoadSkinPicture(&image, kSkinArchiveName, ""), 1814);
  EXPECT_EQ(LoadSkinPicture(&image, kSkinArchiveName, "a"), 2);
  EXPECT_EQ(LoadSkinComponent(nullptr, kSkinArchiveName, "a"), 6);
  EXPECT_EQ(LoadSkinComponent(&bitmap, "", "a"), 2);
  EXPECT_EQ(LoadSkinComponent(&bitmap, kSkinArchiveName, ""), 1814);
  EXPECT_TRUE(bitmap.Empty());
}

// Counts, offsets and sizes are checked against the file: a record that
// does not fit ends the scan, an index or a found entry that does not fit
// is bad data.
TEST_F(SkinArchiveTest, FieldsThatDoNotFitTheFile) {
  const std::vector<uint8_t> good = skinarchive::ArchiveBytes({{"one", Bytes("1111")}, {"two", Bytes("2222")}});
  // Record offsets: 8 + 16 = 24 and 24 + 8 + 3 + 4 = 39.
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
    const char* name;
    int result;
  } cases[] = {
      {"N beyond the file", 4, 1000000, "one", 13},
      {"negative N", 4, 0x80000000u, "one", 13},
      {"second offset beyond the file", 16, 5000, "two", 1814},
      {"second offset beyond, first found", 16, 5000, "one", 0},
      {"negative offset", 8, 0xFFFFFFF0u, "two", 1814},  // low word; high word 0 -> huge offset
      {"name length beyond the file", 24 + 4, 1000, "one", 1814},
      {"negative name length", 24 + 4, 0xFFFFFFFFu, "two", 1814},
      {"data size beyond the file", 39, 1000, "two", 13},
      {"negative data size", 39, 0xFFFFFFFEu, "two", 13},
      {"data size beyond the file, other entry", 39, 1000, "one", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    Put32(bytes, c.at, c.value);
    if (std::string(c.what) == "negative offset") Put32(bytes, c.at + 4, 0xFFFFFFFFu);
    WriteRaw(bytes);
    EXPECT_EQ(Get(c.name).result, c.result);
  }
  // The last record cut short: found before it, not found in it.
  std::vector<uint8_t> cut(good.begin(), good.end() - 2);
  WriteRaw(cut);
  EXPECT_EQ(Get("one").result, 0);
  EXPECT_EQ(Get("two").result, 13) << "its data is shorter than its size";
  cut.resize(39 + 6);
  WriteRaw(cut);
  EXPECT_EQ(Get("two").result, 1814);
}

TEST_F(SkinArchiveTest, TheArchiveIsTheProgramFolders) {
  WriteRaw(skinarchive::ArchiveBytes({{"a", Bytes("A")}}));
  const fs::path before = fs::current_path();
  testing::TempFolder elsewhere{"skins-elsewhere"};
  fs::current_path(elsewhere.path());
  EXPECT_EQ(Get("a").result, 0);
  fs::current_path(before);
}

TEST_F(SkinArchiveTest, LoadersGiveBitmapsAndLeaveTheTargetOnFailure) {
  std::vector<Entry> skins = skinarchive::DefaultSkins();
  skins.push_back({"broken.bmp", Bytes("BM not a bitmap")});
  ASSERT_TRUE(skinarchive::WriteSkinArchive(Path(), skins).ok());

  vcl::TImage image(nullptr);
  ASSERT_EQ(LoadSkinPicture(&image, kSkinArchiveName, "skin3B1.bmp"), 0);
  EXPECT_EQ(image.Picture->Width, 280);
  EXPECT_EQ(image.Picture->Height, 553);
  // The loaded face: black outside the rounded panel, its colour inside.
  vcl::TCanvas* canvas = image.Picture->Bitmap->Canvas;
  EXPECT_EQ(canvas->Pixels[0][0], vcl::TColor(0));
  EXPECT_EQ(canvas->Pixels[120][260], vcl::TColor(RGB(0x4A, 0x5A, 0x66)));

  EXPECT_EQ(LoadSkinPicture(&image, kSkinArchiveName, "skin3X1.bmp"), 1814);
  EXPECT_THROW(LoadSkinPicture(&image, kSkinArchiveName, "broken.bmp"), vcl::EInvalidGraphic);
  EXPECT_EQ(image.Picture->Width, 280) << "the image is as it was";

  vcl::TBitmap shape;
  ASSERT_EQ(LoadSkinComponent(&shape, kSkinArchiveName, "skin3CM.bmp"), 0);
  EXPECT_EQ(shape.Width, 137);
  EXPECT_EQ(shape.Canvas->Pixels[0][0], vcl::TColor(RGB(255, 255, 255))) << "outside the window";
  EXPECT_EQ(shape.Canvas->Pixels[68][185], vcl::TColor(0));
  EXPECT_THROW(LoadSkinComponent(&shape, kSkinArchiveName, "broken.bmp"), vcl::EInvalidGraphic);
  EXPECT_EQ(shape.Width, 137) << "the bitmap is as it was";
  EXPECT_EQ(shape.Canvas->Pixels[0][0], vcl::TColor(RGB(255, 255, 255)));
}

}  // namespace
}  // namespace kovren
