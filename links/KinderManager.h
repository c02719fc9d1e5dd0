// KinderManager: the chart program's side of the link with the RuvOvaruro
// route planning program.
//
// The two programs share routes through RuvOvaruro's route library, a
// folder of JSON route files ("<name> (<id>).route" mangled into a file
// name), and tell each other their active routes with WM_COPYDATA blocks
// of kind 100 carrying a small JSON message. The push (switching to
// RuvOvaruro) gives every stored route a current file and deletes files of
// routes deleted here; the pull (RuvOvaruro's message) imports new and
// changed files, deletes stored routes whose file RuvOvaruro deleted, and
// makes the routes RuvOvaruro names route 1 and route 2.
//
// RuvOvaruro is found as "<program files>\NAVTOR\RUVOVARURO\bin\ruvovaruro.exe",
// its library as "<common app data>\NAVTOR\RUVOVARURO\routes_database"
// (platform/win/ShellFolders.h), its window by a title holding
// "RuvOvaruro" and a class holding "ruvovaruro.exe".
//
// Every operation that fails stores its text in the last error and
// returns false; only TakeLastError empties it. Blocks are taken only from
// the window found by title and class (the message bus names the sender).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"
#include "platform/win/WinMessages.h"

namespace kovren {

inline constexpr uint32_t kRoutePlanningBlockKind = 100;

// What the link reaches in the main window; unset: absent.
struct KinderHooks {
  // The main window's handle (the wParam of blocks sent); 0: none.
  std::function<win::HWND()> mainWindow;
  // The route numbers of route 1 and route 2 (0 or 65535: empty).
  std::function<int32_t()> route1Number, route2Number;
  // Makes the named stored routes route 1 and route 2 (display names;
  // empty: leave that route empty) and fits the chart to the corners
  // when they are not both (0, 0).
  std::function<void(const std::string& name1, const std::string& name2, GeoPoint a, GeoPoint b)>
      activateRoutesByName;
  // Shows the "RuvOvaruro data error" box; called after the block's
  // handler has returned, never inside it.
  std::function<void(const std::string& text)> showDataError;
  // Starts RuvOvaruro (the shell's "open"); false when it cannot.
  std::function<bool(const std::string& exePath)> startProgram;
};

// One route or file of a synchronisation: the time (local TDateTime), the
// stored route's id (0: a file of no stored route) and the file name.
struct Kinder_RouteInfo {
  util::TDateTime time = 0;
  uint32_t id = 0;
  std::string fileName;
};

// The route texts and standards a stored route's conversion needs.
struct KinderRouteDefaults {
  int wpTurnStd = 0;   // 0.01 NM
  int wpIndexStd = 0;  // 0.01 NM
  int wpSpdStd = 0;    // 0.1 kn
  int safety = 0;      // safety depth setting
  bool agWorld = false;
};

class KinderManager {
 public:
  KinderManager();
  ~KinderManager() = default;
  KinderManager(const KinderManager&) = delete;
  KinderManager& operator=(const KinderManager&) = delete;

  KinderHooks hooks;

  // --- the link ---
  void LocateRuvOvaruro();
  bool FindRuvOvaruroWindow();
  bool OpenRuvOvaruro();
  std::string TakeLastError();
  // The 1 s tick: searches for a started RuvOvaruro's window and sends the
  // state at the first tick that finds it.
  void CountdownStep();

  bool present() const { return present_; }
  const std::string& exePath() const { return exePath_; }
  const std::string& libraryFolder() const { return libraryFolder_; }
  // The route library folder the station is configured with (the main
  // settings file's route folder), in place of the one found.
  void SetLibraryFolder(const std::string& folder);
  win::HWND window() const { return window_; }
  int stateCountdown() const { return stateCountdown_; }
  const std::string& lastError() const { return lastError_; }

