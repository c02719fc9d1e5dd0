#include "platform/zeza/tools/ChartMediumWriter.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "platform/util/FileIo.h"
#include "platform/zeza/ChartMedium.h"
#include "platform/zeza/ChartStore.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

util::Result<std::string> SignWithKeyFile(const std::string& privateKeyFile,
                                          std::string_view bytes) {
  std::string pem;
  if (!util::ReadFileString(privateKeyFile, pem).ok())
    return util::MakeError("cannot read the private key \"" + privateKeyFile + "\"");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
      &EVP_PKEY_free);
  if (!key) return util::MakeError("\"" + privateKeyFile + "\" holds no PEM private key");
  int id = EVP_PKEY_base_id(key.get());
  const EVP_MD* md = (id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  size_t len = 0;
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &len, data, bytes.size()) != 1)
    return util::MakeError("signing with \"" + privateKeyFile + "\" failed");
  std::string sig(len, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, data,
                     bytes.size()) != 1)
    return util::MakeError("signing with \"" + privateKeyFile + "\" failed");
  sig.resize(len);
  return sig;
}

namespace {

// VACUUM INTO writes the store's last committed state as one file without
// a journal beside it.
util::Result<void> CopyStore(const std::string& from, const std::string& to) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(from.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string err;
  if (rc == SQLITE_OK) {
    std::string sql = "VACUUM INTO ?";
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, to.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) err = sqlite3_errmsg(db);
    sqlite3_finalize(st);
  } else {
    err = db ? sqlite3_errmsg(db) : "out of memory";
  }
  sqlite3_close(db);
  if (rc != SQLITE_OK) return util::MakeError("cannot copy the store \"" + from + "\": " + err);
  return {};
}

}  // namespace

util::Result<void> WriteChartMedium(const std::string& storeFolder, const std::string& name,
                                    int32_t edition, const std::string& privateKeyFile,
                                    const std::string& mediumFolder) {
  if (!IsValidDatabaseName(name)) return util::MakeError("\"" + name + "\" is no database name");
  if (edition < 0) return util::MakeError("the edition must not be negative");
  std::error_code ec;
  std::string store = storeFolder + "/" + kChartStoreFile;
  if (!fs::is_regular_file(store, ec))
    return util::MakeError("no store in \"" + storeFolder + "\"");
  fs::create_directories(mediumFolder, ec);
  if (fs::exists(mediumFolder + "/" + kMediumManifest, ec) ||
      fs::exists(mediumFolder + "/" + kChartStoreFile, ec))
    return util::MakeError("\"" + mediumFolder + "\" holds a medium already");
  std::string copy = mediumFolder + "/" + kChartStoreFile;
  if (auto r = CopyStore(store, copy); !r.ok()) return r;
  std::vector<uint8_t> bytes;
  if (!util::ReadFileBytes(copy, bytes).ok())
    return util::MakeError("cannot read back \"" + copy + "\"");
  ChartMedium m;
  m.name = name;
  m.edition = edition;
  m.files.push_back({kChartStoreFile, bytes.size(), Sha256Hex(bytes.data(), bytes.size())});
  std::string manifest = FormatMediumManifest(m);
  auto sig = SignWithKeyFile(privateKeyFile, manifest);
  if (!sig.ok()) return util::MakeError(sig.error());
  if (!util::WriteFileAtomic(mediumFolder + "/" + kMediumManifest, std::string_view(manifest))
           .ok() ||
      !util::WriteFileAtomic(mediumFolder + "/" + kMediumSignature, std::string_view(sig.value()))
           .ok())
    return util::MakeError("cannot write the medium's list into \"" + mediumFolder + "\"");
  return {};
}

}  // namespace kovren::zeza
