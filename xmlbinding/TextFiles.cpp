#include "xmlbinding/TextFiles.h"

using namespace kovren::util;

bool LoadTextFileAnyEncoding(const std::string& path, std::string& text, TextEncoding* encoding) {
  std::string out;
  TextEncoding enc = TextEncoding::Ansi;
  if (!ReadTextFile(path, out, Utf8BomMode::KeepBytes, &enc).ok()) return false;
  text = std::move(out);
  if (encoding) *encoding = enc;
  return true;
}

bool SaveTextFileUtf16(const std::string& path, std::string_view text) {
  return WriteTextFileUtf16(path, text).ok();
}
