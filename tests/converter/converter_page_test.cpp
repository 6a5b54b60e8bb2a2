// The converter page end to end: a DVD image or folder loaded, browsed in the tree and the
// list, converted through the extraction window with the real tools, the report written; and
// the failures, the cancel question and a cancel half-way.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "mainwnd/main_messages.h"
#include "tests/converter/converter_fixture.h"
#include "ui/file_tree.h"
#include "ui/tree_view.h"

namespace ziduvo::test {
namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  return quoted + "\"";
}

void Load(Driver& d, const std::string& button, const std::string& path) {
  EXPECT_EQ(d.Do("answer " + Quoted(path)), "ok");
  EXPECT_EQ(d.Do("click " + button), "ok");
}

std::vector<std::string> Sorted(std::vector<std::string> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TreeIndexOf(Driver& d, const std::string& text) {
  std::vector<std::string> nodes = d.Rows("FileTree");
  auto it = std::find(nodes.begin(), nodes.end(), text);
  return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
}

const std::vector<std::string> kDvdTop = {"AUDIO_TS", "VIDEO_TS"};

TEST_F(ConverterPageTest, BrowsesAnImageAndConvertsSelectedFilesToMp4) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  Drive([&](Driver& d) {
    Load(d, "BtnLoadISO", dvd.image);
    ASSERT_TRUE(d.WaitFor([&] { return Sorted(d.Rows("ExtractFileList")) == kDvdTop; })) << "the top level";
    EXPECT_EQ(d.Rows("FileTree"), std::vector<std::string>{"small dvd é"});

    // The root's sub-folders once; a second expand lists nothing again.
    ASSERT_EQ(d.Do("expand FileTree 0"), "ok");
    ASSERT_TRUE(d.WaitFor([&] { return d.Rows("FileTree").size() == 3; }));
    ASSERT_EQ(d.Do("expand FileTree 0 0"), "ok");
    ASSERT_EQ(d.Do("expand FileTree 0"), "ok");
    ASSERT_TRUE(d.WaitFor([&] { return d.OnUi([&] { return Driver::Newest("UIExtractISOProcessWnd") == nullptr; }); }));
    EXPECT_EQ(d.Rows("FileTree").size(), 3u);

    int videoTs = TreeIndexOf(d, "VIDEO_TS");
    ASSERT_GT(videoTs, 0);
    ASSERT_EQ(d.Do("click FileTree " + std::to_string(videoTs)), "ok");
    std::vector<std::string> files;
    ASSERT_TRUE(d.WaitFor([&] {
      files = d.Rows("ExtractFileList");
      return std::find(files.begin(), files.end(), "VTS_01_1.VOB") != files.end();
    }));
    const int vob = static_cast<int>(std::find(files.begin(), files.end(), "VTS_01_1.VOB") - files.begin());
    EXPECT_EQ(d.OnUi([&] {
      auto* list = dynamic_cast<ui::List*>(window_->FindControl("ExtractFileList"));
      return list->RowAt(vob)->ColumnText(2);
    }), ".VOB");
    ASSERT_EQ(d.Do("select ExtractFileList " + std::to_string(vob)), "ok");
    ASSERT_EQ(d.Do("select ExComboDevice 0"), "ok");

    Load(d, "BtnExtractISO", output_.str());
    ASSERT_TRUE(d.WaitFor([&] { return !reportsOpened_.empty(); }, 240)) << "no report: the conversion did not complete";
    EXPECT_TRUE(d.WaitForWindow("UIExtractISOProcessWnd", false));
  });

  std::vector<std::string> videos = testing::FolderNames(output_.str());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].substr(videos[0].size() - 4), ".MP4");
  testing::VideoFacts facts = testing::ProbeWithFfprobe(output_ / videos[0]);
  EXPECT_EQ(facts.codecs, "h264,aac");
  EXPECT_NEAR(facts.seconds, testing::SmallDvd::kSeconds, 1.0);
  EXPECT_NE(std::find(opened_.begin(), opened_.end(), output_.str()), opened_.end()) << "the output folder is opened";

  ASSERT_EQ(reports_->ReportFiles().size(), 1u);
  const std::string report = testing::ReadText(reports_->ReportFiles()[0]);
  EXPECT_NE(report.find(Message("ConvertDVDVideo")), std::string::npos);
  EXPECT_NE(report.find(Message("Partial")), std::string::npos);
  EXPECT_NE(report.find("VIDEO_TS/VTS_01_1.VOB"), std::string::npos);
  EXPECT_NE(report.find(output_.str()), std::string::npos);
  EXPECT_NE(report.find(Message("Completed")), std::string::npos);
}

