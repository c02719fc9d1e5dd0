#include "platform/navtor/tools/OverlayCellWriter.h"

#include "platform/navtor/S57Dictionary.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace sdk::tools {

kovren::util::Result<std::vector<std::string>> WriteOverlayCells(std::string_view description,
                                                                 const std::string& folder) {
  auto dict = gdb::senc::PrepareS57Dictionary();
  if (!dict) return kovren::util::MakeError(dict.error());
  return kovren::zeza::tools::WriteS57Cells(description, folder);
}

}  // namespace sdk::tools
