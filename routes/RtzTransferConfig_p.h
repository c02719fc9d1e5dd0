// Settings reading shared by the transfer's sender and receiver.
#pragma once

#include <string>
#include <string_view>

namespace rtzxfer {

// The value of a key of Network.ini: an absent key gives `defaultValue`, a
// key that is present but empty gives "".
std::string ReadSetting(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view defaultValue);
// The integer of the whole text (Delphi's StrToIntDef), -1 when it is none.
int ToInt(std::string_view text);
// Six characters whose characters 3 to 6 are an integer other than -1.
bool IsSfiLike(const std::string& value);

// The default of log_trunc_time for sender and receiver alike.
inline constexpr const char* kLogTruncTimeDefault = "16:45";

}  // namespace rtzxfer
