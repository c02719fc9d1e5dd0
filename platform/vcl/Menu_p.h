// Menus on the Qt side. Private to platform/vcl.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <vector>

#include "platform/vcl/TMenu.h"

namespace kovren::vcl {

struct TMenuItem::Impl {
  TMenuItem* self = nullptr;
  TMenuItem* parent = nullptr;
  std::vector<TMenuItem*> items;
  QAction* action = nullptr;  // owned
  QMenu* sub = nullptr;       // owned: the item's submenu (or a popup menu's menu)
  // Widgets showing this item's children: its submenu, or for a menu's
  // root item the menu bars and the popup menu.
  std::vector<QPointer<QWidget>> containers;
  std::string caption;
  bool checked = false, enabled = true, visible = true, radio = false, isDefault = false, autoCheck = false;
  int groupIndex = 0;
  TShortCut shortCut = 0;
  bool destroying = false;

  void ensureSub();
  void addContainer(QWidget* w);
  void syncAction();
  void placeChild(TMenuItem* child);
};

// A menu bar over the main menu's items, made for a form's window.
QMenuBar* MakeMenuBar(TMainMenu* menu, QWidget* parent);

}  // namespace kovren::vcl
