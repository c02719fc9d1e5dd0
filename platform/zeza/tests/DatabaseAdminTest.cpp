// Database administration: chart media (signed copies of a store), their
// install, update, removal, the default database and the status export,
// with the faults that must leave the installed databases as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/ChartMedium.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/ChartMediumWriter.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;
using com::ComPtr;

// Writes a fresh key pair (EC P-256 unless told) as PEM files.
void MakeKeyPair(const std::string& privateFile, const std::string& publicFile,
                 const char* type = "EC") {
  EVP_PKEY* key =
      std::string_view(type) == "EC"    ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
      : std::string_view(type) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})
                                        : EVP_PKEY_Q_keygen(nullptr, nullptr, type);
  ASSERT_NE(key, nullptr);
  BIO* priv = BIO_new_file(privateFile.c_str(), "w");
  BIO* pub = BIO_new_file(publicFile.c_str(), "w");
  ASSERT_TRUE(priv && pub);
  EXPECT_EQ(PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
  EXPECT_EQ(PEM_write_bio_PUBKEY(pub, key), 1);
  BIO_free(priv);
  BIO_free(pub);
  EVP_PKEY_free(key);
}

class PercentSink final : public com::ComObject<IGeoDatabaseAdminEvents> {
 public:
  HRESULT Percent(int32_t p) override {
    seen.push_back(p);
    return S_OK;
  }
  std::vector<int32_t> seen;
};

class DatabaseAdminTest : public test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, kDatabaseEnumKey, "InstallFolder",
                                  tmp_ / "installed"),
              0);
    MakeKeyPair(tmp_ / "producer.key", tmp_ / kMediumPublicKey);
    MakeKeyPair(tmp_ / "stranger.key", tmp_ / "stranger.pub");
    auto written = test::WriteCells(test::SampleDescription(), tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    auto store = ChartStore::Open(tmp_ / "source", true);
    ASSERT_TRUE(store) << store.error();
    auto r = ImportS57Cell(*store.value(), written->front());
    ASSERT_TRUE(r) << r.error();
    admin_ = com::MakeCom<GeoDatabaseEnumerator>();
  }
  void TearDown() override { SetGeoDatabaseAdminHooks({}); }

  std::string Medium(const std::string& dir, int32_t edition,
                     const std::string& key = "producer.key") {
    auto r = WriteChartMedium(tmp_ / "source", "World", edition, tmp_ / key, tmp_ / dir);
    EXPECT_TRUE(r) << r.error();
    return tmp_ / dir;
  }
  static std::u16string U(const std::string& s) { return util::AnsiToUtf16(s); }

  // What an install must not change: the records and the install folder's entries.
  std::string Snapshot() {
    std::string s;
    for (const auto& d : InstalledDatabases())
      s += d.name + "|" + d.folder + "|" + std::to_string(d.edition) + "\n";
    std::error_code ec;
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(tmp_ / "installed", ec))
      names.insert(e.path().filename());
    for (auto& n : names) s += n + "\n";
    return s;
  }

  HRESULT Install(const std::string& medium, ComPtr<com::IUnknown>* staged = nullptr) {
    com::IUnknown* raw = nullptr;
    HRESULT hr = admin_->InstallFromMedium(U(medium), 0, &raw);
    ComPtr<com::IUnknown> held;
    held.Attach(raw);
    if (staged) *staged = held;
    return hr;
  }

  int32_t Edition(int32_t index) {
    int32_t e = -1;
    EXPECT_EQ(admin_->GetEdition(index, &e), S_OK);
    return e;
  }

  ComPtr<GeoDatabaseEnumerator> admin_;
};

