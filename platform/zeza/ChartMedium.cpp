/*
 * Reads the manifest of a chart medium, checks the files it lists and verifies its signature.
 * ReadChartMedium parses medium.txt and makes sure that each entry is a regular file inside the
 * folder. VerifyMediumSignature is a separate step that needs the folder and manifest text filled
 * in by that call. Neither compares the listed sizes and digests with the files' contents. Results
 * travel as a MediumFault, where the code S_OK means success.
 */
#include "platform/zeza/ChartMedium.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <charconv>
#include <filesystem>
#include <memory>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/IGeoDatabaseAdmin.h"
#include "platform/zeza/TextLines_p.h"

namespace kovren::zeza {

namespace fs = std::filesystem;

namespace {

MediumFault Fault(HRESULT code, std::string text) { return {code, std::move(text)}; }

// Accepts decimal digits only, and the whole text must be used up: "12a" stops at the letter and
// fails, as do a sign, a blank or a number too large for 64 bits.
bool ParseU64(std::string_view s, uint64_t* v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && p == s.data() + s.size();
}

// Capital letters are refused, which matches the lower-case form Sha256Hex produces, so digests
// can be compared as plain text.
bool IsHexDigest(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "File=" value: "<path> <size> <sha256>"; the path may hold blanks, the
// last two fields may not.
bool ParseFileEntry(std::string_view v, ChartMediumFile* f) {
  // Split from the right so that blanks stay in the path: "charts/a b.dat 120 <digest>" gives the
  // path "charts/a b.dat" and the size 120.
  size_t b2 = v.rfind(' ');
  if (b2 == std::string_view::npos) return false;
  // A blank at index 0 would make b2 - 1 wrap round to the largest size_t. Searching from 0 finds
  // the same blank again, and the test for b1 == 0 then refuses the entry.
  size_t b1 = v.rfind(' ', b2 == 0 ? 0 : b2 - 1);
  if (b1 == std::string_view::npos || b1 == 0) return false;
  f->path = std::string(v.substr(0, b1));
  f->sha256 = std::string(v.substr(b2 + 1));
  return ParseU64(v.substr(b1 + 1, b2 - b1 - 1), &f->size) && IsHexDigest(f->sha256);
}

struct EvpKeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct EvpMdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// An entry must name a regular file inside the medium folder, also after
// symbolic links are followed.
MediumFault CheckEntryInside(const std::string& folder, const ChartMediumFile& f) {
  auto joined = util::SafeJoin(folder, f.path);
  if (!joined || f.path.find('\\') != std::string::npos)
    return Fault(GEODB_E_CORRUPT, "medium.txt: File \"" + f.path + "\" leaves the medium folder");
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  // When the root cannot be resolved, the second call is skipped so that its error code is not
  // overwritten. The weak form accepts a path that does not exist, which leaves a missing file to
  // the clearer message further down.
  fs::path real = ec ? fs::path() : fs::weakly_canonical(*joined, ec);
  if (ec) return Fault(GEODB_E_CORRUPT, "medium.txt: File \"" + f.path + "\" cannot be resolved");
  // Compared by path components, not as text: with the root /m/cd, the file /m/cd2/x becomes
  // ../cd2/x and is refused, although its text begins with the root's.
  auto rel = real.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..")
    return Fault(GEODB_E_CORRUPT, "medium.txt: File \"" + f.path + "\" leaves the medium folder");
  if (!fs::is_regular_file(real, ec))
    return Fault(GEODB_E_CORRUPT, "medium.txt: File \"" + f.path + "\" is missing or no file");
  return {};
}

}  // namespace

// Adds up the sizes stated in the manifest; the disk is not consulted.
uint64_t ChartMedium::totalBytes() const {
  uint64_t n = 0;
  for (const auto& f : files) n += f.size;
  return n;
}

bool IsValidDatabaseName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // Taken as unsigned char so that bytes from 0x80 up, as in accented letters, are not negative
  // and mistaken for control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/') return false;
  return true;
}

// The first line must be the magic text; after it the keys may come in any order and blank lines
// are skipped. On a fault the medium may be partly filled and must not be used.
MediumFault ParseMediumManifest(std::string_view text, ChartMedium* m) {
  size_t pos = 0;
  int line = 0;
  bool haveName = false, haveEdition = false;
  while (pos < text.size()) {
    std::string_view l = NextLine(text, pos);
    ++line;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    std::string where = "medium.txt line " + std::to_string(line);
    if (line == 1) {
      if (l != kMediumMagic) return Fault(GEODB_E_CORRUPT, where + ": not a chart medium");
      continue;
    }
    if (l.empty()) continue;
    size_t eq = l.find('=');
    if (eq == std::string_view::npos) return Fault(GEODB_E_CORRUPT, where + ": no '='");
    // Only the first '=' separates, so "Name=a=b" gives the value "a=b".
    std::string_view key = l.substr(0, eq), value = l.substr(eq + 1);
    if (key == "Name") {
      if (haveName || !IsValidDatabaseName(value))
        return Fault(GEODB_E_CORRUPT, where + ": Name is repeated or unfit for a database");
      m->name = std::string(value);
      haveName = true;
    } else if (key == "Edition") {
      uint64_t e = 0;
      // The limit is the largest int32_t: 2147483647 passes, 2147483648 is refused instead of
      // turning negative in the cast.
      if (haveEdition || !ParseU64(value, &e) || e > 0x7FFFFFFF)
        return Fault(GEODB_E_CORRUPT, where + ": Edition is repeated or not a number");
      m->edition = static_cast<int32_t>(e);
      haveEdition = true;
    } else if (key == "File") {
      ChartMediumFile f;
      if (!ParseFileEntry(value, &f))
        return Fault(GEODB_E_CORRUPT, where + ": File is not \"<path> <size> <sha256>\"");
      m->files.push_back(std::move(f));
    } else {
      return Fault(GEODB_E_CORRUPT, where + ": unknown key \"" + std::string(key) + "\"");
    }
  }
  if (line == 0) return Fault(GEODB_E_CORRUPT, "medium.txt: empty");
  if (!haveName || !haveEdition || m->files.empty())
    return Fault(GEODB_E_CORRUPT, "medium.txt: Name, Edition or File missing");
  // Kept byte for byte, including any carriage returns dropped while parsing, because the
  // signature covers the text as read.
  m->manifest = std::string(text);
  return {};
}

// Built from the fields, not from the kept text. A manifest read with CRLF line ends therefore
// comes out as different bytes, which its existing signature does not fit.
std::string FormatMediumManifest(const ChartMedium& m) {
  std::string t = kMediumMagic;
  t += "\nName=";
  t += m.name;
  t += "\nEdition=";
  t += std::to_string(m.edition);
  t += '\n';
  for (const auto& f : m.files) {
    t += "File=";
    t += f.path;
    t += ' ';
    t += std::to_string(f.size);
    t += ' ';
    t += f.sha256;
    t += '\n';
  }
  return t;
}

MediumFault ReadChartMedium(const std::string& folder, ChartMedium* m) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec))
    return Fault(GEODB_E_PATH, "medium folder \"" + folder + "\" does not exist");
  *m = ChartMedium{};
  m->folder = folder;
  std::string text;
  if (!util::ReadFileString(folder + "/" + kMediumManifest, text).ok())
    return Fault(GEODB_E_CORRUPT, "medium.txt missing or unreadable in \"" + folder + "\"");
  if (auto f = ParseMediumManifest(text, m); f.code != S_OK) return f;
  for (const auto& file : m->files)
    if (auto f = CheckEntryInside(folder, file); f.code != S_OK) return f;
  return {};
}

