// ISO 8211 reader and writer (see Iso8211.h).
#include "platform/zeza/Iso8211.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace kovren::zeza {

using util::MakeError;
using util::Result;

Iso8211Value Iso8211Value::Text(std::string s) {
  Iso8211Value v;
  v.kind = Kind::Text;
  v.text = std::move(s);
  return v;
}
Iso8211Value Iso8211Value::Integer(int64_t i) {
  Iso8211Value v;
  v.kind = Kind::Integer;
  v.integer = i;
  return v;
}
Iso8211Value Iso8211Value::Real(double r) {
  Iso8211Value v;
  v.kind = Kind::Real;
  v.real = r;
  return v;
}
Iso8211Value Iso8211Value::Bytes(std::string raw) {
  Iso8211Value v;
  v.kind = Kind::Bytes;
  v.text = std::move(raw);
  return v;
}

const Iso8211Field* Iso8211Record::Find(std::string_view tag) const {
  for (const auto& f : fields)
    if (f.tag == tag) return &f;
  return nullptr;
}

const Iso8211FieldDescription* Iso8211Module::FindDescription(std::string_view tag) const {
  for (const auto& d : descriptions)
    if (d.tag == tag) return &d;
  return nullptr;
}

Result<std::vector<Iso8211Row>> Iso8211Module::Decode(const Iso8211Field& field) const {
  const Iso8211FieldDescription* d = FindDescription(field.tag);
  if (!d) return MakeError("field " + field.tag + ": no description in the DDR");
  return DecodeIso8211Field(*d, field.data);
}

namespace {

// A decimal number of exactly `text.size()` digits (blanks before allowed,
// as some writers pad with them).
std::optional<uint64_t> Digits(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return v;
}

// ---- format controls ----

struct FormatCursor {
  std::string_view s;
  size_t pos = 0;
  bool done() const { return pos >= s.size(); }
  char peek() const { return done() ? '\0' : s[pos]; }
};

std::optional<int> ReadCount(FormatCursor& c) {
  size_t start = c.pos;
  int v = 0;
  while (!c.done() && c.peek() >= '0' && c.peek() <= '9') {
    v = v * 10 + (c.peek() - '0');
    if (v > 100000) return std::nullopt;
    ++c.pos;
  }
  if (c.pos == start) return 0;
  return v;
}

// Parses a comma-separated list up to ')' or the end, appending expanded
// formats; `depth` bounds nested groups.
Result<void> ParseFormatList(FormatCursor& c, std::vector<Iso8211SubfieldFormat>& out, size_t cap, int depth) {
  if (depth > 8) return MakeError("format controls nested too deep");
  while (!c.done() && c.peek() != ')') {
    auto count = ReadCount(c);
    if (!count) return MakeError("repeat count too large");
    int times = *count == 0 ? 1 : *count;
    std::vector<Iso8211SubfieldFormat> item;
    if (c.peek() == '(') {
      ++c.pos;
      auto r = ParseFormatList(c, item, cap, depth + 1);
      if (!r) return r;
      if (c.peek() != ')') return MakeError("group without ')'");
      ++c.pos;
    } else {
      Iso8211SubfieldFormat f;
      char k = c.peek();
      if (k != 'A' && k != 'I' && k != 'R' && k != 'B' && k != 'b')
        return MakeError(std::string("unknown subfield format '") + (k ? std::string(1, k) : "end") + "'");
      ++c.pos;
      f.kind = k;
      if (k == 'b') {
        char t = c.peek();
        if (t != '1' && t != '2') return MakeError("binary format b" + std::string(1, t) + " not understood");
        ++c.pos;
        char w = c.peek();
        if (w != '1' && w != '2' && w != '4') return MakeError("binary width must be 1, 2 or 4 bytes");
        ++c.pos;
        f.isSigned = t == '2';
        f.width = w - '0';
      } else if (c.peek() == '(') {
        ++c.pos;
        auto w = ReadCount(c);
        if (!w || *w == 0 || c.peek() != ')') return MakeError("bad width of format " + std::string(1, k));
        ++c.pos;
        if (k == 'B') {
          if (*w % 8 != 0) return MakeError("bit string width not a multiple of 8");
          f.width = *w / 8;
        } else {
          f.width = *w;
        }
      } else if (k == 'B') {
        return MakeError("bit string without width");
      }
      item.push_back(f);
    }
    for (int i = 0; i < times; ++i) {
      if (out.size() + item.size() > cap) return MakeError("more subfields than the cap");
      out.insert(out.end(), item.begin(), item.end());
    }
    if (c.peek() == ',') ++c.pos;
  }
  return {};
}

}  // namespace

