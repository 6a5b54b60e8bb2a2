/*
 * Wraps a GTK top-level window holding a single drawing area and forwards its paint, mouse,
 * keyboard, focus, size and state events to a HostClient. The forwarding is done by the static
 * handlers in HostCallbacks, each of which gets the HostWindow as user data. The client's
 * HostHitTest decides where the caption and the borders are, and a left press there starts a
 * window-manager move or resize instead of reaching the client. An input-method context turns
 * typed text into characters while SetTextInput is on. Destroyed nulls window_ and canvas_, so
 * most public methods become no-ops once the GTK window is gone.
 */
#include "platform/winsys/host_window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/winsys/messages.h"

namespace ziduvo::winsys {

namespace {

// Maps a GDK keyval to the key codes of messages.h. Named keys come from the table. Letters and
// digits use their upper-case ASCII code, so both 'a' and 'A' give 65. F1 to F12 get consecutive
// codes from 0x70, so F3 gives 0x72. Any other key gives 0.
uint32_t VirtualKeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_BackSpace: return kKeyBack;
    case GDK_KEY_Tab:
    // Shift+Tab arrives as ISO_Left_Tab, so both count as Tab and the shift state travels
    // separately.
    case GDK_KEY_ISO_Left_Tab: return kKeyTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return kKeyReturn;
    case GDK_KEY_Escape: return kKeyEscape;
    case GDK_KEY_space: return kKeySpace;
    case GDK_KEY_Page_Up: return kKeyPageUp;
    case GDK_KEY_Page_Down: return kKeyPageDown;
    case GDK_KEY_End: return kKeyEnd;
    case GDK_KEY_Home: return kKeyHome;
    case GDK_KEY_Left: return kKeyLeft;
    case GDK_KEY_Up: return kKeyUp;
    case GDK_KEY_Right: return kKeyRight;
    case GDK_KEY_Down: return kKeyDown;
    case GDK_KEY_Delete: return kKeyDelete;
    case GDK_KEY_Menu: return kKeyApps;
    default: break;
  }
  // Keyvals of ASCII letters and digits equal their character codes, so the upper-cased keyval can
  // be compared with plain chars.
  guint upper = gdk_keyval_to_upper(keyval);
  if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) return upper;
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return 0x70 + (keyval - GDK_KEY_F1);
  return 0;
}

// Only called after IsEdge has passed, so the default case stands for kHitBottomRight.
GdkWindowEdge EdgeOf(int hit) {
  switch (hit) {
    case kHitLeft: return GDK_WINDOW_EDGE_WEST;
    case kHitRight: return GDK_WINDOW_EDGE_EAST;
    case kHitTop: return GDK_WINDOW_EDGE_NORTH;
    case kHitTopLeft: return GDK_WINDOW_EDGE_NORTH_WEST;
    case kHitTopRight: return GDK_WINDOW_EDGE_NORTH_EAST;
    case kHitBottom: return GDK_WINDOW_EDGE_SOUTH;
    case kHitBottomLeft: return GDK_WINDOW_EDGE_SOUTH_WEST;
    default: return GDK_WINDOW_EDGE_SOUTH_EAST;
  }
}

// Null means no edge cursor, and UpdateCursorFor then falls back to the client's cursor.
const char* EdgeCursorName(int hit) {
  switch (hit) {
    case kHitLeft:
    case kHitRight: return "ew-resize";
    case kHitTop:
    case kHitBottom: return "ns-resize";
    case kHitTopLeft:
    case kHitBottomRight: return "nwse-resize";
    case kHitTopRight:
    case kHitBottomLeft: return "nesw-resize";
    default: return nullptr;
  }
}

// Relies on the eight edge values being contiguous, from 10 to 17, in HitTest.
bool IsEdge(int hit) { return hit >= kHitLeft && hit <= kHitBottomRight; }

}  // namespace

// Friend of HostWindow holding the GTK signal handlers; every handler casts its user data back to
// the HostWindow connected in the constructor.
struct HostCallbacks {
  static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    self->client_.HostPaint(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    // TRUE stops any further draw handlers; the client paints everything.
    return TRUE;
  }

