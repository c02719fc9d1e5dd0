// Encrypted S-63 cells of a SENC build (see SencS63_p.h).
#include "platform/navtor/SencS63_p.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/util/Paths.h"

namespace sdk::gdb::senc {

namespace s63 = kovren::zeza::s63;
namespace util = kovren::util;

// Puts the two decimal digits of the number into the low byte as hex digits, so the code reads in
// hex as the number does in decimal: for 23, 2 shifted left by 4 is 0x20, and with the 3 the
// result is 0x81000023. Numbers outside 1 to 99 don't fit two digits and give 0.
SDKResult SseResultCode(int sse) {
  if (sse <= 0 || sse > 99) return 0;
  return static_cast<SDKResult>(0x81000000u | static_cast<uint32_t>(sse / 10) << 4 | static_cast<uint32_t>(sse % 10));
}

// A file shorter than five bytes counts as encrypted, since it can't hold the leader's length
// field. A file that can't be opened gives false, so it is treated as a plain cell here.
bool IsEncryptedCellFile(const std::string& path) {
  char head[5] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n < sizeof head ||
         !std::all_of(head, head + sizeof head, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// No station is loaded here; MediumOf does that when a source is first asked about.
S63CellSource::S63CellSource(std::string certificateFolder, std::string today)
    : certificates_(std::move(certificateFolder)), today_(std::move(today)) {}

// Loads the station of a source once and keeps the outcome in media_, failures included, so a
// later call neither retries nor reads the permits again. The returned reference stays valid while
// other sources are added, because a std::map doesn't move its elements.
S63CellSource::Medium& S63CellSource::MediumOf(const std::string& source) {
  auto found = media_.find(source);
  if (found != media_.end()) return found->second;
  Medium& m = media_[source];
  if (certificates_.empty()) {
    m.error = "no S-63 certificate folder was given to the SENC builder";
    return m;
  }
  // The medium is the source, or the folder above an ENC_ROOT source.
  std::string medium = source;
  // The parent folder is taken only if neither the source nor its ENC_ROOT has a permit file and
  // the parent has one. For "/m/ENC_ROOT" with the permits at "/m/PERMIT.TXT", the medium becomes
  // "/m".
  if (!util::FindPathNoCase(source + "/PERMIT.TXT") && !util::FindPathNoCase(source + "/ENC_ROOT/PERMIT.TXT") &&
      util::FindPathNoCase(util::ParentFolder(source) + "/PERMIT.TXT"))
    medium = util::ParentFolder(source);
  auto station = s63::LoadS63Station(util::ParentFolder(certificates_), medium, today_, &m.warnings);
  if (!station) {
    m.error = station.error();
    return m;
  }
  // The certificate store's scheme administrator certificate counts over
  // the station folder's; the medium's own is never taken.
  if (auto crt = util::FindPathNoCase(certificates_ + "/IHO.CRT")) {
    // A certificate that is present but unreadable refuses the whole medium; there is no fallback
    // to the one LoadS63Station found.
    auto c = s63::Certificate::ReadFile(*crt);
    if (!c) {
      m.error = *crt + ": " + s63::SseText(s63::Sse08SaCertificateFormat) + " (" + c.error() + ")";
      return m;
    }
    station->sa = std::move(c).value();
  }
  // A medium without a catalogue is still usable, just without the CRC comparison. One whose
  // catalogue can't be read is refused.
  const std::string catalogue = kovren::zeza::FindCatalogue031(medium);
  if (!catalogue.empty()) {
    auto read = kovren::zeza::ReadCatalogue031(util::ParentFolder(catalogue));
    if (!read) {
      m.error = catalogue + ": " + read.error();
      return m;
    }
    m.catalogue = std::move(read).value();
  }
  // Set last, so an engaged station means every step above succeeded. Callers test the station and
  // take the error text when it is empty.
  m.station = std::move(station).value();
  return m;
}

S63CellSource::Opened S63CellSource::OpenChain(const std::string& source, const std::vector<std::string>& paths,
                                               size_t firstOnMedium) {
  Opened out;
  Medium& m = MediumOf(source);
  // Fills the shared result and returns a copy of it, so each refusal below is a single return
  // statement.
  auto refuse = [&](int sse, const std::string& path, const std::string& text) {
    out.sse = sse;
    out.file = util::FileNameOf(path);
    out.text = text;
    return out;
  };
  if (paths.empty()) return refuse(s63::Sse21DecryptionFailed, "", "no cell file");
  if (!m.station) return refuse(s63::Sse17UserPermitInvalid, paths.front(), m.error);
  // The medium's files are checked against its catalogue before any file
  // is opened.
  for (size_t i = firstOnMedium; i < paths.size() && m.catalogue; ++i) {
    // With three paths and firstOnMedium 1, the files at index 1 and 2 are compared and the kept
    // base at 0 is not. A file the catalogue doesn't list is refused just like one with a wrong
    // CRC.
    const std::string name = util::FileNameOf(paths[i]);
    const kovren::zeza::CatalogueEntry* e = m.catalogue->FindByBaseName(name);
    if (!e || !e->CrcMatches())
      return refuse(s63::Sse16CrcIncorrect, paths[i], name + ": " + s63::SseText(s63::Sse16CrcIncorrect));
  }
  auto files = std::make_shared<s63::S63CellFiles>();
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string name = util::FileNameOf(paths[i]);
    // The first refused file ends the chain, so a cell is never returned with only some of its
    // updates.
    s63::CellCheckResult c = s63::OpenS63Cell(*m.station, paths[i]);
    if (c.sse != s63::SseOk) return refuse(c.sse, paths[i], c.text);
    files->files.push_back({name, std::move(c.clear)});
  }
  auto folder = std::make_shared<kovren::zeza::MemoryCellFolder>();
  for (const auto& f : files->files)
    if (!folder->Add(f)) return refuse(s63::Sse21DecryptionFailed, f.name, f.name + ": cannot be held in memory");
  // Must be read before files is moved from on the next line. The front element exists because an
  // empty chain was refused at the top, and it is the base cell because paths starts with it.
  out.clearPath = folder->PathOf(files->files.front().name);
  out.files = std::move(files);
  out.folder = std::move(folder);
  return out;
}

std::string S63CellSource::StationError(const std::string& source) { return MediumOf(source).error; }

// Leaves an empty list behind, and since the station isn't loaded again, a second call for the
// same source returns nothing.
std::vector<std::string> S63CellSource::TakeWarnings(const std::string& source) {
  return std::exchange(MediumOf(source).warnings, {});
}

// Unlike OpenChain, only the base path is given: OpenS63CellFiles gathers the files of the cell
// itself, and the CRC check is left to it through the catalogue pointer, null when the medium has
// none.
S63CellSource::Opened S63CellSource::Open(const std::string& source, const std::string& basePath) {
  Opened out;
  Medium& m = MediumOf(source);
  if (!m.station) {
    out.sse = s63::Sse17UserPermitInvalid;
    out.file = util::FileNameOf(basePath);
    out.text = out.file + ": " + m.error;
    return out;
  }
  auto files = std::make_shared<s63::S63CellFiles>(
      s63::OpenS63CellFiles(*m.station, basePath, m.catalogue ? &*m.catalogue : nullptr));
  if (files->sse != s63::SseOk) {
    out.sse = files->sse;
    out.file = files->file;
    out.text = files->text;
    return out;
  }
  // The clear files sit in an object owned by a shared pointer, so handing that pointer to the
  // result below leaves the data the folder was built from where it is.
  auto folder = std::make_shared<kovren::zeza::MemoryCellFolder>();
  for (const auto& f : files->files) {
    if (!folder->Add(f)) {
      out.sse = s63::Sse21DecryptionFailed;
      out.file = f.name;
      out.text = f.name + ": the clear cell cannot be held in memory";
      return out;
    }
  }
  out.clearPath = folder->PathOf(files->files.front().name);
  out.folder = std::move(folder);
  out.files = std::move(files);
  return out;
}

}  // namespace sdk::gdb::senc
