#include "platform/util/FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The name of the temporary file a write puts beside its target, seen
// just before its rename.
TEST_F(FileIoTest, TemporaryNamesOfTheWriteHaveTheSweptForm) {
  std::string seen;
  SetFileWriteFaultHook([&](FileWriteStage s) {
    if (s == FileWriteStage::Rename)
      for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename() != "dta4.res") seen = e.path().filename().string();
    return 0;
  });
  ASSERT_TRUE(WriteFileAtomic(path("dta4.res"), std::string_view("x")));
  SetFileWriteFaultHook({});
  int pid = 0;
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(IsAtomicWriteTemporaryName(seen, &pid)) << seen;
  EXPECT_EQ(pid, ::getpid()) << seen;

  const std::pair<const char*, bool> names[] = {
      {".Pelagrin.ini.tmp-4242-0", true},
      {".a.tmp-1-17", true},
      {".x.tmp-5.tmp-77-3", true},  // a target whose own name holds the mark
      {"Pelagrin.ini.tmp-4242-0", false},  // no leading dot
      {".tmp-4242-0", false},              // no target name
      {".Pelagrin.ini.tmp-4242", false},
      {".Pelagrin.ini.tmp-4242-", false},
      {".Pelagrin.ini.tmp--0", false},
      {".Pelagrin.ini.tmp-42a2-0", false},
      {".Pelagrin.ini.tmp-4242-0.bak", false},
      {".Pelagrin.ini.tmp-04242-0", false},
      {".Pelagrin.ini.tmp-0-0", false},
      {".Pelagrin.ini.tmp-4242-0-1", false},
      {".Pelagrin.ini.tmp-99999999999-0", false},
      {".Pelagrin.ini.tmp_4242_0", false},
      {"Pelagrin.ini", false},
      {"Pelagrin.ini.tmp", false},
  };
  for (const auto& [name, form] : names) EXPECT_EQ(IsAtomicWriteTemporaryName(name), form) << name;
}

// The leftovers of gone writers go; a live writer's file (another program
// or this one), files of other names, folders, links and subfolders stay.
TEST_F(FileIoTest, SweepRemovesOnlyTheLeftoversOfGoneWriters) {
  // A process that has ended, and one that runs until told.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t live = ::fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    char c;
    ::close(pipeFds[1]);
    (void)!::read(pipeFds[0], &c, 1);
    ::_exit(0);
  }
  ::close(pipeFds[0]);
  const std::string own = std::to_string(::getpid());
  const auto temp = [](const std::string& target, pid_t pid, int n) {
    return "." + target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n);
  };
  const std::string goneFile = temp("Pelagrin.ini", gone, 0);
  const std::string goneFile2 = temp("dta4.res", gone, 12);
  const std::string liveFile = temp("Network.ini", live, 0);
  const std::string ownFile = temp("Pelagrin.ini", ::getpid(), 3);
  // This process's id, in a file written long before it started: the id
  // of an earlier run, taken again.
  const std::string ownEarlier = temp("dta4.res", ::getpid(), 4);
  const std::vector<std::string> kept = {"Pelagrin.ini", "Pelagrin.ini.tmp-" + std::to_string(gone) + "-0",
                                         ".Pelagrin.ini.tmp-" + std::to_string(gone), goneFile + ".bak",
                                         "dta4.res.tmp", liveFile, ownFile};
  for (const std::string& name : kept) put(path(name), "kept");
  for (const std::string& name : {goneFile, goneFile2, ownEarlier}) put(path(name), "left over");
  const fs::file_time_type longAgo = fs::last_write_time(path(ownEarlier)) - std::chrono::hours(24 * 365 * 20);
  fs::last_write_time(path(ownEarlier), longAgo);
  fs::create_directory(path(temp("Folder", gone, 1)));
  fs::create_symlink(path("Pelagrin.ini"), path(temp("Link", gone, 2)));
  fs::create_directory(path("Data"));
  put(path("Data/" + temp("route.lst", gone, 5)), "below");

  const TemporarySweep sweep = RemoveStaleTemporaryFiles(dir_.string());
  EXPECT_TRUE(sweep.failures.empty()) << sweep.failures.front();
  std::vector<std::string> removed = sweep.removed;
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> want = {path(goneFile), path(goneFile2), path(ownEarlier)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(removed, want);
  for (const std::string& name : want) EXPECT_FALSE(fs::exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(slurp(path(name)), "kept") << name;
  EXPECT_TRUE(fs::is_directory(path(temp("Folder", gone, 1))));
  EXPECT_TRUE(fs::is_symlink(path(temp("Link", gone, 2))));
  EXPECT_TRUE(fs::exists(path("Data/" + temp("route.lst", gone, 5)))) << "only the folder named";

  // The live writer ends: its leftover goes at the next sweep.
  ::close(pipeFds[1]);
  ASSERT_EQ(::waitpid(live, nullptr, 0), live);
  const TemporarySweep after = RemoveStaleTemporaryFiles(dir_.string());
  EXPECT_EQ(after.removed, std::vector<std::string>{path(liveFile)});
  EXPECT_TRUE(fs::exists(path(ownFile))) << "this process's own file stays";
}

TEST_F(FileIoTest, SweepOfAMissingFolderIsNoFailure) {
  const TemporarySweep sweep = RemoveStaleTemporaryFiles(path("missing"));
  EXPECT_TRUE(sweep.removed.empty());
  EXPECT_TRUE(sweep.failures.empty());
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
