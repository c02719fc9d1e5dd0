// S-63 protected ENC data (IHO S-63 edition 1.2): the station's hardware
// id, cell permits, cell decryption and signature checks, with the SSE
// messages of the scheme in one table.
//
// - HW_ID: five bytes, written as ten hexadecimal digits; a station setting
//   kept in S63SYS ("HW_ID.TXT", one line). There is no default: without it
//   no permit opens.
// - Cell permit (64 characters): cell name (8), expiry date YYYYMMDD (8),
//   encrypted cell key 1 and 2 (16 hex digits each), check value (16 hex
//   digits). The keys are Blowfish-ECB encrypted with HW_ID6 (HW_ID and its
//   first byte again); the check value is the CRC-32 of the first 48
//   characters, big-endian, padded with four 0x04 bytes, Blowfish-encrypted
//   with HW_ID6. A cell key is five bytes padded with three 0x03 bytes.
// - Permit files (PERMIT.TXT of a medium, the station's permit file in
//   S63SYS): ":DATE", ":VERSION", ":ENC" and ":ECS" lines and one cell permit
//   line per cell: "<permit>,<service level>,<edition>,<data server>,<comment>".
// - A cell is a zip archive of one member, Blowfish-ECB encrypted with a
//   cell key (key 1 tried first, then key 2) and padded to eight bytes.
// - Signature file beside each cell file (SignatureFileName): the data
//   server's DSA signature (R, S) of the SHA-1 of the encrypted cell file,
//   the scheme administrator's signature (R, S) of the data server key's
//   text, and that key (p, q, g, y), each part after a "// ..." line as
//   hexadecimal digits.
// - The scheme administrator's certificate (IHO.CRT): X.509 with a DSA key
//   (512-bit keys accepted), PEM or DER.
// Every parser is bounded and refuses what it does not understand with the
// line and reason. Any thread; no shared state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

struct dsa_st;  // OpenSSL's DSA

namespace kovren::zeza::s63 {

// ---- SSE messages ---------------------------------------------------------

// The scheme's error and warning numbers ("SSE nn").
enum Sse : int {
  SseOk = 0,
  Sse01SelfSignedKeyInvalid = 1,
  Sse02SelfSignedKeyFormat = 2,
  Sse03DataServerCertInvalid = 3,
  Sse04DataServerCertFormat = 4,
  Sse05NoSaCertificate = 5,
  Sse06DataServerCertNotSaSigned = 6,
  Sse07NoDataServerCert = 7,
  Sse08SaCertificateFormat = 8,
  Sse09SignatureInvalid = 9,
  Sse10NoPermitsForDataServer = 10,
  Sse11PermitNotFound = 11,
  Sse12PermitFormat = 12,
  Sse13PermitInvalid = 13,
  Sse14SystemDate = 14,
  Sse15SubscriptionExpired = 15,
  Sse16CrcIncorrect = 16,
  Sse17UserPermitInvalid = 17,
  Sse19ReservedEncBad = 19,
  Sse20SubscriptionExpiresSoon = 20,
  Sse21DecryptionFailed = 21,
  Sse22SaCertificateExpired = 22,
  Sse23NonSequentialUpdate = 23,
  Sse24SignatureFormat = 24,
  Sse25PermitExpired = 25,
  Sse26NotIhoAuthenticated = 26,
  Sse27NoPermitInstalled = 27,
};

// "SSE 09-ENC Signature is invalid." ("" for SseOk, a generic text for a
// number without a message).
std::string SseText(int sse);
// The table's rows, in number order.
struct SseRow {
  int sse;
  const char* text;  // without the "SSE nn-" prefix
};
const std::vector<SseRow>& SseTable();

// ---- HW_ID and permits ----------------------------------------------------

using HwId = std::array<uint8_t, 5>;
using CellKey = std::array<uint8_t, 5>;

// Ten hexadecimal digits (either case), blanks around ignored.
std::optional<HwId> ParseHwId(std::string_view text);
std::string HwIdText(const HwId& id);  // capitals
// S63SYS/HW_ID.TXT (name in any letter case). Error: missing, unreadable
// or not ten hexadecimal digits (the text says which).
util::Result<HwId> ReadStationHwId(const std::string& s63sysFolder);

struct CellPermit {
  std::string permit;  // the 64 characters
  std::string cellName;
  std::string expiry;  // YYYYMMDD
  std::string serviceLevel;
  std::string edition;
  std::string dataServer;
  std::string comment;
  int line = 0;  // in its file
};

struct PermitFile {
  std::string date;     // ":DATE" value
  std::string version;  // ":VERSION" value
  std::vector<CellPermit> permits;  // the ":ENC" section
  // Lines refused ("line 7: permit of 60 characters, 64 expected").
  std::vector<std::string> refused;
  const CellPermit* Find(std::string_view cellName) const;  // the last one
};

// Bounded: at most `maxBytes` of text and 100,000 permits.
util::Result<PermitFile> ParsePermitFile(std::string_view text, size_t maxBytes = 16u << 20);

struct CellKeys {
  CellKey key1{};
  CellKey key2{};
};

// Opens a cell permit with the station's HW_ID. Returns SseOk and the keys,
// Sse12PermitFormat (not 64 characters of the right kinds) or
// Sse13PermitInvalid (check value wrong: damaged or another station's).
int OpenCellPermit(const CellPermit& permit, const HwId& hwId, CellKeys& keys);

// Whether the permit's expiry date lies before `todayYyyymmdd`.
bool PermitExpired(const CellPermit& permit, std::string_view todayYyyymmdd);

// Makes a permit's 64 characters (tools and tests).
std::string MakeCellPermit(std::string_view cellName, std::string_view expiryYyyymmdd, const CellKey& key1,
                           const CellKey& key2, const HwId& hwId);

// ---- cells ----------------------------------------------------------------

// The clear cell from an encrypted one: decrypts with key 1, else key 2,
// and unzips its one member in memory (size cap `maxCellBytes`). Returns
// SseOk, Sse21DecryptionFailed (no key gives an archive) or
// Sse16CrcIncorrect (the member's CRC does not match).
int DecryptCell(std::string_view encrypted, const CellKeys& keys, std::string& clear, std::string* detail = nullptr,
                uint64_t maxCellBytes = 256ull << 20);

// Zips a clear cell as member `memberName` and encrypts it (tools, tests).
util::Result<std::string> EncryptCell(std::string_view clear, const std::string& memberName, const CellKey& key);

// ---- signatures and certificates -----------------------------------------

// "US4MD81M.000" -> "SUS4MD81M.000"... see S63.cpp for the rule; same folder.
std::string SignatureFileName(std::string_view cellFileName);

struct SignatureFile {
  std::string dataR, dataS;  // the data server's signature of the cell (hex)
  std::string saR, saS;      // the scheme administrator's of the key (hex)
  std::string p, q, g, y;    // the data server's public key (hex)
  std::string keyText;       // the key's lines as signed by the SA
};
// Bounded (64 KiB). Error names the line and what was expected.
util::Result<SignatureFile> ParseSignatureFile(std::string_view text);

// An OpenSSL DSA key, freed with its holder.
struct DsaFree {
  void operator()(dsa_st* dsa) const;
};
using DsaHandle = std::unique_ptr<dsa_st, DsaFree>;

// A DSA public key (from a certificate or a signature file).
class DsaPublicKey {
 public:
  // From hexadecimal p, q, g, y.
  static util::Result<DsaPublicKey> FromHex(std::string_view p, std::string_view q, std::string_view g,
                                            std::string_view y);
  // Checks the DSA signature (hex r, s) of SHA-1(`data`).
  bool Verify(std::string_view data, std::string_view rHex, std::string_view sHex) const;
  bool valid() const;

