// The SDK's resources: files reached through a provider ("file-system" for
// named files, "file-system-temporary" for private scratch files), their
// streams and their information, and the XML reader over a stream.
//
// Paths given to the SDK are UTF-16; '\' separators are taken as '/', and
// the path is converted to UTF-8 for the file system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/navtor/SdkBase.h"

namespace sdk::base {

// Stream modes of ISDKResource::OpenStream.
constexpr uint32_t kStreamRead = 1;   // an existing file, read only
constexpr uint32_t kStreamWrite = 2;  // created or truncated, write only

class ISDKStream : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDKStream";
  // Reads up to `size` bytes; *read gets the count (0 at the end: result 3).
  virtual SDKResult Read(void* buffer, uint32_t size, uint32_t* read) = 0;
  virtual SDKResult Write(const void* buffer, uint32_t size, uint32_t* written) = 0;
  // origin 0 start, 1 current, 2 end; *position (may be null) the new one.
  virtual SDKResult Seek(int64_t offset, uint32_t origin, uint64_t* position) = 0;
  virtual SDKResult GetSize(uint64_t* size) = 0;
};

class ISDKResourceInfo : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDKResourceInfo";
  // The folder holding the file, without a trailing separator.
  virtual SDKResult GetFolderPath(SDKString* out) = 0;
  virtual SDKResult GetFullPath(SDKString* out) = 0;
};

class ISDKResource : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDKResource";
  // mode kStreamRead or kStreamWrite; flags must be 0.
  virtual SDKResult OpenStream(uint32_t mode, uint32_t flags, ISDKStream** out) = 0;
  virtual SDKResult GetInfo(ISDKResourceInfo** out) = 0;
};

// provider "file-system": the file at `path` (it need not exist until a
// stream is opened). provider "file-system-temporary": a new empty file of a
// unique name ending in `path`'s file name characters ("aio_tif" gives
// ".../aio_tif-XXXXXX"), made with mode 0600 in a folder of mode 0700 that
// only this process uses; the file is removed when the resource's last
// reference is released. kind must be "entity"; the two further arguments
// must be 0. Unknown providers or kinds: 0x80000008.
SDKResult SDKGetResource(const char* provider, const char* kind, const SDKString* path,
                         uint32_t reserved1, uint32_t reserved2, ISDKResource** out);

// A stream over memory: reads and writes at its position, grows on write.
SDKResult SDKCreateMemoryStream(ISDKStream** out);

// The file-system path of an SDK path ('\' to '/', UTF-16 to UTF-8).
std::string SDKNativePath(std::u16string_view path);

class ISDKXMLNode : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDKXMLNode";
  // The first child element named `name` (0x80000011 when there is none).
  virtual SDKResult GetChild(const SDKString* name, ISDKXMLNode** out) = 0;
  // The element's text: its text children joined, blanks at both ends kept.
  virtual SDKResult GetText(SDKString* out) = 0;
  virtual SDKResult GetName(SDKString* out) = 0;
  // The value of an attribute (0x80000011 when absent).
  virtual SDKResult GetAttribute(const SDKString* name, SDKString* out) = 0;
};

// Reads the whole stream (at most 16 MiB) with reader kind 1 (XML) and gives
// a component answering "ISDKXMLNode" for the document: its children are the
// top-level elements. 0x80000018 for text that is not well-formed XML,
// 0x80000008 for other kinds.
SDKResult SDKCreateResourceReader(ISDKStream* stream, uint32_t kind, ISDKComponent** out);

}  // namespace sdk::base
