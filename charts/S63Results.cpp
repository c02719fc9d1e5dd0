#include "charts/S63Results.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/util/Crc32.h"

namespace kovren {
namespace {

struct ResultText {
  int code;
  const char* text;
};

// One table for every result of the chart loader. The certificate texts
// follow the wording of the S-63 data protection scheme's error messages
// (SSE numbers) where one applies.
constexpr ResultText kResultTexts[] = {
    {S63_OK, "No error"},
    {S63_E_FAILED, "Operation failed"},
    {S63_E_EMPTY_NAME, "No name given"},
    {S63_E_EXCEPTION, "Unexpected exception"},
    {S63_E_FILE_WRITE, "A file of the chart system could not be written"},
    {S63_E_NO_DB_ADMIN, "The chart database administration is not available"},
    {S63_E_SYSTEM_FILE, "A file of the chart system folder S63SYS cannot be read or is malformed"},
    {S63_E_CERT_NOT_LOADED, "Certificate has not been loaded"},
    {S63_E_KEY_TEXT_UNREADABLE, "The public key text of the certificate cannot be read"},
    {S63_E_CERT_INVALID, "Certificate is not valid"},
    {S63_E_SA_CERT_NOT_LOADED, "SA digital certificate has not been loaded"},
    {S63_E_SA_CERT_MISSING,
     "SSE 05 - SA digital certificate (X509) file is not available. A valid certificate can be "
     "obtained from the IHO website or your data supplier."},
    {S63_E_NO_CHART_DATA, "No valid chart data found in selected location"},
    {S63_E_SERIAL_FILE, "The serial file (SERIAL.ENC) of the exchange set cannot be read"},
    {S63_E_CATALOGUE, "The catalogue (CATALOG.031) of the exchange set cannot be read"},
    {S63_E_SA_CERT_NOT_TRUSTED, "SA digital certificate has not yet been trusted"},
    {S63_E_CERT_NOT_TRUSTED, "Certificate has not yet been trusted"},
    {S63_E_CERT_EXPIRED, "Certificate has expired"},
    {S63_E_SA_CERT_EXPIRED, "SA digital certificate has expired"},
    {S63_E_SA_KEY_TEXT_UNREADABLE, "The public key text of the SA certificate cannot be read"},
};

}  // namespace

std::string S63ErrorText(int code) {
  for (const auto& r : kResultTexts)
    if (r.code == code) return r.text;
  return "Unknown error (" + std::to_string(code) + ")";
}

int FileCRC32(uint32_t& crc, const std::string& path) {
  try {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return -2;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    char block[512];
    uint64_t total = 0;
    while (in) {
      in.read(block, sizeof block);
      auto n = static_cast<size_t>(in.gcount());
      if (n == 0) break;
      total += n;
      crc = util::Crc32Raw(std::span(reinterpret_cast<const uint8_t*>(block), n), crc);
    }
    if (in.bad() || total == 0) return -1;
    return 0;
  } catch (...) {
    return -3;
  }
}

std::string CRC32ToText(uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", ~crc);
  return text;
}

}  // namespace kovren
