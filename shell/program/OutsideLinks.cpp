/*
 * Ties the route planning link and the main window together in both directions. The link's hooks
 * read the window handle and the two route numbers and activate routes by name, while the window's
 * hooks ask the link to sync, open, report errors, count seconds and take copy-data blocks. The
 * lambdas capture neither object but go through the globals RuvOvaruroLink and Form1 at each call.
 */
#include "shell/program/OutsideLinks.h"

#include <string>

#include "links/KinderManager.h"
#include "mainwindow/TForm1.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"

namespace kovren {

namespace {

void InstallRoutePlanningLink() {
  // A repeated install keeps the existing object and only sets its hooks again.
  if (!RuvOvaruroLink) RuvOvaruroLink = new KinderManager();
  KinderManager& k = *RuvOvaruroLink;
  k.hooks.mainWindow = [] { return Form1 ? static_cast<win::HWND>(Form1->Handle) : win::HWND{0}; };
  k.hooks.route1Number = [] { return PrimaryRoute.number; };
  k.hooks.route2Number = [] { return SecondaryRoute.number; };
  k.hooks.activateRoutesByName = [](const std::string& n1, const std::string& n2, GeoPoint a, GeoPoint b) {
    if (Form1) Form1->ActivateRoutesByName(n1, n2, a, b);
  };
  // RuvOvaruro waits in its send while the block is handled: the box
  // follows once the handler has returned.
  k.hooks.showDataError = [](const std::string& text) {
    // The text is captured by value, because the box runs after the handler's string may be gone.
    util::MainThread::Post([text] { ::MessageBox(0, text, "RuvOvaruro data error", MB_OK | MB_SYSTEMMODAL); });
  };
  // Without a main window the link keeps its own hooks, but no window event reaches it.
  if (!Form1) return;
  TForm1::OutsideLinkHooks& h = Form1->outsideLinkHooks;
  h.routePlanningPresent = [] { return RuvOvaruroLink && RuvOvaruroLink->present(); };
  h.syncRoutesToRoutePlanning = [] { return RuvOvaruroLink->SyncRoutesToRuvOvaruro(); };
  h.openRoutePlanning = [] { return RuvOvaruroLink->OpenRuvOvaruro(); };
  h.takeRoutePlanningError = [] { return RuvOvaruroLink->TakeLastError(); };
  h.routePlanningSecondTick = [] {
    if (RuvOvaruroLink) RuvOvaruroLink->CountdownStep();
  };
  h.findRouteByDisplayName = [](const std::string& name) {
    return RuvOvaruroLink ? RuvOvaruroLink->FindRouteByDisplayName(name) : 0u;
  };
  Form1->copyDataHooks.routePlanning = [](win::HWND sender, uint32_t kind, const std::string& block) {
    if (RuvOvaruroLink) RuvOvaruroLink->HandleMessage(sender, kind, block);
  };
}

}  // namespace

void InstallOutsideLinks() { InstallRoutePlanningLink(); }

}  // namespace kovren
