// The transport page of the weather panel's Data pages: Internet or request
// files by e-mail, the server region, the time-out, the attachment size and
// the HTTP proxy of the download configuration. A configuration the page
// cannot show leaves only the note to edit the file by hand.
#include <string>

#include "chartview/KernelAccess.h"
#include "platform/util/ScopeExit.h"
#include "weather/WeatherDLManager.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

// A whole number of an edit, `fallback` when the text is not one.
int32_t TransportEditNumber(TEdit* edit, int32_t fallback) {
  const std::string text = edit->Text;
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<int32_t>(v);
  } catch (const std::exception&) {
    return fallback;
  }
}

// The proxy kinds in the order of the radio group.
constexpr int32_t kProxyTypes[3] = {0, 1, 3};

}  // namespace

void TWeatherDlg2::ShowTransportPage() {
  // The note shows where the setting panels do not (they would cover it).
  util::ScopeExit note([this] { WDClblEditManually->Visible = !WDCpnlCommon->Visible; });
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  for (TPanel* p : {WDCpnlCommon, WDCpnlHTTP, WDCpnlHTTPManual, WDCpnlHTTPManualBasic}) p->Visible = false;
  WDCbtnSave->Enabled = false;
  const WeatherDLConfig& c = dl->Config;
  if (!c.Loaded || (c.ProtocolType != 1 && c.ProtocolType != 5)) return;
  WDCpnlCommon->Visible = true;
  const bool newForm = ChartKernelVersion() >= 405;
  if (!newForm) {
    if (WDCrgpHost->Items->Count != 3) {
      WDCrgpHost->Items->Clear();
      for (const char* item : {"Europe", "Americas", "Asia"}) WDCrgpHost->Items->Add(item);
    }
    if (c.Host >= 1 && c.Host <= 3)
      WDCrgpHost->ItemIndex = c.Host - 1;
    else
      WDCpnlCommon->Visible = false;
  } else {
    WDCrgpHost->Items->Clear();
    WDCrgpHost->Items->Add("Europe");
    WDCrgpHost->ItemIndex = 0;
  }
  if (!WDCpnlCommon->Visible) return;
  auto unsupported = [this] {
    WDCpnlCommon->Visible = false;
    WDCpnlHTTP->Visible = false;
    WDCbtnSave->Enabled = false;
  };
  WDCbtnSave->Enabled = true;
  WDCledTimeout->Text = std::to_string(c.Timeout);
  WDCledAttSize->Text = std::to_string(newForm ? c.FileAttachmentSize : c.AttachmentSize);
  WDCrgpProtocol->ItemIndex = c.ProtocolType == 5 ? 1 : 0;
  WDCpnlHTTP->Visible = c.ProtocolType == 1;
  int proxy = -1;
  for (int i = 0; i < 3; ++i)
    if (kProxyTypes[i] == c.HTTPProxyType) proxy = i;
  if (proxy < 0) {
    unsupported();
    return;
  }
  WDCrgpProxyType->ItemIndex = proxy;
  WDCpnlHTTPManual->Visible = proxy == 2;
  WDCledProxyServer->Text = c.HTTPProxyServer;
  WDCledProxyPort->Text = std::to_string(c.HTTPProxyPort);
  if (c.HTTPProxyAuthType == 1) {
    WDCpnlHTTPManualBasic->Visible = true;
    WDCchbProxyManual->Checked = true;
  } else if (c.HTTPProxyAuthType == 2) {
    WDCchbProxyManual->Checked = false;
    WDCpnlHTTPManualBasic->Visible = false;
  } else {
    unsupported();
    return;
  }
  WDCledProxyUser->Text = c.HTTPProxyUser;
  WDCledProxyPassword->Text = c.HTTPProxyPassword;
}

void TWeatherDlg2::WDCrgpProtocolClick(TObject*) { WDCpnlHTTP->Visible = WDCrgpProtocol->ItemIndex == 0; }

void TWeatherDlg2::WDCrgpProxyTypeClick(TObject*) { WDCpnlHTTPManual->Visible = WDCrgpProxyType->ItemIndex == 2; }

void TWeatherDlg2::WDCchbProxyManualClick(TObject*) { WDCpnlHTTPManualBasic->Visible = WDCchbProxyManual->Checked; }

void TWeatherDlg2::WDCbtnSaveClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized) return;
  WeatherDLConfig& c = dl->Config;
  if (WDCrgpProtocol->ItemIndex == 0) c.ProtocolType = 1;
  if (WDCrgpProtocol->ItemIndex == 1) c.ProtocolType = 5;
  if (WDCrgpHost->ItemIndex >= 0 && WDCrgpHost->ItemIndex <= 2) c.Host = WDCrgpHost->ItemIndex + 1;
  c.Timeout = TransportEditNumber(WDCledTimeout, 30);
  c.SmtpTimeout = c.Timeout;
  c.AttachmentSize = TransportEditNumber(WDCledAttSize, 1000);
  c.SmtpAttachmentSize = c.MapiAttachmentSize = c.FolderAttachmentSize = c.FileAttachmentSize = c.AttachmentSize;
  if (WDCpnlHTTP->Visible) {
    const int proxy = WDCrgpProxyType->ItemIndex;
    if (proxy >= 0 && proxy <= 2) c.HTTPProxyType = kProxyTypes[proxy];
    if (WDCpnlHTTPManual->Visible) {
      c.HTTPProxyServer = WDCledProxyServer->Text;
      c.HTTPProxyPort = TransportEditNumber(WDCledProxyPort, 3128);
      c.HTTPProxyAuthType = WDCchbProxyManual->Checked ? 1 : 2;
      if (WDCpnlHTTPManualBasic->Visible) {
        c.HTTPProxyUser = WDCledProxyUser->Text;
        c.HTTPProxyPassword = WDCledProxyPassword->Text;
      }
    }
  }
  if (ReportFailure(dl->SetConfig())) return;
  PageControlData->ActivePage = TabDataSetupReq;
  ShowOrderPage();
}

void TWeatherDlg2::WDCbtnBackClick(TObject*) {
  PageControlData->ActivePage = TabDataSetupReq;
  ShowOrderPage();
}

}  // namespace kovren
