// TCm93Update: the vendor chart update window. It hosts the chart kernel's
// updates panel, gives it the open chart databases and the chosen
// database's manual-update interface, answers its events (messages, the
// questions about cells it cannot apply as they stand, showing a changed
// object on the chart) and, when hidden, has the chart manager reload an
// S-57 database the panel worked on.
//
// Threads: main thread only (the panel's events arrive there).
#pragma once

#include <functional>
#include <string>

#include "platform/com/Variant.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/controls/TUpdatesPanelAX.h"

namespace kovren {

// What the window asks of the main window and the chart synchronizer link.
struct Cm93UpdateHooks {
  // The chart panel's left edge and width, and the main window's height.
  std::function<bool(int& left, int& width, int& mainHeight)> placement;
  // The main window's view-changed request (the chart moved to an object).
  std::function<void()> viewChanged;
  // The chart task ended (the synchronizer link, when there is one).
  std::function<void()> chartTaskEnded;
  // The address shown in the caption when the registry holds none.
  std::function<std::string()> defaultUpdatesAddress;
};

class TCm93Update : public vcl::TForm {
 public:
  explicit TCm93Update(vcl::TComponent* Owner);
  ~TCm93Update() override;

  vcl::TPanel* Panel1 = nullptr;
  zeza::TUpdatesPanelAX* UpdatesPanelAX1 = nullptr;
  Cm93UpdateHooks hooks;

  // The database the panel last switched to (empty at first).
  const std::string& databaseName() const { return databaseName_; }
  // Set when the panel moved the chart to an object; the main window's
  // chart rendering reads and clears it.
  bool movedChart = false;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void UpdatesPanelAX1DatabaseChanged(vcl::TObject* Sender, const std::u16string& name);
  void UpdatesPanelAX1Notify(vcl::TObject* Sender, int32_t code, const com::Variant& extra);
  void UpdatesPanelAX1S57Updates(vcl::TObject* Sender, int32_t code);
  void UpdatesPanelAX1S57UpdatesProgress(vcl::TObject* Sender, int32_t state, int32_t* answer,
                                         const std::u16string& text, const std::u16string& cell);
  void UpdatesPanelAX1GoToFrame(vcl::TObject* Sender, const std::u16string& key);

 private:
  void ReloadDatabase();
  std::string databaseName_;
};

// The caption of the window with the address update orders go to.
std::string Cm93UpdateCaption(const std::string& address);

// The one instance, set by Application->CreateForm; null before.
extern TCm93Update* Cm93Update;

}  // namespace kovren
