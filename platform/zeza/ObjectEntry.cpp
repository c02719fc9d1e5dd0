#include "platform/zeza/ObjectEntry.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/util/ByteReader.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren::zeza {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uint32_t, IGeoDatabase*> databases;
  uint32_t next = 1;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

std::array<uint8_t, ObjectEntry::kSize> ObjectEntry::ToBytes() const {
  std::array<uint8_t, kSize> b{};
  util::PutU32le(b.data(), database);
  std::memcpy(b.data() + 4, key.bytes.data(), 16);
  return b;
}

ObjectEntry ObjectEntry::FromBytes(std::span<const uint8_t, kSize> bytes) {
  ObjectEntry e;
  e.database = util::GetU32le(bytes.data());
  std::memcpy(e.key.bytes.data(), bytes.data() + 4, 16);
  return e;
}

uint32_t GeoDatabaseHandles::Register(IGeoDatabase* database) {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  // 2^32 - 1 handles before the counter would come round; one never given
  // out again is skipped should it still be in use.
  uint32_t h = t.next;
  while (h == 0 || t.databases.count(h)) ++h;
  t.next = h + 1;
  t.databases.emplace(h, database);
  return h;
}

void GeoDatabaseHandles::UnregisterLocked(uint32_t handle) { TheTable().databases.erase(handle); }

std::mutex& GeoDatabaseHandles::TableLock() { return TheTable().lock; }

com::ComPtr<IGeoDatabase> GeoDatabaseHandles::Lookup(uint32_t handle) {
  Table& t = TheTable();
  std::lock_guard lk(t.lock);
  auto it = t.databases.find(handle);
  if (it == t.databases.end()) return nullptr;
  return com::ComPtr<IGeoDatabase>(it->second);  // AddRef under the lock
}

ObjectEntry MakeObjectEntry(IGeoDatabase* database, const ObjectKey& key) {
  ObjectEntry e;
  e.key = key;
  uint32_t h = 0;
  if (database && SUCCEEDED(database->GetHandle(&h))) e.database = h;
  return e;
}

}  // namespace kovren::zeza
