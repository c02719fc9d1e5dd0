/*
 * Reads a chart medium from its folder, records what its serial file, catalogue and product list
 * say, and rates how far its signatures can be believed. S63_CD::ReadMedia drives the work: it
 * locates the text files, turns catalogue entries into cells, gathers the data server keys from
 * the signature files, tests them against certificates and adds up a score. The steps share the
 * S63_CD record and run in a fixed order, since later ones read the folders, cells and counts left
 * by earlier ones. S63_MediaListing::Read repeats this for each medium that MEDIA.TXT names, and
 * WriteProductFolder copies the product files of an analysed medium.
 */
#include "charts/S63Medium.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "charts/S63Results.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/ExchangeSetFiles.h"
#include "platform/zeza/S63.h"

namespace kovren {

namespace s63 = zeza::s63;

namespace {

// Data servers of the S-63 scheme by their code.
struct DataServerName {
  const char* code;
  const char* name;
};
// ProducerText looks codes up here; a code without a row is shown by signer name or as the code
// itself.
constexpr DataServerName kDataServers[] = {
    {"GB", "UKHO"},
    {"PR", "PRIMAR"},
    {"IC", "IC-ENC"},
};

// The folder itself is tried before ENC_ROOT, so a file at the top hides one of the same name
// below; nullopt when neither has it.
std::optional<std::string> FindInSet(const std::string& folder, const char* name) {
  if (auto p = util::FindPathNoCase(folder + "/" + name)) return p;
  return util::FindPathNoCase(folder + "/ENC_ROOT/" + name);
}

// YYYYMMDD as a date; nullopt when it is none.
std::optional<double> ParseYmd(const std::string& text) {
  // The length is checked first because the division below relies on eight places: 20260315 splits
  // into 2026, 3 and 15. TryEncodeDate then turns down impossible dates such as month 13.
  if (text.size() != 8) return std::nullopt;
  auto v = util::ParseInt32(text);
  if (!v) return std::nullopt;
  util::TDateTime d = 0;
  if (!util::TryEncodeDate(*v / 10000, *v / 100 % 100, *v % 100, d)) return std::nullopt;
  return d;
}

std::string UpperMediumText(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A certificate that may confirm data server keys.
struct Confirmer {
  // The order of the values is the rank used by the sort in CollectConfirmers, so a new kind must
  // be placed by its strength.
  enum Kind { Sa, Trusted, Included } kind;
  std::string name;
  std::string path;
  s63::Certificate certificate;
};

std::vector<Confirmer> CollectConfirmers(const S63Manager* manager, const std::string& mediumRoot,
                                         const std::string& encRoot, bool* saUntrusted) {
  std::vector<Confirmer> out;
  *saUntrusted = false;
  if (manager) {
    for (const auto& k : manager->PublicKeys()) {
      // Store keys that are not loaded, not valid or expired never confirm anything.
      if (!k.Loaded || !k.Valid || k.Expired) continue;
      // The key named IHO is taken even while it is untrusted, and saUntrusted then tells
      // ScoreConfidence to give less for it. Any other store key has to be trusted.
      const bool sa = k.Name == "IHO";
      if (!sa && !k.Trusted) continue;
      std::string path = manager->CertFolder() + "/" + k.Name + ".CRT";
      auto c = s63::Certificate::ReadFile(path);
      if (!c) continue;
      if (sa && !k.Trusted) *saUntrusted = true;
      out.push_back({sa ? Confirmer::Sa : Confirmer::Trusted, k.Name, path, std::move(c).value()});
    }
  }
  // The catalogue's folder goes before the medium's root, and the first IHO.CRT found ends the
  // search even when it does not parse, so at most one Included entry is added.
  for (const std::string& folder : {encRoot, mediumRoot}) {
    auto p = util::FindPathNoCase(folder + "/IHO.CRT");
    if (!p) continue;
    auto c = s63::Certificate::ReadFile(*p);
    if (c) out.push_back({Confirmer::Included, "medium", *p, std::move(c).value()});
    break;
  }
  // The SA first, then the other trusted ones, the medium's last.
  std::stable_sort(out.begin(), out.end(), [](const Confirmer& a, const Confirmer& b) { return a.kind < b.kind; });
  // The stable sort keeps the store's order within a kind; ConfirmKeys stops at the first match
  // and so credits the strongest certificate.
  return out;
}

// The serial file's fields into the medium: 0, or S63_E_SERIAL_FILE when it
// cannot be read or parsed.
int ReadSerialInto(S63_CD& cd, const std::string& serial) {
  std::string text;
  if (!util::ReadFileString(serial, text).ok() || text.size() > zeza::kExchangeTextCap) return S63_E_SERIAL_FILE;
  auto s = zeza::ParseSerialFile(text);
  if (!s) {
    cd.Problems.push_back(util::FileNameOf(serial) + ": " + s.error());
    return S63_E_SERIAL_FILE;
  }
  // The fields are filled only after a successful parse, so a failure leaves them as Clear set
  // them.
  cd.SerialFile = serial;
  cd.DataServer = s->dataServer;
  cd.Issue = s->week;
  cd.KindText = s->kind;
  cd.SetNumber = s->setNumber;
  cd.SetCount = s->setCount;
  // A date that does not parse is no error: PublicationDate stays 0.
  if (auto d = ParseYmd(s->date)) cd.PublicationDate = *d;
  cd.DbSuffix = cd.DataServer;
  return 0;
}

// Editions and dates of the product list by cell name, where the set has
// one.
std::map<std::string, zeza::ProductEntry> ReadProductList(S63_CD& cd, const std::string& folder) {
  // The list is optional. When it is missing, too large or does not parse, the map comes back
  // empty and the cells keep Edition -1 and no dates.
  std::map<std::string, zeza::ProductEntry> products;
  auto p = util::FindPathNoCase(folder + "/INFO/PRODUCTS.TXT");
  if (!p) return products;
  std::string text;
  if (util::ReadFileString(*p, text).ok() && text.size() <= zeza::kExchangeTextCap)
    if (auto f = zeza::ParseProductsFile(text)) {
      cd.ProductsFile = *p;
      // The keys are in capitals because the map lookup is case-sensitive; when a cell is listed
      // twice, the later entry replaces the earlier one.
      for (auto& e : f->cells) products[UpperMediumText(e.cell)] = e;
      cd.RequiredBaseMedia = f->baseMedia;
    }
  return products;
}

// A base file without update files beside it, for a cell whose product
// entry gives an update number, is a re-issue at that update; a cancelled
// product's last update is its cancellation (edition 0).
void MarkReissues(S63_CD& cd, const std::map<std::string, zeza::ProductEntry>& products) {
  // The files are counted in a pass of their own, because whether a base file stands alone is
  // known only after all cells have been seen.
  std::map<std::string, int> filesOfCell;
  for (const auto& [name, c] : cd.Cells) ++filesOfCell[c.CellName()];
  for (auto& [name, c] : cd.Cells) {
    const auto p = products.find(c.CellName());
    if (p == products.end()) continue;
    // With product update 5, a lone US4MD81M.000 gets ReissueUpdate 5; with US4MD81M.001 beside it
    // the count is 2 and the field stays 0.
    if (c.IsBase() && filesOfCell[c.CellName()] == 1 && p->second.update > 0) c.ReissueUpdate = p->second.update;
    // For a cancelled product at update 5, only the .005 file gets Edition 0; its other files keep
    // the product list's edition.
    if (p->second.cancelled && c.Update > 0 && c.Update == p->second.update) c.Edition = 0;
  }
}

// The catalogue's cell files into the medium's cells; false when one is
// missing or (unless quick) has another CRC than the catalogue's.
bool ListCatalogueCells(S63_CD& cd, const zeza::ExchangeCatalogue& catalogue,
                        const std::map<std::string, zeza::ProductEntry>& products, bool quick) {
  bool allFilesGood = true;
  for (const auto& e : catalogue.entries) {
    // ENC cells are 8.3 names; the signature files beside them ("S" and
    // the cell's name) are not cells.
    if (!e.IsCellFile() || e.BaseName().size() != 12 || e.BaseName()[8] != '.') continue;
    S63_Cell c;
    c.FileName = e.BaseName();
    c.Path = e.path;
    // US4MD81M.003 gives 3. An extension that is no number gives -1, which is neither a base file
    // nor a match for a cancellation.
    c.Update = util::ParseInt32(c.FileName.substr(c.FileName.size() - 3)).value_or(-1);
    if (auto p = products.find(c.CellName()); p != products.end()) {
      c.Edition = p->second.edition;
      // The comma operator keeps both assignments under the one condition, so the date and its
      // NotGiven flag change together.
      if (auto d = ParseYmd(p->second.issueDate)) c.IssueDate = *d, c.IssueDateNotGiven = false;
      if (auto d = ParseYmd(p->second.updateApplicationDate))
        c.UpdateApplicationDate = *d, c.UpdateApplicationDateNotGiven = false;
    }
    // A missing file is reported in quick mode too; only the CRC comparison is left out there.
    // Either way the cell is still counted and stored.
    if (c.Path.empty()) {
      cd.Problems.push_back(c.FileName + ": listed in the catalogue but not on the medium");
      allFilesGood = false;
    } else if (!quick && !e.CrcMatches()) {
      cd.Problems.push_back(c.FileName + ": CRC " + e.crc + " expected by the catalogue");
      allFilesGood = false;
    }
    ++cd.TotalCount;
    if (c.IsBase()) ++cd.CellCount;
    // std::move is only a cast here: operator[] has copied the file name as the key before the
    // assignment empties the cell.
    cd.Cells[c.FileName] = std::move(c);
  }
  // This has to follow the loop, since it counts the files of each cell over the complete map.
  MarkReissues(cd, products);
  return allFilesGood;
}

// The data server keys the cells' signature files carry, each once, with
// their SA signature (key text -> R and S); cells without a readable
// signature file are counted.
using SignatureKeys = std::map<std::string, std::pair<std::string, std::string>>;
// Adds to unsignedFiles without resetting it, so the caller must start it at 0.
SignatureKeys CollectSignatureKeys(S63_CD& cd, int& unsignedFiles) {
  SignatureKeys keys;
  for (const auto& [name, c] : cd.Cells) {
    // A cell missing from the medium is not counted as unsigned; it has already cost the set its
    // point for complete files.
    if (c.Path.empty()) continue;
    auto sig = util::FindPathNoCase(util::ParentFolder(c.Path) + "/" + s63::SignatureFileName(name));
    std::string text;
    if (!sig || !util::ReadFileString(*sig, text).ok()) {
      ++unsignedFiles;
      continue;
    }
    auto parsed = s63::ParseSignatureFile(text);
    if (!parsed) {
      ++unsignedFiles;
      cd.Problems.push_back(util::FileNameOf(*sig) + ": " + parsed.error());
      continue;
    }
    // emplace leaves an existing entry alone, so for a key carried by many files the first one in
    // file name order supplies R and S.
    keys.emplace(parsed->keyText, std::make_pair(parsed->saR, parsed->saS));
  }
  return keys;
}

// How the keys were confirmed: by the SA certificate of the store, by
// another trusted one, only by one on the medium, or not at all.
struct KeyConfirmation {
  int bySa = 0, byTrusted = 0, byIncluded = 0, unconfirmed = 0;
  bool saUntrusted = false;
};

// Tests each distinct key against the ranked certificates and counts it under exactly one heading.
// It needs Folder and ExchangeSetFolder to be set, because the medium's own certificate is looked
// for there.
KeyConfirmation ConfirmKeys(S63_CD& cd, const SignatureKeys& keys, const S63Manager* manager) {
  KeyConfirmation k;
  const auto confirmers = CollectConfirmers(manager, cd.Folder, cd.ExchangeSetFolder, &k.saUntrusted);
  for (const auto& [keyText, saSig] : keys) {
    const Confirmer* by = nullptr;
    for (const auto& c : confirmers)
      if (c.certificate.key().Verify(keyText, saSig.first, saSig.second)) {
        by = &c;
        break;
      }
    if (!by) {
      ++k.unconfirmed;
      continue;
    }
    (by->kind == Confirmer::Sa ? k.bySa : by->kind == Confirmer::Trusted ? k.byTrusted : k.byIncluded)++;
    // The first confirmed key names the signer, but a later one confirmed by the SA takes its
    // place.
    if (cd.SignerCertificate.empty() || by->kind == Confirmer::Sa) {
      cd.SignerCertificate = by->path;
      cd.SignerName = by->name;
    }
  }
  // At most one of the three flags is set, the strongest kind winning. SignedBySa means at least
  // one key was confirmed that way, not all of them; k.unconfirmed tells about the rest.
  cd.SignedBySa = k.bySa > 0;
  cd.SignedByTrusted = !cd.SignedBySa && k.byTrusted > 0;
  cd.SignedByIncluded = !cd.SignedBySa && !cd.SignedByTrusted && k.byIncluded > 0;
  return k;
}

// The confidence score and its reasons.
void ScoreConfidence(S63_CD& cd, bool quick, bool allFilesGood, bool haveKeys, int unsignedFiles,
                     const KeyConfirmation& k) {
  // The points add up to 6 at most: 1 for the listing, 1 for the files, 1 for the signature files
  // and 3 for the SA. A quick run has no keys and checks no CRC, so it ends at 0 or 1.
  cd.Confidence = 0;
  if (cd.TotalCount > 0) {
    cd.Confidence = 1;
    cd.Reasons.push_back("Serial file and catalogue read, listing cell files (+1)");
  } else {
    cd.Reasons.push_back("The catalogue lists no cell file");
  }
  if (!quick && allFilesGood && cd.TotalCount > 0) {
    ++cd.Confidence;
    cd.Reasons.push_back("Every file of the catalogue present with its CRC (+1)");
  } else if (!quick) {
    cd.Reasons.push_back("Files missing or with another CRC than the catalogue's");
  }
  if (!quick && !cd.SignatureFilesMissing && haveKeys) {
    ++cd.Confidence;
    cd.Reasons.push_back("Every cell file has its signature file (+1)");
  } else if (cd.SignatureFilesMissing) {
    cd.Reasons.push_back(std::to_string(unsignedFiles) + " cell files without a readable signature file");
  }
  // haveKeys matters: without any key all counters are 0 and would read as everything confirmed.
  const bool allConfirmedByStore = haveKeys && k.unconfirmed == 0 && k.byIncluded == 0;
  // One key confirmed by another trusted certificate is enough to move the whole set from the SA's
  // points to the +2 branch.
  if (allConfirmedByStore && k.byTrusted == 0) {
    cd.Confidence += k.saUntrusted ? 1 : 3;
    cd.Reasons.push_back(k.saUntrusted ? "Signatures confirmed by the SA certificate, not yet trusted (+1)"
                                       : "Signatures confirmed by the trusted SA certificate (+3)");
  } else if (allConfirmedByStore) {
    cd.Confidence += 2;
    cd.Reasons.push_back("Signatures confirmed by a trusted certificate of the store (+2)");
  } else if (k.byIncluded > 0) {
    cd.Reasons.push_back("Signatures confirmed only by a certificate on the medium");
  }
  if (k.unconfirmed > 0)
    cd.Reasons.push_back(std::to_string(k.unconfirmed) + " data server keys confirmed by no certificate");
  // The cap keeps such a medium at Low whatever it has gathered: all files present but one
  // signature file missing, with SA-confirmed keys, gives 1 + 1 + 3 = 5, cut to 3.
  if (cd.SignatureFilesMissing || k.unconfirmed > 0 || k.byIncluded > 0) cd.Confidence = std::min(cd.Confidence, 3);
}

}  // namespace

// Assigning a fresh record resets every field, including options a caller has set such as
// SkipBaseCheck; set those after ReadMedia, which calls this first.
void S63_CD::Clear() { *this = S63_CD(); }

// A return of 0 means the medium could be read, not that it is authentic: missing files, wrong
// CRCs and unconfirmed keys only show in Problems, Reasons and Confidence. `folder` must not refer
// to this record's own Folder, which Clear empties before it is used.
int S63_CD::ReadMedia(const std::string& folder, bool s57Mode, bool aioMode, bool quick,
                      const S63Manager* manager) {
  Clear();
  Folder = folder;
  std::optional<std::string> serial = FindInSet(folder, "SERIAL.ENC");
  // SERIAL.AIO is looked for only when there is no SERIAL.ENC, so Aio stays false on a medium that
  // has both.
  if (!serial && aioMode) {
    serial = FindInSet(folder, "SERIAL.AIO");
    Aio = AioHasSerial = serial.has_value();
  }
  const std::string cataloguePath = zeza::FindCatalogue031(folder);
  // s57Mode lifts the need for a serial file but not for a catalogue. A serial file that is there
  // is still parsed, and its failure ends the analysis.
  if ((!serial && !s57Mode) || cataloguePath.empty()) return S63_E_NO_CHART_DATA;
  if (serial) {
    if (int rc = ReadSerialInto(*this, *serial); rc != 0) return rc;
  }
  auto catalogue = zeza::ReadCatalogue031(util::ParentFolder(cataloguePath));
  if (!catalogue) {
    Problems.push_back("CATALOG.031: " + catalogue.error());
    return S63_E_CATALOGUE;
  }
  CatalogueRead = true;
  ExchangeSetFolder = catalogue->folder;
  for (const auto& r : catalogue->refused) Problems.push_back(r.file + ": " + r.reason);
  if (auto r = FindInSet(folder, "README.TXT")) ReadmeFile = *r;

  // The product list is read first, as the cells take their editions and dates from it; the call
  // also fills ProductsFile and RequiredBaseMedia.
  const bool allFilesGood = ListCatalogueCells(*this, *catalogue, ReadProductList(*this, folder), quick);
  if (!serial) return 0;  // plain S-57: nothing to authenticate

  int unsignedFiles = 0;
  // In quick mode the key map is empty and unsignedFiles stays 0, so the signature files are not
  // reported as missing.
  const SignatureKeys keys = quick ? SignatureKeys() : CollectSignatureKeys(*this, unsignedFiles);
  // A set with no signature at all counts as missing them.
  SignatureFilesMissing = unsignedFiles > 0 || (!quick && keys.empty());
  const KeyConfirmation confirmation = ConfirmKeys(*this, keys, manager);
  ScoreConfidence(*this, quick, allFilesGood, !keys.empty(), unsignedFiles, confirmation);
  return 0;
}

std::string S63_CD::ConfidenceLevelText() const {
  // A score of 3 is Low, 4 and 5 are Medium, and 6, the highest ReadMedia can give, is High.
  const char* level = Confidence > 5 ? "High" : Confidence > 3 ? "Medium" : "Low";
  return std::string(level) + " (" + std::to_string(Confidence) + ")";
}

void S63_CD::ListConfidenceReasons(std::vector<std::string>& lines) const {
  // Appends, so lines already in the caller's vector are kept.
  lines.insert(lines.end(), Reasons.begin(), Reasons.end());
}

std::string S63_CD::ProducerText() const {
  if (SerialFile.empty()) return {};
  for (const auto& d : kDataServers)
    if (DataServer == d.code) return d.name;
  // "medium" and "IHO" say where the confirming certificate came from, not who produced the
  // charts, so they fall through to the code.
  if (!SignerName.empty() && SignerName != "medium" && SignerName != "IHO") return SignerName;
  return DataServer;
}

InstalledMedium S63_CD::MakeBaseEntry(const std::string& database) const {
  InstalledMedium m;
  m.DataServer = DataServer;
  m.Name = zeza::MediumName(Issue, SetNumber, SetCount);
  m.Kind = KindText;
  // "WK50-26": year and week as 2650.
  if (Issue.size() == 7) {
    // Characters 2-3 are the week and 5-6 the year. If either is no number, or the text is not
    // seven characters long, m.Issue keeps its default.
    auto week = util::ParseInt32(Issue.substr(2, 2));
    auto year = util::ParseInt32(Issue.substr(5, 2));
    if (week && year) m.Issue = *year * 100 + *week;
  }
  m.Database = database;
  return m;
}

std::string S63_CD::CellCountText() const {
  // Updates are whatever is not a base file: TotalCount 15 with CellCount 12 gives 3, and a file
  // whose extension is no number counts among them.
  return std::to_string(CellCount) + " base cells,   " + std::to_string(TotalCount - CellCount) + " updates";
}

void S63_MediaListing::Clear() { *this = S63_MediaListing(); }

// `folder` must not refer to this listing's own RootFolder, which Clear empties first.
int S63_MediaListing::Read(const std::string& folder, bool quick, const S63Manager* manager) {
  Clear();
  RootFolder = folder;
  auto mediaTxt = util::FindPathNoCase(folder + "/MEDIA.TXT");
  if (!mediaTxt) return S63_E_NO_CHART_DATA;
  std::string text;
  if (!util::ReadFileString(*mediaTxt, text).ok() || text.size() > zeza::kExchangeTextCap)
    return S63_E_NO_CHART_DATA;
  auto media = zeza::ParseMediaFile(text);
  if (!media) {
    Problems.push_back("MEDIA.TXT: " + media.error());
    return S63_E_NO_CHART_DATA;
  }
  for (const auto& r : media->refused) Problems.push_back("MEDIA.TXT " + r);
  Name = media->name;
  Date = media->date;
  Regional = media->region;
  // The kinds of the media, where the listing has a status list.
  std::map<std::string, std::string> kinds;
  // The status list is optional, and one that cannot be read or parsed only leaves the kinds
  // empty.
  if (auto status = util::FindPathNoCase(folder + "/INFO/STATUS.LST")) {
    std::string st;
    if (util::ReadFileString(*status, st).ok() && st.size() <= zeza::kExchangeTextCap)
      if (auto list = zeza::ParseStatusList(st)) {
        for (const auto& e : list->media) kinds[UpperMediumText(e.folder)] = e.kind;
        for (const auto& r : list->refused) Problems.push_back("STATUS.LST " + r);
      }
  }
  for (const auto& m : media->media) {
    S63_MediaListingEntry e;
    e.Name = m.folder;
    e.Description = m.description;
    // The kind stands in only for an empty description. Testing count first keeps operator[] from
    // adding empty entries to the map.
    if (e.Description.empty() && kinds.count(UpperMediumText(m.folder))) e.Description = kinds[UpperMediumText(m.folder)];
    auto joined = util::SafeJoin(folder, m.folder);
    // A refused folder leaves `found` empty, so it is never opened, yet its entry is still listed
    // as not loadable.
    auto found = joined ? util::FindPathNoCase(*joined) : std::nullopt;
    if (!joined) Problems.push_back("MEDIA.TXT: medium \"" + m.folder + "\" refused: not a folder inside the set");
    // Both modes are off, so each medium needs its own SERIAL.ENC. The result code is dropped on
    // failure, but details stay in e.Medium.Problems.
    if (found && e.Medium.ReadMedia(*found, false, false, quick, manager) == 0) {
      e.Loadable = e.Selected = true;
      e.CellCount = e.Medium.CellCount;
      e.TotalCount = e.Medium.TotalCount;
      // The first loadable medium with a code names the whole listing; codes of later media are
      // not compared with it.
      if (DataServer.empty()) DataServer = e.Medium.DataServer;
    }
    Entries.push_back(std::move(e));
  }
  Valid = !DataServer.empty();
  NameSuffix = DataServer;
  // Entries and Problems stay filled on failure, so a caller can still show why nothing was
  // loadable.
  return Valid ? 0 : S63_E_NO_CHART_DATA;
}

int S63_MediaListing::SelectedCount() const {
  int n = 0;
  // Each true condition adds 1; testing Loadable as well leaves out an entry that was selected but
  // cannot be loaded.
  for (const auto& e : Entries) n += e.Loadable && e.Selected;
  return n;
}

// Reads the files again from the medium, which must therefore still be reachable. `error` may be
// null.
bool WriteProductFolder(const std::string& s63sys, const S63_CD& medium, std::string* error) {
  // The server code becomes the folder name and the serial file is the one required copy, so both
  // must be present.
  if (medium.DataServer.empty() || medium.SerialFile.empty()) {
    if (error) *error = "the medium has no serial file";
    return false;
  }
  const std::string product = s63sys + "/Products/" + medium.DataServer;
  struct Copy {
    std::string from, to;
  };
  // The target name is fixed, so a medium read through SERIAL.AIO is also stored as SERIAL.ENC.
  std::vector<Copy> copies{{medium.SerialFile, product + "/SERIAL.ENC"}};
  if (!medium.ProductsFile.empty()) copies.push_back({medium.ProductsFile, product + "/INFO/PRODUCTS.TXT"});
  const std::string catalogue = zeza::FindCatalogue031(medium.Folder);
  if (!catalogue.empty()) copies.push_back({catalogue, product + "/ENC_ROOT/CATALOG.031"});
  // Stops at the first failure without undoing anything: if the catalogue fails, the new serial
  // file and product list are already in place.
  for (const auto& c : copies) {
    std::string bytes;
    if (!util::ReadFileString(c.from, bytes).ok()) {
      if (error) *error = c.from + " cannot be read";
      return false;
    }
    if (!util::ForceFolders(util::ParentFolder(c.to))) {
      if (error) *error = util::ParentFolder(c.to) + " cannot be made";
      return false;
    }
    auto r = util::WriteFileAtomic(c.to, bytes);
    if (!r.ok()) {
      if (error) *error = c.to + ": " + r.message;
      return false;
    }
  }
  return true;
}

}  // namespace kovren
