// Import of S-57 cells (ENC) into a chart database.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Result.h"
#include "platform/zeza/ChartStore.h"

namespace kovren::zeza {

// The update file at which the application of a cell's updates stopped:
// the cell holds the updates before it, none of it and none after it.
struct S57UpdateRefusal {
  std::string file;    // "US4MD81M.002", the file's name
  uint16_t number = 0;  // its number (the extension)
  // Why: "it is damaged (...)", "it cannot be read (...)", "it does not
  // follow update 1 (US4MD81M.002 is missing)", "its update number is 3,
  // update 2 should follow update 1", "it belongs to edition 30, the cell
  // is edition 31", "the chart reader could not apply it (...)".
  std::string reason;
  uint16_t stayedAt = 0;                // the last update applied
  std::vector<std::string> notApplied;  // the update files after it, by name
};
// "update file US4MD81M.002 not applied: it is damaged (...); the cell
// stays at update 1, US4MD81M.003 not applied either".
std::string S57UpdateRefusalText(const S57UpdateRefusal& refusal);

// What an import did.
struct S57ImportReport {
  std::string dataSetName;  // "US4MD81M"
  uint16_t edition = 0;
  uint16_t update = 0;  // the last update applied
  size_t objectCount = 0;
  std::map<int32_t, size_t> objectsByClass;
  // Warnings of the S-57 reader (records it passed over), attribute values
  // that were dropped because they do not fit their dictionary type, in the
  // order they came, and last the refusal of an update file
  // (S57UpdateRefusalText).
  std::vector<std::string> messages;
  // Set when an update file beside the cell was not applied: the cell is
  // not up to date.
  std::optional<S57UpdateRefusal> updateRefused;
};

// Reads a base cell (the path of its .000 file) with the update files
// beside it applied in sequence, through GDAL's S-57 reader. Each update
// file (NAME.001, NAME.002, ..., the name's letters in any case; a file
// numbered up to the base cell's own update number belongs to it and is
// passed over) is checked before the reader sees it: it must be there
// (no gap), read as ISO 8211 to its end, carry a data set identification
// whose update number is the next one and whose edition is the cell's (or
// 0, a cancellation). The first file that fails ends the sequence, and so
// does one the reader then cannot apply: the cell is read with the updates
// before it, and the report names the file, the reason and the files not
// applied after it (updateRefused, and its text among the messages).
// Only the checked files reach the reader: they are read from a folder of
// their own in GDAL's memory file system. The cell's record is then:
//   - dataset: the name is DSID's data set name without extension (at most
//     8 characters); the record is filled from DSID and DSPM (DatasetInfo.h:
//     edition, the base cell's issue date, the number of the last update
//     applied and its issue date as the update application date (the base
//     cell's UADT without updates), agency, intended usage, compilation
//     scale and its band; official when DSID PRSP says ENC);
//     a last update of edition 0 (a cancellation) marks the dataset
//     withdrawn (property 257 bit 0); the bounds hold every object; the
//     coverage is the cell's M_COVR objects with CATCOV 1 (the bounds when
//     there are none);
//   - objects: one per feature record, in the reader's order (by class);
//     key from its long name (LNAM), class from OBJL, attributes typed by
//     the dictionary (GeoDictionary::Shared), geometry assembled from the
//     cell's spatial records (GeometryBlock.h; soundings as a multipoint with
//     their depths), master and parts from the feature-to-feature pointers
//     (LNAM references with their relation indicators).
// A second feature with the long name of an earlier one of the cell, or one
// with no long name, gets the name (agency 0xFFFF, its record id, 0).
// Errors: a file GDAL cannot open as S-57, a cell without DSID, a name
// longer than 8 characters. Any thread may call it (GDAL's S-57 reader keeps
// no shared state between datasets).
util::Result<CellContent> ReadS57Cell(const std::string& path, S57ImportReport* report = nullptr);

// The name of the tide data set of a cell: the cell's name in small
// letters ("us5ma1aa" for "US5MA1AA"; S-57 cell names are capitals); a
// name without capital letters gives "~" and seven hexadecimal digits of
// its CRC-32.
std::string TideDataSetName(std::string_view cellName);

// Moves the cell's tide and tidal stream stations (T_HMON, T_NHMN, T_TIMS
// to class 53362; TS_PRH to 53360; TS_PNH and TS_FEB to 53361; TS_TIS to
// 53363, ICMCLTides.h) out of the cell into a data set of type 183 named
// TideDataSetName, with the cell's record otherwise. Each station keeps its
// attributes and long name and gets attribute 116 (its OBJNAM, else the
// S-57 class acronym and its long name) and 54017 (0, UTC, unless it has
// one). Nothing when the cell has no stations.
std::optional<CellContent> SplitTideStations(CellContent& cell);

// The piracy data set of a cell carrying piracy incidents (class 58600,
// "pirinc") and piracy information (58601, "pirinf"; its INFORM is the
// data set's general note): supplementary data of type 229, named "^" and
// seven hexadecimal digits of the CRC-32 of the cell's name.
inline constexpr int32_t GEODS_TYPE_PIRACY = 229;
inline constexpr int32_t GEO_CLASS_PIRACY_INCIDENT = 58600;
inline constexpr int32_t GEO_CLASS_PIRACY_INFORMATION = 58601;
std::string PiracyDataSetName(std::string_view cellName);
// Moves the cell's piracy objects, unchanged, into its piracy data set.
// Nothing when the cell has none.
std::optional<CellContent> SplitPiracyData(CellContent& cell);

// Why the cell of `report` must not replace the data set of its name in
// `store`, or empty: an update file was refused (updateRefused) and the
// store holds the same edition at a later update, which the import would
// take back ("the database holds US4MD81M edition 31 at update 3, ...").
std::string S57UpdateRegression(const ChartStore& store, const S57ImportReport& report);

// Reads the cell (ReadS57Cell) and writes it into the store in one
// transaction, replacing a dataset of the same name, together with its
// tide and piracy data sets (SplitTideStations, SplitPiracyData; such a
// data set of an earlier import of the cell goes when the cell has none of
// its objects now); then writes the
// report's messages as the import log "<NAME>.LLL" in the store's folder
// (an empty log when there were none). Nothing of the dataset changes when
// the import fails, is cancelled through `progress` or is killed before its
// commit, or when S57UpdateRegression refuses it (its text is the error).
util::Result<S57ImportReport> ImportS57Cell(ChartStore& store, const std::string& path,
                                            const StoreProgress& progress = {});

// ImportS57Cell's store step for a cell already read (by ReadS57Cell or
// from memory) with the report of its reading.
util::Result<S57ImportReport> StoreS57Cell(ChartStore& store, CellContent cell, S57ImportReport report,
                                           const StoreProgress& progress = {});

}  // namespace kovren::zeza