TEST_F(DatabaseAdminTest, InstallUpdateDefaultExportRemove) {
  std::string m1 = Medium("m1", 1), m2 = Medium("m2", 2);
  std::u16string name;
  int32_t edition = 0;
  int64_t bytes = 0;
  ASSERT_EQ(admin_->ReadMedium(U(m1), &name, &edition, &bytes), S_OK);
  EXPECT_EQ(name, u"World");
  EXPECT_EQ(edition, 1);
  EXPECT_EQ(bytes, static_cast<int64_t>(fs::file_size(m1 + "/chart.db")));
  EXPECT_EQ(admin_->CheckSignature(U(m1)), S_OK);

  auto sink = com::MakeCom<PercentSink>();
  uint32_t cookie = 0;
  ASSERT_EQ(admin_->Advise(sink.get(), &cookie), S_OK);
  ASSERT_EQ(Install(m1), S_OK) << admin_->LastError();
  ASSERT_FALSE(sink->seen.empty());
  EXPECT_EQ(sink->seen.front(), 0);
  EXPECT_EQ(sink->seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(sink->seen.begin(), sink->seen.end()));
  EXPECT_EQ(admin_->Unadvise(cookie), S_OK);
  EXPECT_EQ(admin_->Unadvise(cookie), E_INVALIDARG);

  int32_t count = 0, def = 0;
  ASSERT_EQ(admin_->GetCount(&count), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(Edition(0), 1);
  std::u16string folder;
  ASSERT_EQ(admin_->GetFolder(0, &folder), S_OK);
  auto store = ChartStore::Open(util::Utf16ToUtf8(folder), false);
  ASSERT_TRUE(store) << store.error();
  auto sets = store.value()->DataSets();
  ASSERT_TRUE(sets);
  EXPECT_FALSE(sets.value()->empty());
  EXPECT_EQ(admin_->GetDefaultIndex(&def), S_FALSE);
  ASSERT_EQ(admin_->SetDefaultDatabase(0), S_OK);
  EXPECT_EQ(admin_->GetDefaultIndex(&def), S_OK);
  EXPECT_EQ(def, 0);
  EXPECT_EQ(admin_->SetDefaultDatabase(1), E_INVALIDARG);

  // An installed name: the copy waits until the update takes it.
  ComPtr<com::IUnknown> staged;
  ASSERT_EQ(Install(m2, &staged), S_OK) << admin_->LastError();
  ASSERT_TRUE(staged);
  EXPECT_EQ(Edition(0), 1);
  auto updateSink = com::MakeCom<PercentSink>();
  ASSERT_EQ(admin_->Advise(updateSink.get(), &cookie), S_OK);
  EXPECT_EQ(admin_->UpdateDatabase(staged.get(), 0), S_OK) << admin_->LastError();
  EXPECT_EQ(updateSink->seen, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(admin_->Unadvise(cookie), S_OK);
  EXPECT_EQ(Edition(0), 2);
  EXPECT_EQ(admin_->UpdateDatabase(staged.get(), 0), GEODB_E_STAGED);
  EXPECT_EQ(admin_->GetDefaultIndex(&def), S_OK);  // the default stays

  ASSERT_EQ(admin_->ExportStatus(U(tmp_ / "DBstatus.dix")), S_OK);
  std::string status;
  ASSERT_TRUE(util::ReadFileString(tmp_ / "DBstatus.dix", status).ok());
  EXPECT_NE(status.find("Count=1\nDefault=World\n"), std::string::npos) << status;
  EXPECT_NE(status.find("Name=World\nEdition=2\n"), std::string::npos) << status;
  EXPECT_NE(status.find("Default=1\nState=ok\nDataSets=" + std::to_string(sets.value()->size())),
            std::string::npos)
      << status;
  EXPECT_EQ(admin_->ExportStatus(U(tmp_ / "no-such-folder/x.dix")), GEODB_E_PATH);

  ASSERT_EQ(admin_->RemoveDatabase(0), S_OK);
  EXPECT_EQ(admin_->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(fs::exists(util::Utf16ToUtf8(folder)));
  EXPECT_TRUE(fs::is_empty(tmp_ / "installed"));  // no copies left behind
  EXPECT_EQ(admin_->RemoveDatabase(0), E_INVALIDARG);
}

// Media that must be refused, each leaving what is installed as it was.
TEST_F(DatabaseAdminTest, RefusedMediaChangeNothing) {
  ASSERT_EQ(Install(Medium("installed-m", 1)), S_OK);
  auto resign = [&](const std::string& m, const std::string& manifest) {
    ASSERT_TRUE(util::WriteFileAtomic(m + "/medium.txt", std::string_view(manifest)).ok());
    auto sig = SignWithKeyFile(tmp_ / "producer.key", manifest);
    ASSERT_TRUE(sig);
    ASSERT_TRUE(util::WriteFileAtomic(m + "/medium.sig", std::string_view(sig.value())).ok());
  };
  auto manifestOf = [](const std::string& m) {
    std::string t;
    util::ReadFileString(m + "/medium.txt", t);
    return t;
  };
  // The store's entry of the manifest named `entry` instead, signed again.
  auto resignedWithEntry = [&](const std::string& m, const std::string& entry) {
    std::string t = manifestOf(m);
    t.replace(t.find("File=chart.db"), 13, "File=" + entry);
    resign(m, t);
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& medium)> spoil;
    HRESULT signature, install;
  };
  const Case cases[] = {
      {"signed by another key", nullptr, GEODB_E_SIGNATURE, GEODB_E_SIGNATURE},
      {"edition raised after signing",
       [&](const std::string& m) {
         std::string t = manifestOf(m);
         t.replace(t.find("Edition=5"), 9, "Edition=6");
         util::WriteFileAtomic(m + "/medium.txt", std::string_view(t));
       },
       GEODB_E_SIGNATURE, GEODB_E_SIGNATURE},
      {"no signature file", [](const std::string& m) { fs::remove(m + "/medium.sig"); },
       GEODB_E_SIGNATURE, GEODB_E_SIGNATURE},
      {"store altered, list signed",
       [](const std::string& m) {
         std::vector<uint8_t> b;
         util::ReadFileBytes(m + "/chart.db", b);
         b[b.size() / 2] ^= 0x55;
         util::WriteFileAtomic(m + "/chart.db", std::span<const uint8_t>(b));
       },
       S_OK, GEODB_E_CORRUPT},
      {"entry climbing out, signed", [&](const std::string& m) { resignedWithEntry(m, "../source/chart.db"); },
       GEODB_E_CORRUPT, GEODB_E_CORRUPT},
      {"entry through a link out of the medium, signed",
       [&](const std::string& m) {
         fs::create_directory_symlink(tmp_ / "source", m + "/link");
         resignedWithEntry(m, "link/chart.db");
       },
       GEODB_E_CORRUPT, GEODB_E_CORRUPT},
      {"absolute entry, signed", [&](const std::string& m) { resignedWithEntry(m, tmp_ / "source/chart.db"); },
       GEODB_E_CORRUPT, GEODB_E_CORRUPT},
      {"unknown key, signed", [&](const std::string& m) { resign(m, manifestOf(m) + "Extra=1\n"); },
       GEODB_E_CORRUPT, GEODB_E_CORRUPT},
      {"no manifest", [](const std::string& m) { fs::remove(m + "/medium.txt"); }, GEODB_E_CORRUPT,
       GEODB_E_CORRUPT},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string m =
        Medium("bad" + std::to_string(++n), 5, c.spoil ? "producer.key" : "stranger.key");
    if (c.spoil) c.spoil(m);
    std::string before = Snapshot();
    EXPECT_EQ(admin_->CheckSignature(U(m)), c.signature) << admin_->LastError();
    ComPtr<com::IUnknown> staged;
    EXPECT_EQ(Install(m, &staged), c.install) << admin_->LastError();
    EXPECT_FALSE(staged);
    EXPECT_FALSE(admin_->LastError().empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Edition(0), 1);
  }
  std::u16string name;
  int32_t edition = 7;
  EXPECT_EQ(admin_->ReadMedium(U(tmp_ / "nowhere"), &name, &edition, nullptr), GEODB_E_PATH);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(edition, 0);
}

TEST_F(DatabaseAdminTest, FullDiskIsCheckedFirstAndCopyFailuresLeaveNothing) {
  std::string good = Medium("good", 1), foreign = Medium("foreign", 1, "stranger.key");
  std::string before = Snapshot();
  uint64_t asked = 0;
  SetGeoDatabaseAdminHooks({[&](const std::string&) { return ++asked, uint64_t{1000}; }, nullptr});
  EXPECT_EQ(Install(good), GEODB_E_DISK_FULL);
  EXPECT_EQ(Install(foreign), GEODB_E_DISK_FULL);  // before the signature
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(Snapshot(), before);

  // The disk filling up during the copy, and other write failures.
  struct Case {
    AdminStep step;
    int err;
    HRESULT code;
  };
  for (Case c : {Case{AdminStep::CopyFile, ENOSPC, GEODB_E_DISK_FULL},
                 Case{AdminStep::CopyFile, EIO, GEODB_E_FILESYSTEM},
                 Case{AdminStep::RenameIn, EACCES, GEODB_E_FILESYSTEM},
                 Case{AdminStep::Register, EIO, GEODB_E_REGISTRY}}) {
    SCOPED_TRACE(static_cast<int>(c.step));
    SetGeoDatabaseAdminHooks({nullptr, [c](AdminStep s) { return s == c.step ? c.err : 0; }});
    EXPECT_EQ(Install(good), c.code);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(FindInstalledDatabase("World"));
  }
  SetGeoDatabaseAdminHooks({});
  EXPECT_EQ(Install(good), S_OK);
}

TEST_F(DatabaseAdminTest, FailedUpdateOrRemovalKeepsTheInstalledDatabase) {
  ASSERT_EQ(Install(Medium("m1", 1)), S_OK);
  std::string m2 = Medium("m2", 2);
  std::string before = Snapshot();
  auto readable = [&] {
    auto d = FindInstalledDatabase("World");
    if (!d) return false;
    auto store = ChartStore::Open(d->folder, false);
    return store.ok() && store.value()->DataSets().ok() &&
           !store.value()->DataSets().value()->empty();
  };
  for (AdminStep step : {AdminStep::RenameAside, AdminStep::RenameIn, AdminStep::Register}) {
    SCOPED_TRACE(static_cast<int>(step));
    ComPtr<com::IUnknown> staged;
    ASSERT_EQ(Install(m2, &staged), S_OK);
    SetGeoDatabaseAdminHooks({nullptr, [step](AdminStep s) { return s == step ? EIO : 0; }});
    EXPECT_TRUE(FAILED(admin_->UpdateDatabase(staged.get(), 0)));
    SetGeoDatabaseAdminHooks({});
    staged = nullptr;  // the staged copy goes with its object
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Edition(0), 1);
    EXPECT_TRUE(readable());
  }
  SetGeoDatabaseAdminHooks(
      {nullptr, [](AdminStep s) { return s == AdminStep::Unregister ? EIO : 0; }});
  EXPECT_EQ(admin_->RemoveDatabase(0), GEODB_E_REGISTRY);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(readable());
}

TEST_F(DatabaseAdminTest, SignaturesOfEveryKeyTypeCheck) {
  for (const char* type : {"RSA", "ED25519", "EC"}) {
    SCOPED_TRACE(type);
    MakeKeyPair(tmp_ / "producer.key", tmp_ / kMediumPublicKey, type);
    std::string m = Medium(std::string("m-") + type, 1);
    EXPECT_EQ(admin_->CheckSignature(U(m)), S_OK) << admin_->LastError();
    // The other key of the same type does not do.
    MakeKeyPair(tmp_ / "other.key", tmp_ / kMediumPublicKey, type);
    EXPECT_EQ(admin_->CheckSignature(U(m)), GEODB_E_SIGNATURE);
  }
}

TEST_F(DatabaseAdminTest, StatusExportNamesADatabaseWithoutItsStore) {
  ASSERT_TRUE(RegisterInstalledDatabase({"Lost", tmp_ / "lost", GEODB_TYPE_DEFAULT, 2, 7}, true));
  ASSERT_EQ(admin_->ExportStatus(U(tmp_ / "DBstatus.dix")), S_OK);
  std::string status;
  ASSERT_TRUE(util::ReadFileString(tmp_ / "DBstatus.dix", status).ok());
  EXPECT_EQ(status,
            "[Databases]\nCount=1\nDefault=Lost\n\n[Database1]\nName=Lost\nEdition=7\nInstances="
            "2\nFolder=" +
                tmp_ / "lost" + "\nType=" + GEODB_TYPE_DEFAULT.ToString() +
                "\nDefault=1\nState=no store\nDataSets=0\n");
}

TEST_F(DatabaseAdminTest, WithoutThePublicKeyTheCheckCannotBeDoneButInstallGoesOn) {
  std::string m = Medium("m", 3);
  fs::remove(tmp_ / kMediumPublicKey);
  EXPECT_EQ(admin_->CheckSignature(U(m)), GEODB_E_NO_KEY);
  util::WriteFileAtomic(tmp_ / kMediumPublicKey, std::string_view("not a key"));
  EXPECT_EQ(admin_->CheckSignature(U(m)), GEODB_E_NO_KEY);
  EXPECT_EQ(Install(m), S_OK);
  EXPECT_EQ(Edition(0), 3);
}

TEST_F(DatabaseAdminTest, TwoInstallsOfOneNewNameAtOnceInstallItOnce) {
  std::string m = Medium("m", 1);
  HRESULT results[2] = {E_FAIL, E_FAIL};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      auto own = com::MakeCom<GeoDatabaseEnumerator>();
      com::IUnknown* staged = nullptr;
      results[i] = own->InstallFromMedium(U(m), 0, nullptr);
      EXPECT_EQ(staged, nullptr);
    });
  for (auto& t : threads) t.join();
  // One installs; the other finds the name installed and, with no place for
  // a staged copy, leaves it.
  EXPECT_EQ(std::count(results, results + 2, S_OK), 1);
  EXPECT_EQ(std::count(results, results + 2, GEODB_E_STAGED), 1);
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(tmp_ / "installed")) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(DatabaseAdminTest, ChangesKilledHalfWayArePutRightAtTheNextStart) {
  ASSERT_EQ(Install(Medium("m1", 1)), S_OK);
  std::string folder = FindInstalledDatabase("World")->folder;
  std::string aside = tmp_ / "installed/.World.old-123";
  auto readable = [&] {
    auto store = ChartStore::Open(folder, false);
    return store.ok() && store.value()->DataSets().ok();
  };
  // Killed between moving the old folder aside and renaming the new one in.
  fs::rename(folder, aside);
  {
    // While another process changes the databases, nothing is touched.
    int fd = ::open((tmp_ / "ChartDatabases.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    com::MakeCom<GeoDatabaseEnumerator>();
    EXPECT_FALSE(fs::exists(folder));
    ::close(fd);
  }
  com::MakeCom<GeoDatabaseEnumerator>();  // the next start
  EXPECT_TRUE(readable());
  EXPECT_FALSE(fs::exists(aside));
  // Killed after the new folder was in, before the old one was deleted; and
  // a removal killed after moving the folder aside.
  fs::create_directory(tmp_ / "installed/.World.old-456");
  com::MakeCom<GeoDatabaseEnumerator>();
  EXPECT_FALSE(fs::exists(tmp_ / "installed/.World.old-456"));
  fs::rename(folder, tmp_ / "installed/.World.remove-9");
  ASSERT_EQ(admin_->InstallFromMedium(U(Medium("m2", 2)), 0, nullptr),
            GEODB_E_STAGED);  // any change recovers first
  EXPECT_TRUE(readable());
  EXPECT_EQ(Edition(0), 1);
}

TEST(ChartMediumManifest, ParsesWhatItFormatsAndRefusesTheRest) {
  ChartMedium m;
  m.name = "World";
  m.edition = 12;
  m.files.push_back({"chart.db", 42, std::string(64, 'a')});
  ChartMedium back;
  ASSERT_EQ(ParseMediumManifest(FormatMediumManifest(m), &back).code, S_OK);
  EXPECT_EQ(back.name, "World");
  EXPECT_EQ(back.edition, 12);
  ASSERT_EQ(back.files.size(), 1u);
  EXPECT_EQ(back.files[0].size, 42u);
  const std::string digest(64, 'b');
  for (const char* text : {"", "KOVREN CHART MEDIUM 2\nName=W\nEdition=1\n",
                           "KOVREN CHART MEDIUM 1\nEdition=1\nFile=a 1 x\n",
                           "KOVREN CHART MEDIUM 1\nName=..\nEdition=1\n",
                           "KOVREN CHART MEDIUM 1\nName=a/b\nEdition=1\n",
                           "KOVREN CHART MEDIUM 1\nName=W\nEdition=-1\n",
                           "KOVREN CHART MEDIUM 1\nName=W\nEdition=2147483648\n",
                           "KOVREN CHART MEDIUM 1\nName=W\nName=V\nEdition=1\n"}) {
    ChartMedium x;
    EXPECT_EQ(ParseMediumManifest(text, &x).code, GEODB_E_CORRUPT) << text;
  }
  ChartMedium spaced;
  ASSERT_EQ(ParseMediumManifest(
                "KOVREN CHART MEDIUM 1\r\nName=W\r\nEdition=1\r\nFile=a b.db 7 " + digest + "\r\n",
                &spaced)
                .code,
            S_OK);
  EXPECT_EQ(spaced.files[0].path, "a b.db");
  ChartMedium upper;
  EXPECT_EQ(ParseMediumManifest(
                "KOVREN CHART MEDIUM 1\nName=W\nEdition=1\nFile=a 7 " + std::string(64, 'B') + "\n",
                &upper)
                .code,
            GEODB_E_CORRUPT);
}

}  // namespace
}  // namespace kovren::zeza
