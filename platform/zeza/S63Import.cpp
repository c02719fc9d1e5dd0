// The S-63 station and one protected cell's import (see S63Import.h).
#include "platform/zeza/S63Import.h"

#include <cstdio>
#include <cstdlib>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/S57MemoryImport.h"

namespace kovren::zeza::s63 {

using util::MakeError;

util::Result<S63Station> LoadS63Station(const std::string& s63sys, const std::string& medium, const std::string& today,
                                        std::vector<std::string>* warnings) {
  S63Station st;
  auto hw = ReadStationHwId(s63sys);
  if (!hw) return MakeError(hw.error());
  st.hwId = *hw;
  st.today = today;
  if (auto crt = util::FindPathNoCase(s63sys + "/IHO.CRT")) {
    auto c = Certificate::ReadFile(*crt);
    if (!c) return MakeError(SseText(Sse08SaCertificateFormat) + " (" + c.error() + ")");
    st.sa = std::move(c).value();
  }
  std::vector<std::string> files;
  if (auto p = util::FindPathNoCase(s63sys + "/PERMIT.TXT")) files.push_back(*p);
  for (const char* rel : {"/PERMIT.TXT", "/ENC_ROOT/PERMIT.TXT"})
    if (auto p = util::FindPathNoCase(medium + rel)) files.push_back(*p);
  for (const auto& f : files) {
    std::string text;
    if (!util::ReadFileString(f, text).ok()) {
      if (warnings) warnings->push_back(f + ": cannot be read");
      continue;
    }
    auto pf = ParsePermitFile(text);
    if (!pf) {
      if (warnings) warnings->push_back(f + ": " + pf.error());
      continue;
    }
    for (auto& r : pf->refused)
      if (warnings) warnings->push_back(f + " " + r);
    for (auto& p : pf->permits) st.permits.permits.push_back(std::move(p));
  }
  return st;
}

S63CellFiles OpenS63CellFiles(const S63Station& station, const std::string& basePath,
                              const ExchangeCatalogue* catalogue) {
  S63CellFiles out;
  std::vector<std::string> paths{basePath};
  for (int u = 1; u < 1000 && basePath.size() > 4; ++u) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", u);
    auto p = util::FindPathNoCase(basePath.substr(0, basePath.size() - 4) + ext);
    if (!p) break;
    paths.push_back(*p);
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string name = util::FileNameOf(paths[i]);
    int sse = SseOk;
    std::string text;
    CellCheckResult c;
    const CatalogueEntry* e = catalogue ? catalogue->FindByBaseName(name) : nullptr;
    if (catalogue && (!e || !e->CrcMatches())) {
      sse = Sse16CrcIncorrect;
      text = name + ": " + SseText(Sse16CrcIncorrect) +
             (e ? " (CRC " + e->crc + " in the catalogue)" : " (not in the catalogue)");
    } else {
      c = OpenS63Cell(station, paths[i]);
      sse = c.sse;
      text = c.text;
    }
    if (sse == SseOk) {
      out.files.push_back({name, std::move(c.clear)});
      continue;
    }
    if (i == 0) {
      out.sse = sse;
      out.file = name;
      out.text = text;
      out.files.clear();
      return out;
    }
    // The base and the updates before this one stand on their own.
    S57UpdateRefusal refusal;
    refusal.file = name;
    refusal.number = static_cast<uint16_t>(i);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
      refusal.number = static_cast<uint16_t>(std::atoi(name.c_str() + dot + 1));
    refusal.reason = text.rfind(name + ": ", 0) == 0 ? text.substr(name.size() + 2) : text;
    for (size_t j = i + 1; j < paths.size(); ++j) refusal.notApplied.push_back(util::FileNameOf(paths[j]));
    out.updateRefused = std::move(refusal);
    return out;
  }
  return out;
}

S63CellImport ImportS63Cell(ChartStore& store, const S63Station& station, const std::string& basePath,
                            const std::string& verifier, const StoreProgress& progress,
                            const ExchangeCatalogue* catalogue, const S63CellAccept& accept) {
  S63CellImport out;
  S63CellFiles opened = OpenS63CellFiles(station, basePath, catalogue);
  if (opened.sse != SseOk) {
    out.sse = opened.sse;
    out.text = opened.text;
    return out;
  }
  std::vector<MemoryCellFile>& files = opened.files;
  if (!verifier.empty()) {
    for (const auto& f : files) {
      CellVerification v = VerifyCellBytes(verifier, f.name, f.bytes);
      if (!v.passed) {
        out.sse = Sse19ReservedEncBad;
        out.verifierRefused = true;
        out.text = f.name + ": " + v.failure;
        for (const auto& m : v.messages) out.text += "\n" + m;
        return out;
      }
    }
  }
  if (opened.updateRefused || accept) {
    S57ImportReport before;
    auto read = ReadS57CellFromMemory(files, &before);
    if (!read) {
      out.sse = Sse19ReservedEncBad;
      out.text = util::FileNameOf(basePath) + ": " + read.error();
      return out;
    }
    if (opened.updateRefused && !before.updateRefused) {
      before.updateRefused = *opened.updateRefused;
      before.updateRefused->stayedAt = before.update;
      before.messages.push_back(S57UpdateRefusalText(*before.updateRefused));
    }
    // Stopping short must not take the store back from a later update of
    // the same edition.
    if (std::string back = S57UpdateRegression(store, before); !back.empty()) {
      out.sse = Sse19ReservedEncBad;
      out.text = util::FileNameOf(basePath) + ": not imported: " + back + " (" +
                 S57UpdateRefusalText(*before.updateRefused) + ")";
      return out;
    }
    if (accept && !accept(before)) {
      out.declined = true;
      out.report = std::move(before);
      return out;
    }
  }
  auto r = ImportS57CellFromMemory(store, files, progress);
  if (!r) {
    out.sse = Sse19ReservedEncBad;
    out.text = util::FileNameOf(basePath) + ": " + r.error();
    return out;
  }
  out.imported = true;
  out.report = std::move(r).value();
  if (opened.updateRefused && !out.report.updateRefused) {
    S57UpdateRefusal refusal = std::move(*opened.updateRefused);
    refusal.stayedAt = out.report.update;
    out.report.messages.push_back(S57UpdateRefusalText(refusal));
    out.report.updateRefused = std::move(refusal);
  }
  return out;
}

}  // namespace kovren::zeza::s63
