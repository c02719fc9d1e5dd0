#include "platform/vcl/TApplication.h"

#include <QApplication>
#include <QEventLoop>
#include <QToolTip>

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/util/MainThread.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/MessageBus.h"

namespace kovren::vcl {

namespace {

std::string ProgramFile() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::vector<TApplicationEvents*>& EventComponents() {
  static auto* v = new std::vector<TApplicationEvents*>;
  return *v;
}

}  // namespace

TApplication* GetApplication() {
  static TApplication* app = new TApplication;  // lives until the process ends
  return app;
}

TApplication::TApplication()
    : TComponent(nullptr),
      Title(
          [this] {
            if (titleSet_) return title_;
            std::string exe = ProgramFile();
            size_t slash = exe.rfind('/');
            std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
            size_t dot = name.rfind('.');
            return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
          },
          [this](const std::string& v) {
            title_ = v;
            titleSet_ = true;
            if (handle_) win::SetWindowText(handle_, v);
          }),
      MainForm([this] { return mainForm_; }),
      Terminated([this] { return terminated_; }),
      Handle([this] {
        Initialize();
        return handle_;
      }),
      ExeName([] { return ProgramFile(); }),
      Active([] {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        return app && app->activeWindow() != nullptr;
      }),
      ModalLevel([this] { return modalLevel_; }) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (initialized_) return;
  EnsureWidgets();
  initialized_ = true;
  handle_ = win::CreateTopLevelWindow(
      "TApplication", Title.get(),
      [this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        LRESULT r = 0;
        SafeCall([&] { r = AppWindowProc(msg, wp, lp); });
        return r;
      },
      false);
}

LRESULT TApplication::AppWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  MSG m;
  m.hwnd = handle_;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  if (PreProcessMessage(m)) return 0;
  switch (msg) {
    case WM_CLOSE:
      if (mainForm_)
        mainForm_->Close();
      else
        Terminate();
      return 0;
    case WM_SHOWWINDOW:
    case WM_ACTIVATE:
      if (msg == WM_SHOWWINDOW && lp == win::SW_HIDE) {
        Minimize();
        return 0;
      }
      Restore();
      BringToFront();
      return 0;
    case WM_QUERYENDSESSION: {
      for (int i = 0; i < ComponentCount; ++i)
        if (auto* f = dynamic_cast<TForm*>(Components[i]); f && !f->CloseQuery()) return 0;
      return 1;
    }
    case WM_ENDSESSION:
      if (wp) Terminate();
      return 0;
    default:
      return 0;
  }
}

void TApplication::FormCreated(TForm* form) {
  form->DoCreate();
  if (!mainForm_) mainForm_ = form;
}

void TApplication::FormGone(TForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Run() {
  Initialize();
  if (terminated_) return;
  if (ShowMainForm && mainForm_) SafeCall([this] { mainForm_->Visible = true; });
  inRun_ = true;
  QEventLoop loop;
  while (!terminated_) {
    loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    if (OnIdle && !terminated_) {
      bool done = true;
      SafeCall([&] { OnIdle(this, done); });
    }
  }
  inRun_ = false;
}

void TApplication::ProcessMessages() {
  Initialize();
  util::MainThread::Drain();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  Initialize();
  QEventLoop loop;
  loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

void TApplication::Terminate() {
  terminated_ = true;
  if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

void TApplication::Finalize() {
  if (finalized_) return;
  finalized_ = true;
  terminated_ = true;
  DestroyComponents();
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (handle_) {
    win::DestroyWindow(handle_);
    handle_ = 0;
  }
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  return ::MessageBox(0, Text, Caption, static_cast<UINT>(Flags));
}

void TApplication::ShowException(const std::exception& E) {
  std::string msg = E.what();
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  ::MessageBox(0, msg, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject* Sender) {
  auto report = [&](Exception& e) {
    if (OnException) {
      OnException(Sender, &e);
      return;
    }
    for (TApplicationEvents* ev : EventComponents())
      if (ev->OnException) {
        ev->OnException(Sender, &e);
        return;
      }
    ShowException(e);
  };
  try {
    throw;
  } catch (const EAbort&) {
  } catch (Exception& e) {
    try {
      report(e);
    } catch (...) {
    }
  } catch (const std::exception& e) {
    Exception wrapped(e.what());
    try {
      report(wrapped);
    } catch (...) {
    }
  } catch (...) {
    Exception wrapped("Unknown exception");
    try {
      report(wrapped);
    } catch (...) {
    }
  }
}

void TApplication::BringToFront() {
  if (mainForm_ && mainForm_->Visible) mainForm_->BringToFront();
}

void TApplication::Minimize() {
  if (mainForm_ && mainForm_->Visible) mainForm_->WindowState = wsMinimized;
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->WindowState == wsMinimized) mainForm_->WindowState = wsNormal;
  if (OnRestore) OnRestore(this);
}

void TApplication::CancelHint() { QToolTip::hideText(); }

bool TApplication::PreProcessMessage(MSG& Msg) {
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (handled) return true;
  auto hooks = hooks_;
  for (auto& [key, hook] : hooks) {
    hook(Msg, handled);
    if (handled) return true;
  }
  return false;
}

void TApplication::AddMessageHook(const void* key, TMessageEvent hook) {
  hooks_.emplace_back(key, std::move(hook));
}

void TApplication::RemoveMessageHook(const void* key) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [key](auto& h) { return h.first == key; }),
               hooks_.end());
}

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
  EventComponents().push_back(this);
  Application->AddMessageHook(this, [this](MSG& m, bool& handled) {
    if (OnMessage) OnMessage(m, handled);
  });
}

TApplicationEvents::~TApplicationEvents() {
  Application->RemoveMessageHook(this);
  auto& v = EventComponents();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace kovren::vcl
