// ziduvo --render-skin: lays out and paints a skin description without a display.
#include "app/render_skin.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "mainwnd/main_wnd.h"
#include "ui/attributes.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/window_impl_base.h"

namespace ziduvo {

namespace {

// Any description of the package, built as a window of its own.
class SkinPreview : public ui::WindowImplBase {
 public:
  explicit SkinPreview(std::string file) : file_(std::move(file)) {}
  std::string GetWindowClassName() const override { return "SkinPreview"; }
  std::string GetSkinFile() override { return file_; }
  std::unique_ptr<ui::Control> CreateControl(std::string_view className) override {
    return CMainWnd::CreateSystemControl(className);
  }

 private:
  std::string file_;
};

// A message box description shows its kind's title and a sample text, as the program would.
int MessageBoxKindOf(const std::string& file) {
  // Each kind's skin file is matched by the part after its first backslash against the end of
  // `file`; with no backslash the whole name is compared. The first kind that matches wins.
  for (int kind = ui::kBoxError; kind <= ui::kBoxQuestion; ++kind) {
    std::string look = ui::LookOfKind(kind).skinFile;
    std::string name = look.substr(look.find('\\') + 1);
    if (file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0) return kind;
  }
  return -1;
}

// Trailing NAME=INDEX arguments select an item of a control before painting (a page of a tab
// layout, an option), so every page of a window can be previewed.
struct Selection {
  std::string control;
  int index = 0;
};

bool SplitSelections(std::vector<std::string>& args, std::vector<Selection>* selections) {
  // Pops trailing arguments containing '=' while more than two remain, so SKINFILE and OUT.png are
  // never taken; inserting at the front keeps the command-line order. A value ParseInt rejects
  // makes the whole call a usage error.
  while (args.size() > 2 && args.back().find('=') != std::string::npos) {
    const std::string& arg = args.back();
    auto index = ui::ParseInt(arg.substr(arg.find('=') + 1));
    if (!index) return false;
    selections->insert(selections->begin(), {arg.substr(0, arg.find('=')), *index});
    args.pop_back();
  }
  return true;
}

}  // namespace

int RenderSkin(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::vector<Selection> selections;
  // A selection with a bad index, or fewer than two or more than three remaining arguments, prints
  // the usage and returns 2.
  if (!SplitSelections(args, &selections) || args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "usage: ziduvo --render-skin SKINFILE OUT.png [WIDTHxHEIGHT] [CONTROL=INDEX...]\n");
    return 2;
  }
  int width = 0, height = 0;
  if (args.size() == 3) {
    std::string size = args[2];
    size_t x = size.find('x');
    // "800x600" gives 800 and 600; "800" has no 'x', so the height stays empty and the size is
    // refused.
    auto w = ui::ParseInt(size.substr(0, x)), h = x == std::string::npos ? std::nullopt : ui::ParseInt(size.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) {
      std::fprintf(stderr, "render-skin: bad size '%s' (expected WIDTHxHEIGHT)\n", size.c_str());
      return 2;
    }
    width = *w;
    height = *h;
  }
  ui::RegisterBundledFonts();
  int kind = MessageBoxKindOf(args[0]);
  std::unique_ptr<ui::WindowImplBase> window;
  if (kind >= 0) {
    auto box = std::make_unique<ui::CMessageBox>();
    ui::PrepareMessageBox(kind, *box, nullptr);
    window = std::move(box);
    // Without a given size a message box is painted at 350 x 160; any other description is created
    // with 0 x 0.
    if (width == 0) width = 350, height = 160;
  } else {
    window = std::make_unique<SkinPreview>(args[0]);
  }
  std::string error;
  if (!window->CreateHeadless(&error, width, height)) {
    std::fprintf(stderr, "render-skin: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // The box is filled after CreateHeadless, with its kind's title from the Messages section and a
  // fixed sample text; the cast holds because kind >= 0 built a CMessageBox.
  if (kind >= 0) {
    Catalogue::Section& messages = Catalogue::Instance().section("Messages");
    ui::FillMessageBox(static_cast<ui::CMessageBox&>(*window), Catalogue::text(messages, ui::LookOfKind(kind).titleKey),
                       "The disc in the drive is not blank. Do you want to erase it first?");
  }
  // Selections run in command-line order after filling, so the chosen page is shown when painting;
  // the first one that fails stops with 1.
  for (const Selection& selection : selections) {
    ui::Control* control = window->FindControl(selection.control);
    if (!control || !control->SelectIndex(selection.index)) {
      std::fprintf(stderr, "render-skin: cannot select %d of '%s'\n", selection.index, selection.control.c_str());
      return 1;
    }
  }
  if (!window->RenderPng(args[1], &error)) {
    std::fprintf(stderr, "render-skin: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace ziduvo
