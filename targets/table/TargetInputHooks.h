// Where the target input meets the parts of the program that sit above the
// sentence input: the main chart view, the main window's target buttons,
// the target window, the user database's vessel-watch objects, and the two
// stores the input writes besides the target table (the AIS ship database
// and the user database's info file). Those parts plug in at start-up; an
// unset hook means that part is not there (no view: the screen point is
// left as it is; no button: up; no target window: hidden; no user objects:
// nothing is crossed; no store: nothing is found and nothing written).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "targets/table/TargetTable.h"

namespace kovren {

// One entry of the AIS ship database as the target input reads and writes
// it: the station's static block (with the database status and the time of
// writing), its class code and its IMO or message 24 part field.
struct AisShipEntry {
  AisStaticBlock block;
  uint8_t classCode = 0;
  int32_t imoField = 0;
};

// The AIS ship database (static data per MMSI).
class AisShipStore {
 public:
  virtual ~AisShipStore() = default;
  // True when an entry for `mmsi` exists; it is copied to `out`. A store
  // that cannot be read answers false.
  virtual bool Find(int32_t mmsi, AisShipEntry& out) = 0;
  // Writes the entry under its block's MMSI: replaces an existing entry,
  // else adds one. False when the write failed.
  virtual bool Store(const AisShipEntry& entry) = 0;
};

// The records of the user database's info file that the AIS input keeps: a
// 50-byte record per meteorological station, keyed by its station key, and
// the received safety messages, keyed by the time of storing.
class AisInfoStore {
 public:
  virtual ~AisInfoStore() = default;
  // True when a station record exists; up to `size` bytes of it are copied
  // to `out` (the rest of `out` is left as it is).
  virtual bool ReadStationRecord(uint32_t key, uint8_t* out, size_t size) = 0;
  // The same, telling how many bytes were copied (the record's length, at
  // most `size`); -1 when there is no record. A store that cannot tell the
  // length answers `size`.
  virtual int ReadStationRecordBytes(uint32_t key, uint8_t* out, size_t size) {
    return ReadStationRecord(key, out, size) ? static_cast<int>(size) : -1;
  }
  // Writes the station record: replaces an existing one, else adds one.
  virtual bool WriteStationRecord(uint32_t key, const uint8_t* record, size_t size) = 0;
  // Adds a message text under `unixTime`; a second message in the same
  // second takes the next sequence number. False when it could not be added.
  virtual bool AddMessage(uint32_t unixTime, std::string_view text) = 0;
  // The stored messages with ids above 1,000,000,000 and at most
  // `newestId`, newest first; those older than `deleteBefore` are deleted
  // instead. A store without messages answers none.
  struct StoredMessage {
    uint32_t id = 0;
    int16_t number = 0;
    std::string text;  // "first line\ntext"
  };
  virtual std::vector<StoredMessage> ListMessages(uint32_t newestId, uint32_t deleteBefore) {
    (void)newestId;
    (void)deleteBefore;
    return {};
  }
};

struct TargetInputHooks {
  // The main chart view's screen point of a position.
  std::function<ScreenPoint(const GeoPoint&)> geoToScreen;

  // Down states of the main window's AIS, ARPA 1 and ARPA 2 tool buttons.
  std::function<bool()> aisButtonDown;
  std::function<bool()> arpa1ButtonDown;
  std::function<bool()> arpa2ButtonDown;
  // Presses the main window's two AIS tool buttons down.
  std::function<void()> pressAisButtons;

  // The target window: whether it is visible, the slot it shows (0..1999,
  // 2000 own ship, -1 none) and its second slot; choosing the slot; a
  // repaint; a refresh of its contents.
  std::function<bool()> targetWindowVisible;
  std::function<int()> targetWindowSlot;
  std::function<int()> targetWindowSecondSlot;
  std::function<void(int slot)> setTargetWindowSlot;
  std::function<void()> repaintTargetWindow;
  std::function<void()> refreshTargetWindow;
  // Shows a received safety message in the target window's message pane for
  // `slot` (the message selector takes `header`, the message box `text`),
  // with the message button pressed and the safety choice set.
  std::function<void(int slot, const std::string& header, const std::string& text)>
      showTargetMessage;

  // True when the segment from `from` to `to` crosses a stored user line or
  // area (the AIS vessel watch).
  std::function<bool(const GeoPoint& from, const GeoPoint& to)> segmentCrossesUserObject;

  // The stores; not owned.
  AisShipStore* aisShips = nullptr;
  AisInfoStore* infoFile = nullptr;
};

extern TargetInputHooks TargetHooks;

// Small readers over the hooks.
bool AisButtonDown();
bool Arpa1ButtonDown();
bool Arpa2ButtonDown();
bool TargetWindowVisible();
int TargetWindowSlot();
int TargetWindowSecondSlot();
// Repaints the target window when it is visible and shows `slot`.
void RepaintTargetWindowFor(int slot);

}  // namespace kovren
