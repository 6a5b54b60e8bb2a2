/*
 * Drives the real main window through automation commands and posted messages: switching pages by
 * navigation, relabelling on a language change, mapping menu messages to button clicks (also on a
 * skin that has just one button), debouncing device events into a single disk-list refresh,
 * ignoring keys and caption double-clicks, and opening social and advertisement links through the
 * recorded ShellOpen handler.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/ini_file.h"
#include "mainwnd/main_messages.h"
#include "platform/winsys/picker_answers.h"
#include "platform/winsys/device_monitor.h"
#include "tests/mainwnd/main_window_fixture.h"
#include "ui/automation.h"
#include "ui/option.h"
#include "ui/skin_source.h"

namespace ziduvo::test {
namespace {

// Whether a control is expected to be shown on the CD creator page and on the DVD page.
struct Visibility {
  const char* control;
  bool cdCreator;
  bool dvdZiduvo;
};
constexpr Visibility kModeTable[] = {
    {"LblCreateISOTitle", true, false}, {"LblBurnISOTitle", false, true}, {"ToolBar1", false, true},
    {"ToolBar2", false, true},          {"ToolBar3", true, true},         {"BtnCreateFileISO", true, false},
    {"BtnBurnISO", false, true},
};

TEST_F(MainWindowTest, StartsInTheCdCreatorAndSwitchesPagesByNavigation) {
  TestMainWnd& window = Open();
  EXPECT_EQ(window.Mode(), MainMode::kCdCreator);
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageCreator);
  EXPECT_EQ(window.IsoTarget(), 0);
  EXPECT_EQ(window.DvdTarget(), 1);
  // Each row's control must be shown exactly when the CD creator column says so.
  for (const Visibility& row : kModeTable) EXPECT_EQ(Shown(row.control), row.cdCreator) << row.control;
  EXPECT_EQ(Text("LblCurCapacity"), "Total Size: 0 Bytes");
  EXPECT_EQ(Text("LblMaxCapacity"), "Max Size: 700.00 MB");

  EXPECT_EQ(ui::ExecuteAutomationCommand("click OptZiduvo"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window.Mode() == MainMode::kDvdZiduvo; }));
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageCreator);
  for (const Visibility& row : kModeTable) EXPECT_EQ(Shown(row.control), row.dvdZiduvo) << row.control;
  // The DVD page starts with no media type chosen, so the maximum is 0.
  EXPECT_EQ(Text("LblMaxCapacity"), "Max Size: 0 Bytes");  // no media type to measure against

  EXPECT_EQ(ui::ExecuteAutomationCommand("click OptDVDT3"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window.DvdTarget() == 3; }));

  EXPECT_EQ(ui::ExecuteAutomationCommand("click OptConvert"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window.Mode() == MainMode::kConvert; }));
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageExtractor);
  // The conversion page starts with MP4 as its output format.
  EXPECT_EQ(Text("ExComboDevice"), "MP4");

  EXPECT_EQ(ui::ExecuteAutomationCommand("click OptReport"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window.CurrentPage() == CMainWnd::kPageReport; }));
  EXPECT_EQ(window.Mode(), MainMode::kConvert);  // the report page is no mode of its own

  EXPECT_EQ(ui::ExecuteAutomationCommand("click OptCreator"), "ok");
  ASSERT_TRUE(RunUntil([&] { return window.Mode() == MainMode::kCdCreator; }));
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageCreator);
  for (const Visibility& row : kModeTable) EXPECT_EQ(Shown(row.control), row.cdCreator) << row.control;
}

TEST_F(MainWindowTest, LanguageChangeRelabelsEverythingAndKeepsThePage) {
  TestMainWnd& window = Open();
  ui::ExecuteAutomationCommand("click OptConvert");
  ASSERT_TRUE(RunUntil([&] { return window.CurrentPage() == CMainWnd::kPageExtractor; }));
  const std::string englishConvert = Text("BtnExtractISO");

  // The catalogue's language is changed first; the posted message then has the window relabel
  // itself from it.
  catalogue_->setLanguage("German");
  window.PostMessage(kMsgLanguageChanged);
  ASSERT_TRUE(RunUntil([&] { return Text("BtnExtractISO") != englishConvert; }));

  // A second Catalogue read from the same config.ini shows that the choice was saved to the file
  // and not just held in memory.
  Catalogue german((program_ / "config.ini").string(), (program_ / "Languages/").string());
  ASSERT_EQ(german.currentLanguage(), "German");
  EXPECT_EQ(ini::ReadString((program_ / "config.ini").string(), "DefaultLanguage", "Default", "", 64), "German");
  Catalogue::Section& messages = german.section("Messages");
  // Controls that take their text from the "Messages" section rather than from "MainWnd".
  const std::pair<const char*, const char*> composed[] = {
      {"OptCreator", "CDBurn"}, {"OptZiduvo", "DVDBurn"}, {"OptConvert", "DVD2Video"},
      {"LblCreateISOTitle", "CreateCD"}, {"LblBurnISOTitle", "CreateDVD"}, {"OptDVDT1", "OptDVDT1"},
      {"OptDVDT2", "OptDVDT2"}, {"OptDVDT3", "OptDVDT3"}, {"LblVolumLabel", "LblVolumLabel"},
      {"OptCloseMedia", "OptCloseMedia"}, {"OptEject", "OptEject"}, {"LblDevice", "LblDevice"},
      {"LblMediaType", "LblMediaType"}, {"BtnAddFile", "AddFile"}, {"BtnRemoveFile", "RemoveFile"},
      {"BtnRemoveAll", "RemoveAll"}, {"BtnCreateFileISO", "BurnCDBtn"}, {"BtnBurnISO", "BurnDVDBtn"},
      {"BtnLoadISO", "LoadISO"}, {"BtnLoadFolder", "LoadDVD"}, {"TgtDevice", "SaveVideo"},
      {"BtnExtractISO", "ConvertBtn"}, {"LblConvertTitle", "ConvertDes"}};
  std::set<std::string> composedControls;
  for (const auto& [control, key] : composed) {
    composedControls.insert(control);
    // Checked for emptiness first, so that a missing key cannot pass by comparing two empty
    // strings.
    EXPECT_FALSE(Catalogue::text(messages, key).empty()) << key;
    EXPECT_EQ(Text(control), Catalogue::text(messages, key)) << control;
  }
  // Every other entry of the German "MainWnd" section must appear on its control exactly as
  // written.
  for (const auto& [control, text] : german.section("MainWnd")) {
    if (composedControls.count(control)) continue;  // the "Messages" text wins there
    EXPECT_EQ(Text(control), text) << control;
  }
  EXPECT_EQ(Text("LblCurCapacity"), Catalogue::text(messages, "TotalSize") + " 0 Bytes");
  EXPECT_EQ(window.CurrentPage(), CMainWnd::kPageExtractor);
  EXPECT_EQ(window.Mode(), MainMode::kConvert);
}

TEST_F(MainWindowTest, MenuMessagesClickTheirButtons) {
  TestMainWnd& window = Open();
  struct Click {
    std::string control;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::vector<Click> clicks;
  // Each button's click handler records which control was clicked, with the message's parameters.
  for (const char* name : {"BtnAddFile", "BtnAddFolder", "BtnRemoveFile", "BtnLoadISO", "BtnExtractISO", "BtnRemoveAll"})
    window.FindControl(name)->OnNotify([&clicks, name](ui::TNotifyUI& msg) {
      if (msg.type == ui::notify::kClick) clicks.push_back({name, msg.wParam, msg.lParam});
    });
  const std::pair<uint32_t, const char*> table[] = {
      {kMsgMenuAddFile, "BtnAddFile"}, {kMsgMenuRemove, "BtnRemoveFile"}, {kMsgMenuLoadIso, "BtnLoadISO"},
      {kMsgMenuRemoveAll, "BtnRemoveAll"}};
  for (const auto& [message, control] : table) {
    clicks.clear();
    // Adding files opens a picker; an empty answer cancels it so the test does not block.
    if (message == kMsgMenuAddFile) winsys::QueuePickerAnswer({});  // the picker it opens is cancelled
    window.PostMessage(message);
    ASSERT_TRUE(RunUntil([&] { return !clicks.empty(); })) << control;
    // Exactly one click per message, on the button named in the table.
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].control, control);
  }
  for (intptr_t onTree : {0, 1}) {
    clicks.clear();
    // The lParam must reach the click unchanged, for both 0 and 1.
    window.PostMessage(kMsgMenuExtract, 0, onTree);
    ASSERT_TRUE(RunUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks[0].control, "BtnExtractISO");
    EXPECT_EQ(clicks[0].lParam, onTree);
  }
  // The shipped skin carries the folder button beside "Add Files".
  clicks.clear();
  winsys::QueuePickerAnswer({});
  window.PostMessage(kMsgMenuAddFolder);
  ASSERT_TRUE(RunUntil([&] { return !clicks.empty(); }));
  EXPECT_EQ(clicks[0].control, "BtnAddFolder");
}

TEST_F(MainWindowTest, AddFolderMessageClicksTheButtonWhenASkinHasIt) {
  ui::MemorySkinSource skin;
  // A skin with only the folder button, so every other control the window looks for is missing.
  skin.Add("xml/skin.xml", R"(<Window size="400,300"><Font name="Tahoma" size="11" default="true"/>
    <VerticalLayout><Button name="BtnAddFolder" text="Add Folder" height="30"/></VerticalLayout></Window>)");
  TestMainWnd& window = Open(&skin);
  int clicks = 0;
  window.FindControl("BtnAddFolder")->OnNotify([&](ui::TNotifyUI& msg) { clicks += msg.type == ui::notify::kClick; });
  winsys::QueuePickerAnswer({});  // the folder picker the click opens is cancelled
  window.PostMessage(kMsgMenuAddFolder);
  ASSERT_TRUE(RunUntil([&] { return clicks == 1; }));
  // Every other control is missing here; their messages and the mode switch must not trip on that.
  for (uint32_t message : {kMsgMenuAddFile, kMsgMenuRemove, kMsgMenuLoadIso, kMsgMenuExtract, kMsgMenuRemoveAll,
                           kMsgLanguageChanged})
    window.PostMessage(message);
  // A device arrival as well, sent directly, while the controls it may touch are missing.
  window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceArrival);
  RunFor(100);
  // Still one click: none of the other messages produced a click, and the mode did not change.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(window.Mode(), MainMode::kCdCreator);
}

TEST_F(MainWindowTest, ABurstOfDeviceEventsRefreshesTheDiskListOnce) {
  TestMainWnd& window = Open();
  window.fills.clear();
  // Device events are held for 400 ms before the disk list is refreshed.
  window.SetDeviceRefreshDelay(400);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    // Three arrivals 60 ms apart, all within one 400 ms delay; each one is handled and returns 1.
    EXPECT_EQ(window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceArrival), 1);
    RunFor(60);
  }
  EXPECT_EQ(window.SendMessage(winsys::kMsgDeviceChange, 0x0007), 1);  // other events: handled, ignored
  ASSERT_TRUE(RunUntil([&] { return !window.fills.empty(); }));
  auto waited = std::chrono::steady_clock::now() - start;
  // Measured from the first event: a burst does not push the refresh back.
  EXPECT_GE(waited, std::chrono::milliseconds(390));  // from the first event, not the last
  EXPECT_LT(waited, std::chrono::milliseconds(400 + 120 + 300));
  // A further second with no new refresh proves the burst caused only one.
  RunFor(1000);
  ASSERT_EQ(window.fills.size(), 1u);
  EXPECT_EQ(window.fills[0], DiskFill::kAddArrived);

  // A removal, sent on its own, gets a refresh of its own with the matching mode.
  window.SendMessage(winsys::kMsgDeviceChange, winsys::kDeviceRemoveComplete);
  ASSERT_TRUE(RunUntil([&] { return window.fills.size() == 2; }));
  EXPECT_EQ(window.fills[1], DiskFill::kDropRemoved);
  // No late second refresh follows the removal.
  RunFor(600);
  EXPECT_EQ(window.fills.size(), 2u);
}

TEST_F(MainWindowTest, KeysAndCaptionDoubleClickLeaveTheWindowAlone) {
  TestMainWnd& window = Open();
  int clicks = 0;
  window.FindControl("BtnCreateFileISO")->OnNotify([&](ui::TNotifyUI& msg) { clicks += msg.type == ui::notify::kClick; });
  // With the button focused, Return would be the key that clicks it.
  window.FindControl("BtnCreateFileISO")->SetFocus();
  window.PressKey(winsys::kKeyEscape);
  window.PressKey(winsys::kKeyReturn);
  window.HandleMessage(winsys::kMsgNcLButtonDblClk, winsys::kHitCaption, 0);
  RunFor(200);
  EXPECT_FALSE(window.IsClosing());
  EXPECT_FALSE(window.Host()->IsMaximized());
  // Neither key closed the window or clicked the button, and the double-click did not maximise it.
  EXPECT_EQ(clicks, 0);

  // The close system command, unlike the keys, does close the window, and the final message
  // arrives exactly once.
  window.HandleMessage(winsys::kMsgSysCommand, winsys::kScClose, 0);
  EXPECT_TRUE(RunUntil([&] { return window.finalMessages == 1; }));
}

TEST_F(MainWindowTest, SocialButtonsOpenTheirAddresses) {
  TestMainWnd& window = Open();
  // Shows the page that carries the social buttons.
  ui::ExecuteAutomationCommand("select TabPage 0");
  for (const auto& [button, site] : std::vector<std::pair<std::string, std::string>>{
           {"BtnGoogle", "google"}, {"BtnYoutube", "youtube"}, {"BtnTwitter", "twitter"}, {"BtnFacebook", "facebook"}}) {
    opened_.clear();
    EXPECT_EQ(ui::ExecuteAutomationCommand("click " + button), "ok");
    ASSERT_TRUE(RunUntil([&] { return !opened_.empty(); })) << button;
    // The recorded target must be the first address the window lists for that site, and it must
    // use https.
    EXPECT_EQ(opened_[0], window.SocialLinks().at(site).front());
    EXPECT_TRUE(opened_[0].starts_with("https://")) << opened_[0];
  }
  EXPECT_FALSE(Shown("PageAD"));  // no advertisement in the data folder
}

TEST_F(MainWindowTest, AdvertisementFromTheDataFolderShowsAndOpensItsLink) {
  // The advertisement folder is created under the data folder, which the fixture set as
  // XDG_DATA_HOME, before the window opens and reads it.
  std::filesystem::create_directories(data_ / "Tarnwell CD Ziduvo/AdData");
  std::filesystem::copy_file(std::string(ZIDUVO_SOURCE_DIR) + "/ui/skin/welcome.png",
                             data_ / "Tarnwell CD Ziduvo/AdData/banner.png");
  WriteText(data_ / "Tarnwell CD Ziduvo/AdData/adConfig.xml",
            R"(<AdConfig><Ad image="banner.png" link="https://example.com/offer" text="Spring offer"/></AdConfig>)");
  Open();
  ui::ExecuteAutomationCommand("select TabPage 0");
  EXPECT_TRUE(Shown("PageAD"));
  // The button shows the Ad's text attribute.
  EXPECT_EQ(Text("BtnADUrl"), "Spring offer");
  EXPECT_EQ(ui::ExecuteAutomationCommand("click BtnADUrl"), "ok");
  ASSERT_TRUE(RunUntil([&] { return !opened_.empty(); }));
  // The click goes through ShellOpen, which the fixture records rather than runs.
  EXPECT_EQ(opened_[0], "https://example.com/offer");
}

}  // namespace
}  // namespace ziduvo::test
