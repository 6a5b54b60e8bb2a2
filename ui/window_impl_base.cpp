/*
 * Builds each window's control tree from its skin, hosts it in a platform window or lays it out
 * headless, and runs the window's life from creation to its final message. Create and
 * CreateHeadless both go through BuildTree, register a message id and join the registry of open
 * windows before InitWindow runs. Close only posts kMsgClose; HandleMessage then calls
 * DestroyWindow, and Unlink removes the window from timers, the message registry and the
 * open-window list before OnFinalMessage. Notifications go first to the sender's delegates, then
 * to every listener. Timers are keyed by control and id so that a control leaving the tree can
 * drop its own.
 */
#include "ui/window_impl_base.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/winsys/plain_dialog.h"
#include "platform/winsys/ui_thread.h"
#include "ui/dialog_builder.h"
#include "ui/image_cache.h"
#include "ui/skin_source.h"
#include "ui/system_icons.h"

namespace ziduvo::ui {

namespace {
// A function-local static, filled in creation order by Create and CreateHeadless; ShowModal uses
// it to check that the owner is still open after the modal loop.
std::vector<WindowImplBase*>& Windows() {
  static std::vector<WindowImplBase*> windows;
  return windows;
}
}  // namespace

// Prints the reason to stderr before showing the dialog, because the dialog does not carry it.
void FailLoadResource(const std::string& why) {
  std::fprintf(stderr, "ziduvo: cannot load the skin: %s\n", why.c_str());
  winsys::ShowPlainError("CreateISO", "Load Resource Error");
  std::exit(1);
}

const std::vector<WindowImplBase*>& WindowImplBase::OpenWindows() { return Windows(); }

// The window is its own first listener and first filter, so its Notify runs before any listener
// added later through AddNotifier.
WindowImplBase::WindowImplBase() {
  notifiers_.push_back(this);
  filters_.push_back(this);
}

WindowImplBase::~WindowImplBase() {
  Unlink();
  if (host_) host_.reset();  // disconnects first: no HostDestroyed from a half-destroyed object
}

// Removes the window from everything that could still call it.
void WindowImplBase::Unlink() {
  // Unlink can run twice, from HostDestroyed and then from the destructor; every step tolerates
  // that.
  for (auto& [key, timer] : timers_) winsys::StopTimer(timer);
  timers_.clear();
  // exchange(0) makes the id unregister only once, and from then on PostMessage and SendMessage
  // from workers find id 0 and do nothing.
  if (winsys::WindowId id = id_.exchange(0)) winsys::UnregisterTarget(id);
  std::erase(Windows(), this);
  if (modalLoop_) modalLoop_->End(closeCode_);
}

std::unique_ptr<Control> WindowImplBase::CreateControl(std::string_view) { return nullptr; }

// Asks the derived window's hooks in the documented order, but keeps only the class name and the
// skin file.
bool WindowImplBase::BuildTree(std::string* error) {
  className_ = GetWindowClassName();
  GetSkinFolder();
  std::string skinFile = GetSkinFile();
  GetResourceType();
  GetResourceID();
  const SkinSource* source = skinSource_;
  std::string why;
  if (!source) source = ZipSkinSource::Package(&why);
  if (!source) {
    if (error) *error = why;
    return false;
  }
  // The chosen source is stored so that LoadImage later reads images from the same package as the
  // tree.
  skinSource_ = source;
  DialogBuilder builder(*source, resources_, this);
  root_ = builder.Create(skinFile);
  std::string problems;
  for (const SkinProblem& problem : builder.Problems()) problems += problem.ToString() + "\n";
  if (!problems.empty()) std::fprintf(stderr, "%s", problems.c_str());
  if (!root_) {
    // When the builder reports no problems and still yields no root, a generic message naming the
    // skin file is used instead.
    if (error) *error = problems.empty() ? "the skin file '" + skinFile + "' holds no control" : problems;
    return false;
  }
  root_->Attach(this, nullptr);
  return true;
}

void WindowImplBase::Create(WindowImplBase* owner, const std::string& title, int width, int height) {
  std::string why;
  if (!BuildTree(&why)) FailLoadResource(why);
  owner_ = owner;
  winsys::HostClient& client = *this;
  host_ = std::make_unique<winsys::HostWindow>(client, title, owner ? owner->host_.get() : nullptr);
  const WindowAttributes& w = resources_.window;
  // Both skin dimensions must be positive to win: with a skin size of 0x300, the caller's width x
  // height are used.
  Size size = w.size.cx > 0 && w.size.cy > 0 ? w.size : Size{width, height};
  host_->Resize(size.cx, size.cy);
  host_->SetSizeLimits(w.minInfo.cx, w.minInfo.cy, w.maxInfo.cx, w.maxInfo.cy);
  host_->SetRoundCorners(w.roundCorner.cx, w.roundCorner.cy);
  headlessSize_ = size;
  id_ = winsys::RegisterTarget(static_cast<winsys::MessageTarget&>(*this));
  Windows().push_back(this);
  InitWindow();
  // Posted rather than sent, so the kWindowInit notification arrives on a later loop turn, after
  // InitWindow has returned and the caller has finished setting up.
  PostMessage(kMsgWindowInit);
}

bool WindowImplBase::CreateHeadless(std::string* error, int width, int height) {
  if (!BuildTree(error)) return false;
  const WindowAttributes& w = resources_.window;
  // Precedence example: CreateHeadless(&e) with a skin size of 0x0 and a minimum of 320x200 lays
  // out at 320x200; with neither set, at 400x300.
  if (width > 0 && height > 0) headlessSize_ = {width, height};
  else if (w.size.cx > 0 && w.size.cy > 0) headlessSize_ = w.size;
  else if (w.minInfo.cx > 0 && w.minInfo.cy > 0) headlessSize_ = w.minInfo;
  else headlessSize_ = {400, 300};
  id_ = winsys::RegisterTarget(static_cast<winsys::MessageTarget&>(*this));
  Windows().push_back(this);
  InitWindow();
  SendNotify(root_.get(), notify::kWindowInit);
  Layout(headlessSize_);
  return true;
}

void WindowImplBase::ShowWindow(bool show, bool focus) {
  if (!host_) return;
  if (!show) {
    host_->Hide();
  } else if (focus) {
    host_->Show();
    host_->Present();
  } else {
    host_->Show();
  }
}

void WindowImplBase::CenterWindow() {
  if (host_) host_->Centre();
}

int WindowImplBase::ShowModal() {
  // A window that is already closing returns its recorded code without showing.
  if (!host_ || closing_) return closeCode_;
  winsys::ModalLoop loop;
  modalLoop_ = &loop;
  modal_ = true;
  // Copied into a local because `this` may be gone once the loop returns.
  WindowImplBase* owner = owner_;
  bool ownerWasEnabled = owner && owner->host_ && owner->host_->InputEnabled();
  if (ownerWasEnabled) owner->host_->SetInputEnabled(false);
  host_->SetModal(true);
  ShowWindow(true, true);
  // `this` may be gone when the loop returns (a window that deletes itself on its final message).
  int code = loop.Run();
  // The owner is re-enabled only if it was enabled before and is still in the open-window list.
  if (ownerWasEnabled && std::find(Windows().begin(), Windows().end(), owner) != Windows().end() && owner->host_)
    owner->host_->SetInputEnabled(true);
  return code;
}

void WindowImplBase::Close(int code) {
  // The closing_ flag makes repeated Close calls keep the first code.
  if (closing_) return;
  closing_ = true;
  closeCode_ = code;
  // Posting fails when the id is 0 (never registered or already unlinked); the window is then
  // destroyed at once.
  if (!PostMessage(winsys::kMsgClose, static_cast<uintptr_t>(code))) DestroyWindow();
}

void WindowImplBase::DestroyWindow() {
  if (host_) host_->Hide();
  // Ending the loop here makes ShowModal return closeCode_.
  if (modalLoop_) {
    modalLoop_->End(closeCode_);
    modalLoop_ = nullptr;
  }
  if (host_) {
    host_->Destroy();  // HostDestroyed runs the final message
  } else {
    Unlink();
    OnFinalMessage();
  }
}

void WindowImplBase::HostDestroyed() {
  Unlink();
  host_.reset();  // its GTK window is already gone: nothing left to disconnect
  // Called last, because the object may delete itself here.
  OnFinalMessage();
}

void WindowImplBase::Minimize() {
  if (host_) host_->Minimize();
}

void WindowImplBase::Maximize() {
  if (host_) host_->Maximize();
}

void WindowImplBase::Restore() {
  if (host_) host_->Restore();
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (msg.type == notify::kClick) OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->Name();
  if (name == "closebtn") Close(kCloseNotOk);
  else if (name == "minbtn") Minimize();
  else if (name == "maxbtn") Maximize();
  else if (name == "restorebtn") Restore();
}

void WindowImplBase::SyncMaximizeButtons() {
  if (!host_) return;
  bool maximized = host_->IsMaximized();
  if (Control* max = FindControl("maxbtn")) max->SetVisible(!maximized);
  if (Control* restore = FindControl("restorebtn")) restore->SetVisible(maximized);
}

intptr_t WindowImplBase::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgWindowInit:
      if (root_) SendNotify(root_.get(), notify::kWindowInit);
      return 0;
    case kMsgRepaint:
      if (layoutDirty_) NeedUpdate();
      Invalidate();
      return 0;
    case winsys::kMsgClose:
      closing_ = true;
      // The code is taken from wParam, since kMsgClose may arrive without a call to Close.
      closeCode_ = static_cast<int>(wParam);
      DestroyWindow();
      return 0;
    case winsys::kMsgNcHitTest:
      return OnNcHitTest({winsys::PointParamX(lParam), winsys::PointParamY(lParam)});
    case winsys::kMsgSysCommand:
      if (wParam == winsys::kScClose) Close(kCloseNotOk);
      else if (wParam == winsys::kScMinimize) Minimize();
      else if (wParam == winsys::kScMaximize) Maximize();
      else if (wParam == winsys::kScRestore) Restore();
      return 0;
    case winsys::kMsgKeyDown:
      // lParam 0 moves the focus forward and any other value moves it backward; other keys go to
      // the focused control and are dropped when nothing has focus.
      if (wParam == winsys::kKeyTab) MoveFocus(lParam == 0);
      else if (focus_) Dispatch(focus_, UiEvent::Type::kKeyDown, {}, static_cast<uint32_t>(wParam));
      return 0;
    case winsys::kMsgChar:
      if (focus_) Dispatch(focus_, UiEvent::Type::kChar, {}, static_cast<uint32_t>(wParam));
      return 0;
    default:
      return 0;
  }
}

