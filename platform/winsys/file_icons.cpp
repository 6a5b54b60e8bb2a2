/*
 * Maps a path to a MIME type by guessing from its name alone. Also renders a content type's themed
 * icon as PNG bytes at the requested size, falling back to a generic text icon when the theme has
 * no icon for that type.
 */
#include "platform/winsys/file_icons.h"

#include <gtk/gtk.h>

namespace ziduvo::winsys {

std::string ContentTypeOf(const std::string& path, bool isFolder) {
  if (isFolder) return "inode/directory";
  // Only the name is passed, with no data, so the file need not exist; an unknown type becomes
  // application/octet-stream.
  gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  std::string result = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(type);
  return result;
}

std::optional<std::string> ContentTypeIconPng(const std::string& contentType, int size) {
  // Without a screen there is no icon theme, so no icon is produced.
  if (!gdk_screen_get_default()) return std::nullopt;
  GIcon* icon = g_content_type_get_icon(contentType.c_str());
  GtkIconInfo* info = icon ? gtk_icon_theme_lookup_by_gicon(gtk_icon_theme_get_default(), icon, size,
                                                            GTK_ICON_LOOKUP_FORCE_SIZE)
                           : nullptr;
  if (!info) info = gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), "text-x-generic", size,
                                               GTK_ICON_LOOKUP_FORCE_SIZE);
  GdkPixbuf* pixbuf = info ? gtk_icon_info_load_icon(info, nullptr) : nullptr;
  std::optional<std::string> png;
  gchar* buffer = nullptr;
  gsize length = 0;
  // A failed load or encode leaves the result empty; the buffer is freed either way, because
  // g_free accepts null.
  if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", nullptr, nullptr))
    png = std::string(buffer, length);
  g_free(buffer);
  if (pixbuf) g_object_unref(pixbuf);
  if (info) g_object_unref(info);
  if (icon) g_object_unref(icon);
  return png;
}

}  // namespace ziduvo::winsys
