// RTZManager: writing documents and the text escaping of attribute values.
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "routes/RTZManager.h"
#include "routes/RTZManager_p.h"
#include "routes/RtzSpellings.h"
#include "routes/RtzText_p.h"

using kovren::util::AnsiFromNative;
using kovren::util::Format;
using rtzmanager::FolderExists;
using rtzmanager::IsPackageName;

namespace {

constexpr const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  out.reserve(s.size());
  size_t p = 0;
  for (size_t q; (q = s.find(from, p)) != std::string::npos; p = q + from.size()) {
    out.append(s, p, q - p);
    out.append(to);
  }
  out.append(s, p, std::string::npos);
  s = std::move(out);
}

// The letters older writers put into attribute values as HTML entities or
// UTF-8 pairs, with their program-text byte.
struct Letter {
  const char* entity;
  const char* utf8;
  char ansi;
};
constexpr Letter kLetters[] = {
    {"&AElig;", "\xC3\x86", '\xC6'}, {"&Oslash;", "\xC3\x98", '\xD8'}, {"&Aring;", "\xC3\x85", '\xC5'},
    {"&aelig;", "\xC3\xA6", '\xE6'}, {"&oslash;", "\xC3\xB8", '\xF8'}, {"&aring;", "\xC3\xA5", '\xE5'},
};

// Tidy turns the character references of a line break into a raw carriage
// return and a blank. Line breaks inside values are hidden from it behind a
// character program text cannot hold (a private-use code point) and put
// back afterwards.
constexpr std::string_view kLineBreakRef = "&#13;&#10;";
constexpr std::string_view kLineBreakMark = "\xEE\x80\x80";  // U+E000 in UTF-8

struct TidyDocDeleter {
  void operator()(TidyDoc d) const { tidyRelease(d); }
};
struct TidyBufferOwner {
  TidyBuffer buf;
  TidyBufferOwner() { tidyBufInit(&buf); }
  ~TidyBufferOwner() {
    if (buf.bp) tidyBufFree(&buf);
  }
  std::string Text() const {
    return buf.bp ? std::string(reinterpret_cast<const char*>(buf.bp), buf.size) : std::string();
  }
};

