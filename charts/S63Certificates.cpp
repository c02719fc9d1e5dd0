// The certificate store S63SYS\CERT and the public keys read from it.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "charts/S63Manager.h"
#include "charts/S63Results.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

std::string BigNumParam(EVP_PKEY* key, const char* name, size_t size) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) return {};
  std::string out;
  if (static_cast<size_t>(BN_num_bytes(bn)) <= size) {
    out.resize(size);
    BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(size));
  }
  BN_free(bn);
  return out;
}

std::string FirstLine(const std::string& path) {
  std::string text;
  if (!util::ReadFileString(path, text).ok()) return {};
  std::string first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return first;
}

// The path itself, or its last component in another letter case.
std::string FindNoCaseIn(const fs::path& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path.string();
  std::string wanted = path.filename().string();
  for (auto& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& e : fs::directory_iterator(path.parent_path(), ec)) {
    std::string n = e.path().filename().string();
    for (auto& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == wanted && e.is_regular_file(ec)) return e.path().string();
  }
  return {};
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace

int S63_PublicKey::ReadCertificate(const std::string& path) {
  Valid = Expired = false;
  std::vector<uint8_t> bytes;
  if (!util::ReadFileBytes(path, bytes).ok()) return S63_E_CERT_INVALID;
  return ReadCertificateBytes(bytes);
}

int S63_PublicKey::ReadCertificateBytes(const std::vector<uint8_t>& bytes) {
  Valid = Expired = false;
  if (bytes.empty() || bytes.size() > 65536) return S63_E_CERT_INVALID;
  X509* cert = nullptr;
  if (BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()))) {
    cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
  }
  if (!cert) {
    const unsigned char* p = bytes.data();
    cert = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
  }
  if (!cert) return S63_E_CERT_INVALID;
  int result = S63_E_CERT_INVALID;
  EVP_PKEY* key = X509_get0_pubkey(cert);
  if (key && EVP_PKEY_get_base_id(key) == EVP_PKEY_DSA) {
    std::string p = BigNumParam(key, OSSL_PKEY_PARAM_FFC_P, 64);
    std::string q = BigNumParam(key, OSSL_PKEY_PARAM_FFC_Q, 20);
    std::string g = BigNumParam(key, OSSL_PKEY_PARAM_FFC_G, 64);
    std::string y = BigNumParam(key, OSSL_PKEY_PARAM_PUB_KEY, 64);
    if (!p.empty() && !q.empty() && !g.empty() && !y.empty()) {
      P = p;
      Q = q;
      G = g;
      Y = y;
      bool current = X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 &&
                     X509_cmp_current_time(X509_get0_notAfter(cert)) > 0;
      Valid = current;
      Expired = !current;
      result = current ? 0 : S63_E_CERT_EXPIRED;
    }
  }
  X509_free(cert);
  return result;
}

int S63_PublicKey::ReadKeyFile(const std::string& path) {
  std::string text;
  auto r = util::ReadFileString(path, text);
  if (r.status == util::FileStatus::Missing) return S63_E_CERT_INVALID;
  if (!r.ok()) return S63_E_KEY_TEXT_UNREADABLE;
  return ParseKeyText(text);
}

int S63_PublicKey::ParseKeyText(std::string_view text) {
  if (text.size() > 65536) return S63_E_KEY_TEXT_UNREADABLE;
  std::string* parts[4] = {&P, &Q, &G, &Y};
  const char* names[4] = {"// BIG p", "// BIG q", "// BIG g", "// BIG y"};
  std::string values[4];
  auto lines = util::Split(text, '\n');
  int current = -1;
  for (auto& line : lines) {
    std::string l = util::Trim(line);
    if (l.empty()) continue;
    bool header = false;
    for (int i = 0; i < 4; ++i)
      if (l == names[i]) current = i, header = true;
    if (header) continue;
    if (current < 0) return S63_E_KEY_TEXT_UNREADABLE;
    for (char c : l) {
      if (c == '.') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ' ') return S63_E_KEY_TEXT_UNREADABLE;
      if (c != ' ') values[current] += c;
    }
  }
  // All four are checked before any is taken: a bad text changes nothing.
  std::string bytes[4];
  for (int i = 0; i < 4; ++i) {
    if (values[i].empty() || values[i].size() % 2 || values[i].size() > 256)
      return S63_E_KEY_TEXT_UNREADABLE;
    for (size_t k = 0; k < values[i].size(); k += 2)
      bytes[i] += static_cast<char>(std::stoi(values[i].substr(k, 2), nullptr, 16));
  }
  for (int i = 0; i < 4; ++i) *parts[i] = std::move(bytes[i]);
  return 0;
}

