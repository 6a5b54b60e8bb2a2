#pragma once
#include <string>

#include "base/catalogue.h"
#include "ui/message_box.h"

// The message boxes of the disc pages and the burn window: title and button texts from the
// "Messages" section of the current language.
namespace ziduvo::disc {

struct DiscBox {
  int kind = ui::kBoxInformation;
  std::string text;  // already looked up
  int width = 380;
  int height = 170;
  // A question whose yes destroys or discards something: Escape answers no, like the close
  // button.
  bool destructive = false;
};

// Shows `request` in `box` (a new object for this one message) over `owner`; 1 = OK, 2 = not OK.
int ShowDiscBox(ui::CMessageBox& box, ui::WindowImplBase* owner, Catalogue::Section& messages,
                const DiscBox& request);
int ShowDiscBox(ui::WindowImplBase* owner, Catalogue::Section& messages, const DiscBox& request);

}  // namespace ziduvo::disc
