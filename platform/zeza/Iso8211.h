// ISO/IEC 8211 files (the encoding of S-57 cells and of CATALOG.031): the
// data descriptive record (DDR) with its field descriptions and the data
// records (DR) that follow it.
//
// Reading treats the bytes as outside input: every length and position of
// a leader or directory entry is checked against the bytes held, every
// subfield read stays inside its field, and a file that breaks a rule is
// refused whole with the record number, the field tag and the reason. No
// value is made up for a missing one.
//
// Subfield formats understood: A (text), I (integer text), R (real text),
// each fixed "(n)" or delimited by the unit terminator 0x1F; B(n) (a bit
// string of n bits, n a multiple of 8); b1n and b2n (unsigned and signed
// little-endian binary integers of n bytes, n = 1, 2 or 4). Repeat counts
// ("3A", "2(b24)") are expanded. A field whose array descriptor starts with
// '*' repeats its subfield set until the field ends.
//
// Writing makes the same form (used for test catalogues and test cells).
// Any thread; no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"

namespace kovren::zeza {

inline constexpr char kIso8211UnitTerminator = 0x1F;
inline constexpr char kIso8211FieldTerminator = 0x1E;

// One subfield's format, from a field's format controls.
struct Iso8211SubfieldFormat {
  std::string label;  // from the array descriptor ("RCNM")
  char kind = 'A';    // 'A', 'I', 'R', 'B' or 'b'
  // Bytes of a fixed-width subfield (for B: bits / 8; for b: n);
  // 0 = delimited by the unit terminator.
  int width = 0;
  bool isSigned = false;  // b2n
};

// One field description of the DDR.
struct Iso8211FieldDescription {
  std::string tag;              // "CATD"
  std::string controls;         // field controls as stored ("1600;&   ")
  std::string name;             // "Catalogue Directory"
  std::string arrayDescriptor;  // "RCNM!RCID!FILE" ("*" first: repeating)
  std::string formatControls;   // "(A(2),I(10),3A)"
  std::vector<Iso8211SubfieldFormat> subfields;  // expanded, one per label
  bool repeating = false;
};

// A decoded subfield value.
struct Iso8211Value {
  enum class Kind : uint8_t { Text, Integer, Real, Bytes };
  Kind kind = Kind::Text;
  std::string text;  // Text; Bytes (the raw bytes of B)
  int64_t integer = 0;
  double real = 0;

  static Iso8211Value Text(std::string s);
  static Iso8211Value Integer(int64_t v);
  static Iso8211Value Real(double v);
  static Iso8211Value Bytes(std::string raw);
};

// One set of subfield values (a field holds one, a repeating field many).
using Iso8211Row = std::vector<Iso8211Value>;

struct Iso8211Field {
  std::string tag;
  std::string data;  // the field's bytes with its field terminator
};

struct Iso8211Record {
  std::vector<Iso8211Field> fields;
  // The first field of that tag, or nullptr.
  const Iso8211Field* Find(std::string_view tag) const;
};

// Caps on what one file may make the reader hold.
struct Iso8211Limits {
  size_t maxRecords = 1'000'000;
  size_t maxFieldsPerRecord = 10'000;
  size_t maxSubfieldsPerFormat = 1'000;  // after expanding repeat counts
  // 0 reads every record; n stops after the n-th data record, the bytes
  // after it not looked at (the identification of a large cell without
  // parsing all of it).
  size_t stopAfterRecords = 0;
};

struct Iso8211Module {
  std::vector<Iso8211FieldDescription> descriptions;
  std::vector<Iso8211Record> records;
  const Iso8211FieldDescription* FindDescription(std::string_view tag) const;
  // Decodes `field` with its description (error: no description, or the
  // bytes do not fit the format).
  util::Result<std::vector<Iso8211Row>> Decode(const Iso8211Field& field) const;
};

// Parses a whole file held in memory.
util::Result<Iso8211Module> ReadIso8211(std::string_view bytes, const Iso8211Limits& limits = {});
// Reads the file first (refused when larger than `maxFileBytes`).
util::Result<Iso8211Module> ReadIso8211File(const std::string& path, const Iso8211Limits& limits = {},
                                            uint64_t maxFileBytes = 512ull << 20);

// Parses format controls "(A(2),I(10),2b24)" with the labels of an array
// descriptor into subfield formats (error: unknown kind, bad width, labels
// and formats of different counts, over the cap).
util::Result<std::vector<Iso8211SubfieldFormat>> ParseIso8211Formats(std::string_view arrayDescriptor,
                                                                     std::string_view formatControls,
                                                                     size_t maxSubfields = 1'000);

// Decodes a field's bytes (with or without its field terminator) with the
// given formats.
util::Result<std::vector<Iso8211Row>> DecodeIso8211Field(const Iso8211FieldDescription& description,
                                                         std::string_view data);

// Encodes rows of values as a field's bytes (with the field terminator).
// Error: a row of the wrong length, a value of another kind than its
// format, a fixed-width value that does not fit.
util::Result<std::string> EncodeIso8211Field(const Iso8211FieldDescription& description,
                                             const std::vector<Iso8211Row>& rows);

// A field description from its parts, formats parsed (error as
// ParseIso8211Formats). `controls` e.g. "1600;&   ".
util::Result<Iso8211FieldDescription> MakeIso8211Description(std::string tag, std::string controls,
                                                             std::string name, std::string arrayDescriptor,
                                                             std::string formatControls);

// The whole file: DDR from the descriptions, then the records.
std::string WriteIso8211(const std::vector<Iso8211FieldDescription>& descriptions,
                         const std::vector<Iso8211Record>& records);

}  // namespace kovren::zeza
