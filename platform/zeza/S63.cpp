// S-63 permits, cell decryption and signatures (see S63.h), on OpenSSL's
// low-level Blowfish and DSA calls (the scheme's keys are 40-bit Blowfish
// and 512-bit DSA, which the default EVP provider no longer offers).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/zeza/S63.h"

#include <openssl/blowfish.h>
#include <openssl/bn.h>
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/util/Crc32.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/TextLines_p.h"
#include "platform/zip/ZipArchive.h"

namespace kovren::zeza::s63 {

using util::MakeError;
using util::Result;

// ---- SSE messages -----------------------------------------------------------

const std::vector<SseRow>& SseTable() {
  // Built once, on the first call, and shared from then on, so the returned reference stays good
  // for the life of the program. There is no row 18; SseText gives its general text for a number
  // without a row.
  static const std::vector<SseRow> table = {
      {1, "Self Signed Key is invalid."},
      {2, "Format of Self Signed Key file is incorrect."},
      {3, "SA Signed Data Server Certificate is invalid."},
      {4, "Format of SA Signed DS Certificate is incorrect."},
      {5, "SA Digital Certificate (X509) file is not available. A valid certificate can be obtained from the IHO "
          "website or your data supplier."},
      {6, "The SA Signed Data Server Certificate is invalid. The SA may have issued a new public key or the ENC may "
          "originate from another service. A new SA public key can be obtained from the IHO website or from your "
          "data supplier."},
      {7, "SA signed DS Certificate file is not available. A valid certificate can be obtained from the IHO website "
          "or your data supplier."},
      {8, "SA Digital Certificate (X509) file incorrect format. A valid certificate can be obtained from the IHO "
          "website or your data supplier."},
      {9, "ENC Signature is invalid."},
      {10, "Permits not available for this data provider. Contact your data supplier to obtain the correct permits."},
      {11, "Cell Permit not found. Load the permit file provided by the data supplier."},
      {12, "Cell Permit format is incorrect. Contact your data supplier and obtain a new permit file."},
      {13, "Cell Permit is invalid (checksum is incorrect) or the Cell Permit is for a different system. Contact "
           "your data supplier and obtain a new permit file."},
      {14, "Incorrect system date, check that the computer clock (if accessible) is set correctly or contact your "
           "system supplier."},
      {15, "Subscription service has expired. Please contact your data supplier to renew the subscription licence."},
      {16, "ENC CRC value is incorrect. Contact your data supplier as ENC(s) may be corrupted or missing data."},
      {17, "User Permit is invalid (checksum is incorrect). Contact your system supplier and obtain a valid User "
           "Permit."},
      {19, "ENC is not valid. Contact your data supplier as ENC(s) may be corrupted or missing data."},
      {20, "Subscription service will expire in less than 30 days. Please contact your data supplier to renew the "
           "subscription licence."},
      {21, "Decryption failed no valid cell permit found. Permits may be for another system or new permits may be "
           "required, please contact your supplier to obtain a new license."},
      {22, "SA Digital Certificate (X509) has expired. A new SA public key can be obtained from the IHO website or "
           "from your data supplier."},
      {23, "Non sequential update, previous update(s) missing try reloading from the base media. If the problem "
           "persists contact your data supplier."},
      {24, "ENC Signature format incorrect, contact your data supplier."},
      {25, "The permit for this ENC has expired. This cell may be out of date and MUST NOT be used for PRIMARY "
           "NAVIGATION."},
      {26, "This ENC is not authenticated by the IHO acting as the Scheme Administrator."},
      {27, "No permit is installed for this ENC. Load the permit file provided by the data supplier."},
  };
  return table;
}

std::string SseText(int sse) {
  if (sse == SseOk) return {};
  char prefix[16];
  // Two digits at least: 6 gives "SSE 06-" and 25 gives "SSE 25-".
  std::snprintf(prefix, sizeof prefix, "SSE %02d-", sse);
  for (const auto& row : SseTable())
    if (row.sse == sse) return prefix + std::string(row.text);
  return prefix + std::string("Unknown data protection error.");
}

// ---- hex, HW_ID ----------------------------------------------------------------

namespace {

// Either case of letter is accepted; -1 marks any other character, so callers test for a negative
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text must have exactly two digits for each byte wanted. "4A" gives 4 * 16 + 10 = 74. On a
// bad digit the bytes before it have already been written, so out must not be used after false.
bool FromHex(std::string_view hex, uint8_t* out, size_t n) {
  if (hex.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

// Writes capitals, high half of the byte first: 74 gives 74 >> 4 = 4 and 74 & 15 = 10, hence "4A".
std::string ToHex(const uint8_t* data, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[data[i] >> 4]);
    s.push_back(digits[data[i] & 15]);
  }
  return s;
}

std::string_view Trim(std::string_view s) { return TrimSpace(s); }

// Blowfish-ECB over whole 8-byte blocks.
void BlowfishEcb(const uint8_t* key, int keyLength, const uint8_t* in, uint8_t* out, size_t n, bool encrypt) {
  BF_KEY bf;
  BF_set_key(&bf, keyLength, key);
  // Each block is handled by itself, without chaining. A tail shorter than 8 bytes would be left
  // out, so callers pass whole blocks. The BF_KEY schedule is the same for both directions; only
  // the last argument differs.
  for (size_t i = 0; i + 8 <= n; i += 8) BF_ecb_encrypt(in + i, out + i, &bf, encrypt ? BF_ENCRYPT : BF_DECRYPT);
  // The schedule is derived from the key. OPENSSL_cleanse is used because the compiler may drop an
  // ordinary fill of a variable that is not read again.
  OPENSSL_cleanse(&bf, sizeof bf);
}

// The permit key is the five bytes of the HW_ID with the first one repeated: 12 34 56 78 90
// becomes 12 34 56 78 90 12. Blowfish repeats the key bytes cyclically, so the sixth byte changes
// the result and the five-byte form would not open a permit.
std::array<uint8_t, 6> HwId6(const HwId& id) { return {id[0], id[1], id[2], id[3], id[4], id[0]}; }

}  // namespace

std::optional<HwId> ParseHwId(std::string_view text) {
  text = Trim(text);
  HwId id;
  // Blanks around the digits are allowed, but the digits themselves must fill the HwId exactly; a
  // longer or shorter text is refused, not cut or padded.
  if (!FromHex(text, id.data(), id.size())) return std::nullopt;
  return id;
}

std::string HwIdText(const HwId& id) { return ToHex(id.data(), id.size()); }

Result<HwId> ReadStationHwId(const std::string& s63sysFolder) {
  auto path = util::FindPathNoCase(s63sysFolder + "/HW_ID.TXT");
  if (!path) return MakeError(s63sysFolder + ": no HW_ID.TXT (the station's HW_ID is not set)");
  std::string text;
  if (!util::ReadFileString(*path, text).ok()) return MakeError(*path + ": cannot be read");
  if (text.size() > 256) return MakeError(*path + ": longer than a HW_ID");
  // Only the first line counts, and whatever follows it is ignored. Without a line end
  // find_first_of gives npos and the whole text is the line.
  auto line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
  auto id = ParseHwId(line);
  if (!id) return MakeError(*path + ": line 1 is not ten hexadecimal digits");
  return *id;
}

// ---- permits ---------------------------------------------------------------------

const CellPermit* PermitFile::Find(std::string_view cellName) const {
  // The search runs to the end instead of stopping at a match, so of several permits for a cell
  // the last in the file wins. Names are compared as spelt, capitals included. The pointer leads
  // into permits and holds only while that vector is unchanged.
  const CellPermit* found = nullptr;
  for (const auto& p : permits)
    if (p.cellName == cellName) found = &p;
  return found;
}

namespace {

// The 64 characters are an 8 character name, an 8 digit date and 48 hexadecimal digits, that is
// two encrypted keys and the encrypted checksum of 16 digits each. Only the form is tested: a date
// such as 20259999 passes. The casts are needed because isalnum and isdigit are undefined for
// negative char values.
bool PermitShapeOk(std::string_view p) {
  if (p.size() != 64) return false;
  for (size_t i = 0; i < 8; ++i)
    if (!std::isalnum(static_cast<unsigned char>(p[i]))) return false;
  for (size_t i = 8; i < 16; ++i)
    if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
  for (size_t i = 16; i < 64; ++i)
    if (HexValue(p[i]) < 0) return false;
  return true;
}

}  // namespace

Result<PermitFile> ParsePermitFile(std::string_view text, size_t maxBytes) {
  if (text.size() > maxBytes) return MakeError("permit file of " + std::to_string(text.size()) + " bytes, over the cap");
  PermitFile file;
  // Headings switch the section, and it decides how the lines after them are read. It starts as
  // None, so a permit before the first section heading is reported in refused.
  enum class Section { None, Enc, Ecs } section = Section::None;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    std::string_view line = Trim(NextLine(text, pos));
    // Counted before blank lines are skipped, so the number in a message is the line's place in
    // the file.
    ++lineNo;
    if (line.empty()) continue;
    std::string where = "line " + std::to_string(lineNo) + ": ";
    if (line.front() == ':') {
      if (line.starts_with(":DATE")) file.date = std::string(Trim(line.substr(5)));
      else if (line.starts_with(":VERSION")) file.version = std::string(Trim(line.substr(8)));
      else if (line == ":ENC") section = Section::Enc;
      else if (line == ":ECS") section = Section::Ecs;
      else file.refused.push_back(where + "unknown heading \"" + std::string(line.substr(0, 40)) + "\"");
      continue;
    }
    if (section != Section::Enc) {
      if (section == Section::None) file.refused.push_back(where + "permit outside the :ENC section");
      continue;  // :ECS holds SENC permits, not ours
    }
    const std::vector<std::string_view> parts = SplitAt(line, ',', 5);
    std::string_view permit = Trim(parts[0]);
    // A line of the wrong form is noted and passed over, so one bad line does not cost the other
    // permits. The cap below, in contrast, fails the whole file.
    if (!PermitShapeOk(permit)) {
      file.refused.push_back(where + "permit of " + std::to_string(permit.size()) +
                             " characters is not a cell permit (64: name, date, three hexadecimal blocks)");
      continue;
    }
    if (file.permits.size() >= 100'000) return MakeError(where + "more than 100,000 permits");
    CellPermit p;
    // The permit is kept whole because OpenCellPermit computes the checksum over its characters as
    // they stand; name and expiry are copies cut from its first 16.
    p.permit = std::string(permit);
    p.cellName = p.permit.substr(0, 8);
    p.expiry = p.permit.substr(8, 8);
    // The fields after the permit are optional; one that the line does not have stays empty.
    if (parts.size() > 1) p.serviceLevel = std::string(Trim(parts[1]));
    if (parts.size() > 2) p.edition = std::string(Trim(parts[2]));
    if (parts.size() > 3) p.dataServer = std::string(Trim(parts[3]));
    if (parts.size() > 4) p.comment = std::string(Trim(parts[4]));
    p.line = lineNo;
    file.permits.push_back(std::move(p));
  }
  return file;
}

// Counterpart of OpenCellPermit, which reads fields at fixed places: the name and the expiry must
// therefore have 8 characters each. Their lengths are not tested here.
std::string MakeCellPermit(std::string_view cellName, std::string_view expiry, const CellKey& key1,
                           const CellKey& key2, const HwId& hwId) {
  auto hw6 = HwId6(hwId);
  auto encryptKey = [&](const CellKey& k) {
    // A cell key has five bytes and Blowfish works on blocks of eight, so three bytes of value 3
    // fill the block, the count of padding bytes being their value.
    uint8_t block[8] = {k[0], k[1], k[2], k[3], k[4], 3, 3, 3};
    uint8_t out[8];
    BlowfishEcb(hw6.data(), 6, block, out, 8, true);
    return ToHex(out, 8);
  };
  std::string head = std::string(cellName) + std::string(expiry) + encryptKey(key1) + encryptKey(key2);
  // The checksum covers the 48 characters before it, 8 + 8 + 16 + 16, as text and not as the bytes
  // that the hexadecimal digits stand for.
  uint32_t crc = util::Crc32({reinterpret_cast<const uint8_t*>(head.data()), head.size()});
  // Highest byte first, then four bytes of value 4 as padding: a CRC of 0x12345678 gives 12 34 56
  // 78 04 04 04 04. OpenCellPermit compares all eight bytes, so order and padding must agree
  // there.
  uint8_t block[8] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8),
                      static_cast<uint8_t>(crc), 4, 4, 4, 4};
  uint8_t out[8];
  BlowfishEcb(hw6.data(), 6, block, out, 8, true);
  return head + ToHex(out, 8);
}

