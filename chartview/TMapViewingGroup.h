// The viewing-group tree: the S-52 viewing groups and text groups a chart
// view shows, under the containers the operator sees them in. Each node has
// an on/off state; the tree answers and switches states by group number,
// stores them in INI files, hands the chart groups to the kernel's
// viewing-group filter and folds the text groups into the text mask.
//
// Numbers: 0 the root; 1000..1999 text groups; numbers from 10000 that are
// not divisible by 100 are chart viewing groups known to the kernel; the
// others are containers. -1 in an operation stands for the node it is
// called on. Searches go depth first in pre-order.
//
// Threads: no lock of its own; a view guards its tree with its
// viewing-group lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/HResult.h"

namespace kovren {

namespace util {
class TIniFile;
}
namespace zeza {
class IViewingGroupFilter;
}

// An element of a group: kept and copied with its node; nothing fills it.
struct TMapViewGroupElement {
  int32_t Value1 = 0;
  std::string Text;
  int32_t Value2 = 0;
  uint8_t Flag = 0;
};

class TMapViewingGroup {
 public:
  int32_t Number = 0;
  std::string Caption;      // Windows-1252
  std::string Description;  // Windows-1252
  std::vector<TMapViewGroupElement> Elements;
  std::vector<TMapViewingGroup> Children;
  bool On = true;
  bool Selectable = true;

  // Back to the constructor state (no children, no elements).
  void Clear();

  // With anyDescendant false: the first node of the number that is on
  // answers true. With true, a node off counts when any node below it is on.
  bool IsOn(int32_t number, bool anyDescendant) const;
  // Whether a node of the number is off (with wholeSubtree: it and all
  // below it).
  bool IsOff(int32_t number, bool wholeSubtree) const;
  // Switches the first node of the number; withDescendants takes its
  // subtree along; withAncestors switches the nodes on the path above it
  // (on: from the bottom up while no node below each is off).
  bool SwitchOn(int32_t number, bool withDescendants, bool withAncestors);
  bool SwitchOff(int32_t number, bool withDescendants, bool withAncestors);
  // Whether any node strictly below the node of the number is off (with
  // -1: the node itself counts too).
  bool HasOffDescendant(int32_t number) const;
  // On a root only: 0 display base, 1 standard, 2 all.
  void SetCategory(int32_t category);

  // Reads (writes) the states of the selectable nodes under keys of their
  // numbers in `section`; a node that is not selectable is skipped with its
  // subtree. Without `ini` the file is opened for the call. False on a
  // failure (a write that could not be made); states read stay.
  bool LoadStates(const std::string& fileName, const std::string& section,
                  util::TIniFile* ini = nullptr);
  bool SaveStates(const std::string& fileName, const std::string& section,
                  util::TIniFile* ini = nullptr);

  // Passes every chart viewing group of the tree with its own state to the
  // filter. E_INVALIDARG without a filter; the first failure of the filter
  // ends the walk and is returned.
  HRESULT ApplyToDisplay(zeza::IViewingGroupFilter* filter) const;
  // On a root: the text mask (0x1 plus a bit per text group that is on);
  // 0 for another node.
  uint32_t GetTextFlags() const;
  uint32_t CollectTextFlags(uint32_t mask) const;

  // Fills a root (number 0) with the catalogue: 125 nodes, all on, all
  // selectable but 10000. Another node is left as it is.
  static void BuildTree(TMapViewingGroup* root);
};

// The five preset trees of the display-mode buttons (B, S, 1, 2, 3).
extern TMapViewingGroup ViewingGroupPresets[5];

}  // namespace kovren
