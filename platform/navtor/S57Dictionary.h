// The S-57 dictionary the SDK reads cells with: copies of GDAL's dictionary
// files (s57objectclasses.csv, s57attributes.csv, s57expectedinput.csv,
// s57agencies.csv) extended by the overlay's object classes 21384 aionin
// (no-information areas), 21385 aiotmp (temporary notices) and 21386 aioprl
// (preliminary notices) and its attribute 22284 ENCAFF (the ENC cells a
// notice concerns).
//
// GDAL reads its S-57 dictionary once per process, at the first S-57 cell
// it opens, from the folder the configuration option S57_CSV names. The
// SDK's converter program therefore sets the option before it opens any
// cell; a process that opens cells itself calls PrepareS57Dictionary first.
#pragma once

#include <string>

#include "platform/util/Result.h"

namespace sdk::gdb::senc {

struct OverlayClass {
  int32_t code;
  const char* acronym;
  const char* name;
};
inline constexpr OverlayClass kOverlayClasses[] = {
    {21384, "aionin", "AIO no information"},
    {21385, "aiotmp", "AIO temporary notice"},
    {21386, "aioprl", "AIO preliminary notice"},
};
constexpr int32_t kAttributeEncaff = 22284;

// Writes the extended files into a private folder of the process (once) and
// sets GDAL's S57_CSV to it. Returns the folder. Fails when GDAL's own
// dictionary files cannot be found.
kovren::util::Result<std::string> PrepareS57Dictionary();

}  // namespace sdk::gdb::senc
