// The driver's list commands and file drops, which reach the window as the desktop's do.
#include <gtest/gtest.h>

#include "platform/winsys/ui_thread.h"
#include "platform/winsys/uri_list.h"
#include "tests/ui_controls/test_window.h"
#include "ui/automation.h"
#include "ui/list.h"
#include "ui/tree_view.h"

namespace ziduvo::ui::testing {
namespace {

// The window is 300 high: the list takes 140 at the top, the Other label takes the last 30 at the
// bottom, and the tree takes the rest. A drop at y = 290 lands on Other and one at y = 5 on
// FileList.
const char* kLists = R"(<Window size="400,300"><Font name="Tahoma" size="12" default="true"/>
  <VerticalLayout>
    <List name="FileList" height="140">
      <ListHeader><ListHeaderItem text="File Name" width="200"/><ListHeaderItem text="Size"/></ListHeader>
    </List>
    <TreeView name="FileTree"/>
    <Label name="Other" height="30"/>
  </VerticalLayout></Window>)";

class DropWindow : public TestWindow {
 public:
  DropWindow() : TestWindow(kLists) {}
  // Walks from the control under the drop up through its parents to the first one with a name,
  // because the hit control may be an unnamed part such as a row. The paths are kept as given.
  void OnFilesDropped(Control* target, const std::vector<std::string>& paths) override {
    for (Control* c = target; c; c = c->Parent())
      if (!c->Name().empty()) {
        droppedOn = c->Name();
        break;
      }
    dropped = paths;
  }
  std::string droppedOn;
  std::vector<std::string> dropped;
};

TEST(ListCommands, RowsCellsAndDrops) {
  DropWindow window;
  window.Build();
  auto* list = window.Get<List>("FileList");
  for (const char* name : {"a.mp3", "b é.mp3"}) {
    auto row = std::make_unique<ListElement>();
    row->SetColumnText(0, name);
    row->SetColumnText(1, "3 KB");
    list->AddRow(std::move(row));
  }
  auto* tree = window.Get<TreeView>("FileTree");
  auto disc = std::make_unique<TreeNode>();
  disc->SetText("disc");
  TreeNode* root = tree->AddNode(std::move(disc));
  for (const char* name : {"AUDIO_TS", "VIDEO_TS"}) {
    auto folder = std::make_unique<TreeNode>();
    folder->SetText(name);
    tree->AddNode(std::move(folder), root);
  }
  window.Relayout();

  // "cell FileList 1 0" is row 1, column 0. Column 7 is past the two columns and answers ok with
  // empty text, while row 2 is past the two rows and is an error. The tree counts three rows, the
  // root and its two folders. A drop needs a name and at least one path; a quoted path keeps its
  // space, and %20 in a plain path is kept as written.
  const std::pair<std::string, std::string> cases[] = {
      {"rows FileList", "ok 2"},
      {"cell FileList 1 0", "ok b é.mp3"},
      {"cell FileList 0 1", "ok 3 KB"},
      {"cell FileList 0 7", "ok "},
      {"cell FileList 2 0", "error FileList has no row 2"},
      {"cell FileList x 0", "error bad row or column"},
      {"rows Other", "error Other is not a list"},
      {"rows FileTree", "ok 3"},
      {"expand FileTree 0 0", "ok"},
      {"drop FileList", "error usage: drop [CLASS] NAME PATH..."},
      {"drop FileList \"/tmp/an album é\" /tmp/b%20c.mp3", "ok"},
  };
  for (const auto& [command, answer] : cases) EXPECT_EQ(ExecuteAutomationCommand(command), answer) << command;
  // The tree row count and the drop results are read only after the queued events have run.
  winsys::DrainPendingEvents();
  EXPECT_EQ(ExecuteAutomationCommand("rows FileTree"), "ok 1");  // the collapsed node hides its children
  EXPECT_EQ(window.droppedOn, "FileList");
  EXPECT_EQ(window.dropped, (std::vector<std::string>{"/tmp/an album é", "/tmp/b%20c.mp3"}));
}

// What file managers send: escaped names, CRLF lines, comments, and URIs that are not local files.
TEST(ListCommands, UriListsFromFileManagers) {
  // Comment lines and blank lines are skipped and CRLF endings are removed. %20 becomes a space,
  // escaped UTF-8 bytes are decoded, and the https URI is left out as not local.
  std::string sent = "# from Files\r\nfile:///home/u/My%20Music/%C3%A9t%C3%A9.mp3\r\nhttps://example.org/x.mp3\r\n"
                     "file:///tmp/plain\n\r\n";
  EXPECT_EQ(winsys::PathsFromUriList(sent), (std::vector<std::string>{"/home/u/My Music/été.mp3", "/tmp/plain"}));
  std::vector<std::string> paths = {"/tmp/a b#c.mp3", "/tmp/100% é"};
  // The encoding escapes space, '#' and '%', so decoding gives back exactly the same paths.
  EXPECT_EQ(winsys::PathsFromUriList(winsys::UriListFromPaths(paths)), paths);

  DropWindow window;
  window.Build();
  window.DropUriList({5, 290}, "file:///tmp/x%20y\r\n");
  EXPECT_EQ(window.droppedOn, "Other");
  EXPECT_EQ(window.dropped, std::vector<std::string>{"/tmp/x y"});
  // Cleared so the next check sees only what the next drop delivers.
  window.dropped.clear();
  window.DropUriList({5, 5}, "https://example.org/\r\n");  // nothing local: no drop at all
  EXPECT_TRUE(window.dropped.empty());
}

}  // namespace
}  // namespace ziduvo::ui::testing
