// TApplication: the program's application object (`Application`): its
// title and hidden application window, form creation, the message loop,
// message boxes and the standard handling of exceptions.
//
// The application window is a top-level window of class "TApplication"
// whose title is Title, published to the user's other programs (the way
// a second copy of a program finds the first). It is made by Initialize
// (or the first CreateForm or Run); until then another program's
// FindWindow does not see this one. WM_CLOSE sent to it closes the main
// form; WM_SHOWWINDOW / WM_ACTIVATE show and raise the main form.
//
// The message loop is Qt's event loop; it also runs the main thread's task
// queue (platform/util MainThread), so posted window messages, socket
// events and TThread::Synchronize work while it runs, in modal loops and
// message boxes too.
//
// Ending the program: Terminate ends Run. The program's main function calls
// Finalize after the entry function returns: it frees the forms (their
// OnDestroy runs) while the windowing system is still there.
//
// Threads: main thread only.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/Types.h"

namespace kovren::vcl {

class TControl;
class TForm;

// What the hint about to show looks like; OnShowHint may change it.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;         // screen position of the hint window
  int HintMaxWidth = 0;   // pixels
  TColor HintColor = 0;
  TRect CursorRect;       // client area where the hint stays valid
  TPoint CursorPos;       // mouse position in the control
  int ReshowTimeout = 0;
  int HideTimeout = 0;    // ms
  std::string HintStr;
};

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // The program's name by default.
  ComputedProperty<std::string> Title;
  Property<int> HintHidePause{2500};  // ms a hint stays
  Property<int> HintPause{500};
  Property<int> HintShortPause{50};
  Property<bool> ShowHint{true};
  Property<TColor> HintColor{static_cast<TColor>(0x80000018)};  // clInfoBk
  Property<bool> ShowMainForm{true};
  ComputedProperty<TForm*> MainForm;   // read-only: the first form made by CreateForm
  ComputedProperty<bool> Terminated;   // read-only
  ComputedProperty<HWND> Handle;       // read-only: the application window
  ComputedProperty<std::string> ExeName;  // read-only: full path of the program
  ComputedProperty<bool> Active;       // read-only: a window of the program is active
  ComputedProperty<int> ModalLevel;    // read-only: modal forms and boxes open

  // Sees the messages of the program's windows (posted window messages and
  // those other programs send, WM_COPYDATA excepted, and the mouse buttons
  // pressed on its controls) before the window does; Handled = true keeps
  // them from the window.
  TMessageEvent OnMessage;
  // Exceptions that reached the message loop; without it they are shown
  // by ShowException.
  TExceptionEvent OnException;
  TShowHintEvent OnShowHint;
  TIdleEvent OnIdle;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

  // Makes the windowing side and the application window.
  void Initialize();
  // Makes a form with this application as owner. The reference is set
  // before the form's constructor runs (so the constructor's code can use
  // the form's global pointer), as in the VCL; it is null again when the
  // constructor fails. The first form made becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Initialize();
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    T* form;
    try {
      form = new (memory) T(this);
    } catch (...) {
      Reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    FormCreated(form);
  }
  // Shows the main form (ShowMainForm) and runs the message loop until
  // Terminate.
  void Run();
  // Handles the events and posted messages waiting now, then returns.
  void ProcessMessages();
  // Waits for the next event and handles it.
  void HandleMessage();
  void Terminate();
  // Frees the forms and closes the windowing side; the program's main
  // function calls it after its entry function returns.
  void Finalize();

  // A message box over the program's windows: MB_OK... flags, IDOK...
  // result (WinUser.h).
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags = 0);
  // The standard exception box: the message (with a full stop added when
  // it ends in a letter or digit) under the application's title, stop icon.
  void ShowException(const std::exception& E);
  // Called inside a catch block: EAbort is silent; other exceptions go to
  // OnException or ShowException.
  void HandleException(TObject* Sender);

  void BringToFront();
  void Minimize();
  void Restore();
  void NormalizeTopMosts() {}
  void RestoreTopMosts() {}
  void CancelHint();
  void HideHint() { CancelHint(); }

  // --- used by the layer -------------------------------------------------------------
  // OnMessage and the ApplicationEvents components; true when handled.
  bool PreProcessMessage(MSG& Msg);
  bool WantsMessages() const { return static_cast<bool>(OnMessage) || !hooks_.empty(); }
  void AddMessageHook(const void* key, TMessageEvent hook);
  void RemoveMessageHook(const void* key);
  void FormGone(TForm* form);
  void ModalStarted() { ++modalLevel_; }
  void ModalFinished() {
    if (modalLevel_ > 0) --modalLevel_;
  }

 private:
  void FormCreated(TForm* form);
  LRESULT AppWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  std::string title_;
  bool titleSet_ = false;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool initialized_ = false;
  HWND handle_ = 0;
  int modalLevel_ = 0;
  bool inRun_ = false;
  bool finalized_ = false;
  std::vector<std::pair<const void*, TMessageEvent>> hooks_;
};

// The application object, made on first use.
TApplication* GetApplication();
struct ApplicationRef {
  TApplication* operator->() const { return GetApplication(); }
  TApplication& operator*() const { return *GetApplication(); }
  operator TApplication*() const { return GetApplication(); }
  operator TComponent*() const { return GetApplication(); }
};
inline constexpr ApplicationRef Application{};

// The TApplicationEvents component: its OnMessage sees the application's
// messages as TApplication::OnMessage does (several may exist).
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* AOwner);
  ~TApplicationEvents() override;
  TMessageEvent OnMessage;
  TExceptionEvent OnException;
};

}  // namespace kovren::vcl