void S63_PublicKey::WriteKeyText(std::vector<std::string>& lines) const {
  const std::pair<const char*, const std::string*> parts[] = {
      {"// BIG p", &P}, {"// BIG q", &Q}, {"// BIG g", &G}, {"// BIG y", &Y}};
  for (const auto& [header, value] : parts) {
    lines.push_back(header);
    lines.push_back(Hex(*value) + ".");
  }
}

int S63Manager::LoadCertificate(const std::string& name) {
  if (name.empty()) return S63_E_EMPTY_NAME;
  const bool sa = name == "IHO";
  const std::string base = CertFolder() + "/" + util::NativeFromAnsi(name);
  S63_PublicKey key;
  key.Name = name;
  uint32_t crc = 0xFFFFFFFFu;
  std::string crcText;
  // The certificate is read whenever it is there, so an invalid or expired
  // one is told apart from one that was never loaded.
  int read = S63_E_CERT_INVALID;
  if (FileCRC32(crc, base + ".CRT") == 0) {
    crcText = CRC32ToText(crc);
    read = key.ReadCertificate(base + ".CRT");
  }
  if (read == 0 || key.Expired) {
    key.Loaded = FirstLine(base + ".LOADED") == crcText;
    std::error_code ec;
    if (key.Loaded && fs::exists(base + ".TXT", ec)) {
      S63_PublicKey text;
      if (text.ReadKeyFile(base + ".TXT") != 0) key.KeyTextUnreadable = true;
    }
    key.Trusted = key.Loaded && FirstLine(base + ".TRUSTED") == crcText;
  }
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) { return k.Name == name; });
  if (it != keys_.end())
    *it = key;
  else if (sa)
    keys_.insert(keys_.begin(), key);
  else
    keys_.push_back(key);

  if (key.Expired) return sa ? S63_E_SA_CERT_EXPIRED : S63_E_CERT_EXPIRED;
  if (key.KeyTextUnreadable) return sa ? S63_E_SA_KEY_TEXT_UNREADABLE : S63_E_KEY_TEXT_UNREADABLE;
  if (!key.Valid && !key.Expired) return sa ? S63_E_SA_CERT_MISSING : S63_E_CERT_INVALID;
  if (!key.Loaded) return sa ? S63_E_SA_CERT_NOT_LOADED : S63_E_CERT_NOT_LOADED;
  if (!key.Trusted) return sa ? S63_E_SA_CERT_NOT_TRUSTED : S63_E_CERT_NOT_TRUSTED;
  return 0;
}

int S63Manager::ListLoadedCertificates(std::vector<std::string>& errors) {
  errors.clear();
  std::error_code ec;
  fs::directory_iterator it(CertFolder(), ec);
  if (ec) return 0;  // no store yet: nothing loaded
  std::vector<std::string> names;
  for (const auto& entry : it) {
    std::string file = entry.path().filename().string();
    const std::string ext = ".LOADED";
    if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
      names.push_back(util::AnsiFromNative(file.substr(0, file.size() - ext.size())));
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    if (n == "IHO") continue;  // loaded on its own, first
    int r = LoadCertificate(n);
    if (r < 0) errors.push_back(n + ": " + S63ErrorText(r));
  }
  return 0;
}

namespace {

// The key text beside a certificate that holds the same key: NAME.TXT,
// NAME.PUB, then any *.TXT and *.PUB of the folder in name order.
std::string MatchingKeyText(const fs::path& folder, const std::string& name, const S63_PublicKey& key) {
  std::vector<fs::path> candidates = {folder / (name + ".TXT"), folder / (name + ".PUB")};
  for (const char* ext : {".TXT", ".PUB"}) {
    std::vector<fs::path> more;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      std::string x = e.path().extension().string();
      for (auto& c : x) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (x == ext) more.push_back(e.path());
    }
    std::sort(more.begin(), more.end());
    candidates.insert(candidates.end(), more.begin(), more.end());
  }
  for (const auto& c : candidates) {
    std::string found = FindNoCaseIn(c);
    if (found.empty()) continue;
    S63_PublicKey text;
    if (text.ReadKeyFile(found) != 0) continue;
    if (text.P == key.P && text.Q == key.Q && text.G == key.G && text.Y == key.Y) return found;
  }
  return {};
}

}  // namespace

std::string S63Manager::CertificateName(const std::string& path) {
  std::string name = util::AnsiFromNative(fs::path(path).filename().string());
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t at; (at = name.find(".CRT")) != std::string::npos;) name.erase(at, 4);
  return name;
}