int OpenCellPermit(const CellPermit& permit, const HwId& hwId, CellKeys& keys) {
  // With the form tested, the FromHex calls below cannot fail, which is why their results are not
  // looked at.
  if (!PermitShapeOk(permit.permit)) return Sse12PermitFormat;
  auto hw6 = HwId6(hwId);
  const std::string& p = permit.permit;
  uint8_t check[8], clear[8];
  FromHex(std::string_view(p).substr(48, 16), check, 8);
  BlowfishEcb(hw6.data(), 6, check, clear, 8, false);
  uint32_t crc = util::Crc32({reinterpret_cast<const uint8_t*>(p.data()), 48});
  const uint8_t want[8] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                           static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc), 4, 4, 4, 4};
  // A difference means that the permit's text was changed or that it was made for another HW_ID;
  // the two cannot be told apart here. The keys are not filled before this test has passed.
  if (std::memcmp(clear, want, 8) != 0) return Sse13PermitInvalid;
  for (int k = 0; k < 2; ++k) {
    uint8_t enc[8], key[8];
    // The first key starts at character 16 and the second at 16 + 16 = 32; the checksum read above
    // starts at 48.
    FromHex(std::string_view(p).substr(16 + 16 * k, 16), enc, 8);
    BlowfishEcb(hw6.data(), 6, enc, key, 8, false);
    // Only the first five of the eight bytes are the key; the other three are the padding
    // MakeCellPermit adds.
    std::memcpy(k == 0 ? keys.key1.data() : keys.key2.data(), key, 5);
  }
  return SseOk;
}

