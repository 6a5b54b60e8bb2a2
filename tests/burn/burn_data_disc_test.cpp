// "Burn CD" through the real page action, burn window and message boxes, onto image recorders
// written by libburn, with the images read back by osirrox and 7-Zip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "disc/burn_data_disc_page.h"
#include "platform/mastering/recorder/image_recorder.h"
#include "tests/burn/burn_fixture.h"
#include "tests/burn/throttled_recorder.h"
#include "tests/recorders/simulated_recorder.h"

namespace ziduvo::test {
namespace {

using testing::WriteText;

// A file name cannot hold '/', so the odd name is the end of a path: the file "b> & "y".mp3" in
// the folder "<b>x<". The report lists the whole path, markup and all.
const std::string kOddPath = "<b>x</b> & \"y\".mp3";

class BurnDataDiscTest : public BurnFixture {
 protected:
  // Three "MP3" files, one with a name that is markup, in a folder with a space and an accent,
  // and a folder of two more.
  void AddMusic() {
    for (const char* song : {"Album é/One.mp3", "Album é/Two.mp3"}) {
      fs::create_directories(music_.path() / "Album é");
      WriteText(music_ / song, std::string(70'000, song[10]));
      sources_[song] = std::string(70'000, song[10]);
    }
    disc::AddItem(project_, {1, 0, music_ / "Album é"}, nullptr, {});
    fs::create_directories(music_.path() / "<b>x<");
    const std::pair<std::string, size_t> files[] = {{kOddPath, 300'000}, {"Track 1.mp3", 1'500'000}, {"Chanson été.mp3", 2'048}};
    for (const auto& [relative, size] : files) {
      std::string bytes(size, '\0');
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + relative.size()) % 251);
      WriteText(music_ / relative, bytes);
      sources_[fs::path(relative).filename().string()] = bytes;
      disc::AddItem(project_, {0, size, music_ / relative}, nullptr, {});
    }
  }

  disc::DataDiscRequest Request(const disc::RecorderEntry& recorder) {
    disc::DataDiscRequest request;
    request.messages = &Messages();
    request.burnWindowTexts = &catalogue_->section("BurnISOWnd");
    request.project = &project_;
    request.recorder = &recorder;
    std::vector<disc::MediaCapacity> capacities;
    disc::QuerySupportedMedia(recorder.uniqueId, project_, &capacities);
    if (!capacities.empty()) request.mediaCapacity = capacities.front().capacityBytes;
    for (const disc::ProjectItem& item : project_.items) request.rows.push_back(item.path);
    request.volumeLabel = "Road Trip";
    request.reports = reports_.get();
    return request;
  }

  // The image as osirrox and 7-Zip read it.
  void ExpectImageHoldsTheMusic(const std::string& image) {
    for (const char* reader : {"osirrox", "7z"}) {
      const auto read = ReadImage(reader, image);
      EXPECT_TRUE(read == sources_) << reader << ": " << ::testing::PrintToString(Names(read));
    }
  }

  ScratchFolder music_{"burn music"};
  disc::DiscProject project_;
  std::map<std::string, std::string> sources_;
};

TEST_F(BurnDataDiscTest, BurnsOntoTheImageRecorderVerifiesAndReports) {
  auto recorders = UseImageRecorders("Test Recorder=CD-R,burn é/Image Recorder.iso");
  ASSERT_EQ(recorders.size(), 1u);
  const std::string image = data_.str() + "burn é/Image Recorder.iso";
  AddMusic();
  disc::DataDiscRequest request = Request(recorders[0]);

  // The stage titles are checked in the burn window's own tests: a small burn can end before
  // a sampler from outside sees its title on a loaded machine.
  std::optional<int32_t> result;
  RunPage([&] { result = disc::BurnDataDisc(request); }, [] {}, &stray_);
  ASSERT_EQ(result, 0);
  ExpectImageHoldsTheMusic(image);
  EXPECT_EQ(disc::CheckMediaBlank(recorders[0].uniqueId), 1);

  ASSERT_EQ(reports_->ReportFiles().size(), 1u);
  const std::string report = reports_->ReportFiles().front();
  EXPECT_EQ(opened_, std::vector<std::string>{report});
  const std::string html = ReadText(report);
  for (const char* key : {"ZiduvoCD", "Joliet", "Completed", "None", "CDDiscBurned", "Object"})
    EXPECT_NE(html.find(Text(key)), std::string::npos) << key;
  EXPECT_NE(html.find("Image Recorder.iso [Test Recorder]"), std::string::npos);
  for (const disc::ProjectItem& item : project_.items) {
    if (item.path.find('<') != std::string::npos) continue;
    EXPECT_NE(html.find(item.path + "<br/>"), std::string::npos) << item.path;
  }
  EXPECT_NE(html.find("/&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;.mp3<br/>"), std::string::npos);
  EXPECT_EQ(html.find("<b>x</b>"), std::string::npos) << "the odd name must show as text";
}

// A second burn meets a written disc: "No" starts nothing; "Yes" erases it in the burn window
// and burns again.
TEST_F(BurnDataDiscTest, WrittenDiscAsksBeforeErasingAndBurnsOnYes) {
  auto recorders = UseImageRecorders("Test Recorder=CD-R,Image Recorder.iso");
  ASSERT_EQ(recorders.size(), 1u);
  const std::string image = data_.str() + "Image Recorder.iso";
  AddMusic();
  disc::DataDiscRequest request = Request(recorders[0]);
  ASSERT_EQ(disc::BurnDataDisc(request), 0);
  const std::string first = ReadText(image);

  for (const char* answer : {"cancelbtn", "closebtn", "escape"}) {
    SCOPED_TRACE(answer);
    std::string asked;
    bool windowOpened = false;
    std::optional<int32_t> result;
    RunPage([&] { result = disc::BurnDataDisc(request); },
      [&] {
          asked = AwaitBox();
          if (std::string(answer) == "escape") PressEscape("UIMessageBox");
          else Cmd(std::string("click UIMessageBox ") + answer);
          WaitFor([] { return !IsOpen("UIMessageBox"); }, 3000);
          windowOpened = IsOpen("UIBurnISOProcessWnd");
        },
      &stray_);
    EXPECT_EQ(asked, Text("MSG0610"));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(windowOpened);
    EXPECT_EQ(ReadText(image), first) << "the disc is untouched";
  }

  std::optional<int32_t> result;
  RunPage([&] { result = disc::BurnDataDisc(request); },
    [&] {
        AwaitBox();
        Cmd("click UIMessageBox okbtn");
      },
    &stray_);
  EXPECT_EQ(result, 0);
  ExpectImageHoldsTheMusic(image);
  EXPECT_EQ(reports_->ReportFiles().size(), 2u);
}

// Cancel in the middle of the write: "MSG0616", no report, and the image recorder is blank again.
TEST_F(BurnDataDiscTest, CancelDuringTheWriteLeavesABlankRecorderAndNoReport) {
  ScratchFolder discs("burn cancel");
  ThrottledImageService service({"Slow Recorder", mastering::MediaType::kCdR, discs / "slow disc.iso"},
                                std::chrono::milliseconds(250));
  std::vector<disc::RecorderEntry> recorders;
  disc::EnumerateRecorders(&recorders);
  ASSERT_EQ(recorders.size(), 1u);
  AddMusic();
  WriteText(music_ / "Long Track.mp3", std::string(8 << 20, 'm'));  // about two seconds of writing
  disc::AddItem(project_, {0, 8u << 20, music_ / "Long Track.mp3"}, nullptr, {});
  disc::DataDiscRequest request = Request(recorders[0]);

  std::string asked, outcome, percent;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::BurnDataDisc(request); },
    [&] {
        if (!WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); })) return;
        // Writing has begun once the percentage has moved.
        WaitFor([&] {
          percent = Cmd("text UIBurnISOProcessWnd percent");
          return percent != "ok " + Text("MSG0201") + " 0%" && percent.find(Text("MSG0201")) != std::string::npos;
        });
        Cmd("click UIBurnISOProcessWnd BtnCancel");
        asked = AwaitBox();
        Cmd("click UIMessageBox okbtn");
        WaitFor([] { return !IsOpen("UIMessageBox"); });
        outcome = AwaitBox();
        Cmd("click UIMessageBox okbtn");
      },
    &stray_);
  EXPECT_EQ(asked, Text("MSG0204"));
  EXPECT_EQ(outcome, Text("MSG0616"));
  EXPECT_EQ(result, kRequestCancelled);
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(disc::CheckMediaBlank(recorders[0].uniqueId), 0);
  EXPECT_EQ(fs::file_size(discs / "slow disc.iso"), 0u);
}