namespace {

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

void ClearReadOnly(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace

bool S63Manager::InstallCertificate(const std::string& path, std::string& name, std::string& message,
                                    const CertificateQuestions& ask) {
  message.clear();
  name = CertificateName(path);
  std::error_code ec;
  if (path.empty() || name.empty() || !fs::is_regular_file(path, ec)) {
    message = "The specified certificate file does not exist.";
    return false;
  }
  const fs::path source = fs::path(path).parent_path();
  if (SameFolder(source, CertFolder())) {
    message = "You cannot install certificates from this directory.";
    return false;
  }
  S63_PublicKey chosen;
  if (int r = chosen.ReadCertificate(path); r != 0 && !chosen.Expired) {
    message = "The file is not a valid S-63 certificate (" + S63ErrorText(r) + ")";
    return false;
  }
  const std::string keyText = MatchingKeyText(source, util::NativeFromAnsi(name), chosen);
  if (name.find("IHO") == std::string::npos && ask.warn)
    ask.warn("SSE 26-This ENC is not authenticated by the IHO acting as the Scheme Administrator.");
  for (const auto& k : keys_) {
    if (k.Name != name || !k.Valid) continue;
    if (k.P.size() != 64 || k.Q.size() != 20 || k.G.size() != 64 || k.Y.size() != 64) continue;
    if (ask.confirm && !ask.confirm("The certificate will replace the currently installed '" + name +
                                    "' certificate.\nPress 'Ok' to continue, or 'Cancel' to abort."))
      return false;
    break;  // only the first such entry is asked about
  }
  const std::string base = CertFolder() + "/" + util::NativeFromAnsi(name);
  fs::create_directories(CertFolder(), ec);
  fs::copy_file(path, base + ".CRT", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    message = "An error occurred while copying '" + path + "'.\nThe certificate has not been loaded.";
    return false;
  }
  ClearReadOnly(base + ".CRT");
  if (!keyText.empty()) {
    fs::copy_file(keyText, base + ".TXT", fs::copy_options::overwrite_existing, ec);
    if (ec) {
      message = "An error occurred while copying '" + keyText + "'.\nThe certificate has not been loaded.";
      return false;
    }
  }
  ClearReadOnly(base + ".TXT");
  fs::remove(base + ".TRUSTED", ec);  // a newly loaded certificate starts untrusted
  uint32_t crc = 0xFFFFFFFFu;
  if (int r = FileCRC32(crc, base + ".CRT"); r != 0) {
    message = "Error while accessing the certificate: " + S63ErrorText(r) +
              ".\nThe certificate has not been loaded.";
    return false;
  }
  auto written = util::WriteFileAtomic(base + ".LOADED", CRC32ToText(crc));
  if (!written.ok()) {
    message = "Error while accessing the certificate: " + written.message +
              ".\nThe certificate has not been loaded.";
    LoadCertificate(name);  // the list shows it with its errors
    return false;
  }
  int r = LoadCertificate(name);
  if (r == 0 || r == S63_E_SA_CERT_NOT_TRUSTED || r == S63_E_CERT_NOT_TRUSTED) {
    message = "The certificate '" + name +
              "' has been loaded successfully!\nPress 'Trust Selected' to mark the certificate as "
              "trusted\nto complete the certificate installation.";
    return true;
  }
  message = "Problems with the loaded certificate:\n" + S63ErrorText(r);
  return false;
}

std::string S63Manager::DeleteCertificate(const std::string& name) {
  const std::string base = CertFolder() + "/" + util::NativeFromAnsi(name);
  std::string errors;
  for (const char* ext : {".CRT", ".TXT", ".TRUSTED", ".LOADED"}) {
    std::error_code ec;
    const std::string file = base + ext;
    if (!fs::exists(file, ec)) continue;
    if (!fs::remove(file, ec) || ec) errors += "Failed to delete '" + name + ext + "'!\n";
  }
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) { return k.Name == name; });
  if (it != keys_.end()) keys_.erase(it);
  return errors;
}

bool S63Manager::TrustCertificate(const std::string& name, std::string& message) {
  const std::string base = CertFolder() + "/" + util::NativeFromAnsi(name);
  uint32_t crc = 0xFFFFFFFFu;
  if (int r = FileCRC32(crc, base + ".CRT"); r != 0) {
    message = "An error occurred while setting certificate trusted:\n\n" + S63ErrorText(r);
    return false;
  }
  auto written = util::WriteFileAtomic(base + ".TRUSTED", CRC32ToText(crc));
  if (!written.ok()) {
    message = "An error occurred while setting certificate trusted:\n\n" + written.message;
    return false;
  }
  int r = LoadCertificate(name);
  if (r < 0) {
    message = "An error occurred while setting certificate trusted:\n\n" + S63ErrorText(r);
    return false;
  }
  message = "Certificate '" + name + "' has successfully been marked as trusted.\nIt will now be used in S-63 chart loading.";
  return true;
}

}  // namespace kovren