  static gboolean ButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // While input is disabled the event is swallowed rather than passed on.
    if (!self->inputEnabled_) return TRUE;
    int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
    int hit = self->client_.HostHitTest(x, y);
    // Only a single left press on the caption starts a move. The window manager then tracks the
    // pointer, so the client never sees this press or its release.
    if (event->button == 1 && event->type == GDK_BUTTON_PRESS && hit == kHitCaption) {
      gtk_window_begin_move_drag(GTK_WINDOW(self->window_), 1, static_cast<int>(event->x_root),
                                 static_cast<int>(event->y_root), event->time);
      return TRUE;
    }
    // For a double click GTK sends two plain presses and then a 2BUTTON_PRESS. The plain presses
    // begin moves, and the 2BUTTON_PRESS becomes the client's caption double click.
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS && hit == kHitCaption) {
      self->client_.HostCaptionDoubleClick();
      return TRUE;
    }
    if (event->button == 1 && event->type == GDK_BUTTON_PRESS && IsEdge(hit)) {
      gtk_window_begin_resize_drag(GTK_WINDOW(self->window_), EdgeOf(hit), 1, static_cast<int>(event->x_root),
                                   static_cast<int>(event->y_root), event->time);
      return TRUE;
    }
    // Triple-click events are dropped because the plain press before them has already been
    // delivered.
    if (event->type == GDK_3BUTTON_PRESS) return TRUE;
    MouseEvent mouse;
    // A double click outside the caption reaches the client as kDoubleClick, after the kDown of
    // the plain press that preceded it.
    mouse.kind = event->type == GDK_2BUTTON_PRESS ? MouseEvent::Kind::kDoubleClick : MouseEvent::Kind::kDown;
    mouse.x = x;
    mouse.y = y;
    mouse.button = static_cast<int>(event->button);
    mouse.shift = event->state & GDK_SHIFT_MASK;
    mouse.control = event->state & GDK_CONTROL_MASK;
    // Focus moves to the canvas so that the following key events reach KeyPress.
    gtk_widget_grab_focus(self->canvas_);
    self->client_.HostMouse(mouse);
    return TRUE;
  }

  static gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    if (!self->inputEnabled_) return TRUE;
    MouseEvent mouse;
    mouse.kind = MouseEvent::Kind::kUp;
    mouse.x = static_cast<int>(event->x);
    mouse.y = static_cast<int>(event->y);
    mouse.button = static_cast<int>(event->button);
    self->client_.HostMouse(mouse);
    return TRUE;
  }

  static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    if (!self->inputEnabled_) return TRUE;
    MouseEvent mouse;
    mouse.kind = MouseEvent::Kind::kMove;
    mouse.x = static_cast<int>(event->x);
    mouse.y = static_cast<int>(event->y);
    // The cursor is updated from the client's hit test on every motion, before the move is
    // forwarded.
    self->UpdateCursorFor(self->client_.HostHitTest(mouse.x, mouse.y));
    self->client_.HostMouse(mouse);
    return TRUE;
  }

  static gboolean Leave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // Grab and ungrab crossings are ignored. Unlike the other mouse handlers this one does not
    // check inputEnabled_, so the client gets kLeave even while input is off.
    if (event->mode != GDK_CROSSING_NORMAL) return FALSE;
    MouseEvent mouse;
    mouse.kind = MouseEvent::Kind::kLeave;
    self->client_.HostMouse(mouse);
    return TRUE;
  }

  static gboolean Scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    if (!self->inputEnabled_) return TRUE;
    MouseEvent mouse;
    mouse.kind = MouseEvent::Kind::kWheel;
    mouse.x = static_cast<int>(event->x);
    mouse.y = static_cast<int>(event->y);
    // A wheel step gives ±120. Smooth scrolling scales delta_y by 120 and negates it, because a
    // positive delta_y means down while a positive wheelDelta means away from the user; delta_y
    // 0.5 gives -60. Horizontal scrolling, or a smooth delta below 1/120, leaves 0 and is dropped.
    if (event->direction == GDK_SCROLL_UP) mouse.wheelDelta = 120;
    else if (event->direction == GDK_SCROLL_DOWN) mouse.wheelDelta = -120;
    else if (event->direction == GDK_SCROLL_SMOOTH) mouse.wheelDelta = static_cast<int>(-event->delta_y * 120);
    if (mouse.wheelDelta != 0) self->client_.HostMouse(mouse);
    return TRUE;
  }

  static gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    if (!self->inputEnabled_) return TRUE;
    // With Ctrl or Alt held the input method is bypassed, so shortcuts arrive as key codes.
    // Otherwise, if the input method takes the key, the text arrives later through Commit.
    if (self->textInput_ && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) &&
        gtk_im_context_filter_keypress(self->im_, event))
      return TRUE;  // the input method answers with a commit
    // gdk_keyval_to_unicode gives 0 for keys that type no character.
    uint32_t character = gdk_keyval_to_unicode(event->keyval);
    // Ctrl+C therefore reaches the client as key 67 with no character.
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) character = 0;
    self->client_.HostKey(VirtualKeyOf(event->keyval), character, event->state & GDK_SHIFT_MASK);
    return TRUE;
  }

  static gboolean Delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    if (self->inputEnabled_) self->client_.HostCloseRequested();
    // Returning TRUE stops GTK's default destroy. While input is disabled the close request is
    // dropped altogether.
    return TRUE;  // the client closes the window itself
  }

  static gboolean WindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // Stored for IsMinimized. The shape is recomputed because maximising turns the rounded corners
    // off and restoring turns them back on.
    self->state_ = event->new_window_state;
    int width = 0, height = 0;
    self->ClientSize(width, height);
    self->UpdateShape(width, height);
    self->client_.HostStateChanged();
    return FALSE;
  }

  static void SizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // Uses the canvas allocation, which is the client area the client paints.
    self->UpdateShape(allocation->width, allocation->height);
    self->client_.HostResized(allocation->width, allocation->height);
  }

  static gboolean KeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // Releases only feed the input method; the client never receives key releases, and an
    // unfiltered release propagates.
    return self->textInput_ && gtk_im_context_filter_keypress(self->im_, event);
  }

  // Each committed character reaches the client as a typed character.
  static void Commit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // Each UTF-8 code point of the committed text reaches the client as HostKey with virtual key 0
    // and no shift.
    for (const gchar* p = text; *p; p = g_utf8_next_char(p)) self->client_.HostKey(0, g_utf8_get_char(p), false);
  }

  static void Realized(GtkWidget* widget, gpointer data) {
    // The input-method context needs the canvas's GdkWindow, which exists only after realize.
    gtk_im_context_set_client_window(static_cast<HostWindow*>(data)->im_, gtk_widget_get_window(widget));
  }

  static gboolean Focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    static_cast<HostWindow*>(data)->client_.HostFocusChanged(event->in != 0);
    return FALSE;
  }

  static void DragDataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                               guint, guint time, gpointer self) {
    const guchar* bytes = gtk_selection_data_get_data(data);
    gint length = gtk_selection_data_get_length(data);
    // The length is negative when the transfer failed, and that case is treated as an empty list.
    std::string uriList = bytes && length > 0 ? std::string(reinterpret_cast<const char*>(bytes), length) : "";
    // The drop counts as a success only when data arrived. FALSE keeps the source from deleting
    // its files, since only copy was offered.
    gtk_drag_finish(context, !uriList.empty(), FALSE, time);
    auto* host = static_cast<HostWindow*>(self);
    if (!uriList.empty() && host->onDrop_) host->onDrop_(x, y, uriList);
  }

  static void Destroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<HostWindow*>(data);
    // Cleared before the client is told, so anything the client calls from HostDestroyed sees a
    // host without a window.
    self->window_ = nullptr;
    self->canvas_ = nullptr;
    self->client_.HostDestroyed();
  }
};