Result<std::vector<Iso8211SubfieldFormat>> ParseIso8211Formats(std::string_view arrayDescriptor,
                                                               std::string_view formatControls,
                                                               size_t maxSubfields) {
  std::string_view labels = arrayDescriptor;
  if (!labels.empty() && labels.front() == '*') labels.remove_prefix(1);
  std::vector<std::string> names;
  if (!labels.empty()) {
    size_t start = 0;
    for (;;) {
      size_t bang = labels.find('!', start);
      names.emplace_back(labels.substr(start, bang == std::string_view::npos ? std::string_view::npos : bang - start));
      if (names.size() > maxSubfields) return MakeError("more subfield labels than the cap");
      if (bang == std::string_view::npos) break;
      start = bang + 1;
    }
  }
  std::vector<Iso8211SubfieldFormat> formats;
  std::string_view fc = formatControls;
  if (fc.empty()) {
    if (!names.empty()) return MakeError("labels without format controls");
    return formats;
  }
  if (fc.front() != '(' || fc.back() != ')') return MakeError("format controls not in parentheses");
  FormatCursor c{fc.substr(1, fc.size() - 2)};
  auto r = ParseFormatList(c, formats, maxSubfields, 0);
  if (!r) return MakeError(r.error());
  if (!c.done()) return MakeError("unbalanced ')' in format controls");
  // A field without labels (the record identifier "0001") has unnamed
  // subfields.
  if (!names.empty() && formats.size() != names.size())
    return MakeError(std::to_string(names.size()) + " labels but " + std::to_string(formats.size()) + " formats");
  if (!names.empty())
    for (size_t i = 0; i < formats.size(); ++i) formats[i].label = names[i];
  return formats;
}

Result<Iso8211FieldDescription> MakeIso8211Description(std::string tag, std::string controls, std::string name,
                                                       std::string arrayDescriptor, std::string formatControls) {
  Iso8211FieldDescription d;
  d.tag = std::move(tag);
  d.controls = std::move(controls);
  d.name = std::move(name);
  d.arrayDescriptor = std::move(arrayDescriptor);
  d.formatControls = std::move(formatControls);
  d.repeating = !d.arrayDescriptor.empty() && d.arrayDescriptor.front() == '*';
  if (d.formatControls.empty()) return d;  // file control or elementary field
  auto f = ParseIso8211Formats(d.arrayDescriptor, d.formatControls);
  if (!f) return MakeError("field " + d.tag + ": " + f.error());
  d.subfields = std::move(*f);
  return d;
}

// ---- field decoding ----

