// TQueryDlg: the object information window. When a user object is picked
// on the chart (a past track, route waypoint or leg, line, symbol, zone,
// field or position line), or a point of the own past track, it shows what
// is known of it (computed lines in ObjData) and lets the operator edit its
// name, free text, the route's tagged texts ({FR} from, {TO} to, {OW}
// owner, {TG} tags; {SW} and the picture link {IM} are kept), the picture
// link, the fill of a line or area, the warning before a waypoint and the
// time of a position line. Hiding the window saves what changed.
//
// While the window shows, the on-screen keyboard of the language (the
// Norwegian one with the Norwegian keyboard layout, else the UK one) types
// into the control that has the focus; the layout, the panel keys' mode
// and the mouse pointer are put back on hide.
//
// The caller sets SelectedObject (routes/UserDatabase.h), the pick context
// (`selection`) and PastTrackPoint, then shows the window; every
// activation fills it again.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "shell/PanelEntryState.h"

namespace kovren {

struct IdRecord;

namespace vcl {
class TButton;
class TCheckBox;
class TCheckListBox;
class TDateTimePicker;
class TEdit;
class TMemo;
class TOpenDialog;
class TPanel;
class TRadioButton;
class TSpinEdit;
class TUpDown;
}  // namespace vcl
namespace instruments {
class TiKeyBoard;
}  // namespace instruments

// Free text and tags of one object: at most this many bytes with the
// terminating zero (the info record's data).
inline constexpr size_t kMaxObjectText = 4800;

// The tagged texts of an info record: tag lines first ("{FR}value" CR LF),
// then the free text.
struct ObjectInfoText {
  std::string from, to, owner, tags, sw, image;
  bool hasFrom = false, hasTo = false, hasOwner = false, hasTags = false, hasSw = false, hasImage = false;
  std::string freeText;
};
// Reads the tag lines ({FR}, {TO}, {OW}, {TG}, {SW}, {IM}) wherever they
// stand; a value runs to the next CR or LF. The free text is what follows
// the last tag line (all of it without one).
ObjectInfoText ParseObjectInfo(const std::string& text);
// The stored form: the route's own tags (routeTexts) with a value, {SW}
// when kept, {IM} with a link, then the free text; cut to
// kMaxObjectText - 1 bytes.
std::string ComposeObjectInfo(const ObjectInfoText& info, bool routeTexts);
// "Scale 1:25000" (either case of the first letter): the scale when it is
// 1000..500000, else 0.
int32_t ScaleFromNote(const std::string& text);

class TQueryDlg : public vcl::TForm {
 public:
  explicit TQueryDlg(vcl::TComponent* Owner);
  ~TQueryDlg() override;

  // The pick context: the index in the active route's table (waypoints
  // 0..499, extra points 501..), the info record number (1 the route's own
  // texts, else the waypoint's or critical point's number) and whether a
  // waypoint or critical point (not a leg) was picked.
  struct PointSelection {
    int index = -1;
    int number = 0;
    bool routePoint = false;
    // The chart position of the pick (a leg's new critical point is
    // measured from its reference waypoint to here).
    GeoPoint position{};
  };
  PointSelection selection;
  // The past-track ring's entry shown; -1 a user object.
  int PastTrackPoint = -1;

  vcl::TEdit* Text;
  vcl::TMemo *ObjData, *ObjInfo;
  vcl::TPanel *pnRouteInfo, *pnValues, *pnButtons, *pnKeyboards;
  vcl::TEdit *edFR, *edTO, *edOW, *edTG, *edSpd;
  vcl::TCheckBox *ckWarning, *ckFill;
  vcl::TRadioButton *rbMinutes, *rbNm;
  vcl::TSpinEdit* seMinutes;
  vcl::TDateTimePicker* dtTime;
  vcl::TUpDown* udSpd;
  vcl::TCheckListBox* cklAlarm;
  vcl::TButton *OKBtn, *QueryBtn, *FileBtn, *WpBtn;
  instruments::TiKeyBoard *iKeyBoard1, *iKeyBoard2;
  vcl::TOpenDialog* OpenDialog1;

  void FormShow(vcl::TObject* Sender);
  void FormActivate(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void FormCanResize(vcl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  void SaveObjectText();
  void OKBtnClick(vcl::TObject* Sender);
  void QueryBtnClick(vcl::TObject* Sender);
  void FileBtnClick(vcl::TObject* Sender);
  void WpBtnClick(vcl::TObject* Sender);
  void WarningChange(vcl::TObject* Sender);
  void ValueChange(vcl::TObject* Sender);
  void TagChange(vcl::TObject* Sender);
  void ControlEnter(vcl::TObject* Sender);

  // The picture link of the shown object ("" none), and the button
  // captions with and without one.
  std::string imageLink;
  std::string addPictureCaption = "Add Picture", showPictureCaption = "Show Picture";
  // The picture form's "Remove Picture": the link dropped and saved, the
  // window filled again.
  void RemovePictureLink();
  // The position "Query chart" asks about.
  GeoPoint queryPosition{};
  // Set by the value controls, cleared by Fill and Save.
  bool valuesChanged = false;
  // The past track the shown window is about (the drawing highlights it);
  // 0 none or hidden.
  uint32_t ShownTrackId() const { return Visible ? shownTrackId_ : 0; }

 protected:
  // The operator panels' number keys type letters (multi-tap) while the
  // window shows.
  void DoShow() override;
  void DoHide() override;

 private:
  void Build();
  void BuildButtons();
  void BuildKeyboards();
  void BuildValues();
  void BuildTexts();
  void FillPastTrackPoint();
  void FillObject();
  void FillCaption(const IdRecord& obj);
  void FillRouteWarning(const IdRecord& obj);
  // ObjData's lines: the length line, then by kind.
  std::string ObjectDataLines(const IdRecord& obj);
  std::string TrackPointLines(const IdRecord& obj);
  std::string RoutePointLines();
  std::string SymbolLines(const IdRecord& obj);
  std::string AreaLines(const IdRecord& obj);
  void ReadInfoText(const IdRecord& obj);
  void SaveRoutePoint();
  void SaveIdValues();
  void SaveInfoText();
  void SaveName();
  int InfoNumber() const;
  void SetRouteInfoCaption();
  void DropLink(const char* message);

  PanelEntryModeHolder panelEntry_;
  // The item shown (object id, point index, past-track index); the info
  // text is read again only for another item.
  struct ShownKey {
    int64_t id = -1;
    int point = -1, track = -1;
    bool operator==(const ShownKey&) const = default;
  };
  ShownKey shown_;
  std::string swText_;
  bool filling_ = false;
  bool hiding_ = false;
  bool routeInfoHidden_ = false;
  bool nameChanged_ = false;
  // A route text field changed (saved with the free text).
  bool tagsChanged_ = false;
  bool routePointChanged_ = false;
  POINT savedMouse_{};
  std::string savedLayout_;
  int32_t savedEntryMode_ = 0;
  double dayStart_ = 0;
  uint32_t shownTrackId_ = 0;
};

// Route monitoring's critical point `index` of PrimaryRoute in the object
// information window: the stored route it came from is read into IdBuffer,
// the selection set to the point (stored number srcPoint + 1, a route
// point) and the window shown. A route that is not stored is logged and
// the window is still shown with the point.
void ShowCriticalPointObject(int index);

// The one instance, set by Application->CreateForm; null before.
extern TQueryDlg* QueryDlg;

}  // namespace kovren
