#include "platform/vcl/TTabControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>

#include <algorithm>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

// Asks OnChanging before a tab click changes the selection.
class TabRowFilter final : public QObject {
 public:
  TabRowFilter(TTabControl* tc, QTabBar* bar) : QObject(bar), tc_(tc) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || tc_->impl()->destroying) return false;
    auto* bar = static_cast<QTabBar*>(o);
    const int i = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (i < 0 || i == bar->currentIndex() || !tc_->OnChanging) return false;
    bool allow = true;
    SafeCall([&] { tc_->OnChanging(tc_, allow); });
    return !allow;
  }

 private:
  TTabControl* tc_;
};

}  // namespace

TTabControl::TTabControl(TComponent* AOwner)
    : TWinControl(AOwner),
      TabIndex([this] { return bar_ ? bar_->currentIndex() : -1; },
               [this](const int& i) {
                 if (!bar_ || i < -1 || i >= bar_->count()) return;
                 switching_ = true;
                 bar_->setCurrentIndex(i);
                 switching_ = false;
               }),
      tabs_(std::make_unique<TStringList>()) {
  Tabs = tabs_.get();
  d_->focusable = true;
  d_->parentColor = true;
  d_->wantsArrows = true;
  d_->width = 289;
  d_->height = 193;
  auto* w = new ControlWidget(d_.get());
  bar_ = new QTabBar(w);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->setDrawBase(true);
  bar_->installEventFilter(new TabRowFilter(this, bar_));
  QObject::connect(bar_, &QTabBar::currentChanged, bar_, d_->guard([this] {
                     if (!switching_ && OnChange) OnChange(this);
                   }));
  d_->extraEvents = [this](QObject* o, QEvent* e) {
    if (o == d_->widget && e->type() == QEvent::Resize) placeBar();
    return false;
  };
  tabs_->OnChange = [this](TObject*) { rebuild(); };
  d_->attach(w);
  placeBar();
}

TTabControl::~TTabControl() {
  d_->destroying = true;
  tabs_->OnChange = nullptr;
}

int TTabControl::AddTab(const std::string& caption, int32_t object) {
  return Tabs->AddObject(caption, reinterpret_cast<TObject*>(static_cast<intptr_t>(object)));
}

int32_t TTabControl::TabObject(int index) const {
  if (index < 0 || index >= tabs_->Count) return -1;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(tabs_->Objects[index].get()));
}

int TTabControl::TabHeight() const { return bar_ && bar_->count() > 0 ? bar_->sizeHint().height() : 0; }

void TTabControl::rebuild() {
  if (!bar_ || d_->destroying) return;
  const int was = bar_->currentIndex();
  switching_ = true;
  while (bar_->count() > 0) bar_->removeTab(bar_->count() - 1);
  for (int i = 0; i < tabs_->Count; ++i) bar_->addTab(QCaption(tabs_->Strings[i]));
  bar_->setCurrentIndex(bar_->count() == 0 ? -1 : std::clamp(was, 0, bar_->count() - 1));
  switching_ = false;
  placeBar();
  Realign();
}

void TTabControl::placeBar() {
  if (!bar_ || !d_->widget) return;
  bar_->setVisible(bar_->count() > 0);
  bar_->setGeometry(0, 0, d_->widget->width(), TabHeight());
}

TRect TTabControl::GetClientRect() const {
  const int w = d_->widget ? d_->widget->width() : d_->width;
  const int h = d_->widget ? d_->widget->height() : d_->height;
  return TRect(0, std::min(TabHeight(), h), w, h);
}

}  // namespace kovren::vcl