// The checks before the burn window, in their order, each with its box and nothing started.
TEST_F(BurnDataDiscTest, ChecksStopWithTheirMessageBeforeAnythingStarts) {
  auto recorders = UseImageRecorders("Small=CD-R,small.iso");
  ASSERT_EQ(recorders.size(), 1u);
  AddMusic();
  struct Case {
    const char* what;
    std::function<void(disc::DataDiscRequest&)> change;
    const char* message;
  } cases[] = {
      {"no rows", [](disc::DataDiscRequest& r) { r.rows.clear(); }, "MSG0617"},
      {"no media type", [](disc::DataDiscRequest& r) { r.mediaCapacity.reset(); }, "MSG0208"},
      {"no recorder", [](disc::DataDiscRequest& r) { r.recorder = nullptr; }, "MSG0208"},
      {"larger than the media type", [](disc::DataDiscRequest& r) { r.mediaCapacity = 1'000'000; }, "MSG0208"},
      // A DVD capacity chosen for a CD in the drive: the disc itself decides.
      {"larger than the disc", [](disc::DataDiscRequest& r) {
         r.project->items[0].sizeBytes = 800'000'000;
         r.mediaCapacity = disc::kDvdCapacityBytes;
       }, "MSG0208"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    disc::DiscProject saved = project_;
    disc::DataDiscRequest request = Request(recorders[0]);
    c.change(request);
    std::string shown;
    std::optional<int32_t> result;
    RunPage([&] { result = disc::BurnDataDisc(request); },
      [&] {
          shown = AwaitBox();
          Cmd("click UIMessageBox okbtn");
        },
      &stray_);
    project_ = saved;
    EXPECT_EQ(shown, Text(c.message));
    EXPECT_FALSE(result.has_value());
  }
  EXPECT_FALSE(fs::exists(data_ / "small.iso"));
  EXPECT_TRUE(reports_->ReportFiles().empty());

  // Exactly the media type's capacity is accepted (the disc is larger).
  disc::DataDiscRequest request = Request(recorders[0]);
  uint64_t total = 0;
  for (const disc::ProjectItem& item : project_.items) total += item.sizeBytes;
  request.mediaCapacity = total;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::BurnDataDisc(request); },
    [] { WaitFor([] { return IsOpen("UIBurnISOProcessWnd"); }); },
    &stray_);
  EXPECT_EQ(result, 0);
}

