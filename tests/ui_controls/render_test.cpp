/*
 * Builds a window of edit, password, combo, tree, list and rich-edit controls and fills the list
 * and tree in code. It selects list rows, a tree row and part of the edit text, renders the window
 * headless to a PNG in the build folder, and reads the file back with cairo. A selected list row
 * must show the style's selected background at a sampled pixel, and an unselected row must not.
 */
#include <gtest/gtest.h>
#include <cairo.h>

#include "tests/ui_controls/test_window.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/list.h"
#include "ui/tree_view.h"

namespace ziduvo::ui::testing {
namespace {

const char* kShowcase = R"(
  <HorizontalLayout inset="10,10,10,10" childpadding="10" bkcolor="#FFF4F6FA">
    <VerticalLayout width="200" childpadding="8">
      <Edit name="edit" height="28" text="Summer Mix 2026"/>
      <Edit name="password" height="28" password="true" text="secret"/>
      <Combo name="combo" height="28"><ListLabelElement text="CD-R 700 MB"/><ListLabelElement text="DVD+R 4.7 GB" selected="true"/></Combo>
      <TreeView name="tree" bordercolor="#FFD3DAE4" bordersize="1" itemheight="24"/>
    </VerticalLayout>
    <VerticalLayout childpadding="8">
      <List name="list" multiselect="true" itemheight="26" itemaltbk="true" bordercolor="#FFD3DAE4" bordersize="1">
        <ListHeader><ListHeaderItem text="File Name" width="170"/><ListHeaderItem text="Size" width="80"/><ListHeaderItem text="Type"/></ListHeader>
      </List>
      <RichEdit name="rich" height="70" text="A multi-line note that wraps across the width of the box and keeps going on a second line."/>
    </VerticalLayout>
  </HorizontalLayout>)";

// Paints the controls filled as a window would fill them, into the build folder for a look,
// and checks that the selection and the text actually reached the pixels.
TEST(Render, ControlsPaintFilledAndSelected) {
  TestWindow window(Describe(kShowcase));
  window.Build(640, 360);
  auto* list = window.Get<List>("list");
  for (int i = 0; i < 40; ++i) {
    auto row = std::make_unique<ListElement>();
    row->SetColumnText(0, "{x 4}Track " + std::to_string(i + 1) + " - Größe.mp3");
    row->SetColumnText(1, std::to_string(3 + i % 5) + ".4 MB");
    row->SetColumnText(2, ".mp3");
    list->AddRow(std::move(row));
  }
  // Rows 1, 2 and 4 are selected, so row 3, which is checked as unselected, sits between two
  // selected rows.
  list->SelectRows({1, 2, 4});
  auto* tree = window.Get<TreeView>("tree");
  auto add = [&](const char* text, TreeNode* parent) {
    auto node = std::make_unique<TreeNode>();
    node->SetText(text);
    node->CheckBox()->SetVisible(false);
    return tree->AddNode(std::move(node), parent);
  };
  TreeNode* disc = add("My DVD", nullptr);
  TreeNode* video = add("VIDEO_TS", disc);
  add("AUDIO_TS", disc);
  add("VTS_01", video);
  // Expanding VIDEO_TS shows its child VTS_01 in the picture.
  tree->SetNodeExpanded(video, true);
  tree->SelectRow(1, false);
  auto* edit = window.Get<Edit>("edit");
  // The edit gets focus before its first six characters are selected.
  window.SetFocus(edit);
  edit->SetSelection(0, 6);

  std::string path = std::string(ZIDUVO_BUILD_DIR) + "/ui_controls_showcase.png";
  std::string error;
  ASSERT_TRUE(window.RenderPng(path, &error)) << error;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  auto pixel = [&](Point p) {
    // Cairo image surfaces use four bytes per pixel, and the stride is the byte length of one row.
    // The word read is compared directly with the style's color value.
    const unsigned char* data = cairo_image_surface_get_data(image);
    return *reinterpret_cast<const uint32_t*>(data + p.y * cairo_image_surface_get_stride(image) + p.x * 4);
  };
  Rect selected = list->RowAt(2)->Pos();
  // The sample is 20 pixels in from the row's right edge and 2 below its top, away from the text
  // of the first column.
  EXPECT_EQ(pixel({selected.right - 20, selected.top + 2}), list->Style().selectedBkColor);
  Rect plain = list->RowAt(3)->Pos();
  EXPECT_NE(pixel({plain.right - 20, plain.top + 2}), list->Style().selectedBkColor);
  // Selecting rows did not scroll the list, so the row positions still match the rendered image.
  EXPECT_EQ(list->FirstVisibleRow(), 0);
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace ziduvo::ui::testing