namespace {

Result<Iso8211Value> DecodeOne(const Iso8211SubfieldFormat& f, std::string_view data, size_t& pos) {
  std::string_view raw;
  if (f.width > 0) {
    if (data.size() - pos < static_cast<size_t>(f.width))
      return MakeError("subfield " + f.label + ": " + std::to_string(f.width) + " bytes needed, " +
                       std::to_string(data.size() - pos) + " left");
    raw = data.substr(pos, static_cast<size_t>(f.width));
    pos += static_cast<size_t>(f.width);
  } else {
    if (f.kind == 'B' || f.kind == 'b') return MakeError("subfield " + f.label + ": binary without width");
    size_t end = pos;
    while (end < data.size() && data[end] != kIso8211UnitTerminator && data[end] != kIso8211FieldTerminator) ++end;
    raw = data.substr(pos, end - pos);
    pos = end;
    if (pos < data.size() && data[pos] == kIso8211UnitTerminator) ++pos;
  }
  switch (f.kind) {
    case 'A': return Iso8211Value::Text(std::string(raw));
    case 'B': return Iso8211Value::Bytes(std::string(raw));
    case 'b': {
      uint64_t u = 0;
      for (size_t i = raw.size(); i-- > 0;) u = (u << 8) | static_cast<uint8_t>(raw[i]);
      int64_t v = static_cast<int64_t>(u);
      if (f.isSigned && raw.size() < 8) {
        uint64_t sign = 1ull << (raw.size() * 8 - 1);
        if (u & sign) v = static_cast<int64_t>(u) - static_cast<int64_t>(sign << 1);
      }
      return Iso8211Value::Integer(v);
    }
    case 'I': {
      std::string_view t = raw;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      int64_t v = 0;
      if (t.empty()) return Iso8211Value::Integer(0);  // an empty integer is 0 (no value given)
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (ec != std::errc() || p != t.data() + t.size())
        return MakeError("subfield " + f.label + ": \"" + std::string(raw) + "\" is not an integer");
      return Iso8211Value::Integer(v);
    }
    default: {  // 'R'
      std::string t(raw);
      while (!t.empty() && t.front() == ' ') t.erase(0, 1);
      while (!t.empty() && t.back() == ' ') t.pop_back();
      if (t.empty()) return Iso8211Value::Real(0);
      std::istringstream in(t);
      in.imbue(std::locale::classic());
      double v = 0;
      in >> v;
      if (in.fail() || !in.eof())
        return MakeError("subfield " + f.label + ": \"" + t + "\" is not a real number");
      return Iso8211Value::Real(v);
    }
  }
}

}  // namespace

Result<std::vector<Iso8211Row>> DecodeIso8211Field(const Iso8211FieldDescription& d, std::string_view data) {
  if (!data.empty() && data.back() == kIso8211FieldTerminator) data.remove_suffix(1);
  std::vector<Iso8211Row> rows;
  if (d.subfields.empty()) {
    rows.push_back({Iso8211Value::Bytes(std::string(data))});  // elementary field: its bytes
    return rows;
  }
  size_t pos = 0;
  do {
    Iso8211Row row;
    row.reserve(d.subfields.size());
    for (const auto& f : d.subfields) {
      auto v = DecodeOne(f, data, pos);
      if (!v) return MakeError("field " + d.tag + ": " + v.error());
      row.push_back(std::move(*v));
    }
    rows.push_back(std::move(row));
    if (!d.repeating) break;
  } while (pos < data.size());
  return rows;
}