// Text comparison equals date comparison here only because both dates are written as YYYYMMDD. The
// expiry day itself still counts: "20251231" is not expired on "20251231", but is on "20260101".
bool PermitExpired(const CellPermit& permit, std::string_view today) { return permit.expiry < today; }

// ---- cells -------------------------------------------------------------------------

int DecryptCell(std::string_view encrypted, const CellKeys& keys, std::string& clear, std::string* detail,
                uint64_t maxCellBytes) {
  clear.clear();
  // Encryption works on whole blocks, so an empty cell or one of, say, 1001 bytes cannot be
  // decrypted and neither key is tried.
  if (encrypted.empty() || encrypted.size() % 8 != 0) {
    if (detail) *detail = "encrypted cell of " + std::to_string(encrypted.size()) + " bytes, not whole 8-byte blocks";
    return Sse21DecryptionFailed;
  }
  std::string plain(encrypted.size(), '\0');
  zip::UnzipLimits limits;
  // The cap applies to the unpacked size, which the size of the encrypted cell does not limit.
  limits.maxMemberBytes = limits.maxTotalBytes = maxCellBytes;
  int result = Sse21DecryptionFailed;
  // A cell may be encrypted with either key of the permit and does not say which, so both are
  // tried in order. Each pass decrypts afresh from the encrypted bytes and overwrites plain.
  for (const CellKey* key : {&keys.key1, &keys.key2}) {
    BlowfishEcb(key->data(), 5, reinterpret_cast<const uint8_t*>(encrypted.data()),
                reinterpret_cast<uint8_t*>(plain.data()), plain.size(), false);
    // A zip archive starts with a local header; another key gives noise.
    if (plain.size() < 4 || plain.compare(0, 4, "PK\x03\x04") != 0) continue;
    std::string_view archive(plain);
    // The last byte gives the length of the padding: 3 means that the last three bytes must all be
    // 3 and are cut off. If they do not agree, the archive is left as it is. This undoes the
    // padding EncryptCell adds.
    uint8_t pad = static_cast<uint8_t>(archive.back());
    if (pad >= 1 && pad <= 8 && archive.size() >= pad &&
        archive.substr(archive.size() - pad).find_first_not_of(static_cast<char>(pad)) == std::string_view::npos)
      archive.remove_suffix(pad);
    auto status = zip::UnzipMemberFromMemory(archive, "", clear, limits);
    if (status.ok()) return SseOk;
    if (detail) *detail = status.message;
    // A checksum error gets its own number because the key did produce an archive, so the cell's
    // data are bad and not the permit. The loop still goes on to the next key, and the result of
    // the last archive found stands.
    result = status.code == zip::ZipCrcError ? Sse16CrcIncorrect : Sse21DecryptionFailed;
  }
  OPENSSL_cleanse(plain.data(), plain.size());
  // A message from the unzip step is more exact and is kept; the general text only fills an empty
  // one, so the caller should pass an empty string.
  if (detail && detail->empty()) *detail = "neither cell key gives a zip archive";
  return result;
}