 private:
  DsaHandle dsa_;
  friend class Certificate;
};

// An X.509 certificate holding a DSA key.
class Certificate {
 public:
  // PEM or DER. Error: not a certificate, or its key is not DSA.
  static util::Result<Certificate> Parse(std::string_view bytes);
  static util::Result<Certificate> ReadFile(const std::string& path);
  const DsaPublicKey& key() const { return key_; }
  std::string subject;   // one line, "CN=..., O=..."
  std::string notAfter;  // YYYYMMDD
  bool ExpiredOn(std::string_view todayYyyymmdd) const;

 private:
  DsaPublicKey key_;
};

// Checks a cell file against its signature file and the SA certificate:
// Sse06DataServerCertNotSaSigned when the key is not signed by the
// certificate's key, Sse09SignatureInvalid when the cell's signature
// fails, Sse24SignatureFormat when a number is not usable.
int VerifyCellSignature(std::string_view encryptedCell, const SignatureFile& signature, const Certificate& sa);

// Signs for tests and the exchange-set tool: a DSA key pair in memory.
class DsaKeyPair {
 public:
  static util::Result<DsaKeyPair> Generate(int bits = 512);
  // Hex r, s of SHA-1(data).
  bool Sign(std::string_view data, std::string& rHex, std::string& sHex) const;
  void PublicHex(std::string& p, std::string& q, std::string& g, std::string& y) const;
  // A self-signed X.509 certificate of this key, PEM.
  util::Result<std::string> SelfSignedCertificatePem(const std::string& commonName, int days) const;

 private:
  DsaHandle dsa_;
};

// The signature file text of a cell signed by `dataServer`, whose key is
// signed by `sa`.
std::string MakeSignatureFile(std::string_view encryptedCell, const DsaKeyPair& dataServer, const DsaKeyPair& sa);

// ---- one cell end to end ------------------------------------------------

struct CellCheckResult {
  int sse = SseOk;
  std::string text;  // SseText(sse) and what was found ("US4MD81M.000: ...")
  std::string clear;  // the clear cell when sse is SseOk
};

struct S63Station {
  HwId hwId{};
  PermitFile permits;                     // medium's and station's together
  std::optional<Certificate> sa;          // IHO.CRT
  std::string today;                      // YYYYMMDD
};

// Largest encrypted cell file read (bytes): a larger one is refused.
inline constexpr uint64_t kMaxEncryptedCellBytes = 256ull << 20;

// Checks the signature, finds and opens the permit (missing: Sse11, expired:
// Sse25, another station's: Sse13), decrypts and unzips. A result other than
// SseOk means the cell must not be imported.
CellCheckResult OpenS63Cell(const S63Station& station, const std::string& cellPath);

}  // namespace kovren::zeza::s63
