// The checks of the kernel's verifier programs (see CellVerifier.h). Kept
// apart from the runner so that the programs need only the ISO 8211 reader.
#include <string>
#include <string_view>
#include <vector>

#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/Iso8211.h"

namespace kovren::zeza {

std::vector<std::string> CheckCellStructure(std::string_view bytes, bool full, int& errors) {
  std::vector<std::string> out;
  errors = 0;
  auto error = [&](std::string m) {
    ++errors;
    out.push_back("error: " + std::move(m));
  };
  auto m = ReadIso8211(bytes);
  if (!m) {
    error(m.error());
    return out;
  }
  if (m->records.empty() || !m->records.front().Find("DSID")) {
    error("record 1: no DSID field (not an S-57 cell)");
    return out;
  }
  if (!full) return out;
  size_t features = 0, spatials = 0;
  for (size_t i = 0; i < m->records.size(); ++i) {
    const Iso8211Record& r = m->records[i];
    std::string where = "record " + std::to_string(i + 1);
    for (const auto& f : r.fields) {
      if (f.tag == "NATF") continue;  // national text may be two-byte
      auto rows = m->Decode(f);
      if (!rows) error(where + ": " + rows.error());
    }
    if (r.Find("FRID")) {
      ++features;
      if (!r.Find("FOID")) error(where + ": feature record without FOID");
    }
    if (r.Find("VRID")) ++spatials;
  }
  const auto* dsid = m->FindDescription("DSID");
  if (dsid) {
    auto rows = DecodeIso8211Field(*dsid, m->records.front().Find("DSID")->data);
    bool named = false;
    if (rows)
      for (size_t k = 0; k < dsid->subfields.size(); ++k)
        if (dsid->subfields[k].label == "DSNM" && !rows->front()[k].text.empty()) named = true;
    if (!named) error("record 1 field DSID: no data set name (DSNM)");
  }
  if (features == 0) out.push_back("warning: no feature records");
  out.push_back("info: " + std::to_string(m->records.size()) + " records, " + std::to_string(features) +
                " features, " + std::to_string(spatials) + " spatial records");
  return out;
}

}  // namespace kovren::zeza