Result<std::string> EncodeIso8211Field(const Iso8211FieldDescription& d, const std::vector<Iso8211Row>& rows) {
  std::string out;
  if (!d.repeating && rows.size() != 1) return MakeError("field " + d.tag + ": one row expected");
  for (const auto& row : rows) {
    if (row.size() != d.subfields.size()) return MakeError("field " + d.tag + ": row of the wrong length");
    for (size_t i = 0; i < row.size(); ++i) {
      const auto& f = d.subfields[i];
      const auto& v = row[i];
      std::string piece;
      switch (f.kind) {
        case 'A':
        case 'B':
          if (v.kind != (f.kind == 'A' ? Iso8211Value::Kind::Text : Iso8211Value::Kind::Bytes))
            return MakeError("field " + d.tag + " subfield " + f.label + ": wrong kind of value");
          piece = v.text;
          break;
        case 'I':
          if (v.kind != Iso8211Value::Kind::Integer)
            return MakeError("field " + d.tag + " subfield " + f.label + ": integer expected");
          piece = std::to_string(v.integer);
          if (f.width > 0 && piece.size() < static_cast<size_t>(f.width))
            piece.insert(0, static_cast<size_t>(f.width) - piece.size(), ' ');
          break;
        case 'R': {
          if (v.kind != Iso8211Value::Kind::Real)
            return MakeError("field " + d.tag + " subfield " + f.label + ": real expected");
          std::ostringstream o;
          o.imbue(std::locale::classic());
          o.precision(10);
          o << v.real;
          piece = o.str();
          if (f.width > 0 && piece.size() < static_cast<size_t>(f.width))
            piece.insert(0, static_cast<size_t>(f.width) - piece.size(), ' ');
          break;
        }
        default: {  // 'b'
          if (v.kind != Iso8211Value::Kind::Integer)
            return MakeError("field " + d.tag + " subfield " + f.label + ": integer expected");
          uint64_t u = static_cast<uint64_t>(v.integer);
          for (int b = 0; b < f.width; ++b) piece.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
          break;
        }
      }
      if (f.width > 0) {
        if (piece.size() != static_cast<size_t>(f.width))
          return MakeError("field " + d.tag + " subfield " + f.label + ": value does not fit " +
                           std::to_string(f.width) + " bytes");
      } else {
        if (piece.find(kIso8211UnitTerminator) != std::string::npos ||
            piece.find(kIso8211FieldTerminator) != std::string::npos)
          return MakeError("field " + d.tag + " subfield " + f.label + ": value holds a terminator");
        piece.push_back(kIso8211UnitTerminator);
      }
      out += piece;
    }
  }
  out.push_back(kIso8211FieldTerminator);
  return out;
}

// ---- records ----

