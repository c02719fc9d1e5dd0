// Result codes of chart loading with their texts, and the CRC-32 of a file
// that the certificate store's trust marks hold.
#pragma once

#include <cstdint>
#include <string>

namespace kovren {

// Named result codes (negative: failure).
enum S63Result : int {
  S63_OK = 0,
  S63_E_FAILED = -1,
  S63_E_EMPTY_NAME = -2,
  S63_E_EXCEPTION = -3,
  S63_E_FILE_WRITE = -4,
  S63_E_NO_DB_ADMIN = -5,
  S63_E_SYSTEM_FILE = -6,  // a file of S63SYS cannot be read or is malformed
  S63_E_CERT_NOT_LOADED = -21,
  S63_E_KEY_TEXT_UNREADABLE = -22,
  S63_E_CERT_INVALID = -23,
  S63_E_SA_CERT_NOT_LOADED = -24,
  S63_E_SA_CERT_MISSING = -25,  // no certificate confirms the ENC signatures
  S63_E_NO_CHART_DATA = -35,
  S63_E_SERIAL_FILE = -36,   // the exchange set's serial file cannot be read
  S63_E_CATALOGUE = -37,     // its catalogue cannot be read
  S63_E_SA_CERT_NOT_TRUSTED = -42,
  S63_E_CERT_NOT_TRUSTED = -43,
  S63_E_CERT_EXPIRED = -47,
  S63_E_SA_CERT_EXPIRED = -48,
  S63_E_SA_KEY_TEXT_UNREADABLE = -51,
};

// The text of a result code; an unknown code gives "Unknown error (%d)".
std::string S63ErrorText(int code);

// CRC-32 (reflected, polynomial 0xEDB88320) over the whole file in 512-byte
// blocks; the caller starts `crc` with all bits set. 0 on success, -1 when
// the file cannot be opened or is empty, -2 for an empty name or a missing
// file, -3 on an exception.
int FileCRC32(uint32_t& crc, const std::string& path);
// The register inverted, as eight upper-case hexadecimal digits.
std::string CRC32ToText(uint32_t crc);

}  // namespace kovren
