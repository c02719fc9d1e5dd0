#include "platform/vcl/TPageControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"

namespace kovren::vcl {

namespace {

QTabWidget* TabsOf(const TControl::Impl* d) { return static_cast<QTabWidget*>(d->widget.data()); }

// Asks OnChanging before a tab click changes the page. A child of the tab
// bar it watches, freed with it.
class TabBarFilter final : public QObject {
 public:
  static constexpr const char* kName = "kovrenTabBarFilter";
  TabBarFilter(TPageControl* pc, QTabBar* bar) : QObject(bar), pc_(pc) { setObjectName(kName); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || pc_->impl()->destroying) return false;
    auto* bar = static_cast<QTabBar*>(o);
    int i = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (i < 0 || i == bar->currentIndex() || !pc_->OnChanging) return false;
    bool allow = true;
    SafeCall([&] { pc_->OnChanging(pc_, allow); });
    return !allow;
  }

 private:
  TPageControl* pc_;
};

// True while the control or one of its parents (up to its form) is being
// freed: pages coming into view or going out of it on the way run no
// OnShow or OnHide.
bool BeingFreed(const TControl* c) {
  for (; c; c = c->impl()->parent)
    if (c->impl()->destroying) return true;
  return false;
}

}  // namespace

// --- TTabSheet -----------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner)
    : TWinControl(AOwner),
      PageControl([this] { return dynamic_cast<TPageControl*>(d_->parent); },
                  [this](TPageControl* const& pc) { Parent = pc; }),
      TabVisible([this] { return tabVisible_; },
                 [this](const bool& v) {
                   tabVisible_ = v;
                   if (auto* pc = PageControl.get()) pc->updateTabs();
                 }),
      PageIndex(
          [this] {
            auto* pc = PageControl.get();
            if (!pc) return -1;
            auto it = std::find(pc->sheets_.begin(), pc->sheets_.end(), this);
            return static_cast<int>(it - pc->sheets_.begin());
          },
          [this](const int& i) {
            auto* pc = PageControl.get();
            if (!pc) return;
            TTabSheet* active = pc->ActivePage;
            pc->removeSheet(this);
            pc->insertSheet(this, i);
            pc->ActivePage = active;
          }),
      TabIndex([this] {
        auto* pc = PageControl.get();
        if (!pc || !tabVisible_) return -1;
        int n = 0;
        for (TTabSheet* s : pc->sheets_) {
          if (s == this) return n;
          if (s->tabVisible_) ++n;
        }
        return -1;
      }) {
  d_->placedByParent = true;
  d_->parentColor = true;
  d_->placeInParent = [this](TWinControl* p) {
    for (TControl* c : TControl::Impl::All())
      if (auto* pc = dynamic_cast<TPageControl*>(c))
        if (std::find(pc->sheets_.begin(), pc->sheets_.end(), this) != pc->sheets_.end()) pc->removeSheet(this);
    if (auto* pc = dynamic_cast<TPageControl*>(p))
      pc->insertSheet(this, static_cast<int>(pc->sheets_.size()));
    else
      d_->place()->setParent(p ? p->impl()->widget.data() : nullptr);
  };
  d_->extraEvents = [this](QObject* o, QEvent* e) {
    if (o != d_->widget) return false;
    switch (e->type()) {
      case QEvent::Show:
        if (!e->spontaneous() && OnShow && !BeingFreed(this)) SafeCall([this] { OnShow(this); });
        break;
      case QEvent::Hide:
        if (!e->spontaneous() && OnHide && !BeingFreed(this)) SafeCall([this] { OnHide(this); });
        break;
      case QEvent::Resize: {
        QRect g = d_->widget->geometry();
        QPoint tl = PageControl.get() ? d_->widget->mapTo(PageControl.get()->impl()->widget, QPoint(0, 0)) : g.topLeft();
        bool sized = g.width() != d_->width || g.height() != d_->height;
        d_->left = tl.x();
        d_->top = tl.y();
        d_->width = g.width();
        d_->height = g.height();
        if (sized) {
          Realign();
          SafeCall([this] { Resize(); });
        }
        break;
      }
      default:
        break;
    }
    return false;
  };
  d_->attach(new ControlWidget(d_.get()));
}

TTabSheet::~TTabSheet() {
  if (auto* pc = PageControl.get()) pc->removeSheet(this);
}

void TTabSheet::TextChanged() {
  auto* pc = PageControl.get();
  if (!pc) return;
  pc->updateTabs();
}

