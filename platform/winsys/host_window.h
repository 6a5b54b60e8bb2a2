#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

// A top-level GTK window that hosts a skinned window: undecorated, painted entirely by its
// client, with the client deciding where the caption and the resize borders are. Lives on the
// user-interface thread only.
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkIMContext GtkIMContext;

namespace ziduvo::winsys {

struct MouseEvent {
  enum class Kind { kMove, kDown, kUp, kDoubleClick, kLeave, kWheel };
  Kind kind = Kind::kMove;
  int x = 0, y = 0;       // client coordinates
  int button = 1;         // 1 left, 2 middle, 3 right
  int wheelDelta = 0;     // positive: away from the user
  bool shift = false, control = false;
};

class HostClient {
 public:
  virtual ~HostClient() = default;
  virtual void HostPaint(cairo_t* cr, int width, int height) = 0;
  virtual void HostResized(int width, int height) = 0;
  virtual void HostMouse(const MouseEvent& event) = 0;
  // A key press: `virtualKey` as in messages.h (letters and digits by their upper-case code),
  // `character` the Unicode character it types or 0.
  virtual void HostKey(uint32_t virtualKey, uint32_t character, bool shift) = 0;
  // One of the HitTest values of messages.h for a client point.
  virtual int HostHitTest(int x, int y) = 0;
  // A double click on the caption; the client decides (nothing happens by default).
  virtual void HostCaptionDoubleClick() {}
  // The user asked the window manager to close the window.
  virtual void HostCloseRequested() = 0;
  virtual void HostStateChanged() {}
  // The window gained or lost the keyboard focus.
  virtual void HostFocusChanged(bool focused) { (void)focused; }
  // The GTK window has been destroyed; the host must not be used afterwards.
  virtual void HostDestroyed() = 0;
};

class HostWindow {
 public:
  // `owner` may be null. The window is created hidden.
  HostWindow(HostClient& client, const std::string& title, HostWindow* owner);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  void SetTitle(const std::string& title);
  std::string Title() const;
  void Resize(int width, int height);
  void SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);  // 0: none
  void ClientSize(int& width, int& height) const;
  void Position(int& x, int& y) const;
  // Centres over the owner, or else in the work area of the monitor that holds the window,
  // clamped so that the whole window stays inside that work area.
  void Centre();
  void Show();
  void Hide();
  // Restores from minimised or maximised and raises with focus.
  void Present();
  void Minimize();
  void Maximize();
  void Restore();
  bool IsMaximized() const;
  bool IsMinimized() const;
  bool IsVisible() const;
  // While disabled the window ignores the mouse and the keyboard (the owner of a modal window).
  void SetInputEnabled(bool enabled);
  bool InputEnabled() const { return inputEnabled_; }
  void SetModal(bool modal);
  bool IsModal() const;
  // Corner ellipse of the window's shape (0,0: square corners); not applied while maximised.
  void SetRoundCorners(int width, int height);
  // A cursor name of gdk_cursor_new_from_name ("default", "pointer", "text", ...).
  void SetCursor(const char* name);
  void Invalidate();
  void Invalidate(int x, int y, int width, int height);
  // Screen position of the window's top-left corner.
  void Move(int x, int y);
  // Makes the window a pop-up (menu or drop-down list): above others, out of the task bar.
  // Call before the window is first shown.
  void SetPopUp();
  bool HasFocus() const;
  // The work area of the monitor that holds the screen point; false without a display.
  static bool WorkAreaAt(int x, int y, int& left, int& top, int& width, int& height);
  // While on, typed text goes through the desktop's input method (dead keys, compose, IMEs) and
  // reaches the client as characters; set while a text control has the focus.
  void SetTextInput(bool on);
  // Lets the desktop's file manager drop files on the window: `onDrop` gets the client point
  // and the "text/uri-list" data as sent.
  void AcceptFileDrops(std::function<void(int x, int y, const std::string& uriList)> onDrop);
  // Destroys the GTK window; the client gets HostDestroyed.
  void Destroy();

  HostWindow* Owner() const { return owner_; }
  // The GTK top-level, for dialogs made transient for this window.
  GtkWidget* Widget() const { return window_; }

 private:
  friend struct HostCallbacks;

  void UpdateShape(int width, int height);
  void UpdateCursorFor(int hit);

  HostClient& client_;
  HostWindow* owner_;
  GtkWidget* window_ = nullptr;
  GtkWidget* canvas_ = nullptr;
  GtkIMContext* im_ = nullptr;
  bool textInput_ = false;
  bool inputEnabled_ = true;
  int cornerWidth_ = 0, cornerHeight_ = 0;
  int shapeWidth_ = 0, shapeHeight_ = 0;
  bool shapeMaximized_ = false;
  std::string cursorName_ = "default";
  std::string shownCursor_;
  unsigned state_ = 0;  // GdkWindowState bits
  std::function<void(int, int, const std::string&)> onDrop_;
};

}  // namespace ziduvo::winsys
