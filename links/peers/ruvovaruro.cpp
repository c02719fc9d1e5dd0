// ruvovaruro: the route planning program's stand-in for tests and the
// demo. Its window "RuvOvaruro" (class "ruvovaruro.exe") answers the chart
// program's route planning state and sends its active routes; it keeps its
// route library, a folder of JSON route files
// ($KOVREN_RUVOVARURO_LIBRARY, else "<common app data>/NAVTOR/RUVOVARURO/
// routes_database").
//
// Standard output: "ready <window>", "state <message>" for every state
// received, "sent <result>", "file <name>" ... "end" for "list", "done" or
// "failed <why>" after an edit.
// Standard input:
//   activate <name 1>|<name 2>   sends the active routes (either may be empty)
//   send <text>                  sends a message of its own text
//   window <handle>              the chart program's window, before any
//                                state message has named it
//   list                         the library's files
//   create <file> <route name> <lat>,<lon> <lat>,<lon> ...
//   move <file> <waypoint> <metres north>
//   delete <file>
//   quit
#include <json/reader.h>
#include <json/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "links/peers/PeerLoop.h"
#include "platform/util/Paths.h"
#include "platform/win/ShellFolders.h"

namespace kovren::peers {
namespace {

namespace fs = std::filesystem;

std::string Library() {
  if (const char* env = std::getenv("KOVREN_RUVOVARURO_LIBRARY")) return env;
  std::string appData;
  win::SHGetFolderPath(win::CSIDL_COMMON_APPDATA, appData);
  return appData + "/NAVTOR/RUVOVARURO/routes_database";
}

win::HWND chartWindow = 0;

void SendText(const std::string& text) {
  if (!chartWindow) {
    Report("failed no chart program has sent its state");
    return;
  }
  win::COPYDATASTRUCT cds{100, static_cast<win::DWORD>(text.size()), text.data()};
  static win::HWND self = win::FindWindow("ruvovaruro.exe", "RuvOvaruro");
  Report("sent " + std::to_string(win::SendMessage(chartWindow, win::WM_COPYDATA, self,
                                                   reinterpret_cast<win::LPARAM>(&cds))));
}

bool ReadDoc(const std::string& path, Json::Value& doc) {
  std::ifstream in(path);
  Json::CharReaderBuilder b;
  std::string errors;
  return in && Json::parseFromStream(b, in, &doc, &errors);
}

bool WriteDoc(const std::string& path, const Json::Value& doc) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "   ";
  std::ofstream out(path + ".tmp");
  out << Json::writeString(w, doc) << "\n";
  out.close();
  std::error_code ec;
  fs::rename(path + ".tmp", path, ec);
  return !ec;
}

void Command(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  const std::string lib = Library();
  if (verb == "activate") {
    Json::Value msg(Json::objectValue);
    msg["format_name"] = "External app communication";
    msg["format_version"] = 1;
    Json::Value& active = msg["route_planning"]["active_routes"] = Json::Value(Json::arrayValue);
    const size_t bar = rest.find('|');
    const std::string n1 = rest.substr(0, bar), n2 = bar == std::string::npos ? "" : rest.substr(bar + 1);
    if (!n1.empty() || !n2.empty()) active.append(n1);
    if (!n2.empty()) active.append(n2);
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    SendText(Json::writeString(w, msg));
  } else if (verb == "window") {
    chartWindow = static_cast<win::HWND>(std::stoull(rest));
  } else if (verb == "send") {
    SendText(rest);
  } else if (verb == "list") {
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(lib, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) Report("file " + n);
    Report("end");
  } else if (verb == "create") {
    std::istringstream args(rest);
    std::string file, name;
    args >> file >> name;
    Json::Value doc(Json::objectValue);
    doc["format_name"] = "Navtor Route Format";
    doc["format_version"] = 1;
    Json::Value route(Json::objectValue);
    route["route_name"] = name;
    for (std::string pos; args >> pos;) {
      Json::Value wp(Json::objectValue);
      wp["latitude"] = std::atof(pos.c_str());
      wp["longitude"] = std::atof(pos.substr(pos.find(',') + 1).c_str());
      wp["name"] = "";
      wp["rhumbline"] = true;
      wp["planned_speed"] = 10.0;
      wp["radius_of_turn"] = 0.2;
      wp["starboard_deviation"] = 0.1;
      wp["port_deviation"] = 0.1;
      route["waypoints"].append(wp);
    }
    doc["routes"].append(route);
    Report(WriteDoc(lib + "/" + file, doc) ? "done" : "failed cannot write");
  } else if (verb == "move") {
    std::istringstream args(rest);
    std::string file;
    int index = 0;
    double metres = 0;
    args >> file >> index >> metres;
    Json::Value doc;
    if (!ReadDoc(lib + "/" + file, doc)) return Report("failed cannot read " + file);
    Json::Value& wp = doc["routes"][0]["waypoints"][index];
    wp["latitude"] = wp["latitude"].asDouble() + metres / 1852.0 / 60.0;
    Report(WriteDoc(lib + "/" + file, doc) ? "done" : "failed cannot write");
  } else if (verb == "delete") {
    std::error_code ec;
    Report(fs::remove(lib + "/" + rest, ec) ? "done" : "failed no such file");
  } else {
    Report("failed unknown command " + verb);
  }
}

}  // namespace
}  // namespace kovren::peers

int main() {
  using namespace kovren;
  return peers::RunPeer(
      "ruvovaruro.exe", "RuvOvaruro",
      [](win::UINT msg, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
        if (msg != win::WM_COPYDATA) return 0;
        const auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
        if (c->dwData != 100) return 0;
        peers::chartWindow = static_cast<win::HWND>(w);
        peers::Report("state " + std::string(static_cast<const char*>(c->lpData), c->cbData));
        return 1;
      },
      &peers::Command);
}
