// Cell verification during import: the program registered as the string
// value "Verifier" of HKLM SOFTWARE\Z-Eza\CM93v3 is run on each cell before
// it is written into the database (no value, or an empty one: no
// verification). Two verifiers come with the kernel (platform/zeza/tools):
// VerifyCellStandard (the ISO 8211 structure and every field against its
// description, the S-57 records a cell needs) and VerifyCellSimple (the
// ISO 8211 structure only).
//
// The verifier protocol: `<verifier> <cell file>` or, for a cell held in
// memory (a decrypted S-63 cell, which must not reach the disk),
// `<verifier> - <cell name>` with the cell's bytes on standard input. Exit
// status 0: good; 1: good with warnings; any other, a signal or a verifier
// that cannot be started or runs past the time limit: refused. What the
// verifier writes to standard output (at most 64 KiB kept) are its
// messages, one a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovren::zeza {

inline constexpr const char* kVerifierKey = "SOFTWARE\\Z-Eza\\CM93v3";
inline constexpr const char* kVerifierValue = "Verifier";

// The registered verifier program; none when not set.
std::optional<std::string> RegisteredCellVerifier();

struct CellVerification {
  bool passed = false;
  int exitStatus = -1;  // -1: did not run to its end
  std::vector<std::string> messages;
  std::string failure;  // why it was refused, when not passed
};

// Runs the verifier on a cell file.
CellVerification VerifyCellFile(const std::string& verifier, const std::string& cellPath, int timeoutMs = 120'000);
// Runs the verifier on a cell held in memory.
CellVerification VerifyCellBytes(const std::string& verifier, const std::string& cellName, std::string_view bytes,
                                 int timeoutMs = 120'000);

// The checks of the two verifier programs, for the programs and tests:
// messages of what is wrong; `errors` counts the ones that refuse the cell.
std::vector<std::string> CheckCellStructure(std::string_view bytes, bool full, int& errors);

}  // namespace kovren::zeza