namespace {

struct Leader {
  uint64_t recordLength = 0;
  char leaderId = ' ';
  uint64_t fieldControlLength = 0;
  uint64_t baseAddress = 0;
  int sizeLength = 0, sizePos = 0, sizeTag = 0;
};

Result<Leader> ParseLeader(std::string_view rec, bool ddr) {
  if (rec.size() < 24) return MakeError("leader of " + std::to_string(rec.size()) + " bytes, 24 needed");
  Leader l;
  auto len = Digits(rec.substr(0, 5));
  if (!len) return MakeError("leader: record length not a number");
  l.recordLength = *len;
  l.leaderId = rec[6];
  if (ddr) {
    auto fcl = Digits(rec.substr(10, 2));
    if (!fcl) return MakeError("leader: field control length not a number");
    l.fieldControlLength = *fcl;
  }
  auto base = Digits(rec.substr(12, 5));
  if (!base) return MakeError("leader: base address not a number");
  l.baseAddress = *base;
  if (rec[20] < '1' || rec[20] > '9' || rec[21] < '1' || rec[21] > '9' || rec[23] < '1' || rec[23] > '9')
    return MakeError("leader: entry map sizes must be digits 1 to 9");
  l.sizeLength = rec[20] - '0';
  l.sizePos = rec[21] - '0';
  l.sizeTag = rec[23] - '0';
  if (l.recordLength < 24) return MakeError("leader: record length below 24");
  if (l.baseAddress < 24 || l.baseAddress > l.recordLength) return MakeError("leader: base address outside the record");
  return l;
}

struct DirEntry {
  std::string tag;
  std::string_view data;
};

// The record's fields from its directory, every entry inside the field area.
Result<std::vector<DirEntry>> ParseDirectory(std::string_view rec, const Leader& l, size_t maxFields) {
  std::vector<DirEntry> out;
  size_t entrySize = static_cast<size_t>(l.sizeLength + l.sizePos + l.sizeTag);
  size_t pos = 24;
  std::string_view area = rec.substr(l.baseAddress);
  while (true) {
    if (pos >= l.baseAddress) return MakeError("directory without its terminator");
    if (rec[pos] == kIso8211FieldTerminator) break;
    if (pos + entrySize > l.baseAddress) return MakeError("directory entry runs into the field area");
    std::string tag(rec.substr(pos, static_cast<size_t>(l.sizeTag)));
    auto flen = Digits(rec.substr(pos + l.sizeTag, static_cast<size_t>(l.sizeLength)));
    auto fpos = Digits(rec.substr(pos + l.sizeTag + l.sizeLength, static_cast<size_t>(l.sizePos)));
    if (!flen || !fpos) return MakeError("field " + tag + ": length or position not a number");
    if (*fpos > area.size() || *flen > area.size() - *fpos)
      return MakeError("field " + tag + ": " + std::to_string(*flen) + " bytes at " + std::to_string(*fpos) +
                       " pass the record's end (" + std::to_string(area.size()) + " bytes of fields)");
    out.push_back({std::move(tag), area.substr(*fpos, *flen)});
    if (out.size() > maxFields) return MakeError("more fields than the cap");
    pos += entrySize;
  }
  return out;
}

Result<Iso8211FieldDescription> ParseDescription(const DirEntry& e, size_t controlLength, size_t cap) {
  std::string_view d = e.data;
  if (!d.empty() && d.back() == kIso8211FieldTerminator) d.remove_suffix(1);
  if (d.size() < controlLength) return MakeError("field description " + e.tag + ": shorter than its controls");
  Iso8211FieldDescription out;
  out.tag = e.tag;
  out.controls = std::string(d.substr(0, controlLength));
  d.remove_prefix(controlLength);
  std::string_view parts[3];
  for (int i = 0; i < 3; ++i) {
    size_t u = d.find(kIso8211UnitTerminator);
    parts[i] = d.substr(0, u);
    if (u == std::string_view::npos) {
      d = {};
      break;
    }
    d.remove_prefix(u + 1);
  }
  out.name = std::string(parts[0]);
  out.arrayDescriptor = std::string(parts[1]);
  out.formatControls = std::string(parts[2]);
  out.repeating = !out.arrayDescriptor.empty() && out.arrayDescriptor.front() == '*';
  // The file control field ("0000", whose second part lists tag pairs) and
  // elementary fields have no formats.
  if (out.formatControls.empty()) return out;
  auto f = ParseIso8211Formats(out.arrayDescriptor, out.formatControls, cap);
  if (!f) return MakeError("field description " + e.tag + ": " + f.error());
  out.subfields = std::move(*f);
  return out;
}

}  // namespace

Result<Iso8211Module> ReadIso8211(std::string_view bytes, const Iso8211Limits& limits) {
  Iso8211Module m;
  size_t offset = 0;
  bool ddr = true;
  size_t recordNo = 0;
  while (offset < bytes.size()) {
    std::string_view rest = bytes.substr(offset);
    std::string where = ddr ? std::string("DDR") : "record " + std::to_string(recordNo + 1);
    auto l = ParseLeader(rest, ddr);
    if (!l) return MakeError(where + " at byte " + std::to_string(offset) + ": " + l.error());
    if (l->recordLength > rest.size())
      return MakeError(where + " at byte " + std::to_string(offset) + ": record length " +
                       std::to_string(l->recordLength) + " but " + std::to_string(rest.size()) + " bytes left");
    std::string_view rec = rest.substr(0, l->recordLength);
    auto dir = ParseDirectory(rec, *l, limits.maxFieldsPerRecord);
    if (!dir) return MakeError(where + ": " + dir.error());
    if (ddr) {
      if (l->leaderId != 'L') return MakeError("DDR: leader identifier '" + std::string(1, l->leaderId) + "', 'L' expected");
      for (const auto& e : *dir) {
        auto d = ParseDescription(e, l->fieldControlLength, limits.maxSubfieldsPerFormat);
        if (!d) return MakeError("DDR: " + d.error());
        m.descriptions.push_back(std::move(*d));
      }
      ddr = false;
    } else {
      if (l->leaderId != 'D' && l->leaderId != 'R')
        return MakeError(where + ": leader identifier '" + std::string(1, l->leaderId) + "', 'D' or 'R' expected");
      Iso8211Record r;
      for (const auto& e : *dir) {
        if (!m.FindDescription(e.tag)) return MakeError(where + ": field " + e.tag + " has no description in the DDR");
        r.fields.push_back({e.tag, std::string(e.data)});
      }
      m.records.push_back(std::move(r));
      if (++recordNo > limits.maxRecords) return MakeError("more records than the cap");
      if (limits.stopAfterRecords && recordNo >= limits.stopAfterRecords) break;
    }
    offset += l->recordLength;
  }
  if (ddr) return MakeError("empty file: no DDR");
  return m;
}

