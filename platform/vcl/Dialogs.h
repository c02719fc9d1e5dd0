// The program's standard dialogs: message boxes (WinUser.h MessageBox,
// TApplication::MessageBox) and the file dialogs TOpenDialog and
// TSaveDialog, with the chooser that answers them in tests.
//
// A chooser installed with SetDialogChooser answers every dialog instead of
// a window: it gets the request (kind, caption, text, flags; for file
// dialogs the filter, folder and proposed name) and returns the button or
// the file. ScriptedDialogs is such a chooser for tests: it answers in the
// order the answers were queued and records the requests.
//
// Without a chooser, dialogs are Qt windows; in a headless session (the
// offscreen platform) nobody could answer one, so message boxes return
// their default button and file dialogs are cancelled, each written to the
// diagnostic output. A box shown is written there too. A box on the screen
// when the application is terminated closes and answers EndingBoxButton;
// one asked for after that is not put on the screen and answers the same.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TComponent.h"

namespace kovren::vcl {

class TStrings;

enum class DialogKind { MessageBox, OpenFile, SaveFile };

struct DialogRequest {
  DialogKind kind = DialogKind::MessageBox;
  std::string caption;  // box caption, or the file dialog's Title
  std::string text;     // box text
  UINT flags = 0;       // MB_* of a box
  // File dialogs.
  std::string filter;   // "Text files (*.txt)|*.txt|All files|*.*"
  int filterIndex = 1;  // 1-based
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;
  bool multiSelect = false;
  bool placesBar = true;  // the side bar of places (off: ofExNoPlacesBar)
  bool overwritePrompt = false;  // a save asks before replacing a file (ofOverwritePrompt)
};

struct DialogAnswer {
  // Boxes: the button (IDOK, IDYES...). File dialogs: non-zero accepts.
  int result = 0;
  // File dialogs: the file chosen (and all of them for multiple selection;
  // empty means just fileName).
  std::string fileName;
  std::vector<std::string> files;
  int filterIndex = 0;  // 0 leaves FilterIndex as it was
};

using DialogChooser = std::function<DialogAnswer(const DialogRequest&)>;

// Installs a chooser (null: real dialogs again); returns the one before.
// Main thread.
DialogChooser SetDialogChooser(DialogChooser chooser);

// The button a box answers with when nobody can press one: its default
// button (MB_DEFBUTTON1..3).
int DefaultBoxButton(UINT flags);
// The answer of a box that the program's end closes (the application was
// terminated while it showed, or before it was asked for): the one that
// does nothing, Cancel, No or Abort where the box has it, else its button.
int EndingBoxButton(UINT flags);

// A chooser for tests, installed while the object lives.
class ScriptedDialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // Queues the answer of the next dialog.
  void Answer(int button);
  void AnswerFile(const std::string& path, int filterIndex = 0);
  void CancelFile();
  // Every dialog asked for, in order. Dialogs asked for when no answer is
  // queued get the default button, or are cancelled.
  std::vector<DialogRequest> Requests;

 private:
  std::deque<DialogAnswer> answers_;
  DialogChooser previous_;
};

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = Set<TOpenOption>;
enum TOpenOptionEx { ofExNoPlacesBar };
using TOpenOptionsEx = Set<TOpenOptionEx>;

class TOpenDialog : public TComponent {
  std::unique_ptr<TStrings> files_;  // first: Files points to it

 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  Property<std::string> FileName;
  Property<std::string> InitialDir;
  // "Description|pattern;pattern|Description|pattern..."
  Property<std::string> Filter;
  Property<int> FilterIndex{1};
  Property<std::string> DefaultExt;
  Property<std::string> Title;
  Property<TOpenOptions> Options{TOpenOptions() << ofHideReadOnly << ofEnableSizing};
  Property<TOpenOptionsEx> OptionsEx;
  // The files chosen (one unless ofAllowMultiSelect).
  TStrings* const Files;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

  // True when a file was chosen (FileName, Files and FilterIndex set).
  virtual bool Execute();

 protected:
  virtual bool IsSave() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

 protected:
  bool IsSave() const override { return true; }
};

}  // namespace kovren::vcl
