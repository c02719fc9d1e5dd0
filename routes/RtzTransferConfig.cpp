#include "routes/RtzTransferConfig_p.h"

#include "platform/util/IniFile.h"
#include "platform/util/Text.h"

namespace rtzxfer {

std::string ReadSetting(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
  return kovren::util::GetPrivateProfileString(section, key, defaultValue, kovren::util::kIniReadBufferLen, path);
}

int ToInt(std::string_view text) { return kovren::util::StrToIntDef(text, -1); }

bool IsSfiLike(const std::string& value) { return value.size() == 6 && ToInt(value.substr(2, 4)) != -1; }

}  // namespace rtzxfer
