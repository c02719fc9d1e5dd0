// The 20-byte object entry (a database and an object key) in which views,
// the route check and the object inspector pass chart objects to each other
// as byte arrays, and the process-wide table of database handles it uses.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

#include "platform/com/ComPtr.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDatabase;

// Layout: bytes 0 to 3 the database's handle (uint32, little-endian),
// bytes 4 to 19 the object's key. A handle stands for the database where
// the entry's first field held a 32-bit database pointer: pointers are 8
// bytes here, and a handle keeps the entry at 20 bytes. Handles are
// process-wide, never 0 and not reused while the process runs; like the
// pointer it replaces, a handle does not keep its database alive. Handle 0
// with a key of sixteen 0x09 or sixteen 0x08 bytes are the route check's
// markers (check failure, too many objects).
struct ObjectEntry {
  uint32_t database = 0;
  ObjectKey key;

  static constexpr size_t kSize = 20;
  std::array<uint8_t, kSize> ToBytes() const;
  // The entry at the start of `bytes` (at least 20 of them).
  static ObjectEntry FromBytes(std::span<const uint8_t, kSize> bytes);
  friend bool operator==(const ObjectEntry&, const ObjectEntry&) = default;
};

// The handle table. A database object registers itself when it is made and
// leaves the table in its last Release, under TableLock(), so a lookup
// never hands out a database that is being destroyed: the Release that
// brings the count to 0 takes the lock, decrements, and removes the entry
// before it unlocks; a lookup takes the lock and adds its reference while
// holding it. Any thread may use the table.
class GeoDatabaseHandles {
 public:
  // A new handle for `database` (not counted).
  static uint32_t Register(IGeoDatabase* database);
  // Removes the handle; the caller holds TableLock().
  static void UnregisterLocked(uint32_t handle);
  static std::mutex& TableLock();
  // The database of a handle with one reference added; null when the
  // handle is 0, unknown or its database is gone.
  static com::ComPtr<IGeoDatabase> Lookup(uint32_t handle);
};

// The entry of an object of `database`; handle 0 when the database is null
// or has no handle.
ObjectEntry MakeObjectEntry(IGeoDatabase* database, const ObjectKey& key);

}  // namespace kovren::zeza