// A DVD folder, converted from the tree's context menu: the whole DVD is the report's one object.
TEST_F(ConverterPageTest, ConvertsADvdFolderFromTheTreeMenuToMkv) {
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  Drive([&](Driver& d) {
    Load(d, "BtnLoadFolder", dvd.folder);
    ASSERT_TRUE(d.WaitFor([&] { return Sorted(d.Rows("ExtractFileList")) == kDvdTop; }));
    ASSERT_EQ(d.Do("select ExComboDevice 1"), "ok");
    ASSERT_EQ(d.Do("answer " + Quoted(output_.str())), "ok");
    // What the tree's menu item posts (the menus themselves are tested with the main window).
    ASSERT_TRUE(winsys::PostMessage(window_->Id(), kMsgMenuExtract, 0, 1));
    ASSERT_TRUE(d.WaitFor([&] { return !reportsOpened_.empty(); }, 240));
  });
  std::vector<std::string> videos = testing::FolderNames(output_.str());
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].substr(videos[0].size() - 4), ".MKV");
  EXPECT_EQ(testing::ProbeWithFfprobe(output_ / videos[0]).codecs, "h264,aac");
  ASSERT_EQ(reports_->objects, std::vector<std::string>{dvd.folder});
  EXPECT_EQ(reports_->backupType, Message("All"));
}

// A slow transcoder (the real one, reading its input at a third of its speed) so that the
// conversion can be caught half-way.
void UseSlowTranscoder(const std::string& dataFolder) {
  const std::string path = dataFolder + "tool.exe";
  testing::WriteText(path, "#!/bin/sh\nexec ffmpeg -readrate 0.3 \"$@\"\n");
  ::chmod(path.c_str(), 0755);
}

TEST_F(ConverterPageTest, CancelHalfWayAsksFirstAndLeavesNoVideo) {
  UseSlowTranscoder(dataFolder_);
  const testing::SmallDvd& dvd = testing::TheSmallDvd();
  Drive([&](Driver& d) {
    Load(d, "BtnLoadISO", dvd.image);
    ASSERT_TRUE(d.WaitFor([&] { return Sorted(d.Rows("ExtractFileList")) == kDvdTop; }));
    Load(d, "BtnExtractISO", output_.str());
    ASSERT_TRUE(d.WaitForWindow("UIExtractISOProcessWnd"));

    // Half-way: the video is being written and the time left is known.
    ASSERT_TRUE(d.WaitFor([&] {
      return !testing::FolderNames(output_.str()).empty() &&
             d.Text("UIExtractISOProcessWnd", "Stage").rfind(Message("MSG0305"), 0) == 0;
    })) << d.Text("UIExtractISOProcessWnd", "Stage");
    // The page under the window stays as it is: a driven expand opens no second window.
    ASSERT_EQ(d.Do("expand FileTree 0"), "ok");
    EXPECT_FALSE(d.WaitFor([] {
      int open = 0;
      for (ui::WindowImplBase* w : ui::WindowImplBase::OpenWindows()) open += w->GetWindowClassName() == "UIExtractISOProcessWnd";
      return open > 1;
    }, 1));
    EXPECT_EQ(d.Rows("FileTree").size(), 1u);

    // "Open Folder" shows where the video goes while the work goes on.
    ASSERT_EQ(d.Do("click UIExtractISOProcessWnd BtnOpen"), "ok");
    EXPECT_TRUE(d.WaitFor([&] { return opened_ == std::vector<std::string>{output_.str()}; }));
    const std::string percentBefore = d.Text("UIExtractISOProcessWnd", "percent");
    EXPECT_EQ(percentBefore.rfind(Message("MSG0201") + " ", 0), 0u) << percentBefore;

    // Escape on the question is a no: the work goes on.
    ASSERT_EQ(d.Do("click UIExtractISOProcessWnd closebtn"), "ok");
    ASSERT_TRUE(d.WaitFor([&] { return Driver::Newest("UIMessageBox") != nullptr; }));
    EXPECT_EQ(d.Text("UIMessageBox", "message"), Message("MSG0403"));
    d.OnUi([] { return Driver::Newest("UIMessageBox")->PressKey(winsys::kKeyEscape), 0; });
    ASSERT_TRUE(d.WaitForWindow("UIMessageBox", false));
    ASSERT_TRUE(d.WaitFor([&] { return d.Text("UIExtractISOProcessWnd", "percent") != percentBefore; }))
        << "the conversion stopped after a no";

    // Escape and Enter do nothing in the window itself.
    d.OnUi([] {
      Driver::Newest("UIExtractISOProcessWnd")->PressKey(winsys::kKeyEscape);
      Driver::Newest("UIExtractISOProcessWnd")->PressKey(winsys::kKeyReturn);
      return 0;
    });
    ASSERT_EQ(d.Do("click UIExtractISOProcessWnd closebtn"), "ok");
    ASSERT_TRUE(d.Answer(Message("MSG0403"), "okbtn"));
    ASSERT_TRUE(d.WaitForWindow("UIExtractISOProcessWnd", false, 30));
    EXPECT_TRUE(d.Answer(Message("MSG0614"), "okbtn"));
  });
  EXPECT_TRUE(testing::FolderNames(output_.str()).empty()) << "the partial video is removed";
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_TRUE(reportsOpened_.empty());
  EXPECT_EQ(opened_, std::vector<std::string>{output_.str()}) << "only Open Folder opened it";
}

