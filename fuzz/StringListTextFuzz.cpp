// fuzz-deps: platform_vcl
// String lists read whole files (LoadFromFile, Text) and comma or delimiter
// separated settings (CommaText, DelimitedText, Values); any bytes must
// split without reading past them, and what a list writes must read back
// as the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/TStrings.h"

using kovren::vcl::TStringList;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TStringList lines;
  lines.Text = text;
  for (int i = 0; i < lines.Count; ++i) {
    std::string s = lines.Strings[i];
    if (s.find('\r') != std::string::npos || s.find('\n') != std::string::npos) __builtin_trap();
  }
  (void)lines.Values["Name"].get();

  TStringList comma;
  comma.CommaText = text;
  TStringList again;
  again.CommaText = comma.CommaText.get();
  if (!again.Equals(&comma)) __builtin_trap();

  TStringList delimited;
  delimited.Delimiter = ';';
  delimited.DelimitedText = text;
  TStringList back;
  back.Delimiter = ';';
  back.DelimitedText = delimited.DelimitedText.get();
  if (!back.Equals(&delimited)) __builtin_trap();
  return 0;
}
