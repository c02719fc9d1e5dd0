// The object-type tree of new chart objects: one item per entry of the
// object-type catalogue, a group's entries as its children. The manual
// update window fills its tree view from these items.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/catalogue/cText.h"

namespace kovren::catalogue {

class cTable;

inline constexpr int32_t kTreeItemGroup = 0;
inline constexpr int32_t kTreeItemObjectType = 2;

class TMUTreeItem {
 public:
  // An item for a catalogue entry: kind 2 with the entry's attribute table
  // (which the catalogue keeps owning), 0 for a group. It is appended to the
  // parent's children, or to `roots` without a parent.
  TMUTreeItem(const char* name, cTable* table, TMUTreeItem* parent, std::vector<TMUTreeItem*>* roots);
  // Deletes every child (each subtree first); null children are skipped.
  ~TMUTreeItem();
  TMUTreeItem(const TMUTreeItem&) = delete;
  TMUTreeItem& operator=(const TMUTreeItem&) = delete;

  cText name;
  cTable* table;
  int32_t kind;
  std::vector<TMUTreeItem*> children;
};

// Deletes each root and clears the vector.
void DeleteTreeItems(std::vector<TMUTreeItem*>& roots);

}  // namespace kovren::catalogue