// A source that cannot be listed, or is no DVD, leaves an empty list (never the rows of the
// source before it) and says so; converting with nothing listed says there is nothing.
TEST_F(ConverterPageTest, FailedOrForeignSourcesShowNoOldRows) {
  testing::ScratchFolder scratch;
  testing::WriteText(scratch / "not a disc.iso", "plain text");
  std::filesystem::create_directories(scratch / "Holiday Photos");
  testing::WriteText(scratch / "Holiday Photos/beach.jpg", "jpeg");
  Drive([&](Driver& d) {
    Load(d, "BtnLoadISO", testing::TheSmallDvd().image);
    ASSERT_TRUE(d.WaitFor([&] { return Sorted(d.Rows("ExtractFileList")) == kDvdTop; }));

    Load(d, "BtnLoadISO", scratch / "not a disc.iso");
    ASSERT_TRUE(d.WaitFor([&] {
      ui::WindowImplBase* box = Driver::Newest("UIMessageBox");
      return box && box->FindControl("message")->Text().rfind(Message("MSG0640"), 0) == 0;
    }));
    EXPECT_NE(d.Text("UIMessageBox", "message").find("not a disc.iso"), std::string::npos);
    EXPECT_TRUE(d.Rows("ExtractFileList").empty());
    ASSERT_EQ(d.Do("click UIMessageBox okbtn"), "ok");
    ASSERT_TRUE(d.WaitForWindow("UIExtractISOProcessWnd", false));
    EXPECT_TRUE(d.Rows("ExtractFileList").empty());
    EXPECT_EQ(d.Rows("FileTree"), std::vector<std::string>{"not a disc"});

    Load(d, "BtnLoadFolder", scratch / "Holiday Photos");
    ASSERT_TRUE(d.Answer(Message("MSG0613"), "okbtn"));
    ASSERT_TRUE(d.WaitForWindow("UIExtractISOProcessWnd", false));
    EXPECT_TRUE(d.Rows("ExtractFileList").empty());

    ASSERT_EQ(d.Do("click BtnExtractISO"), "ok");
    EXPECT_TRUE(d.Answer(Message("MSG0206"), "okbtn"));
  });
  EXPECT_TRUE(testing::FolderNames(output_.str()).empty());
}

// A DVD whose title video cannot be read: the transcoder's "Invalid data" fails the conversion,
// the page says so, and neither a video nor a report is left.
TEST_F(ConverterPageTest, AnUnreadableVideoFailsWithNothingLeft) {
  testing::ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "Broken DVD/VIDEO_TS");
  testing::WriteText(scratch / "Broken DVD/VIDEO_TS/VTS_01_1.VOB", std::string(100000, 'x'));
  Drive([&](Driver& d) {
    Load(d, "BtnLoadFolder", scratch / "Broken DVD");
    ASSERT_TRUE(d.WaitFor([&] { return d.Rows("ExtractFileList") == std::vector<std::string>{"VIDEO_TS"}; }));
    Load(d, "BtnExtractISO", output_.str());
    EXPECT_TRUE(d.Answer(Message("MSG0614"), "okbtn"));
  });
  EXPECT_TRUE(testing::FolderNames(output_.str()).empty());
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_EQ(reports_->state, Message("NotCompleted"));
}

}  // namespace
}  // namespace ziduvo::test
