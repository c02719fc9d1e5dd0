// TSupplementaryDlg ("Supplementary Data"): the supplementary data sets of
// the checked chart databases (the information overlay, piracy data and
// the kernel's other sets), one database at a time, switched on and off
// through the chart manager, which keeps the state in Supplementary.ini.
// In S-52 mode the sets of types 185, 193 and 229 show their state but
// cannot be switched; the overlay (type 80) only while the main view's
// overlay layers are initialised. A double click on an "AIO" item opens the
// overlay inspector.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chartview/MapRecords.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TForm.h"

namespace kovren {

// What the dialog asks of the main window and its neighbours.
struct SupplementaryDlgHooks {
  // The main window's chart-set list: each entry's text and check mark.
  std::function<std::vector<std::pair<std::string, bool>>()> chartSets;
  // The main window's height and its chart panel's width.
  std::function<bool(int& mainHeight, int& chartPanelWidth)> placement;
  // The chart refresh request (value 2).
  std::function<void()> chartRefresh;
  // The "Layers" button released; the "Query" button put down.
  std::function<void()> layersButtonUp;
  std::function<void()> queryButtonDown;
  // The piracy information window: refreshed and shown, or hidden.
  std::function<void(bool show)> piracyWindow;
  // The overlay inspector on the overlay's features in the main view;
  // false when it cannot be opened.
  std::function<bool()> openOverlayInspector;
};

class TSupplementaryDlg : public vcl::TForm {
 public:
  explicit TSupplementaryDlg(vcl::TComponent* Owner);

  vcl::TComboBox* cmbDatabase = nullptr;
  vcl::TCheckListBox* cklSuppData = nullptr;
  SupplementaryDlgHooks hooks;
  // Set while both views show the S-52 presentation.
  bool s52Mode = false;

  // The sets of the database chosen in the combo.
  const std::vector<TMapSupplementaryData>& sets() const { return sets_; }

  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void cmbDatabaseChange(vcl::TObject* Sender);
  void cklSuppDataClickCheck(vcl::TObject* Sender);
  void cklSuppDataDblClick(vcl::TObject* Sender);

 private:
  bool Switchable(const TMapSupplementaryData& set) const;
  std::vector<TMapSupplementaryData> sets_;
};

// The database name of a chart-set entry: the text before the first "[",
// trimmed, or the whole text.
std::string SupplementaryDatabaseName(const std::string& entry);

// The one instance, set by Application->CreateForm; null before.
extern TSupplementaryDlg* SupplementaryDlg;

}  // namespace kovren
