// The folder of the outside test data (real chart cells, route schemas),
// found at run time: the environment variable KOVREN_TESTDATA when it is
// set and not empty, else the folder the build was configured with
// (KOVREN_TESTDATA_DIR, beside the checkout unless named at configuration).
// Shared by the test programs and the benchmarks, so a checkout kept
// anywhere can name its data without configuring again.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kovren::testing {

inline constexpr const char* kTestDataVariable = "KOVREN_TESTDATA";

inline std::filesystem::path TestDataDir() {
  const char* named = std::getenv(kTestDataVariable);
  if (named && *named) return std::filesystem::path(named);
#ifdef KOVREN_TESTDATA_DIR
  return std::filesystem::path(KOVREN_TESTDATA_DIR);
#else
  return {};
#endif
}

// The NOAA cell most chart tests and benchmarks draw (base cell, three
// updates beside it), whether or not it is there.
inline std::filesystem::path NoaaCellPath() { return TestDataDir() / "enc" / "US4MD81M" / "US4MD81M.000"; }

// What a benchmark or test without the NOAA cell says: where it looked.
inline std::string NoNoaaCell() { return "no NOAA cell US4MD81M in " + TestDataDir().string(); }

}  // namespace kovren::testing