// The window is undecorated and stays hidden, because only the canvas is shown. It is made
// transient for the owner only when the owner still has its GTK window.
HostWindow::HostWindow(HostClient& client, const std::string& title, HostWindow* owner)
    : client_(client), owner_(owner) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  if (owner && owner->window_) gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(owner->window_));

  canvas_ = gtk_drawing_area_new();
  gtk_widget_set_can_focus(canvas_, TRUE);
  // A drawing area receives none of these events unless asked; key releases are added separately
  // below.
  gtk_widget_add_events(canvas_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(window_), canvas_);
  gtk_widget_show(canvas_);
  gtk_widget_grab_focus(canvas_);

  g_signal_connect(canvas_, "draw", G_CALLBACK(HostCallbacks::Draw), this);
  g_signal_connect(canvas_, "button-press-event", G_CALLBACK(HostCallbacks::ButtonPress), this);
  g_signal_connect(canvas_, "button-release-event", G_CALLBACK(HostCallbacks::ButtonRelease), this);
  g_signal_connect(canvas_, "motion-notify-event", G_CALLBACK(HostCallbacks::Motion), this);
  g_signal_connect(canvas_, "leave-notify-event", G_CALLBACK(HostCallbacks::Leave), this);
  g_signal_connect(canvas_, "scroll-event", G_CALLBACK(HostCallbacks::Scroll), this);
  g_signal_connect(canvas_, "key-press-event", G_CALLBACK(HostCallbacks::KeyPress), this);
  g_signal_connect(canvas_, "size-allocate", G_CALLBACK(HostCallbacks::SizeAllocate), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(HostCallbacks::Delete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(HostCallbacks::WindowState), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(HostCallbacks::Destroyed), this);
  // The multicontext follows whichever input method the desktop selects.
  im_ = gtk_im_multicontext_new();
  g_signal_connect(im_, "commit", G_CALLBACK(HostCallbacks::Commit), this);
  gtk_widget_add_events(canvas_, GDK_KEY_RELEASE_MASK);
  g_signal_connect(canvas_, "key-release-event", G_CALLBACK(HostCallbacks::KeyRelease), this);
  g_signal_connect(canvas_, "realize", G_CALLBACK(HostCallbacks::Realized), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(HostCallbacks::Focus), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(HostCallbacks::Focus), this);
}

