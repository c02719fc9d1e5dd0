// The sensor input status window ("Nmea data inputs", TSetupPort) without
// its controls: the fifteen input sensor slots with their source port, the
// sentence each takes, their description and whether data arrives, the
// choice of the primary position sensor and whether both positions are
// drawn. The form shows this model's texts and forwards its events here.
//
// Grid rows 1..15 are the input sensor entries 1..15 (supervision types
// 0..14); row 0 holds the column titles "sensor", "source", "id",
// "description", "status".
//
// Threads: main thread.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace kovren {
namespace util { class TIniFile; }

class TSetupPortModel {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kRows = 16;
  enum Column { kSensor = 0, kSource = 1, kId = 2, kDescription = 3, kStatus = 4 };
  // The items of the position choice.
  static constexpr int kPosition1 = 0, kPosition2 = 1, kDeadRecon = 2;

  // What the window does outside itself; each is optional.
  struct Hooks {
    // The IEC 61162-450 network window exists and is hidden: show it.
    std::function<void()> showNetworkInputWindow;
    // The bridge display shows an alternative video input / switch it back
    // to this station's picture.
    std::function<bool()> displayShowsAlternativeInput;
    std::function<void()> restoreOwnDisplayInput;
    // A key the window does not use goes to the main window.
    std::function<void(int key, int shift)> mainWindowKeyDown;
    // Hiding releases the main window's "Nmea input status" button.
    std::function<void()> releaseNmeaDataButton;
    // The past track is recorded / empty the second position's track.
    std::function<bool()> pastTrackEnabled;
    std::function<void()> clearSecondPositionTrack;
  };
  Hooks hooks;

  // What the form shows.
  std::array<std::array<std::string, kColumns>, kRows> cells;
  std::string caption = "Nmea data inputs";
  std::string tx1 = "Use";
  std::string tx2 = "as primary position";
  std::string ckBothCaption = "Display both primary and secondary position";
  int cbPosIndex = 0;
  bool cbPosEnabled = false;
  bool ckBothChecked = false;

  TSetupPortModel();

  // Fills the titles, row names, sentence names, sources and descriptions,
  // refreshes the status, and takes the position choice and the
  // both-positions flag.
  void FormShow();
  // The status refresh of the 1 s tick: "data" where the sensor's
  // supervision counter is 1 or more, else "no data"; then the position
  // choice is enabled only while the primary position may be chosen and
  // both position sensors have been heard.
  void Update();
  // The operator chose item `index`; "Dead recon" is refused (the choice
  // goes back to the primary position).
  void cbPosChange(int index);
  void ckBothClick(bool checked);
  // A click on grid row `row`: a slot on the IEC 61162-450 input opens the
  // network input window.
  void SensorGridMouseDown(int row);
  // A key: notes operator activity; while the display shows an alternative
  // input the key only switches it back; Escape hides the window (true);
  // other keys go to the main window.
  bool FormKeyDown(int key, int shift);
  void FormHide();
  // The language file's section "SetupPort": "1" the caption, followed by
  // " (own IP:" + `ownIp` + ", replication)" or ")", "2" tx1, "3" tx2,
  // "4" ckBoth.
  void ApplyLanguage(const util::TIniFile& languageFile, const std::string& ownIp, bool replication);

  // The sentence name of `entry`'s choice code for the "id" column.
  static std::string SentenceName(int entry);
  // The "source" column text of a port number.
  static std::string SourceText(int entry);
};

}  // namespace kovren