MediumFault VerifyMediumSignature(const ChartMedium& m, const std::string& publicKeyFile) {
  std::string pem;
  if (!util::ReadFileString(publicKeyFile, pem).ok())
    return Fault(GEODB_E_NO_KEY, "public key \"" + publicKeyFile + "\" missing or unreadable");
  // The BIO reads straight from the string's memory without copying it, so pem must outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  std::unique_ptr<EVP_PKEY, EvpKeyFree> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key)
    return Fault(GEODB_E_NO_KEY, "public key \"" + publicKeyFile + "\" is no PEM public key");
  std::vector<uint8_t> sig;
  if (!util::ReadFileBytes(m.folder + "/" + kMediumSignature, sig).ok() || sig.empty())
    return Fault(GEODB_E_SIGNATURE, "medium.sig missing in \"" + m.folder + "\"");
  std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree> ctx(EVP_MD_CTX_new());
  // Ed25519 and Ed448 hash internally; other key types sign SHA-256.
  int id = EVP_PKEY_base_id(key.get());
  const EVP_MD* md = (id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
  // Both calls are compared with 1 because OpenSSL can also report errors as negative values,
  // which would count as true.
  bool good = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, key.get()) == 1 &&
              EVP_DigestVerify(ctx.get(), sig.data(), sig.size(),
                               reinterpret_cast<const unsigned char*>(m.manifest.data()),
                               m.manifest.size()) == 1;
  if (!good)
    return Fault(GEODB_E_SIGNATURE, "medium.sig does not match medium.txt in \"" + m.folder + "\"");
  return {};
}

std::string Sha256Hex(const void* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data, size, digest, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < n; ++i) {
    // The high half of the byte comes first: 0xAF becomes "af".
    s += hex[digest[i] >> 4];
    s += hex[digest[i] & 15];
  }
  return s;
}

}  // namespace kovren::zeza