// Failures map to their messages; a failed burn writes no report and ejects nothing.
TEST_F(BurnDataDiscTest, FailuresShowTheirMessagesAndWriteNoReport) {
  const std::pair<int32_t, const char*> table[] = {
      {static_cast<int32_t>(0xC0AA0405), "MSG0602"}, {static_cast<int32_t>(0xC0AA0406), "MSG0603"},
      {1150, "MSG0608"}, {static_cast<int32_t>(0xC0AA0002), "MSG0616"}, {87, "MSG0616"}, {-9527, "MSG0616"},
  };
  for (const auto& [code, message] : table) EXPECT_STREQ(disc::DataBurnFailureMessage(code), message) << code;

  AddMusic();
  struct Case {
    const char* what;
    std::function<void(testing::SimulatedDrive&)> drive;
    int32_t result;
    const char* message;
  } cases[] = {
      {"a CD in a DVD-only drive", [](testing::SimulatedDrive& d) { d.mediaInDrive = mastering::MediaType::kCdR; },
       mastering::kMediaNotSupported, "MSG0603"},
      {"the write fails midway", [](testing::SimulatedDrive& d) { d.failAfterBytes = 64 << 10; },
       testing::kSimulatedWriteError, "MSG0616"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::SimulatedService service;
    testing::SimulatedDrive drive{.uniqueId = "sim"};
    c.drive(drive);
    service.Add(drive);
    disc::RecorderEntry recorder{0, "/dev/sim0 [SIMULATED DRIVE]", "sim"};
    disc::DataDiscRequest request = Request(recorder);
    std::string shown;
    std::optional<int32_t> result;
    RunPage([&] { result = disc::BurnDataDisc(request); },
            [&] {
              shown = AwaitBox();
              Cmd("click UIMessageBox okbtn");
            },
            &stray_);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(shown, Text(c.message));
    EXPECT_EQ(service.log.ejects, 0);
    EXPECT_EQ(service.log.acquires, service.log.releases);
  }
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_TRUE(opened_.empty());
}

// No disc, or one too small: the window asks "MSG0611" after every yes; declining ends the
// job as cancelled, with "MSG0616" and no report.
TEST_F(BurnDataDiscTest, DeclinedDiscRetryIsACancel) {
  AddMusic();
  testing::SimulatedService service;
  service.Add({.uniqueId = "sim", .totalSectors = 0});
  disc::RecorderEntry recorder{0, "/dev/sim0 [SIMULATED DRIVE]", "sim"};
  disc::DataDiscRequest request = Request(recorder);
  std::vector<std::string> asked;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::BurnDataDisc(request); },
          [&] {
            for (const char* answer : {"okbtn", "okbtn", "cancelbtn", "okbtn"}) {
              asked.push_back(AwaitBox());
              Cmd(std::string("click UIMessageBox ") + answer);
              WaitFor([] { return !IsOpen("UIMessageBox"); }, 300);
            }
          },
          &stray_);
  EXPECT_EQ(asked, (std::vector<std::string>{Text("MSG0611"), Text("MSG0611"), Text("MSG0611"), Text("MSG0616")}));
  EXPECT_EQ(result, kCancelled);
  EXPECT_EQ(service.log.writes, 0);
  EXPECT_TRUE(reports_->ReportFiles().empty());
}

