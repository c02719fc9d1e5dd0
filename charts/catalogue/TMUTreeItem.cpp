#include "charts/catalogue/TMUTreeItem.h"

namespace kovren::catalogue {

TMUTreeItem::TMUTreeItem(const char* name, cTable* table, TMUTreeItem* parent, std::vector<TMUTreeItem*>* roots)
    : name(name), table(table), kind(table ? kTreeItemObjectType : kTreeItemGroup) {
  if (parent) parent->children.push_back(this);
  else if (roots) roots->push_back(this);
}

TMUTreeItem::~TMUTreeItem() {
  for (TMUTreeItem* child : children) delete child;  // deleting null does nothing
  children.clear();
  children.shrink_to_fit();
}

void DeleteTreeItems(std::vector<TMUTreeItem*>& roots) {
  for (TMUTreeItem* root : roots) delete root;
  roots.clear();
}

}  // namespace kovren::catalogue