Result<std::string> EncryptCell(std::string_view clear, const std::string& memberName, const CellKey& key) {
  std::string archive;
  auto status = zip::ZipMemberToMemory(memberName, clear, archive);
  if (!status.ok()) return MakeError(status.message);
  // From 1 to 8 bytes are added: 21 gives 8 - 5 = 3, and 24 gives a full 8. There is always at
  // least one, so the last byte of an encrypted archive tells the padding's length.
  size_t pad = 8 - archive.size() % 8;
  archive.append(pad, static_cast<char>(pad));
  std::string out(archive.size(), '\0');
  BlowfishEcb(key.data(), 5, reinterpret_cast<const uint8_t*>(archive.data()), reinterpret_cast<uint8_t*>(out.data()),
              out.size(), true);
  return out;
}

// ---- signature files ------------------------------------------------------------

std::string SignatureFileName(std::string_view cellFileName) {
  // The cell's file name with "S" before it: "US4MD81M.000" -> "SUS4MD81M.000".
  return "S" + std::string(cellFileName);
}

Result<SignatureFile> ParseSignatureFile(std::string_view text) {
  if (text.size() > 64 * 1024) return MakeError("signature file over 64 KiB");
  // The labels in the order they must come. R and S occur twice with the same wording, first for
  // the signature of the cell and then for the SA's signature of the key, so only the position
  // tells them apart.
  static const char* const kLabels[] = {"// Signature part R:", "// Signature part S:", "// Signature part R:",
                                        "// Signature part S:", "// BIG p",             "// BIG q",
                                        "// BIG g",             "// BIG y"};
  std::string values[8];
  // Index of the part being filled, -1 before the first label.
  int part = -1;
  int lineNo = 0;
  size_t keyStart = std::string_view::npos, keyEnd = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = Trim(text.substr(pos, next - pos));
    ++lineNo;
    std::string where = "line " + std::to_string(lineNo) + ": ";
    if (line.starts_with("//")) {
      if (part + 1 >= 8) return MakeError(where + "more parts than a signature file has");
      std::string_view want = kLabels[part + 1];
      // Only the start of the line is compared, so text after the label is accepted.
      if (line.substr(0, want.size()) != want)
        return MakeError(where + "\"" + std::string(want) + "\" expected");
      ++part;
      // The signed key text starts with the "// BIG p" line itself, taken at its raw position
      // before trimming.
      if (part == 4) keyStart = pos;
    } else if (!line.empty()) {
      if (part < 0) return MakeError(where + "value before the first part");
      for (char c : line)
        if (c != ' ' && HexValue(c) < 0) return MakeError(where + "not hexadecimal digits");
      for (char c : line)
        if (c != ' ') values[part].push_back(c);
      // Each digit holds four bits, so 1024 digits are 4096 bits.
      if (values[part].size() > 1024) return MakeError(where + "number longer than 4096 bits");
      // Moved on by each value line of y, so the key text ends after the last of them with its
      // line end; blank lines further down are not part of it.
      if (part == 7) keyEnd = next;
    }
    pos = next;
  }
  if (part != 7) return MakeError("signature file ends before \"" + std::string(kLabels[part + 1]) + "\"");
  for (int i = 0; i < 8; ++i)
    if (values[i].empty()) return MakeError("\"" + std::string(kLabels[i]) + "\" without a value");
  SignatureFile s{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], {}};
  // The SA's signature covers these exact characters, labels, blanks and line ends included.
  // Building the text again from the parsed values would change it and the signature would no
  // longer verify.
  s.keyText = std::string(text.substr(keyStart, keyEnd - keyStart));
  return s;
}

