// The states of the S-52 viewing groups as a viewing-group filter hands
// them to queries. Private to platform/zeza.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace kovren::zeza::detail {

// Immutable once handed to a query.
struct ViewingGroupState {
  // Default state of the groups of each display category (1xxxx, 2xxxx,
  // 3xxxx) not set one by one.
  std::array<bool, 3> category{true, false, false};
  std::map<int32_t, bool> groups;

  bool IsOn(int32_t group) const {
    auto it = groups.find(group);
    if (it != groups.end()) return it->second;
    int c = group / 10000;
    if (c >= 1 && c <= 3) return category[c - 1];
    return true;  // not an S-52 viewing group
  }
  bool AnyOn(const std::vector<int32_t>& list) const {
    for (int32_t g : list)
      if (IsOn(g)) return true;
    return false;
  }
};

}  // namespace kovren::zeza::detail
