/*
 * Drives a live window end to end through the automation socket. kControls builds an edit, a
 * combo, a multi-select list and a tree, and the test adds list rows and tree nodes in code. A
 * "menu" notification from the list opens a menu built from an in-memory description. Drive runs a
 * socket client on a second thread while the test thread keeps draining UI events, so commands
 * that act on the window can complete. The answers and the notes the window recorded are then
 * checked against the expected sequence.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/winsys/ui_thread.h"
#include "tests/ui_controls/test_window.h"
#include "ui/automation.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/list.h"
#include "ui/menu_window.h"
#include "ui/tree_view.h"

namespace ziduvo::ui::testing {
namespace {

// The combo's items are index 0 "CD-R" and index 1 "DVD+R", which the select and text commands
// below rely on.
const char* kControls = R"(<Window size="480,400"><Font name="Tahoma" size="12" default="true"/>
  <VerticalLayout inset="8,8,8,8" childpadding="6">
    <Edit name="EdtLabel" height="28" maxchar="16"/>
    <Combo name="ComboMediaType" height="28"><ListLabelElement text="CD-R"/><ListLabelElement text="DVD+R"/></Combo>
    <List name="FileList" multiselect="true" height="140">
      <ListHeader><ListHeaderItem text="File Name" width="220"/><ListHeaderItem text="Size"/></ListHeader>
    </List>
    <TreeView name="FileTree"/>
  </VerticalLayout></Window>)";

// ItemLanguage holds a nested Deutsch item, so choosing Deutsch means first opening a submenu.
const char* kMenu = R"(<Window><Font name="Tahoma" size="12" default="true"/><Menu name="MenuCreater">
  <MenuElement name="ItemAddFile" text="Add Files..." height="26"/>
  <MenuElement name="ItemLanguage" text="Language" height="26">
    <MenuElement name="Deutsch" text="Deutsch" height="26"/>
  </MenuElement></Menu></Window>)";

// Sends command lines over the automation socket from a thread of its own while this thread
// runs the user-interface work, as a test script would drive the program.
std::vector<std::string> Drive(const std::string& socketPath, const std::vector<std::string>& lines) {
  // answers is written only by the client thread and read after join. done tells the pumping loop
  // when the client is finished.
  std::vector<std::string> answers;
  std::atomic<bool> done{false};
  std::thread client([&] {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the buffer, and the zeroed address keeps the path
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    // If connect fails, no answers are collected and the size assertion in the test fails.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      for (const std::string& line : lines) {
        std::string out = line + "\n";
        if (write(fd, out.data(), out.size()) < 0) break;
        std::string answer;
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n') answer += c;
        answers.push_back(answer);
        usleep(30000);  // lets a deferred click run before the next look
      }
    }
    close(fd);
    done = true;
  });
  // Keeps the UI thread processing events while the client waits for answers.
  while (!done) {
    winsys::DrainPendingEvents();
    usleep(2000);
  }
  client.join();
  // One last drain runs any work the final command left queued.
  winsys::DrainPendingEvents();
  return answers;
}

TEST(Automation, DrivesListsTreesCombosEditsAndMenusThroughTheSocket) {
  std::string error;
  // Tests that need a display skip when none can be opened.
  if (!OpenPrivateDisplay(error)) GTEST_SKIP() << error;
  RegisterBundledFonts();
  TestWindow window(kControls);
  window.Create(nullptr, "Controls", 480, 400);
  window.ShowWindow();
  auto* list = window.Get<List>("FileList");
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
    auto row = std::make_unique<ListElement>();
    row->SetColumnText(0, name);
    list->AddRow(std::move(row));
  }
  auto* tree = window.Get<TreeView>("FileTree");
  auto disc = std::make_unique<TreeNode>();
  disc->SetText("disc");
  TreeNode* root = tree->AddNode(std::move(disc));
  auto folder = std::make_unique<TreeNode>();
  folder->SetText("VIDEO_TS");
  tree->AddNode(std::move(folder), root);

  MemorySkinSource menuSkin;
  menuSkin.Add("xml/Menu_Creater.xml", kMenu);
  std::vector<std::string> chosen;
  window.Get<List>("FileList")->OnNotify([&](TNotifyUI& msg) {
    if (msg.type != "menu") return;
    auto* menu = new MenuWindow;
    menu->UseSkinSource(&menuSkin);
    // The description is stored under xml/ while Init is given only the file name.
    menu->Init(&window, "Menu_Creater.xml", msg.sender);
    menu->SetItemClickHandler([&](TNotifyUI& click) { chosen.push_back(click.sender->Name()); });
    menu->ShowAt({100, 100});
  });

  // The pid in the socket path keeps concurrent test runs apart.
  std::string socketPath = "/tmp/ziduvo-controls-" + std::to_string(getpid()) + ".sock";
  auto server = AutomationServer::Start(socketPath, error);
  ASSERT_NE(server, nullptr) << error;
  // Notes from building and showing the window are dropped, so only notes caused by the commands
  // are compared.
  window.notes.clear();
  std::vector<std::string> answers = Drive(socketPath, {
      "type TestWindow EdtLabel \"Größe disc\"",
      "text TestWindow EdtLabel",
      "select TestWindow ComboMediaType 1",
      "text TestWindow ComboMediaType",
      "select TestWindow FileList 0 2 3",
      "click TestWindow FileList 1",
      "click TestWindow FileList 9",
      "expand TestWindow FileTree 0 0",
      "visible TestWindow FileTree",
      "menu TestWindow FileList",
      "click MenuWindow ItemLanguage",
      "click MenuWindow Deutsch",
      "windows",
      "click TestWindow ComboMediaType",
      "windows",
      "click ComboWnd rows 0",
      "text TestWindow ComboMediaType",
  });
  // Stops the server before the checks, so no socket outlives the test.
  server.reset();
  ASSERT_EQ(answers.size(), 17u);
  // answers[14] is the second "windows", sent after the combo click opened its drop-down window.
  // Row 0 clicked there sets the combo back to CD-R.
  EXPECT_NE(answers[14].find("ComboWnd"), std::string::npos) << answers[14];  // the drop-down is open
  EXPECT_EQ(answers[15], "ok");
  EXPECT_EQ(answers[16], "ok CD-R");
  EXPECT_EQ(answers[0], "ok");
  EXPECT_EQ(answers[1], "ok Größe disc");
  EXPECT_EQ(answers[3], "ok DVD+R");
  EXPECT_EQ(answers[4], "ok");
  EXPECT_EQ(answers[5], "ok");
  // Row 9 does not exist in a four-row list.
  EXPECT_EQ(answers[6].rfind("error", 0), 0u) << answers[6];
  EXPECT_EQ(answers[7], "ok");
  EXPECT_EQ(answers[10], "ok");
  EXPECT_EQ(answers[11], "ok");
  // answers[12] is the listing taken after Deutsch was chosen, so the menu window must be gone by
  // then.
  EXPECT_EQ(answers[12].find("MenuWindow"), std::string::npos) << answers[12];
  // "select 0 2 3" picks three rows, and the later plain click on row 1 replaces them with that
  // row alone.
  EXPECT_EQ(list->SelectedIndexes(), std::vector<int>{1});  // the click replaced the multiple selection
  // After the expand command, node 0 is collapsed and its child row is hidden.
  EXPECT_FALSE(tree->NodeAt(0)->IsExpanded());
  EXPECT_FALSE(tree->RowAt(1)->IsVisible());
  EXPECT_EQ(chosen, std::vector<std::string>{"Deutsch"});
  std::vector<std::string> kinds;
  // Text, init and focus notes are left out, so the comparison covers only selection, click,
  // expand and menu notes in order. An empty sender is a control with no name.
  for (const Note& n : window.notes)
    if (n.type != "textchanged" && n.type != "windowinit" && n.type != "setfocus" && n.type != "killfocus") kinds.push_back(n.type + ":" + n.sender);
  EXPECT_EQ(kinds, (std::vector<std::string>{"itemselect:ComboMediaType", "itemselect:FileList", "itemselect:FileList",
                                             "itemclick:FileList", "click:", "itemexpand:", "selectchanged:",
                                             "menu:FileList", "itemselect:ComboMediaType"}));
  // Closing and draining lets the window's teardown run before the test returns.
  window.Close();
  winsys::DrainPendingEvents();
}

}  // namespace
}  // namespace ziduvo::ui::testing
