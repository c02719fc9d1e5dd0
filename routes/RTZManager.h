// The program's single entry to RTZ route files: reading a plain RTZ 1.0
// file (.rtz) or a zipped package (.rtzp) into a document tree, validating
// it, writing it back, converting between it and the route record, and the
// scratch folder in which packages are unpacked and packed.
//
// Document slots. Every operation on a document takes an optional slot, a
// document pointer owned by the caller; without one it works on the
// manager's own document `Route`. Operations that replace or free the
// document write the result (possibly null) back into the same slot.
//
// Errors. A failing operation returns false, an empty text or -1 and leaves
// one message in `ErrorText` that starts with "RTZManager::", the method's
// name, a colon and a blank; callers read it only after a failure.
//
// Paths are file-system paths. Texts (names, notes, messages) are the
// program's 8-bit text.
//
// Main thread only: the scratch folder and ErrorText are shared by all
// operations, which must never overlap. No locking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "routes/RouteTypes.h"
#include "routes/RtzElements.h"

using RtzDocument = std::unique_ptr<RTZ::route>;

class RTZManager {
 public:
  RTZManager() = default;
  ~RTZManager();
  RTZManager(const RTZManager&) = delete;
  RTZManager& operator=(const RTZManager&) = delete;

  // The process-wide manager (made on first use).
  static RTZManager& Instance();

  // The manager's own current document; null when none.
  RtzDocument Route;
  // The text of the last failure.
  std::string ErrorText;
  // What the last RTZtoRTYP had to change to make the route fit its record
  // (values clamped to their fields), one line per value, CR LF between
  // lines; empty when nothing was changed. Shown to the operator by the
  // importer after a successful conversion.
  std::string WarningText;

  // The program's route defaults for a route file that gives no value of
  // its own: the settings wp_spd_std in 0.1 kn, wp_index_std and
  // wp_turn_std in 0.01 NM, as they stand when the file is converted (the
  // waypoint window changes them while route 1 is edited).
  struct RouteDefaults {
    int16_t speed = 100;
    int16_t lane = 10;
    int16_t turn = 20;
  };

  // --- Files and packages -------------------------------------------------

  // Reads the file into the slot (a name ending in ".rtzp", in any letter
  // case, is a package; a plain file is at most MaxFileBytes long). True
  // when it was read, parsed and validated. The
  // slot's previous document is freed first; after a failed validation the
  // invalid document stays in the slot.
  bool LoadRTZ(const std::string& fileName, RtzDocument* slot = nullptr);
  // Writes the document as a file, or as a package for a name ending in
  // ".rtzp". The document's declaration and namespace attributes are
  // replaced; the document stays in its slot.
  bool SaveRTZ(const std::string& fileName, RtzDocument* slot = nullptr);
  // Destroys the document in the slot.
  void FreeRoute(RtzDocument* slot = nullptr);

  // routeName of the document's routeInfo; empty when there is none.
  std::string GetRouteName(RtzDocument* slot = nullptr);
  // 1-based position of the first waypoint whose id equals `id` (byte for
  // byte); -1 when none or on failure.
  int GetWaypointIdIdx(const std::string& id, RtzDocument* slot = nullptr);

  // Removes the folder with everything in it (symbolic links are removed,
  // never followed); true also when it does not exist.
  bool CleanTempDir(const std::string& folder);
  // Unpacks the package's ".rtz" members flat into the scratch folder (a
  // member whose name would leave it, a link or an oversized member fails
  // the whole unpacking) and returns the full path of the first of them;
  // empty on failure.
  std::string UnzipRTZP(const std::string& package);
  // Writes a package holding the one file under its own name.
  bool ZipRTZP(const std::string& package, const std::string& file);

  // The scratch folder "Data/RTZTemp/" of the program folder, with a
  // trailing separator.
  static std::string ScratchFolder();
  // Largest member a package may hold (bytes): far above any real route.
  static constexpr uint64_t kMaxPackageMemberBytes = 32ull << 20;
  // Largest plain route file LoadRTZ reads (bytes), checked before a byte
  // of it is read; a larger file, or one that is no regular file, is
  // refused. Set by the settings loader; the default is the member cap.
  uint64_t MaxFileBytes = kMaxPackageMemberBytes;

  // --- Validation ---------------------------------------------------------

  // True when the document passed every check; the document is not changed.
  bool ValidateRTZ(RtzDocument* slot = nullptr);

  // --- Conversions --------------------------------------------------------

  // Fills the route record from the document (which is validated first).
  // At most 500 waypoints; a document with more is refused.
  bool RTZtoRTYP(R_typ* routeRecord, RtzDocument* slot = nullptr);
  // Builds a new document from the route record into the slot (its previous
  // document is freed).
  bool RTYPtoRTZ(const R_typ* routeRecord, RtzDocument* slot = nullptr);

  // --- Text escaping ------------------------------------------------------

  // A program text made fit for an RTZ attribute value: "&", '"', "<", ">"
  // as entities, CR LF as "&#13;&#10;". Nothing else changes (the document
  // is written as UTF-8 as a whole).
  static std::string EscapeText(std::string_view text);
  // An RTZ attribute value back to program text: the predefined entities
  // and "&#13;&#10;", and the letters Æ Ø Å æ ø å written as HTML entities or
  // UTF-8 pairs by older writers.
  static std::string UnescapeText(std::string_view text);

 private:
  RtzDocument& SlotOf(RtzDocument* slot) { return slot ? *slot : Route; }
  // Makes the program's "Data" folder and an empty scratch folder in it;
  // false with ErrorText set when that fails.
  bool PrepareScratchFolder();
  // False with ErrorText set when the plain file is larger than
  // MaxFileBytes or is no regular file (a device, a pipe, a folder).
  bool WithinFileCap(const std::string& path);
  bool ValidateDocument(const RTZ::route* doc);
  bool ConvertToRoute(R_typ& r, const RTZ::route& doc);
  bool ConvertFromRoute(const R_typ& r, RtzDocument& target);
  bool WriteDocument(const std::string& fileName, RTZ::route& doc);
};

// Deletes nothing first: writes the bytes to a temporary file and renames
// it over the target, so a failed save leaves the older file as it was.
bool SaveTextFileAnsi(const std::string& path, std::string_view text);

// Index into the list, once sorted ascending in place, of its most frequent
// value (the smallest of equally frequent values; 0 when all differ); -1
// for an empty list.
int MostFrequentValueIndex(std::vector<int32_t>& values);