// Text as a list of lines saved to a file: each line ends in CR LF.
std::string AsTextLines(std::string_view text) {
  std::string out;
  for (const std::string& line : rtzmanager::SplitLines(text)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string Printed(const RTZ::route& doc) {
  xmlBStringBuffer printed;
  doc.Print(printed, nullptr, nullptr, 0);
  return printed.Text();
}

// Every extensions element of the tree, in document order.
void CollectExtensions(xmlBBase& e, std::vector<RTZ::ExtensionsType*>& out) {
  if (auto* x = dynamic_cast<RTZ::ExtensionsType*>(&e)) {
    out.push_back(x);
    return;
  }
  auto* element = dynamic_cast<xmlBElement*>(&e);
  if (!element) return;
  for (const xmlb::ChildSpec& c : element->spec().children) {
    if (c.kind == xmlb::ChildKind::Single) {
      if (xmlBBase* child = c.get(e)) CollectExtensions(*child, out);
    } else if (c.kind == xmlb::ChildKind::List) {
      xmlBListBase* list = c.list(e);
      for (size_t i = 0; i < list->Count(); ++i) CollectExtensions(*list->At(i), out);
    }
  }
}

}  // namespace

bool SaveTextFileAnsi(const std::string& path, std::string_view text) {
  try {
    return kovren::util::WriteFileAtomic(path, text).ok();
  } catch (...) {
    return false;
  }
}

std::string RTZManager::EscapeText(std::string_view text) {
  std::string s(text);
  ReplaceAll(s, "&", "&amp;");
  ReplaceAll(s, "\r\n", kLineBreakRef);
  ReplaceAll(s, "\"", "&quot;");
  ReplaceAll(s, "<", "&lt;");
  ReplaceAll(s, ">", "&gt;");
  return s;
}

std::string RTZManager::UnescapeText(std::string_view text) {
  std::string s(text);
  for (const Letter& l : kLetters) ReplaceAll(s, l.utf8, std::string(1, l.ansi));
  for (const Letter& l : kLetters) ReplaceAll(s, l.entity, std::string(1, l.ansi));
  ReplaceAll(s, "&amp;", "&");
  ReplaceAll(s, "&quot;", "\"");
  ReplaceAll(s, "&lt;", "<");
  ReplaceAll(s, "&gt;", ">");
  ReplaceAll(s, kLineBreakRef, "\r\n");
  return s;
}

bool RTZManager::ZipPackage(const std::string& package, const std::string& file,
                            const RTZ::PackageContents& contents) {
  try {
    ErrorText.clear();
    std::vector<kovren::zip::ZipEntry> entries;
    for (size_t i = 0; i < contents.members.size(); ++i) {
      if (i == contents.routeIndex)
        entries.push_back({{file, contents.members[i].name}, nullptr});
      else
        entries.push_back({{}, &contents.members[i]});
    }
    const kovren::zip::ZipStatus r = kovren::zip::ZipEntries(package, entries, 6);
    if (r.ok()) return true;
    ErrorText = Format("RTZManager::ZipRTZP: Zip failed for '%s', Error code: %d", AnsiFromNative(package).c_str(),
                       r.code);
    return false;
  } catch (...) {
    ErrorText = "RTZManager::UnzipRTZP: Exception occurred";
    return false;
  }
}

bool RTZManager::SaveRTZ(const std::string& fileName, RtzDocument* slot) {
  RtzDocument& doc = SlotOf(slot);
  try {
    if (!doc) {
      ErrorText = "RTZManager::SaveRTZ: No RTZ data loaded";
      return false;
    }
    return WriteDocument(fileName, *doc);
  } catch (const std::exception& e) {
    ErrorText = Format("RTZManager::SaveRTZ: exception occurred (%s)", e.what());
    return false;
  } catch (...) {
    ErrorText = "RTZManager::SaveRTZ: Unknown exception occurred";
    return false;
  }
}

bool RTZManager::WriteDocument(const std::string& fileName, RTZ::route& doc) {
  auto fail = [this](std::string text) {
    ErrorText = std::move(text);
    return false;
  };
  const bool package = IsPackageName(fileName);
  std::string target = fileName;
  const std::string scratch = ScratchFolder();
  // A document read from a package goes back under the name it had there.
  const RTZ::PackageContents* contents = package ? doc.package.get() : nullptr;
  std::string member = "route.rtz";
  if (contents) {
    member = contents->members[contents->routeIndex].name;
    const size_t cut = member.find_last_of("/\\");
    if (cut != std::string::npos) member.erase(0, cut + 1);
  }
  if (package) {
    target = scratch + member;
    if (!PrepareScratchFolder()) return false;
  }

  doc.SetHeader(std::string(kDeclaration));
  doc.SetXmlnsXsi(std::string(RTZ::Spelling::kXmlnsXsi));
  doc.SetXmlnsXsd(std::string(RTZ::Spelling::kXmlnsXsd));
  const RTZ::Spelling::SchemaVersion* schema = &RTZ::Spelling::kSchemaVersions[0];
  for (const RTZ::Spelling::SchemaVersion& v : RTZ::Spelling::kSchemaVersions)
    if (doc.version && *doc.version == v.version) schema = &v;
  doc.SetXmlns(std::string(schema->xmlns));

  // Values are printed between double quotes as they are held. A value
  // read from a file where it stood between apostrophes may hold a double
  // quote or a "<", which would end or break the attribute: they are
  // written as their entities, which mean the same to every reader.
  xmlb::ForEachText(doc, [](xmlBText& t) {
    if (!t || t->find_first_of("\"<") == std::string::npos) return;
    ReplaceAll(*t, "\"", "&quot;");
    ReplaceAll(*t, "<", "&lt;");
  });
  // Extension contents go into the file as the document holds them: Tidy
  // would re-flow their text (it collapses runs of blanks). While Tidy runs
  // each stands behind a mark that occurs nowhere else in the document.
  std::vector<RTZ::ExtensionsType*> extensions;
  CollectExtensions(doc, extensions);
  std::string text = Printed(doc);
  std::string mark = "rtz-extension-";
  while (text.find(mark) != std::string::npos) mark += "x";
  std::vector<std::string> held;
  for (RTZ::ExtensionsType* x : extensions) {
    if (!x->content) continue;
    held.push_back(std::move(*x->content));
    x->content = mark + std::to_string(held.size() - 1) + ".";
  }
  text = Printed(doc);
  for (size_t i = 0, k = 0; i < extensions.size(); ++i)
    if (extensions[i]->content) extensions[i]->content = held[k++];
  // Values read from files of older writers may still carry the HTML
  // letter entities, which XML does not define; they become the letters.
  auto withLetters = [](std::string t) {
    for (const Letter& l : kLetters) ReplaceAll(t, l.entity, std::string(1, l.ansi));
    return t;
  };
  text = rtz::EncodeDocumentText(withLetters(std::move(text)));
  ReplaceAll(text, kLineBreakRef, kLineBreakMark);

  std::unique_ptr<std::remove_pointer_t<TidyDoc>, TidyDocDeleter> tdoc(tidyCreate());
  TidyBufferOwner output, errors;
  TidyDoc d = tdoc.get();
  if (!tidyOptSetBool(d, TidyXmlTags, yes)) return fail("RTZManager::SaveRTZ: Failed to set tidylib XmlTags");
  if (!tidyOptSetBool(d, TidyXmlOut, yes)) return fail("RTZManager::SaveRTZ: Failed to set tidylib XmlOut");
  if (!tidyOptSetInt(d, TidyWrapLen, 1000)) return fail("RTZManager::SaveRTZ: Failed to set tidylib WrapLen");
  if (!tidyOptParseValue(d, "indent", "yes")) return fail("RTZManager::SaveRTZ: Failed to set tidylib indent");
  if (!tidyOptSetInt(d, TidyIndentSpaces, 2))
    return fail("RTZManager::SaveRTZ: Failed to set tidylib IndentSpaces");
  // The document is UTF-8 in and out, and its lines end in CR LF like every
  // file the program writes; these are the library's defaults on the
  // program's original platform and are set here so they hold everywhere.
  tidySetInCharEncoding(d, "utf8");
  tidySetOutCharEncoding(d, "utf8");
  tidyOptSetInt(d, TidyNewline, TidyCRLF);
  int rc = tidySetErrorBuffer(d, &errors.buf);
  if (rc < 0) return fail(Format("RTZManager::SaveRTZ: Failed to set tidylib ErrorBuffer (%d)", rc));
  rc = tidyParseString(d, text.c_str());
  if (rc < 0) return fail(Format("RTZManager::SaveRTZ: tidylib ParseString failed (%d)", rc));
  rc = tidyCleanAndRepair(d);
  if (rc < 0) return fail(Format("RTZManager::SaveRTZ: tidylib CleanAndRepair failed (%d)", rc));
  rc = tidyRunDiagnostics(d);
  if (rc < 0) return fail(Format("RTZManager::SaveRTZ: tidylib RunDiagnostics failed (%d)", rc));
  if (!tidyOptSetBool(d, TidyForceOutput, yes))
    return fail(Format("RTZManager::SaveRTZ: Failed to set tidylib ForceOutput (%d)", -1));
  rc = tidySaveBuffer(d, &output.buf);
  if (rc < 0) return fail(Format("RTZManager::SaveRTZ: tidylib SaveBuffer failed (%d)", rc));
  if (rc > 0) {
    const std::string diag = AsTextLines(Format("\nDiagnostics:\n\n%s", errors.Text().c_str()));
    kovren::util::WriteFileAtomic(fileName + ".diag", diag);
  }

  std::string out = output.Text();
  ReplaceAll(out, kLineBreakMark, kLineBreakRef);
  // Tidy names the encoding in lower case; the declaration is written as
  // the program's own.
  if (out.rfind("<?xml", 0) == 0) {
    const size_t end = out.find("?>");
    if (end != std::string::npos) out.replace(0, end + 2, kDeclaration);
  }
  ReplaceAll(out, "></routeInfo>", " />");
  ReplaceAll(out, Format("></%s>", RTZ::Spelling::kScheduleElement), " />");
  ReplaceAll(out, "></calculated>", " />");
  ReplaceAll(out, "></schedules>", " />");
  ReplaceAll(out, "\r ", "\r\n");
  for (size_t i = 0; i < held.size(); ++i)
    ReplaceAll(out, mark + std::to_string(i) + ".", rtz::EncodeDocumentText(withLetters(held[i])));
  if (schema->schemaSpellings) {
    using namespace RTZ::Spelling;
    ReplaceAll(out, Format("<%s", kScheduleElement), Format("<%s", kScheduleElementSchema));
    ReplaceAll(out, Format("</%s>", kScheduleElement), Format("</%s>", kScheduleElementSchema));
    ReplaceAll(out, Format(" %s=", kAbsFuelSave), Format(" %s=", kAbsFuelSaveSchema));
  }

  if (!SaveTextFileAnsi(target, out))
    return fail(Format("RTZManager::SaveRTZ: Failed to save filename '%s'", AnsiFromNative(target).c_str()));
  if (package) {
    if (!(contents ? ZipPackage(fileName, target, *contents) : ZipRTZP(fileName, target)))
      return fail(Format("RTZManager::SaveRTZ: Failed to zip filename '%s', Reason: %s",
                         AnsiFromNative(target).c_str(), ErrorText.c_str()));
    if (FolderExists(scratch) && !CleanTempDir(scratch))
      return fail(Format("RTZManager::LoadRTZ: Error clearing temp dir, Reason: %s", ErrorText.c_str()));
  }
  ErrorText.clear();
  return true;
}
