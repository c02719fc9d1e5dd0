#include "platform/vcl/TDateTimePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

QDateTimeEdit* PickerEditOf(const TControl::Impl* d) { return static_cast<QDateTimeEdit*>(d->widget.data()); }

QDateTime QtDateTime(TDateTime dt) {
  int y, mo, d, h, mi, s, ms;
  util::DecodeDate(dt, y, mo, d);
  util::DecodeTime(dt, h, mi, s, ms);
  if (y == 0) return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

TDateTime DateTimeOf(const QDateTime& q) {
  TDateTime d = 0, t = 0;
  util::TryEncodeDate(q.date().year(), q.date().month(), q.date().day(), d);
  util::TryEncodeTime(q.time().hour(), q.time().minute(), q.time().second(), q.time().msec(), t);
  return util::ComposeDateTime(d, t);
}

// The Windows picker's format letters as Qt's. Text between the letters
// (separators, blanks, 'quoted' words) goes into one quoted run each: two
// quoted pieces side by side would read in Qt as a quote character ("''").
QString QtFormatOf(const std::string& f) {
  QString out, literal;
  auto flush = [&] {
    if (literal.isEmpty()) return;
    out += QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    literal.clear();
  };
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '\'') {
      // 'text' is text; '' (also inside quotes) is one quote character.
      if (i + 1 < f.size() && f[i + 1] == '\'') {
        literal += QLatin1Char('\'');
        ++i;
        continue;
      }
      size_t end = i + 1;
      while (end < f.size()) {
        if (f[end] == '\'' && end + 1 < f.size() && f[end + 1] == '\'') {
          literal += QLatin1Char('\'');
          end += 2;
          continue;
        }
        if (f[end] == '\'') break;
        literal += QStr(std::string(1, f[end]));
        ++end;
      }
      i = end;
      continue;
    }
    if (c == 't') {
      flush();
      size_t n = 1;
      while (i + n < f.size() && f[i + n] == 't') ++n;
      out += "AP";
      i += n - 1;
      continue;
    }
    if (std::string("dMyhHms").find(c) != std::string::npos) {
      flush();
      out += QChar(c);
      continue;
    }
    literal += QStr(std::string(1, c));
  }
  flush();
  return out;
}

// A Delphi date or time format ("dd.mm.yy", "hh:nn:ss") in the picker's
// letters.
std::string PickerFormatOfDelphi(const std::string& f, bool isTime) {
  std::string out;
  for (char c : f) {
    switch (c) {
      case 'm': out += isTime ? 'm' : 'M'; break;
      case 'n': out += 'm'; break;
      case 'h': out += 'H'; break;
      case '/': out += util::GetFormatSettings()->DateSeparator; break;
      case ':': out += util::GetFormatSettings()->TimeSeparator; break;
      default: out += c;
    }
  }
  return out;
}

// The calendar of a picker with one is shown (it lives in a popup window
// of its own while open).
bool CalendarShown(QDateTimeEdit* e) {
  if (!e->calendarPopup()) return false;
  QCalendarWidget* c = e->calendarWidget();
  return c && c->isVisible();
}

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner)
    : TWinControl(AOwner),
      DateTime([this] { return DateTimeOf(PickerEditOf(d_.get())->dateTime()); },
               [this](const TDateTime& v) {
                 filling_ = true;
                 PickerEditOf(d_.get())->setDateTime(QtDateTime(v));
                 filling_ = false;
               }),
      Date([this] { return std::floor(DateTimeOf(PickerEditOf(d_.get())->dateTime())); },
           [this](const TDateTime& v) {
             TDateTime t = DateTime - std::floor(DateTime);
             DateTime = std::floor(v) + t;
           }),
      Time([this] { return DateTime - std::floor(DateTime); },
           [this](const TDateTime& v) { DateTime = std::floor(DateTime) + (v - std::floor(v)); }),
      Kind([this] { return kind_; },
           [this](const TDateTimeKind& v) {
             kind_ = v;
             PickerEditOf(d_.get())->setCalendarPopup(v == dtkDate);
             applyFormat();
           }),
      DateFormat([this] { return dateFormat_; },
                 [this](const TDTDateFormat& v) {
                   dateFormat_ = v;
                   applyFormat();
                 }),
      DateMode([this] { return PickerEditOf(d_.get())->calendarPopup() ? dmComboBox : dmUpDown; },
               [this](const TDTDateMode& v) { PickerEditOf(d_.get())->setCalendarPopup(v == dmComboBox && kind_ == dtkDate); }),
      Format([this] { return format_; },
             [this](const std::string& v) {
               format_ = v;
               applyFormat();
             }),
      MinDate([this] { return DateTimeOf(PickerEditOf(d_.get())->minimumDateTime()); },
              [this](const TDateTime& v) { PickerEditOf(d_.get())->setMinimumDateTime(QtDateTime(v)); }),
      MaxDate([this] { return DateTimeOf(PickerEditOf(d_.get())->maximumDateTime()); },
              [this](const TDateTime& v) { PickerEditOf(d_.get())->setMaximumDateTime(QtDateTime(v)); }),
      DroppedDown([this] { return CalendarShown(PickerEditOf(d_.get())); },
                  [this](const bool& v) {
                    auto* e = PickerEditOf(d_.get());
                    if (v == CalendarShown(e) || !e->calendarPopup()) return;
                    if (!v) {
                      e->calendarWidget()->window()->hide();
                      return;
                    }
                    // Opened as by a press on the picker's arrow (its right
                    // end), wherever the picker is on the screen.
                    const QPointF arrow(e->width() - 4, e->height() / 2.0);
                    QMouseEvent press(QEvent::MouseButtonPress, arrow, e->mapToGlobal(arrow), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(e, &press);
                  }) {
  d_->focusable = true;
  d_->color = clWindow;
  d_->bgRoles = {QPalette::Base};
  d_->fgRoles = {QPalette::Text};
  d_->wantsArrows = true;
  d_->width = 186;
  d_->height = 21;
  auto* e = new QDateTimeEdit();
  e->setFocusPolicy(Qt::StrongFocus);
  e->setCalendarPopup(true);
  e->setTimeSpec(Qt::LocalTime);
  e->setDateTime(QtDateTime(util::Now()));
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, d_->guard([this] {
                     if (!filling_ && OnChange) OnChange(this);
                   }));
  QObject::connect(e, &QDateTimeEdit::editingFinished, e, d_->guard([this] {
                     if (!ParseInput || !OnUserInput) return;
                     auto* ed = PickerEditOf(d_.get());
                     TDateTime dt = DateTimeOf(ed->dateTime());
                     bool allow = true;
                     OnUserInput(this, AnsiStr(ed->text()), dt, allow);
                     if (allow) DateTime = dt;
                   }));
  d_->attach(e);
  applyFormat();
}

std::string TDateTimePicker::ShownText() const { return AnsiStr(PickerEditOf(d_.get())->text()); }

void TDateTimePicker::applyFormat() {
  auto* e = PickerEditOf(d_.get());
  std::string f = format_;
  if (f.empty()) {
    auto fs = util::GetFormatSettings();
    f = kind_ == dtkTime ? PickerFormatOfDelphi(fs->LongTimeFormat, true)
                         : PickerFormatOfDelphi(dateFormat_ == dfLong ? fs->LongDateFormat : fs->ShortDateFormat, false);
  }
  e->setDisplayFormat(QtFormatOf(f));
}

}  // namespace kovren::vcl