void HostWindow::AcceptFileDrops(std::function<void(int x, int y, const std::string& uriList)> onDrop) {
  // Only the first call takes effect, and a call after the window is gone does nothing.
  // GTK_DEST_DEFAULT_ALL lets GTK handle drag highlighting and request the data on drop.
  if (!canvas_ || onDrop_) return;
  onDrop_ = std::move(onDrop);
  static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(canvas_, GTK_DEST_DEFAULT_ALL, &uriList, 1, GDK_ACTION_COPY);
  g_signal_connect(canvas_, "drag-data-received", G_CALLBACK(HostCallbacks::DragDataReceived), this);
}

// Handlers are disconnected before gtk_widget_destroy so that the destroy signal does not call
// Destroyed, and the client's HostDestroyed, from inside the destructor.
HostWindow::~HostWindow() {
  if (im_) {
    g_signal_handlers_disconnect_by_data(im_, this);
    gtk_im_context_set_client_window(im_, nullptr);
    g_object_unref(im_);
  }
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(canvas_, this);
    gtk_widget_destroy(window_);
  }
}

void HostWindow::SetTitle(const std::string& title) {
  if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}

std::string HostWindow::Title() const {
  const char* title = window_ ? gtk_window_get_title(GTK_WINDOW(window_)) : nullptr;
  return title ? title : "";
}

void HostWindow::Resize(int width, int height) {
  if (!window_) return;
  // Sizes below 1 are raised to 1; gtk_window_resize needs positive sizes.
  gtk_window_resize(GTK_WINDOW(window_), std::max(width, 1), std::max(height, 1));
}

void HostWindow::SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  if (!window_) return;
  GdkGeometry geometry{};
  int mask = 0;
  // A minimum is set when either value is positive, and the other may stay 0. A maximum needs both
  // values. SetSizeLimits(300, 0, 0, 0) gives a 300x0 minimum and no maximum.
  if (minWidth > 0 || minHeight > 0) {
    geometry.min_width = minWidth;
    geometry.min_height = minHeight;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (maxWidth > 0 && maxHeight > 0) {
    geometry.max_width = maxWidth;
    geometry.max_height = maxHeight;
    mask |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GdkWindowHints(mask));
}

