// fuzz-deps: platform_zeza
// The update files beside a base cell come from chart media: a base cell
// and an update file of any bytes must give an update that follows, or a
// refusal naming the update file. Input: the base cell's length (two bytes,
// little-endian), the base cell, the update file XX5FUZZ1.001.
#include <cpl_vsi.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S57UpdateSequence_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovren::zeza;
  if (size < 2) return 0;
  const size_t baseLength = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  const std::string base(reinterpret_cast<const char*>(data) + 2, baseLength);
  const std::string update(reinterpret_cast<const char*>(data) + 2 + baseLength, size - 2 - baseLength);
  MemoryCellFolder folder;
  if (!folder.Add("XX5FUZZ1.000", base) || !folder.Add("XX5FUZZ1.001", update)) return 0;
  detail::S57UpdatePlan plan = detail::PlanS57Updates(folder.PathOf("XX5FUZZ1.000"));
  if (!plan.error.empty()) return 0;
  if (!plan.hasUpdateFiles) __builtin_trap();
  if (plan.updates.size() > 1) __builtin_trap();
  if (!plan.updates.empty() && (plan.updates[0].number != 1 || plan.updates[0].bytes != update || plan.refused))
    __builtin_trap();
  if (plan.refused && (plan.refused->file != "XX5FUZZ1.001" || plan.refused->reason.empty())) __builtin_trap();
  return 0;
}
