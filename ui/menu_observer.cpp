/*
 * Keeps the process-wide list of open menu windows and closes some or all of them on request.
 * Broadcast copies the list under the mutex and decides every receiver's fate before closing any
 * of them. Closing one menu can unregister others or change their parent chains, so the choice is
 * not affected by the order of closing.
 */
#include "ui/menu_observer.h"

#include <algorithm>

namespace ziduvo::ui {

bool ClosesOn(const MenuReceiver& receiver, const ContextMenuParam& param) {
  if (param.kind == ContextMenuParam::kCloseAll) return true;
  if (param.kind != ContextMenuParam::kCloseBelow) return false;
  std::vector<const WindowImplBase*> chain = receiver.ParentChain();
  // ParentChain never contains the receiver itself, so the window named in param stays open and
  // only the menus below it close.
  return std::find(chain.begin(), chain.end(), param.window) != chain.end();
}

MenuObserver& MenuObserver::Instance() {
  static MenuObserver observer;
  return observer;
}

void MenuObserver::Add(MenuReceiver* receiver) {
  std::lock_guard lock(mutex_);
  // Adding the same receiver twice leaves only one entry.
  if (std::find(receivers_.begin(), receivers_.end(), receiver) == receivers_.end()) receivers_.push_back(receiver);
}

void MenuObserver::Remove(MenuReceiver* receiver) {
  std::lock_guard lock(mutex_);
  std::erase(receivers_, receiver);
}

size_t MenuObserver::Count() const {
  std::lock_guard lock(mutex_);
  return receivers_.size();
}

void MenuObserver::Broadcast(const ContextMenuParam& param) {
  std::vector<MenuReceiver*> snapshot;
  {
    std::lock_guard lock(mutex_);
    // The copy lets the lock be released before any CloseMenu call, which may call Remove on this
    // observer.
    snapshot = receivers_;
  }
  // Decide first: closing one menu may change the chains of others.
  std::vector<MenuReceiver*> closing;
  for (MenuReceiver* receiver : snapshot)
    if (ClosesOn(*receiver, param)) closing.push_back(receiver);
  for (MenuReceiver* receiver : closing) {
    bool stillThere;
    {
      std::lock_guard lock(mutex_);
      // A receiver closed as a side effect of an earlier close, such as a submenu closed by its
      // parent, has already left the list and is skipped.
      stillThere = std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end();
    }
    if (stillThere) receiver->CloseMenu();
  }
}

}  // namespace ziduvo::ui