// ---- DSA ------------------------------------------------------------------------------

void DsaFree::operator()(DSA* dsa) const { DSA_free(dsa); }

bool DsaPublicKey::valid() const { return dsa_ != nullptr; }

namespace {

BIGNUM* HexBn(std::string_view hex) {
  std::string s(hex);
  BIGNUM* bn = nullptr;
  // BN_hex2bn stops at the first character that is not a digit and returns how many it used:
  // "12G4" gives 2 instead of 4 and is refused. The caller owns the number returned; null stands
  // for empty or bad text.
  if (s.empty() || BN_hex2bn(&bn, s.c_str()) != static_cast<int>(s.size())) {
    BN_free(bn);
    return nullptr;
  }
  return bn;
}

std::string BnHex(const BIGNUM* bn) {
  // OpenSSL allocates this text, so it is copied and given back with OPENSSL_free, not delete or
  // free.
  char* h = BN_bn2hex(bn);
  std::string s = h ? h : "";
  OPENSSL_free(h);
  return s;
}

// Shared by Verify and Sign, which have to use the same digest for a signature to match.
std::array<uint8_t, 20> Sha1(std::string_view data) {
  std::array<uint8_t, 20> d{};
  SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), d.data());
  return d;
}

}  // namespace

Result<DsaPublicKey> DsaPublicKey::FromHex(std::string_view p, std::string_view q, std::string_view g,
                                           std::string_view y) {
  BIGNUM *bp = HexBn(p), *bq = HexBn(q), *bg = HexBn(g), *by = HexBn(y);
  DSA* dsa = DSA_new();
  // DSA_set0_pqg takes over the three numbers only when it succeeds. In this branch it has not, so
  // each number is still ours to free; the free functions accept null.
  if (!bp || !bq || !bg || !by || !dsa || !DSA_set0_pqg(dsa, bp, bq, bg)) {
    BN_free(bp), BN_free(bq), BN_free(bg), BN_free(by), DSA_free(dsa);
    return MakeError("DSA key: a number is missing or not hexadecimal");
  }
  if (!DSA_set0_key(dsa, by, nullptr)) {
    // p, q and g belong to the DSA object by now and go with it. Only y is freed by itself, and
    // freeing the others here would free them twice.
    BN_free(by), DSA_free(dsa);
    return MakeError("DSA key: public value refused");
  }
  DsaPublicKey k;
  k.dsa_.reset(dsa);
  return k;
}

