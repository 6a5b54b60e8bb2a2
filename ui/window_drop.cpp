#include "platform/winsys/ui_thread.h"
#include "platform/winsys/uri_list.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {

// The drag source waits for the drop to finish: the window's handling runs on a later turn of
// the main loop, and only while the window is still open.
void WindowImplBase::AcceptFileDrops() {
  if (!host_) return;
  winsys::WindowId id = Id();
  host_->AcceptFileDrops([id](int x, int y, const std::string& uriList) {
    winsys::RunOnUiThread([id, x, y, uriList] {
      for (WindowImplBase* w : OpenWindows())
        if (w->Id() == id) return w->DropUriList({x, y}, uriList);
    });
  });
}

void WindowImplBase::DropUriList(Point point, const std::string& uriList) {
  std::vector<std::string> paths = winsys::PathsFromUriList(uriList);
  if (paths.empty()) return;
  OnFilesDropped(FindControlAt(point), paths);
}

}  // namespace ziduvo::ui
