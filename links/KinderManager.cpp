// The RuvOvaruro link itself: where RuvOvaruro and its library are, its
// window, starting it, the one-shot state send after a start, and the
// route planning messages in both directions.
#include "links/KinderManager.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/MessageBus.h"
#include "platform/win/Process.h"
#include "platform/win/ShellFolders.h"
#include "shell/Settings.h"

namespace kovren {

KinderManager* RuvOvaruroLink = nullptr;

namespace {

// Written into each message sent and compared exactly with each one received, so a change here
// breaks both directions unless the other program changes too.
const char kKinderComFormat[] = "External app communication";

bool KinderFileExists(const std::string& path) {
  std::error_code ec;
  // The overload with an error code returns false for a path that cannot be examined, where the
  // other one would throw.
  return std::filesystem::is_regular_file(path, ec);
}

bool KinderStartWithProcess(const std::string& exePath) {
  return win::Process::Start(exePath, {}).ok();
}

}  // namespace

// The size is checked before parsing starts. Only the return value tells whether the output may be
// used, as a parse that fails may leave part of a document in it. The root may be something other
// than an object, so callers check its type.
bool ParseBoundedJson(const std::string& text, size_t maxBytes, Json::Value& out) {
  out = Json::Value();
  if (text.size() > maxBytes) return false;
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = false;
  // The reader throws when nesting goes deeper than this, which is why the parse stands in a try
  // block.
  builder["stackLimit"] = 64;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
  } catch (const std::exception&) {
    out = Json::Value();
    return false;
  }
}

KinderManager::KinderManager() {
  // Reads the settings at each call, not once here, so a standard changed later is used by the
  // next conversion.
  defaults = [] {
    KinderRouteDefaults d;
    d.wpTurnStd = Settings.wp_turn_std;
    d.wpIndexStd = Settings.wp_index_std;
    d.wpSpdStd = Settings.wp_spd_std;
    d.safety = Settings.safety;
    d.agWorld = Settings.ag_world;
    return d;
  };
  hooks.startProgram = &KinderStartWithProcess;
  LocateRuvOvaruro();
}

// The program and its library are found separately: it can be present while the library folder is
// empty, when that directory does not exist. If the search ends before the library step, the
// earlier folder stays.
void KinderManager::LocateRuvOvaruro() {
  present_ = false;
  exePath_.clear();
  try {
    std::string programFiles;
    if (!win::SHGetFolderPath(win::CSIDL_PROGRAM_FILES, programFiles)) return;
    exePath_ = util::ToPosixSeparators(programFiles + "\\NAVTOR\\RUVOVARURO\\bin\\ruvovaruro.exe");
    // The program may carry no ".exe" here, as Process::Start allows.
    present_ = KinderFileExists(exePath_) || KinderFileExists(exePath_.substr(0, exePath_.size() - 4));
    if (!present_) return;
    std::string appData;
    if (!win::SHGetFolderPath(win::CSIDL_COMMON_APPDATA, appData)) return;
    libraryFolder_ = util::ToPosixSeparators(appData + "\\NAVTOR\\RUVOVARURO\\routes_database");
    std::error_code ec;
    if (!std::filesystem::is_directory(libraryFolder_, ec)) libraryFolder_.clear();
  } catch (const std::exception&) {
  }
}

// The folder is taken without a check that it exists. A later search that finds the program puts
// its own result in place of this one.
void KinderManager::SetLibraryFolder(const std::string& folder) {
  libraryFolder_ = util::ToPosixSeparators(folder);
}