bool DsaPublicKey::Verify(std::string_view data, std::string_view rHex, std::string_view sHex) const {
  if (!valid()) return false;
  BIGNUM *r = HexBn(rHex), *s = HexBn(sHex);
  DSA_SIG* sig = DSA_SIG_new();
  // On success the signature object takes over r and s, so the DSA_SIG_free further down releases
  // them too; on failure they are freed one by one.
  if (!r || !s || !sig || !DSA_SIG_set0(sig, r, s)) {
    BN_free(r), BN_free(s), DSA_SIG_free(sig);
    return false;
  }
  auto digest = Sha1(data);
  int ok = DSA_do_verify(digest.data(), static_cast<int>(digest.size()), sig, dsa_.get());
  DSA_SIG_free(sig);
  // DSA_do_verify returns 1 for a match, 0 for a mismatch and -1 for an error. Testing for "not 0"
  // would let an error pass as a match.
  return ok == 1;
}

// ---- certificates -----------------------------------------------------------------

namespace {

std::string Asn1Date(const ASN1_TIME* t) {
  struct tm tm {};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
  char buf[16];
  // tm counts years from 1900 and months from 0: 125, 11 and 31 give "20251231", the form in which
  // ExpiredOn compares.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

}  // namespace

Result<Certificate> Certificate::Parse(std::string_view bytes) {
  if (bytes.size() > 64 * 1024) return MakeError("certificate over 64 KiB");
  X509* x = nullptr;
  // PEM is told by its heading, looked for anywhere because text may stand before it; bytes
  // without one are read as DER.
  if (bytes.find("-----BEGIN") != std::string_view::npos) {
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
  } else {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    x = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
  }
  if (!x) return MakeError("not an X.509 certificate (PEM or DER)");
  Certificate c;
  EVP_PKEY* pkey = X509_get0_pubkey(x);
  // get0 above lends the key, so pkey is not freed. get1 adds a reference of our own, so the DSA
  // key outlives the X509_free below. It gives null for a key of another kind.
  DSA* dsa = pkey ? EVP_PKEY_get1_DSA(pkey) : nullptr;
  if (!dsa) {
    X509_free(x);
    return MakeError("certificate key is not a DSA key");
  }
  c.key_.dsa_.reset(dsa);
  char name[512];
  // Writes at most the buffer's size, so a very long subject is cut.
  X509_NAME_oneline(X509_get_subject_name(x), name, sizeof name);
  c.subject = name;
  c.notAfter = Asn1Date(X509_get0_notAfter(x));
  X509_free(x);
  return c;
}

Result<Certificate> Certificate::ReadFile(const std::string& path) {
  std::string bytes;
  if (!util::ReadFileString(path, bytes).ok()) return MakeError(path + ": cannot be read");
  auto c = Parse(bytes);
  if (!c) return MakeError(path + ": " + c.error());
  return c;
}

// The last day still counts as valid. A certificate whose end date could not be read has an empty
// notAfter and is not reported as expired.
bool Certificate::ExpiredOn(std::string_view today) const { return !notAfter.empty() && notAfter < today; }

int VerifyCellSignature(std::string_view encryptedCell, const SignatureFile& signature, const Certificate& sa) {
  auto dsKey = DsaPublicKey::FromHex(signature.p, signature.q, signature.g, signature.y);
  if (!dsKey) return Sse24SignatureFormat;
  // The data server's key comes from the signature file itself, so it counts for nothing until the
  // SA's key has confirmed its text. Only then is it used on the cell, which also keeps the two
  // errors apart.
  if (!sa.key().Verify(signature.keyText, signature.saR, signature.saS)) return Sse06DataServerCertNotSaSigned;
  // The signature is over the encrypted bytes, so the cell can be checked without a permit and
  // before it is decrypted.
  if (!dsKey->Verify(encryptedCell, signature.dataR, signature.dataS)) return Sse09SignatureInvalid;
  return SseOk;
}

// ---- signing (tools and tests) --------------------------------------------------

Result<DsaKeyPair> DsaKeyPair::Generate(int bits) {
  DSA* dsa = DSA_new();
  if (!dsa || !DSA_generate_parameters_ex(dsa, bits, nullptr, 0, nullptr, nullptr, nullptr) ||
      !DSA_generate_key(dsa)) {
    DSA_free(dsa);
    return MakeError("DSA key generation of " + std::to_string(bits) + " bits failed");
  }
  DsaKeyPair k;
  k.dsa_.reset(dsa);
  return k;
}

bool DsaKeyPair::Sign(std::string_view data, std::string& rHex, std::string& sHex) const {
  if (!dsa_) return false;
  auto digest = Sha1(data);
  DSA_SIG* sig = DSA_do_sign(digest.data(), static_cast<int>(digest.size()), dsa_.get());
  if (!sig) return false;
  const BIGNUM *r = nullptr, *s = nullptr;
  // r and s are only lent by the signature object and must be turned into text before it is freed.
  DSA_SIG_get0(sig, &r, &s);
  rHex = BnHex(r);
  sHex = BnHex(s);
  DSA_SIG_free(sig);
  return true;
}

void DsaKeyPair::PublicHex(std::string& p, std::string& q, std::string& g, std::string& y) const {
  // Without a key the four strings are left as they were.
  if (!dsa_) return;
  p = BnHex(DSA_get0_p(dsa_.get()));
  q = BnHex(DSA_get0_q(dsa_.get()));
  g = BnHex(DSA_get0_g(dsa_.get()));
  y = BnHex(DSA_get0_pub_key(dsa_.get()));
}

Result<std::string> DsaKeyPair::SelfSignedCertificatePem(const std::string& commonName, int days) const {
  if (!dsa_) return MakeError("no key");
  EVP_PKEY* pkey = EVP_PKEY_new();
  X509* x = X509_new();
  std::string pem;
  // set1 adds a reference, so freeing pkey at the end leaves this object's key in place.
  bool ok = pkey && x && EVP_PKEY_set1_DSA(pkey, dsa_.get()) == 1;
  if (ok) {
    // The field counts from 0: the value 2 stands for X.509 version 3.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    // The offset is in seconds: 365 days give 31,536,000.
    X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(days) * 86400);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // Issuer and subject are the same name, as the certificate is signed with its own key.
    X509_set_issuer_name(x, name);
    // The signature covers the fields set so far, so signing comes last. X509_sign returns the
    // signature's length, hence the test for more than 0.
    ok = X509_set_pubkey(x, pkey) == 1 && X509_sign(x, pkey, EVP_sha1()) > 0;
  }
  if (ok) {
    BIO* bio = BIO_new(BIO_s_mem());
    ok = bio && PEM_write_bio_X509(bio, x) == 1;
    if (ok) {
      char* data = nullptr;
      long n = BIO_get_mem_data(bio, &data);
      // data points into the BIO's own memory, so the text is copied before BIO_free.
      pem.assign(data, static_cast<size_t>(n));
    }
    BIO_free(bio);
  }
  X509_free(x);
  EVP_PKEY_free(pkey);
  if (!ok) return MakeError("self-signed certificate could not be made");
  return pem;
}