Result<Iso8211Module> ReadIso8211File(const std::string& path, const Iso8211Limits& limits, uint64_t maxFileBytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return MakeError(path + ": cannot be opened");
  auto size = static_cast<uint64_t>(in.tellg());
  if (size > maxFileBytes) return MakeError(path + ": " + std::to_string(size) + " bytes, over the cap");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return MakeError(path + ": cannot be read");
  auto m = ReadIso8211(bytes, limits);
  if (!m) return MakeError(path + ": " + m.error());
  return m;
}

// ---- writing ----

namespace {

std::string Padded(uint64_t v, int width) {
  std::string s = std::to_string(v);
  if (s.size() < static_cast<size_t>(width)) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

int DigitsFor(uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// One record: leader, directory, field area.
std::string MakeRecord(bool ddr, const std::vector<std::pair<std::string, std::string>>& fields) {
  uint64_t maxLen = 0, total = 0;
  size_t tagSize = 4;
  for (const auto& [tag, data] : fields) {
    maxLen = std::max<uint64_t>(maxLen, data.size());
    total += data.size();
    tagSize = std::max(tagSize, tag.size());
  }
  int sizeLength = std::max(DigitsFor(maxLen), 3);
  int sizePos = std::max(DigitsFor(total), 4);
  std::string dir;
  uint64_t pos = 0;
  for (const auto& [tag, data] : fields) {
    dir += tag;
    dir += Padded(data.size(), sizeLength);
    dir += Padded(pos, sizePos);
    pos += data.size();
  }
  dir.push_back(kIso8211FieldTerminator);
  uint64_t base = 24 + dir.size();
  uint64_t length = base + total;
  std::string leader = Padded(length, 5);
  leader += ddr ? "3LE1 09" : " D     ";
  leader += Padded(base, 5);
  leader += ddr ? " ! " : "   ";
  leader += std::to_string(sizeLength);
  leader += std::to_string(sizePos);
  leader += '0';
  leader += std::to_string(tagSize);
  std::string out = leader + dir;
  for (const auto& f : fields) out += f.second;
  return out;
}

}  // namespace

std::string WriteIso8211(const std::vector<Iso8211FieldDescription>& descriptions,
                         const std::vector<Iso8211Record>& records) {
  std::vector<std::pair<std::string, std::string>> ddr;
  for (const auto& d : descriptions) {
    std::string controls = d.controls;
    controls.resize(9, ' ');
    std::string data = controls + d.name;
    if (!d.arrayDescriptor.empty() || !d.formatControls.empty()) {
      data.push_back(kIso8211UnitTerminator);
      data += d.arrayDescriptor;
      data.push_back(kIso8211UnitTerminator);
      data += d.formatControls;
    }
    data.push_back(kIso8211FieldTerminator);
    ddr.emplace_back(d.tag, std::move(data));
  }
  std::string out = MakeRecord(true, ddr);
  for (const auto& r : records) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& f : r.fields) fields.emplace_back(f.tag, f.data);
    out += MakeRecord(false, fields);
  }
  return out;
}

}  // namespace kovren::zeza
