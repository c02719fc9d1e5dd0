// The SDK configuration: values by slash-separated key
// ("geodatabase/root_path") from the SDK's configuration file, an XML file
// whose nested elements spell the keys:
//
//   <navtor_sdk>
//     <global><version><sdk_version>1.5.4</sdk_version></version></global>
//     <geodatabase><root_path kind="path">Geodatabase</root_path></geodatabase>
//   </navtor_sdk>
//
// A value is a string (SDKAny kind 14) unless its element says kind="int"
// (kind 9, a 64-bit integer) or kind="real" (kind 11); kind="path" is a
// string made absolute against the configuration file's folder.
//
// The file is found at the path SDKSetConfigFile names, else at the
// environment's NAVTOR_SDK_CONFIG, else at "NavtorSDK/sdk_config.xml" in the
// program folder. It is read again when it changed on disk.
#pragma once

#include <string>

#include "platform/navtor/SdkBase.h"

namespace sdk::base {

class ISDKConfiguration : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDKConfiguration";
  // The value of `key`; 0x80000011 for a key the file does not hold.
  virtual SDKResult GetValue(const SDKString* key, SDKAny* out) = 0;
};

// The configuration as the file is now. The four inputs must be null and 0
// (0x80000004 otherwise). 0x80000012 when there is no configuration file,
// 0x80000018 when it is not a well-formed configuration (root element
// navtor_sdk).
SDKResult SDKGetConfig(void* a, void* b, void* c, uint32_t d, ISDKConfiguration** out);

// Names the configuration file (empty: back to the default search).
void SDKSetConfigFile(const std::string& path);
std::string SDKConfigFile();

}  // namespace sdk::base
