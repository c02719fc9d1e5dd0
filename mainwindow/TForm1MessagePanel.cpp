// The main window's message panel: a notice of one or two lines with up to
// two buttons, centred over the chart above the lowest bottom window. It
// asks the operator without a modal box (the chart synchronizer's update
// prompt, the weather-routing result, a chart medium found by the 10 s
// tick) and shows plain notices. A countdown run by the 1 s tick may close
// it; for the update prompt and the medium prompt the end of the countdown
// answers as the default button would.
#include <exception>
#include <filesystem>
#include <string>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/win/Drives.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kMessagePanelWidth = 500;
// The panel's two layouts: two rows when line 2 or button 2 shows.
struct MessagePanelRows {
  int height, line1Top, line2Top, button1Top, button2Top;
};
constexpr MessagePanelRows kMessageTwoRows{73, 12, 38, 8, 40};
constexpr MessagePanelRows kMessageOneRow{41, 9, 46, 8, 56};
// The buttons: wide for the synchronizer's prompt (its countdown shows in
// the first button), narrow otherwise.
constexpr int kSyncButtonLeft = 368, kSyncButtonWidth = 123;
constexpr int kPlainButtonLeft = 400, kPlainButtonWidth = 91;
// The colour levels' panel pairs of the colour scheme.
constexpr int kMessagePairLevel1 = 10, kMessagePairLevel2 = 12;

std::string WithCountdown(const std::string& text, int seconds) {
  return util::Format("%s (%d)", text.c_str(), seconds);
}

}  // namespace

void TForm1::CreateMessagePanel() {
  PanelMessage = new TPanel(this);
  PanelMessage->Name = "PanelMessage";
  PanelMessage->Parent = this;
  PanelMessage->SetBounds(0, 0, kMessagePanelWidth, kMessageOneRow.height);
  PanelMessage->Caption = "";
  PanelMessage->Visible = false;
  auto line = [this](const char* name) {
    auto* l = new TLabel(this);
    l->Name = name;
    l->Parent = PanelMessage;
    l->AutoSize = false;
    l->SetBounds(8, 0, kSyncButtonLeft - 16, 20);
    l->Caption = "";
    return l;
  };
  PanelMessageLine1 = line("PanelMessageLine1");
  PanelMessageLine2 = line("PanelMessageLine2");
  auto button = [this](const char* name) {
    auto* b = new TButton(this);
    b->Name = name;
    b->Parent = PanelMessage;
    b->SetBounds(kPlainButtonLeft, 0, kPlainButtonWidth, 25);
    b->Caption = "";
    return b;
  };
  PanelMessageButton1 = button("PanelMessageButton1");
  PanelMessageButton2 = button("PanelMessageButton2");
  PanelMessageButton1->OnClick = Bind(this, &TForm1::PanelMessageButton1Click);
  PanelMessageButton2->OnClick = Bind(this, &TForm1::PanelMessageButton2Click);
}

void TForm1::ShowMessagePanel(const std::string& line1, const std::string& line2, int kind, int countdown,
                              bool centred, int colourLevel, const std::string& button2,
                              const std::string& button1) {
  if (!PanelMessage) return;
  try {
    const std::string second = line2;
    MessageKind = kind;
    if (kind == kMessageSyncPrompt) {
      // A prompt that arrives while one counts down keeps its colour and
      // its countdown; only the texts change.
      if (MessageCountdown < 0) {
        SetMessagePanelColour(colourLevel);
        MessageCountdown = countdown;
        PanelMessageButton1->Caption = button1;
      } else if (MessageCountdown >= 60) {
        PanelMessageButton1->Caption = button1;
      } else {
        PanelMessageButton1->Caption = WithCountdown(button1, MessageCountdown);
      }
      messageSyncButtonText = button1;
      for (TButton* b : {PanelMessageButton1, PanelMessageButton2}) {
        b->Width = kSyncButtonWidth;
        b->Left = kSyncButtonLeft;
      }
    } else {
      SetMessagePanelColour(colourLevel);
      MessageCountdown = countdown;
      for (TButton* b : {PanelMessageButton1, PanelMessageButton2}) {
        b->Width = kPlainButtonWidth;
        b->Left = kPlainButtonLeft;
      }
      PanelMessageButton1->Caption = button1;
    }
    PanelMessageLine1->Caption = line1;
    PanelMessageLine2->Caption = second;
    PanelMessageButton2->Caption = button2;
    PanelMessageButton1->Visible = !button1.empty();
    PanelMessageButton2->Visible = !button2.empty();
    PanelMessageLine2->Visible = !second.empty();
    for (TLabel* l : {PanelMessageLine1, PanelMessageLine2}) l->Alignment = centred ? taCenter : taLeftJustify;

    const MessagePanelRows& rows =
        PanelMessageLine2->Visible || PanelMessageButton2->Visible ? kMessageTwoRows : kMessageOneRow;
    PanelMessage->Height = rows.height;
    PanelMessageLine1->Top = rows.line1Top;
    PanelMessageLine2->Top = rows.line2Top;
    PanelMessageButton1->Top = rows.button1Top;
    PanelMessageButton2->Top = rows.button2Top;

    // Centred over the chart area.
    int left = MainPanel->Left;
    if (ToolBar2->Visible) left -= ToolBar2->Width;
    PanelMessage->Left = left / 2 - PanelMessage->Width / 2;
    PanelMessage->Visible = true;
    PanelMessage->BringToFront();
    ArrangePanels();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::ShowMessagePanel> ") + e.what());
  }
}

