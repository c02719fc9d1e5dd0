// The update files of a base cell checked in sequence (S57UpdateSequence_p.h).
#include "platform/zeza/S57UpdateSequence_p.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <charconv>
#include <map>
#include <memory>

#include "platform/zeza/Iso8211.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

// Decides which update files of a base cell may be applied and words the refusal of the one that
// stops the sequence. PlanS57Updates lists the numbered files beside the base cell, reads the base
// cell's own edition and update number, then takes the files in rising order, each read whole and
// compared with the last one accepted. The first that fails is recorded with the files after it
// and ends the loop, so the accepted updates have no gap. ReadWhole and ReadDsid return an empty
// optional on success and the reason on failure, the reverse of the usual sense.
std::string S57UpdateRefusalText(const S57UpdateRefusal& r) {
  std::string text = detail::Cat({"update file ", r.file, " not applied: ", r.reason, "; the cell stays at update ",
                                  std::to_string(r.stayedAt)});
  if (!r.notApplied.empty()) {
    text += ", ";
    for (size_t i = 0; i < r.notApplied.size(); ++i) text += detail::Cat({i ? ", " : "", r.notApplied[i]});
    text += " not applied either";
  }
  return text;
}

namespace detail {

namespace {

// A cell or update file is read whole; larger ones are refused.
constexpr uint64_t kMaxCellFileBytes = 512ull << 20;

// Lets the unique_ptr in ReadWhole close the file on each of its early returns.
struct VsiCloser {
  void operator()(VSILFILE* f) const { VSIFCloseL(f); }
};

// The whole file through GDAL's file layer (real paths and /vsimem/ alike);
// the reason when it cannot be had.
std::optional<std::string> ReadWhole(const std::string& path, std::string& bytes) {
  std::unique_ptr<VSILFILE, VsiCloser> f(VSIFOpenL(path.c_str(), "rb"));
  if (!f) return std::string("it cannot be opened");
  if (VSIFSeekL(f.get(), 0, SEEK_END) != 0) return std::string("its size cannot be had");
  const vsi_l_offset size = VSIFTellL(f.get());
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxCellFileBytes)
    return Cat({std::to_string(size), " bytes, more than the ", std::to_string(kMaxCellFileBytes), " a cell file may have"});
  bytes.assign(static_cast<size_t>(size), '\0');
  if (VSIFSeekL(f.get(), 0, SEEK_SET) != 0) return std::string("it cannot be read");
  // An empty file is no failure here: got and size are both 0, and judging the empty bytes is left
  // to ReadDsid.
  const size_t got = size ? VSIFReadL(bytes.data(), 1, static_cast<size_t>(size), f.get()) : 0;
  if (got != size)
    return Cat({"only ", std::to_string(got), " of its ", std::to_string(size), " bytes could be read"});
  return std::nullopt;
}

// Blanks and NULs go from the end, but only blanks from the start; text of blanks alone gives an
// empty string.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The whole text must be a number: "007" gives 7, while "7A", " 7" and an empty string give
// nothing. A minus sign is accepted, so a caller that needs a range tests it itself.
std::optional<long> NumberOf(const std::string& s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// The DSID subfields EDTN, UPDN and ISDT of a file's first record.
struct FileDsid {
  std::string edtn, updn, isdt;
};

// The file's data set identification; the reason when it has none that
// can be read. `stopAfterFirst` reads no more than the first record (the
// base cell); an update file is read to its end, so a damaged record shows.
std::optional<std::string> ReadDsid(const std::string& bytes, bool stopAfterFirst, FileDsid& out) {
  Iso8211Limits limits;
  if (stopAfterFirst) limits.stopAfterRecords = 1;
  auto m = ReadIso8211(bytes, limits);
  if (!m) return Cat({"it is damaged (", m.error(), ")"});
  // The DSID has to sit in the first record; one further on does not count.
  const Iso8211Field* field = m->records.empty() ? nullptr : m->records.front().Find("DSID");
  const Iso8211FieldDescription* d = m->FindDescription("DSID");
  if (!field || !d) return std::string("it has no data set identification (DSID)");
  auto rows = m->Decode(*field);
  if (!rows || rows->empty())
    return Cat({"its data set identification cannot be read (", rows ? "no values" : rows.error(), ")"});
  // Values are matched to labels by position, from the first row only; a label that is not reached
  // leaves its string empty.
  for (size_t k = 0; k < d->subfields.size() && k < rows->front().size(); ++k) {
    const Iso8211Value& v = rows->front()[k];
    // Both kinds end as text, so an integer 3 and the characters "3 " both give "3".
    std::string text = v.kind == Iso8211Value::Kind::Integer ? std::to_string(v.integer) : Trimmed(v.text);
    const std::string& label = d->subfields[k].label;
    if (label == "EDTN") out.edtn = text;
    else if (label == "UPDN") out.updn = text;
    else if (label == "ISDT") out.isdt = text;
  }
  return std::nullopt;
}

bool SameEdition(const std::string& a, const std::string& b) {
  auto x = NumberOf(a), y = NumberOf(b);
  // As numbers "2" equals "02"; when either side is not a number the texts must match exactly.
  return x && y ? *x == *y : a == b;
}

// The numbers of the files NAME.001 to NAME.999 in `folder` (NAME in any
// case), with their names.
std::map<uint16_t, std::string> UpdateFilesBeside(const std::string& folder, const std::string& stem) {
  std::map<uint16_t, std::string> found;
  char** names = VSIReadDir(folder.c_str());
  for (char** p = names; p && *p; ++p) {
    std::string name = *p;
    // The name must be the stem, a dot and three more characters, so US4MD81M.01 and US4MD81M.0001
    // drop out here.
    if (name.size() != stem.size() + 4 || name[stem.size()] != '.' ||
        !EQUALN(name.c_str(), stem.c_str(), static_cast<int>(stem.size())))
      continue;
    auto n = NumberOf(name.substr(stem.size() + 1));
    // NumberOf would take "-12" as a number; the digit test keeps it out.
    bool digits = name.find_first_not_of("0123456789", stem.size() + 1) == std::string::npos;
    // Number 0 is the base cell's own .000 and stays out. Of two names that differ only in case,
    // the one listed later is kept.
    if (digits && n && *n >= 1 && *n <= 999) found[static_cast<uint16_t>(*n)] = name;
  }
  CSLDestroy(names);
  return found;
}

}  // namespace

S57UpdatePlan PlanS57Updates(const std::string& basePath) {
  S57UpdatePlan plan;
  std::string folder = CPLGetPath(basePath.c_str());
  if (folder.empty()) folder = ".";
  plan.baseName = CPLGetFilename(basePath.c_str());
  const size_t dot = plan.baseName.rfind('.');
  const std::string stem = dot == std::string::npos ? plan.baseName : plan.baseName.substr(0, dot);
  std::map<uint16_t, std::string> files = UpdateFilesBeside(folder, stem);
  if (files.empty()) return plan;
  plan.hasUpdateFiles = true;
  if (auto why = ReadWhole(basePath, plan.baseBytes)) {
    plan.error = *why;
    return plan;
  }
  FileDsid base;
  if (!ReadDsid(plan.baseBytes, true, base)) {
    plan.baseKnown = true;
    plan.baseEdition = base.edtn;
    plan.baseIssueDate = base.isdt;
    auto n = NumberOf(base.updn);
    // A number that is missing or out of range counts as 0, so .001 is then the first update
    // expected.
    plan.baseUpdate = n && *n >= 0 && *n <= 999 ? static_cast<uint16_t>(*n) : 0;
  }

  auto after = [&](uint16_t last) {
    return last == 0 ? std::string("the base cell") : "update " + std::to_string(last);
  };
  uint16_t last = plan.baseUpdate;
  auto refuse = [&](uint16_t number, std::string reason) {
    S57UpdateRefusal r;
    // The number is a key of the map in each call, so operator[] adds no entry while the loop
    // below walks the same map.
    r.file = files[number];
    r.number = number;
    r.reason = std::move(reason);
    r.stayedAt = last;
    for (auto it = files.upper_bound(number); it != files.end(); ++it) r.notApplied.push_back(it->second);
    plan.refused = std::move(r);
  };
  // Example: a base cell at update 0 with .001, .002, .004 and .005 beside it. 1 and 2 pass their
  // checks; at 4 the expected number is 3, so .004 is refused with .003 named as missing, stayedAt
  // is 2 and .005 goes to notApplied.
  for (auto it = files.upper_bound(plan.baseUpdate); it != files.end(); ++it) {
    const auto& [number, name] = *it;
    const uint16_t expected = static_cast<uint16_t>(last + 1);
    if (number != expected) {
      char missing[8];
      std::snprintf(missing, sizeof missing, ".%03u", static_cast<unsigned>(expected));
      refuse(number, Cat({"it does not follow ", after(last), " (", stem, missing, " is missing)"}));
      break;
    }
    CheckedUpdate u;
    u.name = name;
    u.number = number;
    if (auto why = ReadWhole(folder + "/" + name, u.bytes)) {
      refuse(number, Cat({"it cannot be read (", *why, ")"}));
      break;
    }
    FileDsid d;
    if (auto why = ReadDsid(u.bytes, false, d)) {
      refuse(number, *why);
      break;
    }
    auto updn = NumberOf(d.updn);
    if (!updn) {
      refuse(number, Cat({"its update number '", d.updn, "' is not a number"}));
      break;
    }
    // By now expected equals the file's extension, so this catches a file whose name and content
    // disagree.
    if (*updn != expected) {
      refuse(number, Cat({"its update number is ", d.updn, ", update ", std::to_string(expected), " should follow ",
                          after(last)}));
      break;
    }
    // Edition 0 cancels the cell; any other must be the cell's.
    if (plan.baseKnown && d.edtn != "0" && !SameEdition(d.edtn, plan.baseEdition)) {
      refuse(number, Cat({"it belongs to edition ", d.edtn, ", the cell is edition ", plan.baseEdition}));
      break;
    }
    u.edition = d.edtn;
    u.issueDate = d.isdt;
    plan.updates.push_back(std::move(u));
    // Advanced only after the last check, because refuse reports it as the update the cell stays
    // at.
    last = expected;
  }
  return plan;
}

}  // namespace detail
}  // namespace kovren::zeza
