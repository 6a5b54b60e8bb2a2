#pragma once
#include <mutex>
#include <vector>

// The process-wide observer through which open menu windows close one another. A broadcast
// of kind 1 closes every menu; kind 2 closes the menus whose chain of parent menu windows holds
// the given window (the submenus below it), not that window itself.
namespace ziduvo::ui {

class WindowImplBase;

struct ContextMenuParam {
  enum Kind { kCloseAll = 1, kCloseBelow = 2 };
  int kind = kCloseAll;
  const WindowImplBase* window = nullptr;
};

class MenuReceiver {
 public:
  virtual ~MenuReceiver() = default;
  // The menu windows above this one, nearest first; empty for a top-level menu.
  virtual std::vector<const WindowImplBase*> ParentChain() const = 0;
  virtual void CloseMenu() = 0;
};

// Whether `receiver` closes on `param`.
bool ClosesOn(const MenuReceiver& receiver, const ContextMenuParam& param);

class MenuObserver {
 public:
  static MenuObserver& Instance();
  void Add(MenuReceiver* receiver);
  void Remove(MenuReceiver* receiver);
  // Tells every receiver registered when the broadcast starts; receivers may leave meanwhile.
  void Broadcast(const ContextMenuParam& param);
  size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<MenuReceiver*> receivers_;
};

}  // namespace ziduvo::ui
