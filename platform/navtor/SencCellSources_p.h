// The source files a SENC chart database keeps of its cells, so that a
// later medium's updates (".001" ...) can be applied to a cell whose base
// is not on that medium: "<database folder>/cells/<CELL>/" holds the files
// the cell was last compiled from (its base, its updates and, for S-63,
// their signature files), as they were on the medium: an encrypted S-63
// cell stays encrypted. A build writes the new set of folders beside the
// old one and the builder swaps them in after the database.
#pragma once

#include <string>
#include <vector>

namespace sdk::gdb::senc {

// The base cell file and the updates beside it (.001, .002, ... without a
// gap), any letter case.
std::vector<std::string> CellChain(const std::string& basePath);

// The update number of a cell file name ("US4MD81M.003" gives 3); -1 when
// its extension is not three digits.
int CellFileNumber(const std::string& path);

// Copies `files` and the S-63 signature files beside them into
// "<cellsFolder>/<cell>/". False with the reason.
bool RecordCellFiles(const std::string& cellsFolder, const std::string& cell, const std::vector<std::string>& files,
                     std::string* error);

// The kept files of `cell` in "<cellsFolder>/<cell>/": the base and its
// updates in order (empty when there is no base).
std::vector<std::string> KeptCellChain(const std::string& cellsFolder, const std::string& cell);

}  // namespace sdk::gdb::senc