intptr_t WindowImplBase::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) {
  // Only Escape key-downs are pre-filtered, and handled reports whether ResponseDefaultKeyEvent
  // used the key.
  if (message == winsys::kMsgKeyDown && wParam == winsys::kKeyEscape) handled = ResponseDefaultKeyEvent(wParam);
  return 0;
}

bool WindowImplBase::ResponseDefaultKeyEvent(uintptr_t key) {
  if (key != winsys::kKeyEscape) return false;
  Close(kCloseNotOk);
  return true;
}

Control* WindowImplBase::FindControl(std::string_view name) const {
  // An empty name returns null, so unnamed controls never match.
  if (!root_ || name.empty()) return nullptr;
  return root_->Find([&](Control& c) { return c.Name() == name; });
}

Control* WindowImplBase::FindControlAt(Point point) const { return root_ ? root_->FindAt(point) : nullptr; }

void WindowImplBase::AddNotifier(INotifyUI* notifier) {
  // Duplicates are ignored, so a listener gets each notification once.
  if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) notifiers_.push_back(notifier);
}

void WindowImplBase::AddMessageFilter(IMessageFilterUI* filter) {
  if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}

void WindowImplBase::RemoveMessageFilter(IMessageFilterUI* filter) { std::erase(filters_, filter); }

