#include "platform/vcl/Dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"

namespace kovren::vcl {

namespace {

DialogChooser& Chooser() {
  static auto* c = new DialogChooser;
  return *c;
}

std::vector<int> ButtonsOf(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// "Text (*.txt)|*.txt;*.log|All|*.*" as Qt's "Text (*.txt) (*.txt *.log);;All (*.*)".
QString QtFilter(const std::string& filter) {
  std::vector<std::string> parts = util::Split(filter, '|');
  QStringList out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string pats = parts[i + 1];
    for (char& c : pats)
      if (c == ';') c = ' ';
    out << QStr(parts[i]) + " (" + QStr(pats) + ")";
  }
  return out.join(";;");
}

}  // namespace

DialogChooser SetDialogChooser(DialogChooser chooser) {
  DialogChooser old = std::move(Chooser());
  Chooser() = std::move(chooser);
  return old;
}

int EndingBoxButton(UINT flags) {
  const std::vector<int> b = ButtonsOf(flags);
  for (int id : {IDCANCEL, IDNO, IDABORT})
    if (std::find(b.begin(), b.end(), id) != b.end()) return id;
  return b.front();
}

int DefaultBoxButton(UINT flags) {
  std::vector<int> b = ButtonsOf(flags);
  size_t i = (flags & MB_DEFMASK) >> 8;
  return b[std::min(i, b.size() - 1)];
}

// --- ScriptedDialogs ------------------------------------------------------------------

ScriptedDialogs::ScriptedDialogs() {
  previous_ = SetDialogChooser([this](const DialogRequest& r) {
    Requests.push_back(r);
    if (answers_.empty()) {
      DialogAnswer a;
      a.result = r.kind == DialogKind::MessageBox ? DefaultBoxButton(r.flags) : 0;
      return a;
    }
    DialogAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  });
}

ScriptedDialogs::~ScriptedDialogs() { SetDialogChooser(std::move(previous_)); }

void ScriptedDialogs::Answer(int button) {
  DialogAnswer a;
  a.result = button;
  answers_.push_back(a);
}

void ScriptedDialogs::AnswerFile(const std::string& path, int filterIndex) {
  DialogAnswer a;
  a.result = 1;
  a.fileName = path;
  a.filterIndex = filterIndex;
  answers_.push_back(a);
}

void ScriptedDialogs::CancelFile() { answers_.push_back(DialogAnswer{}); }

// --- TOpenDialog ----------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TComponent(AOwner), Files((files_ = std::make_unique<TStringList>()).get()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
  DialogRequest req;
  req.kind = IsSave() ? DialogKind::SaveFile : DialogKind::OpenFile;
  req.caption = Title;
  req.filter = Filter;
  req.filterIndex = FilterIndex;
  req.initialDir = InitialDir;
  req.fileName = FileName;
  req.defaultExt = DefaultExt;
  req.multiSelect = Options->Contains(ofAllowMultiSelect);
  req.placesBar = !OptionsEx->Contains(ofExNoPlacesBar);
  req.overwritePrompt = IsSave() && Options->Contains(ofOverwritePrompt);
  if (OnShow) OnShow(this);
  DialogAnswer a;
  if (Chooser()) {
    a = Chooser()(req);
  } else if (HeadlessPlatform()) {
    util::OutputDebugString("<TOpenDialog::Execute> no one can answer a file dialog here: cancelled");
  } else {
    EnsureWidgets();
    QFileDialog dlg(nullptr, QStr(Title.get()));
    dlg.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (IsSave()) {
      dlg.setFileMode(QFileDialog::AnyFile);
      if (!Options->Contains(ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
      dlg.setFileMode(req.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    QString filters = QtFilter(Filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters.split(";;"));
      QStringList names = filters.split(";;");
      int i = FilterIndex.get() - 1;
      if (i >= 0 && i < names.size()) dlg.selectNameFilter(names[i]);
    }
    if (!DefaultExt->empty()) dlg.setDefaultSuffix(QStr(DefaultExt));
    if (!InitialDir->empty()) dlg.setDirectory(QString::fromStdString(util::ProgramPath(InitialDir.get())));
    if (!FileName->empty()) dlg.selectFile(QStr(util::FileNameOf(util::ToPosixSeparators(FileName.get()))));
    if (!req.placesBar)
      if (auto* places = dlg.findChild<QWidget*>("sidebar")) places->hide();
    Application->ModalStarted();
    int r = dlg.exec();
    Application->ModalFinished();
    if (r == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
      a.result = 1;
      for (const QString& f : dlg.selectedFiles()) a.files.push_back(util::AnsiFromNative(f.toStdString()));
      a.fileName = a.files.front();
      a.filterIndex = static_cast<int>(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    }
  }
  if (OnClose) OnClose(this);
  if (!a.result) return false;
  FileName = a.fileName;
  Files->Clear();
  if (a.files.empty())
    Files->Add(a.fileName);
  else
    for (const auto& f : a.files) Files->Add(f);
  if (a.filterIndex > 0) FilterIndex = a.filterIndex;
  return true;
}

}  // namespace kovren::vcl

// --- MessageBox -----------------------------------------------------------------------

using namespace kovren::vcl;

int MessageBox(HWND, const std::string& Text, const std::string& Caption, UINT Type) {
  if (!kovren::util::MainThread::IsCurrent()) {
    int r = 0;
    kovren::util::MainThread::Synchronize([&] { r = MessageBox(0, Text, Caption, Type); });
    return r;
  }
  DialogRequest req;
  req.kind = DialogKind::MessageBox;
  req.caption = Caption;
  req.text = Text;
  req.flags = Type;
  if (Chooser()) {
    DialogAnswer a = Chooser()(req);
    return a.result ? a.result : DefaultBoxButton(Type);
  }
  // Every box is written to the diagnostic output, shown or not: the log
  // tells what the operator was told.
  kovren::util::OutputDebugString("<MessageBox> " + Caption + ": " + Text);
  if (HeadlessPlatform()) return DefaultBoxButton(Type);
  // The program is ending: no one will answer.
  if (Application->Terminated) return EndingBoxButton(Type);
  EnsureWidgets();
  QMessageBox box;
  switch (Type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  box.setWindowTitle(QStr(Caption));
  box.setText(QStr(Text));
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (int id : ButtonsOf(Type)) {
    const char* label = "OK";
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    switch (id) {
      case IDCANCEL: label = "Cancel"; role = QMessageBox::RejectRole; break;
      case IDABORT: label = "&Abort"; role = QMessageBox::RejectRole; break;
      case IDRETRY: label = "&Retry"; role = QMessageBox::AcceptRole; break;
      case IDIGNORE: label = "&Ignore"; role = QMessageBox::AcceptRole; break;
      case IDYES: label = "&Yes"; role = QMessageBox::YesRole; break;
      case IDNO: label = "&No"; role = QMessageBox::NoRole; break;
      default: break;
    }
    buttons.emplace_back(box.addButton(QString::fromLatin1(label), role), id);
  }
  int def = DefaultBoxButton(Type);
  for (auto& [b, id] : buttons) {
    if (id == def) box.setDefaultButton(static_cast<QPushButton*>(b));
    if (id == IDCANCEL || (buttons.size() == 1 && id == IDOK)) box.setEscapeButton(b);
  }
  Qt::WindowFlags f = box.windowFlags();
  if (Type & MB_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  box.setWindowFlags(f);
  box.setWindowModality(Qt::ApplicationModal);
  // The box's own loop, as a modal form's: it ends with an answer, or when
  // the program is told to end meanwhile (a window close from outside), so
  // that a box on the screen never keeps the program from ending.
  bool answered = false;
  QObject::connect(&box, &QDialog::finished, [&answered](int) { answered = true; });
  Application->ModalStarted();
  box.show();
  QEventLoop loop;
  while (!answered && !Application->Terminated)
    loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  Application->ModalFinished();
  if (!answered) {
    box.hide();
    kovren::util::OutputDebugString("<MessageBox> " + Caption + ": closed unanswered, the program ends");
    return EndingBoxButton(Type);
  }
  QAbstractButton* clicked = box.clickedButton();
  for (auto& [b, id] : buttons)
    if (b == clicked) return id;
  // Closed without a button: Cancel where there is one, as Windows.
  for (auto& [b, id] : buttons)
    if (id == IDCANCEL) return id;
  return def;
}
