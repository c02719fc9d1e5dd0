// TDateTimePicker: a date or a time in an edit with a drop-down calendar
// (Kind dtkDate) or arrows (dtkTime). Dates are TDateTime (days since
// 1899-12-30). Format takes the Windows picker's letters (d, dd, ddd,
// dddd, M, MM, MMM, MMMM, yy, yyyy, h, hh, H, HH, m, mm, s, ss, t, tt,
// 'text'); empty shows the program's short (or long) date format or its
// long time format. Values set from code fire nothing; the user's changes
// fire OnChange.
#pragma once

#include "platform/util/DateTime.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::vcl {

using util::TDateTime;

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };
enum TDTDateMode { dmComboBox, dmUpDown };
using TDTParseInputEvent = std::function<void(TObject* Sender, const std::string& UserString,
                                              TDateTime& DateAndTime, bool& AllowChange)>;

class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* AOwner);
  ComputedProperty<TDateTime> DateTime;
  ComputedProperty<TDateTime> Date;  // whole days
  ComputedProperty<TDateTime> Time;  // fraction of a day
  ComputedProperty<TDateTimeKind> Kind;
  ComputedProperty<TDTDateFormat> DateFormat;
  ComputedProperty<TDTDateMode> DateMode;
  ComputedProperty<std::string> Format;
  ComputedProperty<TDateTime> MinDate;
  ComputedProperty<TDateTime> MaxDate;
  // The calendar is open (a date picker's drop-down); true opens it, false
  // closes it.
  ComputedProperty<bool> DroppedDown;
  Property<bool> ShowCheckbox{false};
  Property<bool> Checked{true};
  Property<bool> ParseInput{false};
  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  // With ParseInput: the text the user typed, to turn into a date.
  TDTParseInputEvent OnUserInput;
  // The text the picker shows.
  std::string ShownText() const;

 private:
  void applyFormat();
  TDateTimeKind kind_ = dtkDate;
  TDTDateFormat dateFormat_ = dfShort;
  std::string format_;
  bool filling_ = false;
};

}  // namespace kovren::vcl