namespace {

std::string Wrapped(const std::string& hex) {
  // Groups of eight digits, eight groups a line.
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 8) {
    out += hex.substr(i, 8);
    // After the eighth group, and after the last one, the line ends; otherwise a blank follows. 40
    // digits make one line of five groups, 128 digits two lines of eight.
    out += (i / 8) % 8 == 7 || i + 8 >= hex.size() ? "\r\n" : " ";
  }
  return out;
}

}  // namespace

std::string MakeSignatureFile(std::string_view encryptedCell, const DsaKeyPair& dataServer, const DsaKeyPair& sa) {
  std::string p, q, g, y;
  dataServer.PublicHex(p, q, g, y);
  // Has to be the very text ParseSignatureFile cuts out, from the "// BIG p" line to the end of
  // the last y line, since the SA signs it below. Changing a blank or a line end here must happen
  // before signing.
  std::string keyText = "// BIG p\r\n" + Wrapped(p) + "// BIG q\r\n" + Wrapped(q) + "// BIG g\r\n" + Wrapped(g) +
                        "// BIG y\r\n" + Wrapped(y);
  std::string dr, ds, sr, ss;
  dataServer.Sign(encryptedCell, dr, ds);
  sa.Sign(keyText, sr, ss);
  return "// Signature part R:\r\n" + Wrapped(dr) + "// Signature part S:\r\n" + Wrapped(ds) +
         "// Signature part R:\r\n" + Wrapped(sr) + "// Signature part S:\r\n" + Wrapped(ss) + keyText;
}

