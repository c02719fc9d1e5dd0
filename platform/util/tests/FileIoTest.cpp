#include "platform/util/FileIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>

using namespace kovren::util;
namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kovren-fileio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    SetFileWriteFaultHook({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  size_t entryCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(FileIoTest, ReadTellsMissingFromUnreadable) {
  std::vector<uint8_t> out{1, 2, 3};
  FileResult r = ReadFileBytes(path("nothing.bin"), out);
  EXPECT_EQ(r.status, FileStatus::Missing);
  EXPECT_EQ(r.sysError, ENOENT);
  EXPECT_NE(r.message.find("nothing.bin"), std::string::npos) << r.message;
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3})) << "output touched on failure";

  EXPECT_EQ(ReadFileBytes(path("no-folder/x.bin"), out).status, FileStatus::Missing);

  fs::create_directory(path("sub"));
  r = ReadFileBytes(path("sub"), out);
  EXPECT_EQ(r.status, FileStatus::Unreadable);
  EXPECT_EQ(r.sysError, EISDIR);
}

TEST_F(FileIoTest, ReadsBinaryAndEmptyFiles) {
  const std::string bytes("a\0b\r\n\xFF", 6);
  put(path("bin"), bytes);
  std::string s;
  ASSERT_TRUE(ReadFileString(path("bin"), s));
  EXPECT_EQ(s, bytes);

  put(path("empty"), "");
  std::vector<uint8_t> v{9};
  ASSERT_TRUE(ReadFileBytes(path("empty"), v));
  EXPECT_TRUE(v.empty());
}

TEST_F(FileIoTest, AtomicWriteCreatesAndReplacesKeepingMode) {
  const std::string p = path("settings.ini");
  ASSERT_TRUE(WriteFileAtomic(p, std::string_view("first")));
  EXPECT_EQ(slurp(p), "first");

  ::chmod(p.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(p, std::string_view("second, longer")));
  EXPECT_EQ(slurp(p), "second, longer");
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entryCount(), 1u) << "temporary file left behind";
}

TEST_F(FileIoTest, AtomicWriteFollowsSymbolicLink) {
  put(path("real.ini"), "old");
  fs::create_symlink(path("real.ini"), path("link.ini"));
  ASSERT_TRUE(WriteFileAtomic(path("link.ini"), std::string_view("new")));
  EXPECT_TRUE(fs::is_symlink(path("link.ini")));
  EXPECT_EQ(slurp(path("real.ini")), "new");
}

TEST_F(FileIoTest, FailureAtAnyStepLeavesOldFileAndNoLeftovers) {
  const std::string p = path("keep.ini");
  const std::string old = "[S]\r\nKey=old value\r\n";
  for (FileWriteStage stage : {FileWriteStage::Create, FileWriteStage::Write,
                               FileWriteStage::Sync, FileWriteStage::Rename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    put(p, old);
    SetFileWriteFaultHook([stage](FileWriteStage s) { return s == stage ? ENOSPC : 0; });
    FileResult r = WriteFileAtomic(p, std::string_view("[S]\r\nKey=new\r\n"));
    SetFileWriteFaultHook({});
    EXPECT_EQ(r.status, FileStatus::Unwritable);
    EXPECT_EQ(r.sysError, ENOSPC);
    EXPECT_NE(r.message.find("keep.ini"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("No space left"), std::string::npos) << r.message;
    EXPECT_EQ(slurp(p), old);
    EXPECT_EQ(entryCount(), 1u) << "temporary file left behind";
  }
}

TEST_F(FileIoTest, FailedFolderFlushAfterTheRenameIsReported) {
  const std::string p = path("keep.ini");
  put(p, "old");
  std::vector<FileWriteStage> steps;
  SetFileWriteFaultHook([&steps](FileWriteStage s) {
    steps.push_back(s);
    return s == FileWriteStage::FolderSync ? EIO : 0;
  });
  FileResult r = WriteFileAtomic(p, std::string_view("new"));
  FileResult alone = FlushFolder(dir_.string());
  const bool synced = SyncFolder(dir_.string());
  SetFileWriteFaultHook({});

  EXPECT_EQ(steps, (std::vector<FileWriteStage>{FileWriteStage::Create, FileWriteStage::Write,
                                                FileWriteStage::Sync, FileWriteStage::Rename,
                                                FileWriteStage::FolderSync, FileWriteStage::FolderSync,
                                                FileWriteStage::FolderSync}));
  // The new contents are in place, but the save may not survive a power
  // loss: not ok, with its own status.
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.status, FileStatus::NotDurable);
  EXPECT_EQ(r.sysError, EIO);
  EXPECT_NE(r.message.find("keep.ini"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("flush folder"), std::string::npos) << r.message;
  EXPECT_EQ(slurp(p), "new");
  EXPECT_EQ(entryCount(), 1u) << "temporary file left behind";

  EXPECT_EQ(alone.status, FileStatus::Unwritable);
  EXPECT_EQ(alone.sysError, EIO);
  EXPECT_NE(alone.message.find(dir_.string()), std::string::npos) << alone.message;
  EXPECT_FALSE(synced);
}

TEST_F(FileIoTest, WriteIntoMissingFolderOrOverFolderFails) {
  FileResult r = WriteFileAtomic(path("missing/x.ini"), std::string_view("x"));
  EXPECT_EQ(r.status, FileStatus::Unwritable);
  EXPECT_EQ(r.sysError, ENOENT);

  fs::create_directory(path("dir"));
  r = WriteFileAtomic(path("dir"), std::string_view("x"));
  EXPECT_EQ(r.status, FileStatus::Unwritable);
  EXPECT_TRUE(fs::is_directory(path("dir")));
}

}  // namespace

TEST_F(FileIoTest, SyncFolderTakesFoldersOnly) {
  EXPECT_TRUE(SyncFolder(dir_.string()));
  EXPECT_TRUE(SyncFolder(""));  // the current folder
  put(path("plain"), "x");
  EXPECT_FALSE(SyncFolder(path("plain")));
  EXPECT_FALSE(SyncFolder(path("missing")));
  FileResult r = FlushFolder(path("plain"));
  EXPECT_EQ(r.sysError, ENOTDIR);
  EXPECT_NE(r.message.find("plain"), std::string::npos) << r.message;
}

TEST_F(FileIoTest, AppendCreatesThenGrowsAndNamesARefusal) {
  ASSERT_TRUE(AppendFile(path("log.txt"), "one\r\n"));
  ASSERT_TRUE(AppendFile(path("log.txt"), "two\r\n"));
  EXPECT_EQ(slurp(path("log.txt")), "one\r\ntwo\r\n");
  FileResult r = AppendFile(path("missing/log.txt"), "x");
  EXPECT_EQ(r.status, FileStatus::Unwritable);
  EXPECT_EQ(r.sysError, ENOENT);
  EXPECT_NE(r.message.find("missing/log.txt"), std::string::npos) << r.message;
  SetFileWriteFaultHook([](FileWriteStage s) { return s == FileWriteStage::Write ? ENOSPC : 0; });
  r = AppendFile(path("log.txt"), "three\r\n");
  EXPECT_EQ(r.sysError, ENOSPC);
  EXPECT_EQ(slurp(path("log.txt")), "one\r\ntwo\r\n");
}
