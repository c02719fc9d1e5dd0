// ISAM files of the user database and the AIS ship database: fixed-length or
// variable-length records reached through numbered keys made of record
// segments, with one current record per file, in the manner of the c-tree
// library the program was written against (operation names and error codes
// follow it, so the calling code reads like the original's).
//
// Record layouts belong to the callers; this layer knows only the record
// length and the key segments each caller defines.
//
// Disk format (ours; nothing outside this layer reads it). One SQLite
// database per ISAM file, at the data file's path:
//   isam_meta(name PRIMARY KEY, value)   format, record length, variable
//                                        flag, file mode, key definitions
//   isam_record(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB)
//                                        the record bytes; `pos` is the
//                                        record position (1, 2, ...; never
//                                        reused, so duplicates stay in
//                                        insertion order)
//   isam_key_<n>(k BLOB PRIMARY KEY, pos) WITHOUT ROWID, one per key
//                                        number n: k is the key in index
//                                        form (see TransformKey); keys that
//                                        allow duplicates append the 4-byte
//                                        big-endian position
// The index tables are derived from the record bytes alone, so Rebuild can
// always recreate them. The original kept the index in a second file (the
// data file's path with ".idx"); here it lives in the same database, so
// deleting that path before a rebuild is harmless and a rebuild is what
// repairs a missing, damaged or redefined index.
//
// Durability: WAL journal with synchronous=FULL, so each write is one
// transaction that is on the disk when the call returns; a power cut or a
// killed process loses nothing that a call reported written (NORMAL would
// keep the file consistent but could lose the last commits). The file is
// held with an exclusive lock while open: a second opener gets FileNotFound
// (12), as c-tree reports a locked file.
//
// Threads: an IsamFile is used from one thread (the main thread, in the
// program); CloseIsam belongs on that thread too. InitIsam may be called
// from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kovren::isam {

// Results of every operation: 0 for success, else an error number. The
// numbers the callers compare (0 and 2) and the common ones are c-tree's;
// the rest are this layer's own.
enum IsamError : int {
  NoError = 0,
  DuplicateKey = 2,       // a unique key value already exists; nothing written
  FileNotFound = 12,      // no data file at the path, or it is open elsewhere
  UnknownFileType = 13,   // the file is not an ISAM file of this layer
  FileCorrupt = 14,       // damaged, or its index does not match the key
                          // definitions: Rebuild repairs it
  CreateFailed = 17,      // the data file could not be created
  FileExists = 19,        // Create on a path that already holds a file
  CloseFailed = 24,
  NotOpen = 26,           // the IsamFile is not open
  ReadError = 36,         // the database reported an error while reading
  WriteError = 37,        // the database reported an error while writing
  WrongFileType = 48,     // record length or kind differs from the file's;
                          // a fixed-record call on a variable file, or back
  NoCurrentRecord = 100,  // rewrite/delete/length without a current record
  NotFound = 101,         // no record satisfies the read
  BadDefinition = 107,    // the file definition is not usable
  BadKey = 116,           // unknown key number, or a key of the wrong size
  BadLength = 153,        // a record or buffer of the wrong length
};

// How a key segment is taken from the record and ordered.
enum class SegmentMode : uint8_t {
  Bytes,       // raw bytes, ordered byte by byte (unsigned)
  UpperText,   // a zero-terminated text in a fixed field: the bytes up to the
               // first zero, ASCII letters upper-cased, zero-padded to the
               // field length; ordered byte by byte. Only a..z fold, as the
               // c-tree upper-case segment did with the C run-time's toupper,
               // so the order on disk never depends on a locale.
  SignedInt,   // a little-endian signed integer of 1, 2, 4 or 8 bytes,
               // ordered numerically (negative before positive)
};

struct KeySegment {
  uint32_t offset = 0;  // byte offset in the record
  uint32_t length = 0;  // bytes
  SegmentMode mode = SegmentMode::Bytes;
};

struct KeyDef {
  int keyNo = 0;                 // > 0, unique among the files' keys the
                                 // caller uses (the Parts' key numbers)
  bool allowDuplicates = false;  // duplicates are ordered by position
  std::vector<KeySegment> segments;
  // Length of the key value: the sum of the segment lengths (without the
  // duplicate suffix).
  uint32_t valueLength() const;
};

struct IsamFileDef {
  std::string path;              // the data file (a POSIX path)
  uint32_t recordLength = 0;     // fixed records: their length (1..65536);
                                 // variable records: the fixed part, which
                                 // holds every key segment
  bool variableLength = false;
  uint32_t fileMode = 0;         // the caller's file mode word (c-tree's,
                                 // e.g. 0x42); stored at creation and
                                 // reported by FileMode()
  std::vector<KeyDef> keys;
};

// Longest variable-length record accepted (bytes). The program's longest is
// an info text of 4808 bytes; the cap keeps one bad call from filling memory.
inline constexpr uint32_t kMaxVariableRecord = 1u << 20;

// A key value in index form, made by IsamFile::TransformKey or KeyOf for one
// key of one file. Reads take keys in this form only, so a value can never
// reach a read untransformed. A failed transform gives an invalid key, which
// every read answers with BadKey.
class IsamKey {
 public:
  IsamKey() = default;
  bool valid() const { return keyNo_ > 0; }
  int keyNo() const { return keyNo_; }
  // True when the key holds fewer bytes than the key's value length (a
  // prefix for batch reads; the other reads need the whole value).
  bool partial() const { return partial_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  friend class IsamFile;
  int keyNo_ = 0;
  bool partial_ = false;
  std::vector<uint8_t> bytes_;
};

enum class BatchMode {
  First,  // start over: the first records whose key has the prefix
  Next,   // the records after the last one the previous call returned
  End,    // end the batch (no buffer needed)
};

class IsamFile {
 public:
  IsamFile();
  ~IsamFile();  // closes the file
  IsamFile(const IsamFile&) = delete;
  IsamFile& operator=(const IsamFile&) = delete;