// ---- one cell ------------------------------------------------------------------------

CellCheckResult OpenS63Cell(const S63Station& station, const std::string& cellPath) {
  CellCheckResult r;
  std::string file = util::FileNameOf(cellPath);
  // Clears the decrypted bytes as well, so a failed result carries no part of a cell even when
  // unpacking had begun.
  auto fail = [&](int sse, const std::string& what) {
    r.sse = sse;
    r.text = file + ": " + SseText(sse) + (what.empty() ? "" : " (" + what + ")");
    r.clear.clear();
    return r;
  };
  if (!station.sa) return fail(Sse05NoSaCertificate, "");
  std::error_code ec;
  auto size = std::filesystem::file_size(cellPath, ec);
  if (ec) return fail(Sse19ReservedEncBad, "cannot be read");
  // Tested on the size from the file system, before the cell is read into memory.
  if (size > kMaxEncryptedCellBytes) return fail(Sse19ReservedEncBad, std::to_string(size) + " bytes, over the cap");
  std::string encrypted;
  if (!util::ReadFileString(cellPath, encrypted).ok()) return fail(Sse19ReservedEncBad, "cannot be read");
  // For US4MD81M.000 this looks for SUS4MD81M.000 in the same folder, in any case of letters.
  auto sigPath = util::FindPathNoCase(util::ParentFolder(cellPath) + "/" + SignatureFileName(file));
  if (!sigPath) return fail(Sse24SignatureFormat, "no signature file");
  std::string sigText;
  if (!util::ReadFileString(*sigPath, sigText).ok()) return fail(Sse24SignatureFormat, "signature file unreadable");
  auto sig = ParseSignatureFile(sigText);
  if (!sig) return fail(Sse24SignatureFormat, sig.error());
  // The signature comes before the permit, so a cell that fails it is reported as such whether or
  // not a permit exists.
  if (int v = VerifyCellSignature(encrypted, *sig, *station.sa); v != SseOk) return fail(v, "");
  // The part before the first dot: US4MD81M.000 and US4MD81M.001 both use the permit of US4MD81M.
  std::string cellName = file.substr(0, file.find('.'));
  const CellPermit* permit = station.permits.Find(cellName);
  if (!permit) return fail(Sse11PermitNotFound, "");
  CellKeys keys;
  if (int v = OpenCellPermit(*permit, station.hwId, keys); v != SseOk) return fail(v, "");
  // Tested after OpenCellPermit, whose checksum also covers the expiry date; an expired permit
  // ends here, before decryption.
  if (PermitExpired(*permit, station.today)) return fail(Sse25PermitExpired, "expired " + permit->expiry);
  std::string detail;
  if (int v = DecryptCell(encrypted, keys, r.clear, &detail); v != SseOk) return fail(v, detail);
  r.sse = SseOk;
  return r;
}

}  // namespace kovren::zeza::s63
