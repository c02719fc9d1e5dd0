// The network input window's page model as the engine's view: every change
// the engine makes to what the pages show goes on to the controls.
#pragma once

#include <string>

#include "sensors/NetworkInputPages.h"
#include "sensors/TManage450Win.h"

namespace kovren {

class TManage450Win::PagesView : public iec450::NetworkInputPages {
 public:
  PagesView(TManage450Win* form, bool setup) : NetworkInputPages(setup), form_(form) {}

  void ShowStatus(const std::string& caption) override {
    NetworkInputPages::ShowStatus(caption);
    form_->PanelStatus->Caption = statusPanel;
    form_->PanelStatus->Repaint();
    form_->PanelStatusTools->Caption = toolsStatusPanel;
  }
  void StatusLogged() override {
    NetworkInputPages::StatusLogged();
    form_->ShowLog();
  }
  void RefreshPages() override {
    NetworkInputPages::RefreshPages();
    form_->ShowStatusCounters();
    form_->ShowScanGrid();
  }
  void ReleaseFileLogButton() override {
    NetworkInputPages::ReleaseFileLogButton();
    form_->sbFileLog->Down = fileLogDown;
  }

 private:
  TManage450Win* form_;
};

}  // namespace kovren