void HostWindow::ClientSize(int& width, int& height) const {
  width = height = 0;
  if (window_) gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
}

void HostWindow::Position(int& x, int& y) const {
  x = y = 0;
  if (window_) gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
}

// The owner's rectangle is used only when the owner is visible and not minimised. Otherwise the
// target is the work area of the monitor under the window's own centre. Example: work area
// 0,0,1920,1080, window 800x600, owner at 1500,100 sized 400x300. Then x = 1500 + (400-800)/2 =
// 1300, clamped to 1920-800 = 1120, and y = 100 + (300-600)/2 = -50, clamped to 0.
void HostWindow::Centre() {
  if (!window_) return;
  int width = 0, height = 0;
  ClientSize(width, height);
  GdkRectangle area{};
  if (owner_ && owner_->window_ && owner_->IsVisible() && !owner_->IsMinimized()) {
    owner_->Position(area.x, area.y);
    owner_->ClientSize(area.width, area.height);
  }
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = nullptr;
  if (area.width > 0) {
    monitor = gdk_display_get_monitor_at_point(display, area.x + area.width / 2, area.y + area.height / 2);
  } else {
    int x = 0, y = 0;
    Position(x, y);
    monitor = gdk_display_get_monitor_at_point(display, x + width / 2, y + height / 2);
  }
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  // Without any monitor the window's own size at 0,0 serves as the work area.
  GdkRectangle work{0, 0, width, height};
  if (monitor) gdk_monitor_get_workarea(monitor, &work);
  if (area.width <= 0) area = work;
  int x = area.x + (area.width - width) / 2;
  int y = area.y + (area.height - height) / 2;
  // When the window is larger than the work area, max wins and its left or top edge lines up with
  // the work area.
  x = std::max(work.x, std::min(x, work.x + work.width - width));
  y = std::max(work.y, std::min(y, work.y + work.height - height));
  gtk_window_move(GTK_WINDOW(window_), x, y);
}

void HostWindow::Show() {
  if (window_) gtk_widget_show(window_);
}

void HostWindow::Hide() {
  if (window_) gtk_widget_hide(window_);
}

void HostWindow::Present() {
  if (!window_) return;
  // Deiconify and unmaximize come first, so a minimised or maximised window is raised in its
  // normal state.
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_unmaximize(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

void HostWindow::Minimize() {
  if (window_) gtk_window_iconify(GTK_WINDOW(window_));
}

void HostWindow::Maximize() {
  if (window_) gtk_window_maximize(GTK_WINDOW(window_));
}

void HostWindow::Restore() {
  if (!window_) return;
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_unmaximize(GTK_WINDOW(window_));
}

bool HostWindow::IsMaximized() const { return window_ && gtk_window_is_maximized(GTK_WINDOW(window_)); }

// Read from state_ as tracked by WindowState rather than queried, so this is false until the first
// state event.
bool HostWindow::IsMinimized() const { return state_ & GDK_WINDOW_STATE_ICONIFIED; }

bool HostWindow::IsVisible() const { return window_ && gtk_widget_get_visible(window_); }

// Only gates the callbacks; GTK's own sensitivity is not changed.
void HostWindow::SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }

void HostWindow::SetModal(bool modal) {
  if (window_) gtk_window_set_modal(GTK_WINDOW(window_), modal);
}

bool HostWindow::IsModal() const { return window_ && gtk_window_get_modal(GTK_WINDOW(window_)); }

void HostWindow::SetRoundCorners(int width, int height) {
  cornerWidth_ = width;
  cornerHeight_ = height;
  int w = 0, h = 0;
  ClientSize(w, h);
  // Clearing the cached width forces UpdateShape past its unchanged-size check.
  shapeWidth_ = 0;
  UpdateShape(w, h);
}

// The shape is the rounded rectangle of the corner ellipse, built row by row.
void HostWindow::UpdateShape(int width, int height) {
  if (!window_ || cornerWidth_ <= 0 || cornerHeight_ <= 0 || width <= 0 || height <= 0) return;
  bool maximized = IsMaximized();
  // The cache on size and maximised state keeps repeated allocations from rebuilding the region.
  if (width == shapeWidth_ && height == shapeHeight_ && maximized == shapeMaximized_) return;
  shapeWidth_ = width;
  shapeHeight_ = height;
  shapeMaximized_ = maximized;
  if (maximized) {
    gtk_widget_shape_combine_region(window_, nullptr);
    return;
  }
  // A window smaller than its corners gets corners that fit; wider ones made empty rows.
  double rx = std::min(cornerWidth_, width) / 2.0, ry = std::min(cornerHeight_, height) / 2.0;
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < height; ++y) {
    int inset = 0;
    // Inside the top or bottom band of height ry, dy is the distance from the row's centre to the
    // ellipse's centre line; middle rows get -1 and no inset. With 8x8 corners, rx = ry = 4. Row 0
    // has dy 3.5, and 4 - 4·sqrt(1 - 12.25/16) ≈ 2.06 rounds to an inset of 2. Row 3 has dy 0.5
    // and rounds to 0.
    double dy = y < ry ? ry - y - 0.5 : (y >= height - ry ? y + 0.5 - (height - ry) : -1);
    if (dy > 0) inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - (dy * dy) / (ry * ry)))));
    cairo_rectangle_int_t row{inset, y, width - 2 * inset, 1};
    // Rows whose insets meet or cross leave no width and are skipped.
    if (row.width > 0) cairo_region_union_rectangle(region, &row);
  }
  gtk_widget_shape_combine_region(window_, region);
  cairo_region_destroy(region);
}

