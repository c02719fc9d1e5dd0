// The registry's keys in memory and their text file form.
#include <algorithm>
#include <charconv>

#include "platform/util/ByteReader.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryTree_p.h"

namespace kovren::win::reg {

namespace {

constexpr std::string_view kHeader = "Kovren Registry 1";

bool SameName(std::string_view a, std::string_view b) { return util::AnsiSameText(a, b); }

const char kHex[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
}

void AppendValue(std::string& out, const Value& v) {
  if (v.name.empty())
    out += '@';
  else
    AppendQuoted(out, v.name);
  out += '=';
  const auto& d = v.data;
  if (v.type == REG_SZ && !d.empty() && d.back() == 0 && std::count(d.begin(), d.end(), 0) == 1) {
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
  } else if (v.type == REG_DWORD && d.size() == 4) {
    const uint32_t x = util::GetU32le(d.data());
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(x >> shift) & 15];
  } else if (v.type == REG_BINARY) {
    out += "hex:";
    AppendHex(out, d);
  } else {
    out += "hex(";
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v.type, 16);
    out.append(buf, r.ptr);
    out += "):";
    AppendHex(out, d);
  }
  out += "\r\n";
}

void AppendKey(std::string& out, const Key& k, const std::string& path) {
  out += "\r\n[";
  out += path;
  out += "]\r\n";
  for (const auto& v : k.values) AppendValue(out, v);
  for (const auto& child : k.keys) AppendKey(out, *child, path.empty() ? child->name : path + "\\" + child->name);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at s[pos] ('"' expected); pos moves past its end.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out, std::string& why) {
  if (pos >= s.size() || s[pos] != '"') {
    why = "'\"' expected";
    return false;
  }
  ++pos;
  out.clear();
  while (pos < s.size()) {
    char c = s[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= s.size()) break;
    char e = s[pos++];
    if (e == '\\' || e == '"') {
      out += e;
    } else if (e == 'x' && pos + 2 <= s.size() && HexDigit(s[pos]) >= 0 && HexDigit(s[pos + 1]) >= 0) {
      out += static_cast<char>(HexDigit(s[pos]) * 16 + HexDigit(s[pos + 1]));
      pos += 2;
    } else {
      why = std::string("unknown escape '\\") + e + "'";
      return false;
    }
  }
  why = "text not closed";
  return false;
}

bool ReadHexBytes(std::string_view s, std::vector<uint8_t>& out, std::string& why) {
  out.clear();
  if (s.empty()) return true;
  size_t pos = 0;
  for (;;) {
    if (pos + 2 > s.size() || HexDigit(s[pos]) < 0 || HexDigit(s[pos + 1]) < 0) {
      why = "two hexadecimal digits expected at column " + std::to_string(pos + 1) + " of the data";
      return false;
    }
    out.push_back(static_cast<uint8_t>(HexDigit(s[pos]) * 16 + HexDigit(s[pos + 1])));
    if (out.size() > kMaxRegistryValueBytes) {
      why = "value over the limit of " + std::to_string(kMaxRegistryValueBytes) + " bytes";
      return false;
    }
    pos += 2;
    if (pos == s.size()) return true;
    if (s[pos] != ',') {
      why = "',' expected between bytes";
      return false;
    }
    ++pos;
  }
}

bool ParseValue(std::string_view line, Value& v, std::string& why) {
  size_t pos = 0;
  if (!line.empty() && line[0] == '@') {
    v.name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, v.name, why)) {
    return false;
  } else if (v.name.empty() || v.name.size() > kMaxValueNameBytes) {
    why = v.name.empty() ? "empty value name (the default value is written @)" : "value name too long";
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') {
    why = "'=' expected after the value name";
    return false;
  }
  std::string_view rest = line.substr(pos + 1);
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    std::string text;
    if (!ReadQuoted(rest, p, text, why)) return false;
    if (p != rest.size()) {
      why = "text after the closing '\"'";
      return false;
    }
    if (text.find('\0') != std::string::npos) {
      why = "zero byte inside a quoted text";
      return false;
    }
    v.type = REG_SZ;
    v.data.assign(text.begin(), text.end());
    v.data.push_back(0);
    return true;
  }
  if (rest.substr(0, 6) == "dword:") {
    std::string_view digits = rest.substr(6);
    uint32_t x = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), x, 16);
    if (digits.size() != 8 || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
      why = "dword: needs 8 hexadecimal digits";
      return false;
    }
    v.type = REG_DWORD;
    v.data.resize(4);
    util::PutU32le(v.data.data(), x);
    return true;
  }
  if (rest.substr(0, 4) == "hex:") {
    v.type = REG_BINARY;
    return ReadHexBytes(rest.substr(4), v.data, why);
  }
  if (rest.substr(0, 4) == "hex(") {
    size_t close = rest.find("):");
    std::string_view digits = close == std::string_view::npos ? std::string_view() : rest.substr(4, close - 4);
    uint32_t type = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), type, 16);
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
      why = "hex(<type>): expected";
      return false;
    }
    v.type = type;
    return ReadHexBytes(rest.substr(close + 2), v.data, why);
  }
  why = "unknown value form";
  return false;
}

}  // namespace