void TForm1::SetMessagePanelColour(int level) {
  if (level != -1) MessageColourLevel = level;
  if (MessageColourLevel < 0) MessageColourLevel = 0;
  if (MessageColourLevel > 2) MessageColourLevel = 2;
  if (!PanelMessage) return;
  TColor panel = clBtnFace, text = clWindowText;
  if (MessageColourLevel > 0) {
    const PanelColourPair& pair =
        CurrentColourScheme.panels[MessageColourLevel == 1 ? kMessagePairLevel1 : kMessagePairLevel2];
    panel = static_cast<TColor>(pair.background);
    text = static_cast<TColor>(pair.text);
  }
  PanelMessage->Color = panel;
  PanelMessage->Font->Color = text;
  for (TLabel* l : {PanelMessageLine1, PanelMessageLine2}) l->Font->Color = text;
}

void TForm1::HideMessagePanel() {
  MessageCountdown = -1;
  if (PanelMessage) PanelMessage->Visible = false;
}

bool TForm1::IsMessagePanelVisible() const { return PanelMessage && PanelMessage->Visible; }

void TForm1::UpdateMessageCountdown(int seconds) {
  if (MessageKind != kMessageSyncPrompt || seconds > 60 || !PanelMessage) return;
  if (seconds == 60) SetMessagePanelColour(1);
  if (seconds == 10) SetMessagePanelColour(2);
  PanelMessageButton1->Caption = WithCountdown(messageSyncButtonText, seconds);
}

void TForm1::MessageTimeoutAction() {
  // The default answer of the prompts nobody answered.
  if (MessageKind == kMessageSyncPrompt) PanelMessageButton1Click(nullptr);
  else if (MessageKind == kMessageMediumPrompt) PanelMessageButton2Click(nullptr);
}

void TForm1::TickMessageCountdown() {
  if (MessageCountdown <= 0) return;
  --MessageCountdown;
  UpdateMessageCountdown(MessageCountdown);
  if (MessageCountdown == 0) {
    HideMessagePanel();
    MessageTimeoutAction();
  }
}

void TForm1::PanelMessageButton1Click(TObject*) {
  try {
    HideMessagePanel();
    const MessagePanelHooks& h = messagePanelHooks;
    switch (MessageKind) {
      case kMessageSyncPrompt:
        if (h.answerUpdatePrompt) h.answerUpdatePrompt(true);
        break;
      case kMessageRoutingPrompt:
        if (h.loadOptimizedRoute) h.loadOptimizedRoute();
        break;
      case kMessageMediumPrompt:
        if (h.requestChartTask) {
          h.requestChartTask(5);
        } else if (h.autoLoadCharts) {
          if (!AnyChartMediaFolderExists()) return;
          h.autoLoadCharts(ChartMediaFolders[0], ChartMediaFolders[1]);
        }
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::PanelMessageButton1Click> ") + e.what());
  }
}

void TForm1::PanelMessageButton2Click(TObject*) {
  try {
    HideMessagePanel();
    if (MessageKind == kMessageSyncPrompt && messagePanelHooks.answerUpdatePrompt)
      messagePanelHooks.answerUpdatePrompt(false);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::PanelMessageButton2Click> ") + e.what());
  }
}

}  // namespace kovren
