// Test certificates: a self-signed X.509 certificate over a throw-away
// 512-bit DSA key (the size the S-63 scheme uses), with its key text.
#pragma once
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kovren::testing {

namespace fs = std::filesystem;

// Writes a self-signed certificate with a new DSA key, valid from
// `fromDays` to `toDays` around now; the key text beside it when asked.
inline bool MakeCertificate(const fs::path& path, long fromDays, long toDays, const fs::path& keyText = {}) {
  DSA* dsa = DSA_new();
  if (!DSA_generate_parameters_ex(dsa, 512, nullptr, 0, nullptr, nullptr, nullptr) || !DSA_generate_key(dsa)) {
    DSA_free(dsa);
    return false;
  }
  EVP_PKEY* key = EVP_PKEY_new();
  EVP_PKEY_assign_DSA(key, dsa);
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400);
  X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test SA"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  bool ok = X509_sign(cert, key, EVP_sha1()) > 0;
  if (ok) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ok = f && PEM_write_X509(f, cert);
    if (f) std::fclose(f);
  }
  if (ok && !keyText.empty()) {
    const BIGNUM *p, *q, *g, *y;
    DSA_get0_pqg(dsa, &p, &q, &g);
    DSA_get0_key(dsa, &y, nullptr);
    auto hex = [](const BIGNUM* b, int size) {
      std::string bytes(size, '\0');
      BN_bn2binpad(b, reinterpret_cast<unsigned char*>(bytes.data()), size);
      static const char* d = "0123456789ABCDEF";
      std::string out;
      for (unsigned char c : bytes) out += {d[c >> 4], d[c & 15], ' '};
      return out;
    };
    std::ofstream(keyText) << "// BIG p\n" << hex(p, 64) << ".\n// BIG q\n" << hex(q, 20) << ".\n// BIG g\n"
                           << hex(g, 64) << ".\n// BIG y\n" << hex(y, 64) << ".\n";
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace kovren::testing
