/*
 * Sets up the program's S-57 catalogue, then leaves reading the description and writing the cells
 * to the S-57 cell writer, whose result or error passes through unchanged.
 */
#include "platform/navtor/tools/OverlayCellWriter.h"

#include "platform/s57/S57Catalogue.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace sdk::tools {

kovren::util::Result<std::vector<std::string>> WriteOverlayCells(std::string_view description,
                                                                 const std::string& folder) {
  auto dict = kovren::s57::UseProgramS57Catalogue();
  if (!dict) return kovren::util::MakeError(dict.error());
  return kovren::zeza::tools::WriteS57Cells(description, folder);
}

}  // namespace sdk::tools