  // --- messages ---
  // The state message as it is sent (tests); empty when nothing is sent.
  std::string BuildStateText();
  void SendState();
  // A block received by the main window: only kind 100 from RuvOvaruro's
  // window is handled.
  void HandleMessage(win::HWND sender, uint32_t kind, const std::string& block);
  // The message text of a block taken: checked and applied (the pull);
  // the text for the data-error box, empty when none.
  std::string ApplyMessageText(const std::string& body);

  // --- route files ---
  bool ValidateRouteDocument(const Json::Value& document);
  bool ReadRouteFile(const std::string& path, Json::Value& document);
  bool WriteRouteDocument(const Json::Value& document, const std::string& path, util::TDateTime time);
  static std::string FormatRouteDisplayName(const std::string& name, uint32_t id);
  static std::string StripRouteId(const std::string& text);
  static std::string MakeRouteFileName(const std::string& displayName);
  bool GetRouteFilePath(uint32_t id, const std::string& name, std::string& path, bool full);
  bool GetDocumentFilePath(const Json::Value& document, std::string& path, bool full);

  // --- stored routes and documents ---
  bool GetRouteDisplayName(uint32_t id, std::string& name);
  // The stored route whose display name is `displayName`; 0 none.
  uint32_t FindRouteByDisplayName(const std::string& displayName);
  bool ExportRoute(uint32_t id, Json::Value& document, bool full);
  bool ImportRoute(const Json::Value& document, uint32_t id, util::TDateTime time, GeoPoint& a, GeoPoint& b);
  void GetRouteBounds(uint32_t id, GeoPoint& a, GeoPoint& b);
  // The route standards' settings (Settings by default).
  std::function<KinderRouteDefaults()> defaults;

  // --- synchronisation ---
  bool SyncRoutesToRuvOvaruro();
  bool WriteRouteFile(uint32_t id, const Kinder_RouteInfo& info);
  bool UpdateRoutesFromRuvOvaruro(std::string& name1, std::string& name2);
  bool ImportRouteFile(const std::string& path, uint32_t id, const Kinder_RouteInfo& info,
                       std::string& fileRouteName, std::string& displayName, GeoPoint& a, GeoPoint& b);
  bool MergeStoredRoute(Json::Value& received, const Json::Value& stored);
  bool ComputeStandardValues(Json::Value& document);

  // The library's files at the last push or pull (persisted beside the
  // user database): only a route whose file was listed then and is gone
  // now was deleted by RuvOvaruro.
  std::set<std::string> ReadKnownListing() const;
  void WriteKnownListing(const std::set<std::string>& names) const;
  static std::string KnownListingPath();

 private:
  bool LibraryReady();
  bool RequirePresent();
  std::map<std::string, util::TDateTime> ListLibrary() const;
  std::vector<Kinder_RouteInfo> StoredRoutes();
  bool ImportRouteUnderNewId(Json::Value& received, const Kinder_RouteInfo& info, uint32_t& newId,
                             GeoPoint& a, GeoPoint& b);
  bool RenameImportedFile(Json::Value copy, const std::string& path, uint32_t id, const Kinder_RouteInfo& info,
                          std::string& fileRouteName, std::string& displayName);
  bool Fail(const std::string& text) {
    lastError_ = text;
    return false;
  }

  bool present_ = false;
  bool windowFound_ = false;
  std::string exePath_;
  std::string libraryFolder_;
  win::HWND window_ = 0;
  std::string lastError_;
  win::COPYDATASTRUCT copyData_{};
  std::string messageBuffer_;
  int stateCountdown_ = 0;
};

// The one instance, made by the program with the main window; null before
// and after.
extern KinderManager* RuvOvaruroLink;

// JSON from files and messages of another program: at most `maxBytes`
// long and 64 levels deep; comments allowed. False on any error.
bool ParseBoundedJson(const std::string& text, size_t maxBytes, Json::Value& out);
inline constexpr size_t kMaxRouteFileBytes = 8 * 1024 * 1024;

}  // namespace kovren