void WindowImplBase::SendNotify(Control* sender, std::string_view type, uintptr_t wParam, intptr_t lParam) {
  TNotifyUI msg{std::string(type), sender, wParam, lParam, {}};
  if (sender) sender->CallDelegates(msg);
  // Listeners added during delivery are not called for this message.
  std::vector<INotifyUI*> listeners = notifiers_;  // a handler may add listeners
  for (INotifyUI* listener : listeners) listener->Notify(msg);
}

bool WindowImplBase::SetTimer(Control* control, uintptr_t id, unsigned periodMs) {
  if (!control) return false;
  auto key = std::make_pair(control, id);
  // An existing timer keeps its original period; the call still returns true.
  if (timers_.contains(key)) return true;
  // The callback holds the raw control pointer; ForgetControl and Unlink stop the timer before
  // that pointer can go stale.
  timers_[key] = winsys::StartTimer(periodMs, [this, control, id] {
    UiEvent event;
    event.type = UiEvent::Type::kTimer;
    event.timerId = id;
    control->Event(event);
  });
  return true;
}

bool WindowImplBase::KillTimer(Control* control, uintptr_t id) {
  auto it = timers_.find({control, id});
  if (it == timers_.end()) return false;
  winsys::StopTimer(it->second);
  timers_.erase(it);
  return true;
}

void WindowImplBase::KillTimers(Control* control) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.first == control) {
      winsys::StopTimer(it->second);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void WindowImplBase::ForgetControl(Control& control) {
  // The visitor always returns false, so Find walks the whole subtree and clears the references
  // and timers of every control in it.
  control.Find([&](Control& c) {
    if (hot_ == &c) hot_ = nullptr;
    if (captured_ == &c) captured_ = nullptr;
    if (focus_ == &c) focus_ = nullptr;
    KillTimers(&c);
    return false;
  });
}

void WindowImplBase::ApplyLanguageSection(const std::map<std::string, std::string>& section) {
  for (const auto& [name, text] : section)
    if (Control* control = FindControl(name)) control->SetText(text);
}

std::shared_ptr<const Image> WindowImplBase::LoadImage(std::string_view file, std::optional<Color> mask) const {
  // System icons are checked first, so they load even when the window has no skin source.
  if (file.starts_with(kSystemIconPrefix)) return ImageCache::Instance().Get(SystemIconSource(), file, mask);
  if (!skinSource_ || file.empty()) return nullptr;
  return ImageCache::Instance().Get(*skinSource_, file, mask);
}

std::string WindowImplBase::Title() const { return host_ ? host_->Title() : std::string(); }

bool WindowImplBase::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The atomic id is read once, so a concurrent Unlink cannot change it between the test and the
  // post.
  winsys::WindowId id = id_;
  return id && winsys::PostMessage(id, message, wParam, lParam);
}

intptr_t WindowImplBase::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  winsys::WindowId id = id_;
  return id ? winsys::SendMessage(id, message, wParam, lParam) : 0;
}

}  // namespace ziduvo::ui