// Forgets the old handle first, so a window closed since the last search is not used again. Title
// and class must both match, with the same upper and lower case.
bool KinderManager::FindRuvOvaruroWindow() {
  windowFound_ = false;
  window_ = 0;
  try {
    win::EnumWindows([this](win::HWND w) {
      if (!win::IsWindowVisible(w)) return true;
      const std::string title = win::GetWindowText(w).substr(0, 254);
      const std::string cls = win::GetClassName(w).substr(0, 254);
      if (title.find("RuvOvaruro") != std::string::npos && cls.find("ruvovaruro.exe") != std::string::npos) {
        windowFound_ = true;
        window_ = w;
      }
      // Returning true continues the enumeration after a match, so of several matching windows the
      // last one counts.
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
  return windowFound_;
}

bool KinderManager::OpenRuvOvaruro() {
  if (!present_) return Fail("RuvOvaruro is not present on the system");
  try {
    // A running instance gets the state at once and is then brought to the front. The search must
    // come first, since it sets the window that the send uses.
    if (FindRuvOvaruroWindow() && window_) {
      SendState();
      if (!win::ShowWindow(window_, win::SW_SHOWMAXIMIZED)) return Fail("Failed to show running RuvOvaruro instance");
      if (!win::SetForegroundWindow(window_))
        return Fail("Failed to bring running RuvOvaruro instance to foreground");
      return true;
    }
    if (hooks.startProgram && hooks.startProgram(exePath_)) {
      // A program just started has no window yet, so the send is left to the timer tick.
      stateCountdown_ = 1;
      return true;
    }
    return Fail("Failed to start RuvOvaruro");
  } catch (const std::exception&) {
    return Fail("Exception occurred while switching to RuvOvaruro");
  }
}

std::string KinderManager::TakeLastError() {
  std::string t;
  t.swap(lastError_);
  return t;
}

// The count falls only on ticks that find the window, so a slow start just means more waiting:
// from 1, the first such tick brings it to 0 and sends. At 0 the window search is skipped.
void KinderManager::CountdownStep() {
  if (stateCountdown_ <= 0 || !FindRuvOvaruroWindow()) return;
  if (--stateCountdown_ == 0) SendState();
}

// --- messages ---------------------------------------------------------------

std::string KinderManager::BuildStateText() {
  Json::Value msg(Json::objectValue);
  msg["format_name"] = kKinderComFormat;
  msg["format_version"] = 1;
  Json::Value& active = msg["route_planning"]["active_routes"];
  // Set to an array even when no route follows, so the message then carries [] and not null.
  active = Json::Value(Json::arrayValue);
  for (const auto& number : {hooks.route1Number, hooks.route2Number}) {
    // A missing hook counts as 0, the same as an empty route. Such a route, or one whose name
    // cannot be had, is left out of the list, not sent as an empty string.
    const int32_t n = number ? number() : 0;
    std::string name;
    if (n != 0 && n != 65535 && GetRouteDisplayName(static_cast<uint32_t>(n), name)) active.append(name);
  }
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  // FastWriter's compact form, without its final line break.
  return Json::writeString(w, msg);
}

void KinderManager::SendState() {
  try {
    const win::HWND main = hooks.mainWindow ? hooks.mainWindow() : 0;
    // Does nothing, without an error, until a window search has succeeded and the main window
    // exists.
    if (!window_ || !main) return;
    const std::string text = BuildStateText();
    if (text.empty()) return;
    // The block points into this member, so it must be filled before the pointer is taken and stay
    // unchanged until the send returns. The size leaves out the closing null character.
    messageBuffer_ = text;
    copyData_.dwData = kRoutePlanningBlockKind;
    copyData_.cbData = static_cast<win::DWORD>(messageBuffer_.size());
    copyData_.lpData = messageBuffer_.data();
    win::SendMessage(window_, win::WM_COPYDATA, static_cast<win::WPARAM>(main), reinterpret_cast<win::LPARAM>(&copyData_));
  } catch (const std::exception&) {
  }
}

void KinderManager::HandleMessage(win::HWND sender, uint32_t kind, const std::string& block) {
  // The cheap checks come first; the window search below goes through the open windows and
  // replaces the stored handle.
  if (kind != kRoutePlanningBlockKind || block.empty()) return;
  // Only RuvOvaruro's own window may name the routes to activate.
  if (!FindRuvOvaruroWindow() || sender != window_) {
    util::OutputDebugString(util::Format("<RuvOvaruro> block of window %llu refused: not RuvOvaruro's window",
                                         static_cast<unsigned long long>(sender)));
    return;
  }
  // Cuts the block at its first null character; without one, the whole block is taken.
  const std::string text = ApplyMessageText(block.substr(0, block.find('\0')));
  // RuvOvaruro waits in its send until this handler returns: the box
  // comes afterwards.
  if (text.empty()) return;
  util::OutputDebugString("<RuvOvaruro> data error: " + text);
  if (hooks.showDataError) hooks.showDataError(text);
}

// An empty result means either success or a message dropped silently, such as one whose root is an
// array. A wrong format or version stops before any route is touched, but a bad list of active
// routes does not stop the pull.
std::string KinderManager::ApplyMessageText(const std::string& body) {
  std::string text;
  try {
    Json::Value msg;
    if (!ParseBoundedJson(body, win::kMaxCopyDataBytes, msg)) {
      // A null root is let through because indexing turns it into an empty object, which then
      // fails the format name check. Indexing an array or a number by name would throw.
      text = "Ruvovaruro copydata invalid format";
    } else if (!msg.isObject() && !msg.isNull()) {
      return {};
    } else if (!msg["format_name"].isString() || msg["format_name"].asString() != kKinderComFormat) {
      // The version is compared as a number, so 1 and 1.0 pass, while "1" in quotes, true and 1.5
      // do not.
      text = "Unknown or missing com format name";
    } else if (!msg["format_version"].isNumeric() || msg["format_version"].isBool() ||
               msg["format_version"].asDouble() != 1) {
      text = "Unknown or missing com format version";
    } else {
      Json::Value planning = msg["route_planning"];
      if (planning.isNull()) {
        text = "Illegal or missing route planning section";
        // An empty object stands in for the missing section so that the pull below still runs,
        // with both names empty.
        planning = Json::Value(Json::objectValue);
      } else if (!planning.isObject()) {
        return {};
      }
      std::string name1, name2;
      const Json::Value& active = planning["active_routes"];
      if (!active.isArray()) {
        text = "Illegal or missing active routes section";
      } else {
        // Entries after the second are ignored and a missing one leaves its name empty. For [5, "B
        // (7)"] the first name stays empty with an error text, and the second is still passed on.
        if (active.size() > 0) {
          if (active[0].isString()) name1 = active[0].asString();
          else text = "Illegal active routes 1 value";
        }
        if (active.size() > 1) {
          if (active[1].isString()) name2 = active[1].asString();
          else text = "Illegal active routes 2 value";
        }
      }
      // A failed pull replaces an earlier text with its own. Taking the error also empties it, so
      // it is not reported twice.
      if (!UpdateRoutesFromRuvOvaruro(name1, name2)) text = TakeLastError();
    }
  } catch (const std::exception&) {
    // An exception drops a text already set, so no error box follows.
    return {};
  }
  return text;
}

}  // namespace kovren
