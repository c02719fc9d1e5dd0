#include "platform/vcl/TMenu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>

#include "platform/util/Text.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Menu_p.h"

namespace kovren::vcl {

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  TShortCut s = Key & 0xFF;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

namespace {

QKeySequence SequenceOf(TShortCut s) {
  if (!s) return {};
  TShiftState sh;
  auto e = KeyEventOf(true, static_cast<WORD>(s & 0xFF), sh, false);
  if (!e) return {};
  int k = e->key();
  if (s & scShift) k |= Qt::SHIFT;
  if (s & scCtrl) k |= Qt::CTRL;
  if (s & scAlt) k |= Qt::ALT;
  return QKeySequence(k);
}

}  // namespace

void TMenuItem::Impl::ensureSub() {
  if (sub) return;
  sub = new QMenu();
  if (action) action->setMenu(sub);
  containers.emplace_back(sub);
  for (TMenuItem* c : items) sub->addAction(c->m_->action);
}

void TMenuItem::Impl::addContainer(QWidget* w) {
  containers.emplace_back(w);
  for (TMenuItem* c : items) w->addAction(c->m_->action);
}

void TMenuItem::Impl::syncAction() {
  if (!action) return;
  bool sep = caption == "-";
  action->setSeparator(sep);
  action->setText(QCaption(caption));
  action->setCheckable(checked || autoCheck || radio);
  action->setChecked(checked);
  action->setEnabled(enabled);
  action->setVisible(visible);
  action->setShortcut(SequenceOf(shortCut));
  QFont f = action->font();
  f.setBold(isDefault);
  action->setFont(f);
}

void TMenuItem::Impl::placeChild(TMenuItem* child) {
  // Re-inserts the child's action at its index in every container.
  auto it = std::find(items.begin(), items.end(), child);
  QAction* before = nullptr;
  if (it != items.end() && it + 1 != items.end()) before = (*(it + 1))->m_->action;
  for (auto& w : containers)
    if (w) {
      w->removeAction(child->m_->action);
      w->insertAction(before, child->m_->action);
    }
}

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner),
      m_(std::make_unique<Impl>()),
      Caption([this] { return m_->caption; },
              [this](const std::string& v) {
                m_->caption = v;
                m_->syncAction();
              }),
      Checked([this] { return m_->checked; },
              [this](const bool& v) {
                m_->checked = v;
                if (v && m_->radio && m_->parent)
                  for (TMenuItem* o : m_->parent->m_->items)
                    if (o != this && o->m_->radio && o->m_->groupIndex == m_->groupIndex && o->m_->checked) {
                      o->m_->checked = false;
                      o->m_->syncAction();
                    }
                m_->syncAction();
              }),
      Enabled([this] { return m_->enabled; },
              [this](const bool& v) {
                m_->enabled = v;
                m_->syncAction();
              }),
      Visible([this] { return m_->visible; },
              [this](const bool& v) {
                m_->visible = v;
                m_->syncAction();
              }),
      RadioItem([this] { return m_->radio; },
                [this](const bool& v) {
                  m_->radio = v;
                  m_->syncAction();
                }),
      Default([this] { return m_->isDefault; },
              [this](const bool& v) {
                m_->isDefault = v;
                m_->syncAction();
              }),
      AutoCheck([this] { return m_->autoCheck; },
                [this](const bool& v) {
                  m_->autoCheck = v;
                  m_->syncAction();
                }),
      GroupIndex([this] { return m_->groupIndex; }, [this](const int& v) { m_->groupIndex = v; }),
      ShortCut([this] { return m_->shortCut; },
               [this](const TShortCut& v) {
                 m_->shortCut = v;
                 m_->syncAction();
               }),
      Count([this] { return static_cast<int>(m_->items.size()); }),
      Items([this](int i) -> TMenuItem* {
        if (i < 0 || i >= static_cast<int>(m_->items.size()))
          throw EMenuError("Menu index out of range");
        return m_->items[static_cast<size_t>(i)];
      }),
      Parent([this] { return m_->parent; }),
      MenuIndex([this] { return m_->parent ? m_->parent->IndexOf(this) : -1; }) {
  EnsureWidgets();
  m_->self = this;
  m_->action = new QAction();
  QObject::connect(m_->action, &QAction::triggered, [this](bool) {
    if (m_->destroying) return;
    // Qt toggles checkable actions itself; the item's state is the VCL's.
    m_->action->setChecked(m_->checked);
    SafeCall([this] { Click(); });
  });
}

TMenuItem::~TMenuItem() {
  m_->destroying = true;
  Clear();
  if (m_->parent) m_->parent->Remove(this);
  delete m_->action;
  delete m_->sub;
}

void TMenuItem::Add(TMenuItem* Item) { Insert(static_cast<int>(m_->items.size()), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->m_->parent) throw EMenuError("Menu inserted twice");
  Index = std::clamp(Index, 0, static_cast<int>(m_->items.size()));
  m_->items.insert(m_->items.begin() + Index, Item);
  Item->m_->parent = this;
  if (m_->action && m_->parent) m_->ensureSub();
  m_->placeChild(Item);
}

void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= static_cast<int>(m_->items.size())) throw EMenuError("Menu index out of range");
  TMenuItem* item = m_->items[static_cast<size_t>(Index)];
  Remove(item);
  item->Free();
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(m_->items.begin(), m_->items.end(), Item);
  if (it == m_->items.end()) return;
  m_->items.erase(it);
  for (auto& w : m_->containers)
    if (w) w->removeAction(Item->m_->action);
  Item->m_->parent = nullptr;
}

void TMenuItem::Clear() {
  while (!m_->items.empty()) Delete(static_cast<int>(m_->items.size()) - 1);
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(m_->items.begin(), m_->items.end(), Item);
  return it == m_->items.end() ? -1 : static_cast<int>(it - m_->items.begin());
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  std::string want = StripAccel(ACaption);
  for (TMenuItem* c : m_->items)
    if (util::AnsiSameText(StripAccel(c->m_->caption), want)) return c;
  return nullptr;
}

void TMenuItem::Click() {
  if (m_->autoCheck) Checked = !m_->checked;
  if (OnClick) OnClick(this);
}

// --- TMenu -------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr)), Items(items_.get()) {}

TMenu::~TMenu() = default;

QMenuBar* MakeMenuBar(TMainMenu* menu, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  menu->Items->impl()->addContainer(bar);
  return bar;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  TMenuItem::Impl* root = Items->impl();
  root->sub = new QMenu();
  root->addContainer(root->sub);
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  QMenu* m = Items->impl()->sub;
  if (!m || m->actions().isEmpty()) return;
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    m->popup(QPoint(X, Y));
  else
    m->exec(QPoint(X, Y));
}

}  // namespace kovren::vcl