// --- TPageControl --------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner)
    : TWinControl(AOwner),
      ActivePage(
          [this]() -> TTabSheet* {
            QWidget* w = TabsOf(d_.get())->currentWidget();
            for (TTabSheet* s : sheets_)
              if (s->impl()->widget == w) return s;
            return nullptr;
          },
          [this](TTabSheet* const& s) {
            if (!s || std::find(sheets_.begin(), sheets_.end(), s) == sheets_.end()) return;
            switching_ = true;
            TabsOf(d_.get())->setCurrentWidget(s->impl()->widget);
            switching_ = false;
          }),
      ActivePageIndex(
          [this] {
            TTabSheet* a = ActivePage;
            auto it = std::find(sheets_.begin(), sheets_.end(), a);
            return it == sheets_.end() ? -1 : static_cast<int>(it - sheets_.begin());
          },
          [this](const int& i) {
            if (i >= 0 && i < static_cast<int>(sheets_.size())) ActivePage = sheets_[static_cast<size_t>(i)];
          }),
      PageCount([this] { return static_cast<int>(sheets_.size()); }),
      Pages([this](int i) -> TTabSheet* {
        if (i < 0 || i >= static_cast<int>(sheets_.size()))
          throw EListError("List index out of bounds (" + std::to_string(i) + ")");
        return sheets_[static_cast<size_t>(i)];
      }) {
  d_->focusable = true;
  d_->parentColor = true;
  d_->wantsArrows = true;
  d_->width = 289;
  d_->height = 193;
  auto* t = new QTabWidget();
  t->setFocusPolicy(Qt::StrongFocus);
  t->tabBar()->installEventFilter(new TabBarFilter(this, t->tabBar()));
  QObject::connect(t, &QTabWidget::currentChanged, t, d_->guard([this] {
                     if (!switching_ && OnChange) OnChange(this);
                   }));
  d_->attach(t);
}

TPageControl::~TPageControl() {
  d_->destroying = true;
  // The sheets go with their page control (and the pages shown on the way
  // fire nothing).
  for (TTabSheet* s : sheets_) {
    s->impl()->parent = nullptr;
    s->impl()->destroying = true;
  }
}

void TPageControl::insertSheet(TTabSheet* s, int index) {
  index = std::clamp(index, 0, static_cast<int>(sheets_.size()));
  sheets_.insert(sheets_.begin() + index, s);
  switching_ = true;
  TabsOf(d_.get())->insertTab(index, s->impl()->widget, QCaption(s->d_->text));
  switching_ = false;
  updateTabs();
}

void TPageControl::removeSheet(TTabSheet* s) {
  auto it = std::find(sheets_.begin(), sheets_.end(), s);
  if (it == sheets_.end()) return;
  int i = static_cast<int>(it - sheets_.begin());
  sheets_.erase(it);
  switching_ = true;
  if (!d_->destroying && d_->widget) TabsOf(d_.get())->removeTab(i);
  if (s->impl()->widget) s->impl()->widget->setParent(nullptr);
  switching_ = false;
}

void TPageControl::updateTabs() {
  auto* t = TabsOf(d_.get());
  QWidget* current = t->currentWidget();
  switching_ = true;
  bool any = false;
  for (const TTabSheet* s : sheets_) any = any || s->tabVisible_;
  // With every tab hidden (pages switched by code only) the bar goes and
  // the tabs stay: Qt gives a page whose tab it hides no room, so the page
  // shown by code would stay empty.
  for (size_t i = 0; i < sheets_.size(); ++i) {
    t->setTabText(static_cast<int>(i), QCaption(sheets_[i]->d_->text));
    t->setTabVisible(static_cast<int>(i), !any || sheets_[i]->tabVisible_);
  }
  t->tabBar()->setVisible(any);
  // Hiding a tab does not change the page shown.
  if (current) t->setCurrentWidget(current);
  switching_ = false;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  if (sheets_.empty()) return nullptr;
  auto it = std::find(sheets_.begin(), sheets_.end(), CurPage);
  int n = static_cast<int>(sheets_.size());
  int start = it == sheets_.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - sheets_.begin());
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = (i + (GoForward ? 1 : n - 1)) % n;
    if (!CheckTabVisible || sheets_[static_cast<size_t>(i)]->tabVisible_) return sheets_[static_cast<size_t>(i)];
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* next = FindNextPage(ActivePage, GoForward, CheckTabVisible);
  if (!next || next == ActivePage.get()) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  ActivePage = next;
  if (OnChange) OnChange(this);
}

TRect TPageControl::GetClientRect() const {
  auto* t = TabsOf(d_.get());
  if (QWidget* w = t->currentWidget()) return TRect(0, 0, w->width(), w->height());
  return TRect(0, 0, d_->width, d_->height);
}

}  // namespace kovren::vcl
