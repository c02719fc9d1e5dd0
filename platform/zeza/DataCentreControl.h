// The chart kernel's data-centre control: the transport between the
// program's weather download and the chart vendor's data centre. The
// program hands it request documents, peeks at the newest status document
// of the pending request, has deliveries stored in a folder and imports
// reply files that came by hand. Its events (connection point
// DIID_IDCAMControlEvents) ask the program for paths and report a saved
// request file:
//   1 (VT_BYREF|VT_BSTR in/out): the path where a request file is saved;
//   3 / 4 (VT_BYREF|VT_BSTR out): the send and receive folders;
//   5 (VT_BSTR, VT_BSTR): a request file was saved at the first path.
//
// Transports (ProtocolType of the configuration document): 5, request
// files by hand: SendRequest saves the request as a file (events 3, 1, 5)
// and ImportResponseFile takes the reply files of the data centre, one at
// a time (format below). 1, the data centre's web service over HTTP or
// HTTPS (DataCentreHttp_p.h): SendRequest queues the request for the
// control's own transfer thread and returns at once; PeekResponse hands out
// only status documents that have arrived, the one that completes the
// request only once its files are whole in the data folder, so GetResponse
// moves local files; a failure of the transfer comes out of PeekResponse.
// The settings are those of the configuration in force: HttpHost (else the
// platform setting HKLM SOFTWARE\Z-Eza\DataCenter "HttpHost"), Timeout /
// HttpTimeout, EnableBreakRecovery, HTTPProxyType 0 (the environment's
// proxy), 1 (direct), 3 (HTTPProxyServer / HTTPProxyPort, with
// HTTPProxyAuthType 1 the login HTTPProxyUser / HTTPProxyPassword); HTTPS
// verifies the server against the system's authorities or the platform
// setting "CAFile". The web service is asked for a status when the program
// peeks and none is on its way, and with HttpAutoSendReceive also by the
// transport itself every HttpCheckReplyInterval seconds while a request is
// pending. 2, e-mail over SMTP and POP3, and 4, a pair of exchange folders
// (SendPath, ReceivePath), DataCentreMail_p.h: the replies that arrive
// there are handed out by PeekResponse like those imported by hand. 3, the
// Windows messaging system's mail (MAPI), is not on this station and is
// refused when sending, with a text, as are values of no transport.
//
// Returned texts (GetConfiguration always; PeekResponse and GetResponse
// from kernel version 405) carry one marker character (0xFF) in front,
// which the caller drops. Status documents are the data centre's and
// echo the request's identity. A failing method leaves its reason in the
// thread's error object (platform/com/ErrorInfo.h).
//
// The control belongs to the thread that created it (the main thread); its
// events arrive on that thread, from inside the method that raises them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

namespace kovren::zeza {

inline constexpr com::Guid CLSID_DCAMControl = com::Guid::Literal("{40C08A29-67E4-42A4-B49F-CB21389F8703}");
inline constexpr com::Guid DIID_IDCAMControlEvents =
    com::Guid::Literal("{E8DAD412-07AB-422E-9AB3-A9E594AA5D32}");
inline constexpr char kDataCentreTextMarker = '\xFF';

class IDCAMControl : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F4AB91FA-D537-4BCC-A0D5-F496FD5167F2}");
  // E_INVALIDARG for an empty system identity or data folder. The data
  // folder's "configuration.xml", when there is one, is the configuration
  // in force.
  virtual HRESULT Initialize(const std::string& systemId, const std::string& dataFolder,
                             const std::string& clientName, const std::string& clientVersion) = 0;
  virtual HRESULT SetConfiguration(const std::string& document) = 0;
  virtual HRESULT GetConfiguration(std::string& document) = 0;
  virtual HRESULT SendRequest(const std::string& document) = 0;
  // S_FALSE (text untouched) when nothing new arrived.
  virtual HRESULT PeekResponse(std::string& document) = 0;
  // With a folder: stores the delivery of the response in `document` there
  // (created when missing) and returns the final status document; without
  // (null): drops that response, or with a request document, the request
  // and all its responses.
  virtual HRESULT GetResponse(std::string& document, const std::string* folder) = 0;
  virtual HRESULT ImportResponseFile(const std::string& path) = 0;
  virtual HRESULT ResumeRequest() = 0;

 protected:
  ~IDCAMControl() = default;
};

// A new control; `kernelVersion` decides the layout of its default
// configuration and the marker of its response texts.
com::ComPtr<IDCAMControl> CreateDataCentreControl(int32_t kernelVersion);

// A reply file of the data centre: the status document and the delivered
// files, by name (no folder parts). On disk:
//   "DCAM-REPLY 1\n", then "S <length>\n" and the status document, then
//   "F <length> <name>\n" and the file's bytes for every file, each block
//   followed by "\n", and "E\n" at the end.
struct DataCentreReply {
  std::string status;
  std::vector<std::pair<std::string, std::string>> files;
};
std::string EncodeReplyFile(const DataCentreReply& reply);
// False with the reason for anything else: a bad header or length, a name
// that is empty, "." or "..", or holds "/" or "\", a missing end.
bool DecodeReplyFile(std::string_view bytes, DataCentreReply& out, std::string& error);

}  // namespace kovren::zeza
