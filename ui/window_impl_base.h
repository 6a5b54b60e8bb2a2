#pragma once
#include <cairo.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsys/host_window.h"
#include "platform/winsys/messages.h"
#include "platform/winsys/modal_loop.h"
#include "platform/winsys/timers.h"
#include "ui/control.h"
#include "ui/notify.h"
#include "ui/resources.h"
#include "ui/skin_resources.h"

// The base of every skinned window: it builds the window's control tree from its description,
// hosts it in a GTK window (or lays it out and paints it without one), routes the mouse and the
// keyboard to the controls, and delivers their notifications.
//
// A derived window supplies, in the order they are asked for when the window is created: its
// class name; its skin folder, skin file, resource kind and id; a factory for element names the
// toolkit does not know (CreateControl); its initialisation (InitWindow, after the tree is built
// and before any notification); and its notification, message and key handling.
namespace ziduvo::ui {

class Image;
class SkinSource;

enum class ResourceKind { kFile = 1, kZip = 2, kZipInResource = 3 };

// Window class styles: double clicks; and redraw on size change + double clicks + save bits.
inline constexpr unsigned kClassStyleDoubleClicks = 0x8;
inline constexpr unsigned kClassStylePopUp = 0x80B;

// Close codes of the toolkit's own closes.
inline constexpr int kCloseOk = 1;
inline constexpr int kCloseNotOk = 2;

// Toolkit-private window messages.
inline constexpr uint32_t kMsgWindowInit = 0x7F01;
inline constexpr uint32_t kMsgRepaint = 0x7F02;

class WindowImplBase : public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       private winsys::HostClient,
                       private winsys::MessageTarget {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  // --- What a window supplies, in the order the toolkit asks for it. ---
  virtual std::string GetWindowClassName() const = 0;
  virtual unsigned GetClassStyle() const { return kClassStyleDoubleClicks; }
  virtual std::string GetSkinFolder() const { return "Skins\\"; }
  virtual std::string GetSkinFile() = 0;
  virtual ResourceKind GetResourceType() const { return ResourceKind::kZipInResource; }
  virtual int GetResourceID() const { return kSkinResourceId; }
  std::unique_ptr<Control> CreateControl(std::string_view className) override;
  virtual void InitWindow() {}
  // Default: "click" goes to OnClick.
  void Notify(TNotifyUI& msg) override;
  // Default: the title-bar buttons minbtn, maxbtn, restorebtn and closebtn (close with 2).
  virtual void OnClick(TNotifyUI& msg);
  // Every window message passes here; derived windows hand what they do not handle to the base.
  virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Files dropped on `target` (the control under the drop point, may be null), as local paths.
  // Default: ignored. Runs after the drag has finished, so it may open modal windows.
  virtual void OnFilesDropped(Control* target, const std::vector<std::string>& paths) { (void)target, (void)paths; }
  // After the window is gone; the object may delete itself here.
  virtual void OnFinalMessage() {}
  // Key pre-filter. Default: Escape is answered by ResponseDefaultKeyEvent.
  intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
  // Default: Escape closes the window with 2. Returns whether the key was used.
  virtual bool ResponseDefaultKeyEvent(uintptr_t key);
  // Non-client hit test of a client point. Default: resize borders from sizebox, then the
  // caption rule of CaptionHitTest with the pop-up class list.
  virtual int OnNcHitTest(Point client);

  // --- Creation and life. ---
  // Takes skin files from `source` instead of the executable's package (tests, tools).
  void SetSkinSource(const SkinSource* source) { skinSource_ = source; }
  // Builds the tree and opens the window owned by `owner`, sized by the skin (or width x height
  // when the skin gives no size), hidden. A skin that cannot be built is the process-ending
  // load failure.
  void Create(WindowImplBase* owner, const std::string& title, int width, int height);
  // Builds and lays out the tree without a display, at width x height when given, else at the
  // skin's size or minimum size. False, with the problems in `error`, when the skin cannot be
  // built.
  bool CreateHeadless(std::string* error, int width = 0, int height = 0);
  void ShowWindow(bool show = true, bool focus = true);
  void CenterWindow();
  // Shows the window modally: the owner takes no input until Close; returns the close code.
  int ShowModal();
  // Closes the window with `code` (also the modal result). Safe inside handlers: the window
  // goes on the next turn of the main loop.
  void Close(int code = kCloseOk);
  bool IsClosing() const { return closing_; }
  bool IsModal() const { return modal_; }
  void Minimize();
  void Maximize();
  void Restore();
  // Delivers a key press as if typed into the window: filters first, then the window.
  void PressKey(uint32_t virtualKey, bool shift = false) { HostKey(virtualKey, 0, shift); }
  // Lets files be dropped on the window from the desktop's file manager (OnFilesDropped).
  void AcceptFileDrops();
  // Delivers a "text/uri-list" drop at a client point, as the desktop's would (drivers, tests).
  void DropUriList(Point point, const std::string& uriList);

  // --- Controls. ---
  Control* Root() const { return root_.get(); }
  Control* FindControl(std::string_view name) const;
  Control* FindControlAt(Point point) const;
  void AddNotifier(INotifyUI* notifier);
  void AddMessageFilter(IMessageFilterUI* filter);
  void RemoveMessageFilter(IMessageFilterUI* filter);
  // Calls the sender's delegates, then the window's listeners.
  void SendNotify(Control* sender, std::string_view type, uintptr_t wParam = 0, intptr_t lParam = 0);
  // A repeating "timer" notification from `control` (wParam = id). A timer already running for
  // the same control and id is left as it is.
  bool SetTimer(Control* control, uintptr_t id, unsigned periodMs);
  bool KillTimer(Control* control, uintptr_t id);
  void KillTimers(Control* control);
  Control* Focus() const { return focus_; }
  void SetFocus(Control* control);
  // Drops every reference to a control that leaves the tree.
  void ForgetControl(Control& control);
  // Sets the text of every control named by a key of `section` (a catalogue section the
  // window's owner hands in: control name -> text).
  void ApplyLanguageSection(const std::map<std::string, std::string>& section);

  // --- Resources and painting. ---
  const SkinResources& Resources() const { return resources_; }
  const FontTable& Fonts() const { return resources_.fonts; }
  std::shared_ptr<const Image> LoadImage(std::string_view file, std::optional<Color> mask) const;
  // Any thread: asks for a repaint (posted when not on the user-interface thread).
  void InvalidateControl(const Control& control);
  void Invalidate();
  void NeedUpdate();
  Size ClientSize() const;
  void Layout(Size size);
  void Paint(cairo_t* cr, const Rect& dirty);
  // Paints the window at its current size into a PNG file.
  bool RenderPng(const std::string& path, std::string* error);

  // --- Identity. ---
  winsys::WindowId Id() const { return id_; }
  std::string Title() const;
  bool PostMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  winsys::HostWindow* Host() const { return host_.get(); }
  // Every window created and not yet gone, oldest first (user-interface thread).
  static const std::vector<WindowImplBase*>& OpenWindows();

 protected:
  // The caption rule: outside the skin's caption band the point is client area; inside it, it is
  // caption unless the control under the point has one of `clientClasses` (compared without
  // letter case). With no control under the point the result is `nothing`.
  int CaptionHitTest(Point client, const std::vector<std::string_view>& clientClasses, int nothing) const;
  // The resize border under the point from the skin's sizebox, or 0.
  int SizeBoxHitTest(Point client) const;
  // Shows maxbtn or restorebtn to match the window state.
  void SyncMaximizeButtons();

 private:
  // winsys::HostClient
  void HostPaint(cairo_t* cr, int width, int height) override;
  void HostResized(int width, int height) override;
  void HostMouse(const winsys::MouseEvent& event) override;
  void HostKey(uint32_t virtualKey, uint32_t character, bool shift) override;
  int HostHitTest(int x, int y) override;
  void HostCaptionDoubleClick() override;
  void HostCloseRequested() override;
  void HostStateChanged() override;
  void HostDestroyed() override;

  bool BuildTree(std::string* error);
  void SetHot(Control* control);
  void MoveFocus(bool forward);
  void Dispatch(Control* control, UiEvent::Type type, Point point, uint32_t key = 0, int wheel = 0);
  void DestroyWindow();
  void Unlink();

  const SkinSource* skinSource_ = nullptr;
  SkinResources resources_;
  std::unique_ptr<Control> root_;
  std::unique_ptr<winsys::HostWindow> host_;
  WindowImplBase* owner_ = nullptr;
  std::atomic<winsys::WindowId> id_{0};  // read by workers that post to the window
  std::vector<INotifyUI*> notifiers_;
  std::vector<IMessageFilterUI*> filters_;
  std::map<std::pair<Control*, uintptr_t>, winsys::TimerId> timers_;
  Control* hot_ = nullptr;
  Control* captured_ = nullptr;
  Control* focus_ = nullptr;
  Size laidOut_;
  Size headlessSize_;
  std::atomic<bool> layoutDirty_{true};
  winsys::ModalLoop* modalLoop_ = nullptr;
  bool modal_ = false;
  bool closing_ = false;
  bool wasMaximized_ = false;
  int closeCode_ = kCloseOk;
  std::string className_;
};

// The skin package or a window's root description cannot be loaded. Shows
// "Load Resource Error" (caption "CreateISO") and ends the process with exit code 1.
[[noreturn]] void FailLoadResource(const std::string& why);

}  // namespace ziduvo::ui