  // Opens an existing file. FileNotFound when it is missing or locked,
  // UnknownFileType when it is not one of ours, WrongFileType when its
  // record length or kind differs from `def`, FileCorrupt when its index
  // does not match `def`'s keys or the database is damaged (Rebuild, then
  // Open again), BadDefinition for an unusable `def`.
  int Open(const IsamFileDef& def);
  // Tests only: asked by every Open before the file is touched; a non-zero
  // answer is that Open's result (a failure the callers must report).
  static std::function<int(const std::string& path)> openFaultForTests;
  // Creates a new, empty file and leaves it open. FileExists when the path
  // holds a file already (it is never overwritten).
  int Create(const IsamFileDef& def);
  // Recreates every index of a closed file from its records, for the keys of
  // `def`; leaves the file closed. A database too damaged to change in
  // place is copied record by record into a fresh file (records that can
  // no longer be read are lost) and the damaged one is kept beside it as
  // "<path>.damaged". FileNotFound when there is no data file, DuplicateKey
  // when two records share a value of a unique key (nothing changed).
  static int Rebuild(const IsamFileDef& def);
  // Closes the file; the current record is forgotten. 0 when not open.
  int Close();

  bool isOpen() const;
  // The file mode word stored at creation (0 when not open).
  uint32_t FileMode() const;
  // A description of the last failure, for diagnostics; empty after success.
  const std::string& LastErrorText() const;

  // Key values ------------------------------------------------------------

  // Turns a key value as the record holds it (the key's segments, in order,
  // in record form) into index form. `value` may be longer than the key's
  // value length (a caller's key buffer with room for the duplicate suffix;
  // the extra bytes are ignored) or shorter (a prefix for DoBatch; it must
  // not end inside an integer segment).
  IsamKey TransformKey(int keyNo, std::span<const uint8_t> value) const;
  // The key of a record buffer (whole value taken from the segments).
  IsamKey KeyOf(int keyNo, std::span<const uint8_t> record) const;

  // Position of the record whose key equals `key` (the first of duplicates),
  // 0 when there is none. The current record does not change.
  uint32_t GetKey(const IsamKey& key);

  // Reads -----------------------------------------------------------------
  // Each read copies the record into `record` and makes it the current
  // record. For fixed records `record` must hold the record length, for
  // variable records the fixed part, which is all these reads copy (the
  // rest through GetVLen/ReReadVRecord). A read that finds nothing returns
  // NotFound and leaves `record` and the current record as they were.
  // Duplicates: "equal" and ">=" find the first record with the value,
  // "<=" the last.

  int GetRecord(const IsamKey& key, std::span<uint8_t> record);     // key ==
  int GetGTERecord(const IsamKey& key, std::span<uint8_t> record);  // key >=
  int GetLTERecord(const IsamKey& key, std::span<uint8_t> record);  // key <=
  int GetGTRecord(const IsamKey& key, std::span<uint8_t> record);   // key >
  int GetLTRecord(const IsamKey& key, std::span<uint8_t> record);   // key <
  int FirstRecord(int keyNo, std::span<uint8_t> record);
  int LastRecord(int keyNo, std::span<uint8_t> record);
  // Next/previous in the order of `keyNo` from the current record, which may
  // have been read by another key or deleted since.
  int NextRecord(int keyNo, std::span<uint8_t> record);
  int PreviousRecord(int keyNo, std::span<uint8_t> record);

  // Writes ----------------------------------------------------------------
  // Each write is one transaction. A write that fails changes nothing.

  // Fixed files: adds the first recordLength bytes of `record`; the new
  // record becomes the current record. DuplicateKey when a unique key value
  // exists already.
  int AddRecord(std::span<const uint8_t> record);
  // Variable files: adds all of `record` (fixed part .. kMaxVariableRecord).
  int AddVRecord(std::span<const uint8_t> record);
  // Replaces the current record (keys may change; DuplicateKey when a new
  // unique value belongs to another record).
  int ReWriteRecord(std::span<const uint8_t> record);
  int ReWriteVRecord(std::span<const uint8_t> record);
  // Deletes the current record. It stays the position that NextRecord and
  // PreviousRecord move from, but can no longer be rewritten or deleted.
  int DeleteRecord();
  int DeleteVRecord();

  // Variable records ------------------------------------------------------

  // Length in bytes of the current variable record; 0 when there is none.
  uint32_t GetVLen();
  // Copies the whole current variable record into `buffer`, or its first
  // buffer.size() bytes when the buffer is shorter (GetVLen tells the full
  // length).
  int ReReadVRecord(std::span<uint8_t> buffer);

  // Batch read ------------------------------------------------------------

  // Reads the records whose key begins with `prefix` (a key, possibly
  // partial, made by TransformKey) in key order, without touching the
  // current record. Fills `buffer` with entries of the 4-byte little-endian
  // record position followed by the record, as many as fit (at least one
  // entry must fit, else BadLength), and sets `count`. NotFound (count 0)
  // when no record is left. Fixed-record files only. The batch continues
  // from the last key returned, so records added or deleted between calls
  // do not upset it. BatchMode::End ends it (prefix and buffer unused).
  int DoBatch(BatchMode mode, const IsamKey& prefix, std::span<uint8_t> buffer, uint32_t& count);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Prepares the database engine; 0 when ready. Calling it is optional: every
// open prepares the engine as well.
int InitIsam();
// Closes every open IsamFile of the process (shutdown); each stays usable
// for a later Open.
void CloseIsam();

}  // namespace kovren::isam
