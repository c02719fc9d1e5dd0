#include "weather/WeatherDownloadHelpers.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/com/ErrorInfo.h"
#include "xmlbinding/xmlBTextOps.h"

namespace kovren {

std::string& HResultText(HRESULT code, std::string& out) {
  std::string text;
  com::IErrorInfo* raw = nullptr;
  if (com::GetErrorInfo(&raw) == S_OK && raw) {
    com::ComPtr<com::IErrorInfo> info;
    info.Attach(raw);
    std::string description;
    if (SUCCEEDED(info->GetDescription(description))) text = description;
  }
  if (text.empty()) {
    text = std::string(com::SystemMessageText(code));
    while (!text.empty() &&
           (static_cast<unsigned char>(text.back()) < '!' || text.back() == '.'))
      text.pop_back();
  }
  if (text.empty()) text = "Unidentified error";
  char number[32];
  std::snprintf(number, sizeof number, "%#08x", static_cast<unsigned>(code));
  out = text + " (HR=" + number + ")";
  return out;
}

std::string HResultText(HRESULT code) {
  std::string out;
  return HResultText(code, out);
}

void DeleteSubscriptionFiles(const std::string& folder) {
  try {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
      if (name.find(".products.xml") != std::string::npos ||
          name.find(".subscription.xml") != std::string::npos)
        doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) fs::remove(path, ec);
  } catch (const std::exception&) {
    // Leftovers stay; the next clean-up tries again.
  }
}

bool FileInfoNewerFirst(const WeatherFileInfo& a, const WeatherFileInfo& b) {
  return a.SendTime > b.SendTime;
}

bool DataFileOlderFirst(const WeatherDataFile& a, const WeatherDataFile& b) {
  return a.FileDate < b.FileDate;
}

namespace weatherdoc {

std::string Escape(std::string_view text) { return xmlBTextOps::EscapedAttribute(text); }
std::string Unescape(std::string_view raw) { return xmlBTextOps::UnescapedAttribute(raw); }

std::string TagsPerLine(std::string_view in, bool emptyFields) {
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  bool inTag = false;
  char quote = 0;
  size_t tagStart = 0;
  static constexpr std::string_view kFieldEnd = "</field>";
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (quote) {
      out.push_back(c);
      if (c == quote) quote = 0;
      continue;
    }
    if (!inTag) {
      if (c == '<') {
        inTag = true;
        tagStart = out.size();
      }
      out.push_back(c);
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      out.push_back(c);
      continue;
    }
    if (c != '>') {
      out.push_back(c);
      continue;
    }
    inTag = false;
    const std::string_view tag = std::string_view(out).substr(tagStart);
    if (emptyFields && tag.substr(0, 7) == "<field " && in.substr(i + 1, kFieldEnd.size()) == kFieldEnd) {
      out += "/>\r\n";
      i += kFieldEnd.size();
      continue;
    }
    out += ">\r\n";
  }
  return out;
}

}  // namespace weatherdoc

}  // namespace kovren