void HostWindow::SetCursor(const char* name) {
  // Null selects "default". The new cursor shows at once as the client-area cursor.
  cursorName_ = name ? name : "default";
  UpdateCursorFor(kHitClient);
}

void HostWindow::UpdateCursorFor(int hit) {
  const char* edge = IsMaximized() ? nullptr : EdgeCursorName(hit);
  std::string wanted = edge ? edge : cursorName_;
  // shownCursor_ spares a new GdkCursor on every motion. Before the canvas is realized nothing is
  // recorded, so the next call tries again.
  if (wanted == shownCursor_ || !canvas_) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(canvas_);
  if (!gdkWindow) return;
  GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(canvas_), wanted.c_str());
  // An unknown name yields a null cursor, which makes the window use its parent's cursor.
  gdk_window_set_cursor(gdkWindow, cursor);
  if (cursor) g_object_unref(cursor);
  shownCursor_ = wanted;
}

void HostWindow::Invalidate() {
  if (canvas_) gtk_widget_queue_draw(canvas_);
}

void HostWindow::Invalidate(int x, int y, int width, int height) {
  if (canvas_) gtk_widget_queue_draw_area(canvas_, x, y, width, height);
}

void HostWindow::SetTextInput(bool on) {
  // Repeating the current state does nothing. Turning off also resets the context, which discards
  // any unfinished composition.
  if (textInput_ == on || !im_) return;
  textInput_ = on;
  if (on) {
    gtk_im_context_focus_in(im_);
  } else {
    gtk_im_context_focus_out(im_);
    gtk_im_context_reset(im_);
  }
}

void HostWindow::Move(int x, int y) {
  if (window_) gtk_window_move(GTK_WINDOW(window_), x, y);
}

void HostWindow::SetPopUp() {
  if (!window_) return;
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
}

bool HostWindow::HasFocus() const { return window_ && gtk_window_has_toplevel_focus(GTK_WINDOW(window_)); }

// Static, and uses the default display; when no monitor is at the point it falls back to the
// primary monitor.
bool HostWindow::WorkAreaAt(int x, int y, int& left, int& top, int& width, int& height) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) return false;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  left = area.x;
  top = area.y;
  width = area.width;
  height = area.height;
  return true;
}

void HostWindow::Destroy() {
  // Destruction runs Destroyed, which clears window_, so the destructor later skips the destroy.
  if (window_) gtk_widget_destroy(window_);
}

}  // namespace ziduvo::winsys