Key* Key::Find(std::string_view child) const {
  for (const auto& k : keys)
    if (SameName(k->name, child)) return k.get();
  return nullptr;
}

Key* Key::Ensure(std::string_view child, bool* created) {
  if (Key* k = Find(child)) {
    if (created) *created = false;
    return k;
  }
  auto k = std::make_unique<Key>();
  k->name = std::string(child);
  auto at = std::upper_bound(keys.begin(), keys.end(), child, [](std::string_view n, const std::unique_ptr<Key>& e) {
    return util::AnsiCompareText(n, e->name) < 0;
  });
  Key* raw = k.get();
  keys.insert(at, std::move(k));
  if (created) *created = true;
  return raw;
}

bool Key::Remove(std::string_view child) {
  auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return SameName(k->name, child); });
  if (it == keys.end()) return false;
  keys.erase(it);
  return true;
}

Value* Key::FindValue(std::string_view valueName) {
  for (auto& v : values)
    if (SameName(v.name, valueName)) return &v;
  return nullptr;
}

void Key::SetValue(std::string_view valueName, uint32_t type, std::vector<uint8_t> data) {
  if (Value* v = FindValue(valueName)) {
    v->type = type;
    v->data = std::move(data);
    return;
  }
  values.push_back(Value{std::string(valueName), type, std::move(data)});
}

bool Key::RemoveValue(std::string_view valueName) {
  auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return SameName(v.name, valueName); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

bool ValidKeyName(std::string_view name) {
  if (name.empty() || name.size() > kMaxKeyNameBytes) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  return true;
}

bool SplitPath(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return true;
  for (;;) {
    size_t sep = path.find('\\');
    std::string_view name = path.substr(0, sep);
    if (!ValidKeyName(name)) return false;
    names.emplace_back(name);
    if (names.size() > kMaxDepth) return false;
    if (sep == std::string_view::npos) return true;
    path.remove_prefix(sep + 1);
  }
}

std::string Format(const Key& root) {
  std::string out(kHeader);
  out += "\r\n";
  if (!root.values.empty()) {
    out += "\r\n[]\r\n";
    for (const auto& v : root.values) AppendValue(out, v);
  }
  for (const auto& child : root.keys) AppendKey(out, *child, child->name);
  return out;
}

ParseResult Parse(std::string_view text) {
  ParseResult r;
  r.root = std::make_unique<Key>();
  Key* current = nullptr;
  size_t lineNo = 0;
  bool headerSeen = false;
  auto fail = [&](const std::string& why) {
    r.error = "line " + std::to_string(lineNo) + ": " + why;
    return std::move(r);
  };
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (!headerSeen) {
      if (line != kHeader) return fail("not a registry file (\"" + std::string(kHeader) + "\" expected)");
      headerSeen = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']') return fail("']' expected at the end of the key line");
      std::vector<std::string> names;
      std::string_view path = line.substr(1, line.size() - 2);
      if ((!path.empty() && path.front() == '\\') || !SplitPath(path, names))
        return fail("bad key path \"" + std::string(path) + "\"");
      current = r.root.get();
      for (const auto& n : names) current = current->Ensure(n);
      continue;
    }
    if (!current) return fail("value before the first key line");
    Value v;
    std::string why;
    if (!ParseValue(line, v, why)) return fail(why);
    if (current->FindValue(v.name)) return fail("value \"" + v.name + "\" given twice");
    current->values.push_back(std::move(v));
  }
  return r;
}

}  // namespace kovren::win::reg