// A damaged template refuses the report, with the literal "Invalid Report Theme.".
TEST_F(BurnDataDiscTest, DamagedTemplateRefusesTheReport) {
  auto recorders = UseImageRecorders("Test Recorder=CD-R,theme.iso");
  ASSERT_EQ(recorders.size(), 1u);
  AddMusic();
  const std::string theme = program_ / "ReportTheme/iso-ziduvo.html";
  WriteText(theme, ReadText(theme) + "<!-- changed -->");
  disc::DataDiscRequest request = Request(recorders[0]);
  EXPECT_EQ(disc::BurnDataDisc(request), 0);
  EXPECT_EQ(presented_, std::vector<std::string>{"Invalid Report Theme."});
  EXPECT_TRUE(reports_->ReportFiles().empty());
  EXPECT_TRUE(fs::is_empty(reports_->ReportFolder()));
  EXPECT_TRUE(opened_.empty());
}

// The erase the user asked for fails (another program holds the image): the burn reports it
// and leaves the disc as it was.
TEST_F(BurnDataDiscTest, FailedEraseIsReported) {
  auto recorders = UseImageRecorders("Test Recorder=CD-R,held.iso");
  ASSERT_EQ(recorders.size(), 1u);
  AddMusic();
  disc::DataDiscRequest request = Request(recorders[0]);
  ASSERT_EQ(disc::BurnDataDisc(request), 0);
  const std::string image = data_ / "held.iso";
  const std::string before = ReadText(image);

  mastering::ImageRecorder other({"Other", mastering::MediaType::kCdR, image});
  ASSERT_EQ(other.AcquireExclusiveAccess("Other"), 0);
  std::vector<std::string> shown;
  std::optional<int32_t> result;
  RunPage([&] { result = disc::BurnDataDisc(request); },
          [&] {
            for (int i = 0; i < 2; ++i) {
              shown.push_back(AwaitBox());
              Cmd("click UIMessageBox okbtn");
              WaitFor([] { return !IsOpen("UIMessageBox"); }, 300);
            }
          },
          &stray_);
  EXPECT_EQ(shown, (std::vector<std::string>{Text("MSG0610"), Text("MSG0616")}));
  EXPECT_EQ(result, kRecorderLocked);
  EXPECT_EQ(ReadText(image), before);
  EXPECT_EQ(reports_->ReportFiles().size(), 1u);
}

}  // namespace
}  // namespace ziduvo::test
