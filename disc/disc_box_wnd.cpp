/*
 * Fills in a message box's button texts and title from the Messages section and shows it over the
 * owner; the second overload makes a fresh box for callers that need not keep one.
 */
#include "disc/disc_box_wnd.h"

namespace ziduvo::disc {

int ShowDiscBox(ui::CMessageBox& box, ui::WindowImplBase* owner, Catalogue::Section& messages,
                const DiscBox& request) {
  ui::MessageBoxOptions options;
  options.escapeAnswersNo = request.destructive;
  options.buttonTexts["okbtn"] = Catalogue::text(messages, "BoxOK");
  // A question gets a No button, a confirmation a Cancel button; other kinds set no cancel text.
  if (request.kind == ui::kBoxQuestion) options.buttonTexts["cancelbtn"] = Catalogue::text(messages, "BoxNo");
  if (request.kind == ui::kBoxConfirm) options.buttonTexts["cancelbtn"] = Catalogue::text(messages, "BoxCancel");
  const std::string title = Catalogue::text(messages, ui::LookOfKind(request.kind).titleKey);
  return ui::ShowMessageBox(request.kind, box, owner, request.text, request.width, request.height, title, options);
}

int ShowDiscBox(ui::WindowImplBase* owner, Catalogue::Section& messages, const DiscBox& request) {
  ui::CMessageBox box;
  return ShowDiscBox(box, owner, messages, request);
}

}  // namespace ziduvo::disc
