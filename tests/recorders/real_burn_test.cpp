/*
 * Runs the disc layer end to end against image-file recorders that a config file declares in
 * SetUp, with LibburnRecorderService installed as the process's recorder service. Source files
 * with spaces, accents, zero size and odd sizes are burned as a Joliet data project. Each
 * resulting image is extracted with osirrox and 7z and compared byte for byte. Later steps cover
 * the blank check, refusal of a second burn, quick erase and cancellation. A final test drives the
 * built command-line binary through the shell against the image recorder it sets up in its own
 * data folder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "disc/data_writer.h"
#include "disc/disc_project.h"
#include "disc/recorders.h"
#include "base/paths.h"
#include "base/settings.h"
#include "platform/mastering/recorder/libburn_service.h"
#include "tests/recorders/test_streams.h"

// Burns through libburn's stdio: drives onto image recorders configured the way users do, and
// reads the images back with tools that share no code with us.
namespace ziduvo::disc {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using mastering::WriteAction;

// Returns the raw status from std::system, and callers assert it equals 0, so any non-zero exit
// fails the test.
int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Single quotes keep paths with spaces, such as "cd r.iso" or "my music", as one shell word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Reads in binary mode, so a missing file yields an empty string and the comparison that follows
// fails.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Source files with the names people give them.
std::vector<std::string> MakeSources(const std::string& folder) {
  struct Source {
    const char* name;
    size_t size;
  };
  // The set covers a non-ASCII name, a name with spaces, an empty file, a long name with a comma,
  // and a size of 3,000,001 that is not a multiple of 2048.
  const Source sources[] = {{"01 – Ünïcödé Sóng.mp3", 3'000'001}, {"two words.mp3", 2048},
                            {"empty.mp3", 0}, {"A very long file name of a live recording, remastered 2019.mp3", 70'000}};
  std::vector<std::string> paths;
  for (const Source& s : sources) {
    std::string path = folder + s.name;
    std::ofstream out(path, std::ios::binary);
    // The pattern depends on the file size, so files differ from one another; for "two words.mp3"
    // (2048 bytes), byte 1 is (131 + 2048) & 0xff = 131.
    for (size_t i = 0; i < s.size; ++i) out.put(static_cast<char>((i * 131 + s.size) & 0xff));
    paths.push_back(path);
  }
  return paths;
}

// Whether `extracted` holds every source file under its own name with the same bytes.
void ExpectSameFiles(const std::vector<std::string>& sources, const std::string& extracted, const char* reader) {
  for (const std::string& source : sources) {
    // Each file is looked up at the top level of the extraction, so the burn must put every item
    // in the disc root.
    fs::path copy = fs::path(extracted) / fs::path(source).filename();
    ASSERT_TRUE(fs::exists(copy)) << reader << " lacks " << copy;
    EXPECT_EQ(ReadAll(copy), ReadAll(source)) << reader << ": " << copy;
  }
}

class RealBurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Eight recorders, one per media type, each mapped to an image path that contains a space or a
    // '+'. The service_ member was already built with Settings for this path before SetUp writes
    // the file.
    std::ofstream(config_) << "[ImageRecorders]\n"
                              "CD=CD-R,"   << folder_.str() << "discs/cd r.iso\n"
                              "CDRW=CD-RW," << folder_.str() << "discs/cd rw.iso\n"
                              "DVD=DVD+R,"  << folder_.str() << "discs/dvd+r.iso\n"
                              "DVDRW=DVD+RW," << folder_.str() << "discs/dvd+rw.iso\n"
                              "DVDR=DVD-R," << folder_.str() << "discs/dvd-r.iso\n"
                              "DVDMRW=DVD-RW," << folder_.str() << "discs/dvd-rw.iso\n"
                              "DL=DVD+R DL," << folder_.str() << "discs/dvd+r dl.iso\n"
                              "BD=BD-R,"    << folder_.str() << "discs/bd-r.iso\n";
    // Only for this test's lifetime; TearDown installs nullptr so the next test starts without a
    // service.
    mastering::InstallRecorderService(&service_);
    fs::create_directories(folder_.str() + "sources");
    sources_ = MakeSources(folder_.str() + "sources/");
  }
  void TearDown() override { mastering::InstallRecorderService(nullptr); }

  // A data project of the sources, burned the way the burn window does it.
  HRESULT BurnSources(const std::string& uniqueId, NotificationWindow window = {}) {
    // Each source is added at its real size, so FitsOnMedia sees the true total before the burn.
    DiscProject project;
    project.kind = kDataProject;
    for (const std::string& source : sources_) {
      ProjectItem item;
      item.path = source;
      item.sizeBytes = fs::file_size(source);
      AddItem(project, item, nullptr, {});
    }
    EXPECT_TRUE(FitsOnMedia(project, uniqueId));
    int reports = 0;
    // The progress callback returns 0 for every stage. The address of `reports` is passed in and
    // must come back as the project's progressContext.
    HRESULT result = BurnProject(project, kIsoTypeJoliet, "Test Disc", uniqueId, true, true, &reports,
                                 [](void*, int32_t) { return 0; }, std::move(window));
    EXPECT_EQ(project.progressContext, &reports) << "the stages report to the burn window";
    return result;
  }

  // An image that takes a while to write, so that it can be stopped midway.
  HRESULT BurnSlowImage(const std::string& uniqueId, NotificationWindow window) {
    // 32 MiB slowed by 30 ms per MiB takes about one second to read, which leaves time for a
    // cancel in the middle.
    BurnTarget target{uniqueId, true, true, std::move(window)};
    return BurnImage(target, [](mastering::MediaType, std::unique_ptr<mastering::ImageStream>* out) {
      auto slow = std::make_unique<testing::GeneratedStream>(32 << 20);
      slow->SlowDown(std::chrono::milliseconds(30));
      *out = std::move(slow);
      return 0;
    });
  }

  // Both extraction folders are wiped first, because this runs once per recorder and files left
  // from an earlier image would pass the check.
  void ExpectReadableBack(const std::string& image) {
    std::string osirrox = folder_.str() + "osirrox/";
    std::string sevenzip = folder_.str() + "7z/";
    fs::remove_all(osirrox);
    fs::remove_all(sevenzip);
    // osirrox reads through the same "stdio:" drive form as the recorder ids, while 7z opens the
    // plain file.
    ASSERT_EQ(RunQuietly("osirrox -indev " + Quoted("stdio:" + image) + " -extract / " + Quoted(osirrox)), 0);
    ExpectSameFiles(sources_, osirrox, "osirrox");
    ASSERT_EQ(RunQuietly("7z x -y -o" + Quoted(sevenzip) + " " + Quoted(image)), 0);
    ExpectSameFiles(sources_, sevenzip, "7-Zip");
  }

  // Declaration order matters here: config_ is built from folder_, and service_ is built from
  // config_.
  ScratchFolder folder_{"real-burn"};
  std::string config_ = folder_.str() + "config.ini";
  mastering::LibburnRecorderService service_{Settings(config_), paths::DataFolder()};
  std::vector<std::string> sources_;
};

TEST_F(RealBurnTest, EveryMediaTypeBurnsReadsBackRefusesASecondBurnAndErases) {
  std::vector<RecorderEntry> recorders;
  EnumerateRecorders(&recorders);
  // One entry per line of the config written in SetUp.
  ASSERT_EQ(recorders.size(), 8u);
  EXPECT_EQ(recorders[0].displayName, folder_.str() + "discs/cd r.iso [CD]");
  EXPECT_EQ(recorders[0].uniqueId, "stdio:" + folder_.str() + "discs/cd r.iso");
  for (const RecorderEntry& r : recorders) {
    SCOPED_TRACE(r.displayName);
    // Removes the 6-character "stdio:" prefix to get the image path.
    std::string path = r.uniqueId.substr(6);
    EXPECT_EQ(CheckMediaBlank(r.uniqueId), 0);
    std::vector<WriteAction> actions;
    int32_t last_written = -1;
    // Returning 1 lets the burn go on, while the cancellation test shows that 0 stops it. The
    // callback also checks that every data report moves lastWrittenLba strictly forward.
    ASSERT_EQ(BurnSources(r.uniqueId, [&](WriteAction action, const WriteProgress& p) -> intptr_t {
                if (action == WriteAction::kWritingData) {
                  EXPECT_GT(p.lastWrittenLba, last_written);
                  last_written = p.lastWrittenLba;
                }
                // Repeated reports of one stage are collapsed into a single entry, so the list
                // gives the order of stages only.
                if (actions.empty() || actions.back() != action) actions.push_back(action);
                return 1;
              }),
              0);
    EXPECT_EQ(actions, (std::vector<WriteAction>{WriteAction::kValidatingMedia, WriteAction::kInitializingHardware,
                                                 WriteAction::kWritingData, WriteAction::kFinalization,
                                                 WriteAction::kCompleted}));
    ExpectReadableBack(path);
    // 1 means not blank, and the second burn on the same image must be refused with
    // kMediaNotBlank.
    EXPECT_EQ(CheckMediaBlank(r.uniqueId), 1);
    EXPECT_EQ(BurnSources(r.uniqueId), mastering::kMediaNotBlank);
    QuickEraseMedia(r.uniqueId);
    EXPECT_EQ(CheckMediaBlank(r.uniqueId), 0);
    // A quick erase of an image recorder truncates the file to zero bytes.
    EXPECT_EQ(fs::file_size(path), 0u);
  }
}

TEST_F(RealBurnTest, MediaListsAndCapacitiesFollowTheConfiguredMedia) {
  struct Case {
    const char* file;
    std::vector<uint64_t> capacities;
    uint64_t discBytes;
  };
  // Disc bytes are sector counts times 2048; for CD, 359,847 × 2048 = 736,966,656. BD-R reports a
  // size but has no capacity entry.
  const Case cases[] = {
      {"cd r.iso", {kCdCapacityBytes}, 359'847ull * 2048},
      {"dvd+r.iso", {kDvdCapacityBytes}, 2'295'104ull * 2048},
      {"dvd+r dl.iso", {kDualLayerDvdCapacityBytes}, 4'173'824ull * 2048},
      {"bd-r.iso", {}, 12'219'392ull * 2048},
  };
  for (const Case& c : cases) {
    std::string id = "stdio:" + folder_.str() + "discs/" + c.file;
    MediaClasses classes;
    std::vector<MediaCapacity> capacities;
    ASSERT_EQ(QuerySupportedMedia(id, &classes, &capacities), 0) << c.file;
    std::vector<uint64_t> bytes;
    for (const MediaCapacity& m : capacities) bytes.push_back(m.capacityBytes);
    EXPECT_EQ(bytes, c.capacities) << c.file;
    EXPECT_EQ(GetMediaCapacityBytes(id), c.discBytes) << c.file;
  }
  MediaClasses classes;
  std::vector<MediaCapacity> capacities;
  // A path that no config line declares gives 87 instead of 0.
  EXPECT_EQ(QuerySupportedMedia("stdio:/not/configured.iso", &classes, &capacities), 87);
}

TEST_F(RealBurnTest, AZeroAnswerCancelsTheWriteAndLeavesTheDiscBlank) {
  std::string id = "stdio:" + folder_.str() + "discs/dvd+r.iso";
  int written_steps = 0;
  HRESULT result = BurnSlowImage(id, [&](WriteAction action, const WriteProgress&) -> intptr_t {
    if (action == WriteAction::kWritingData) ++written_steps;
    // Zero on the first data report cancels, while every other stage answer lets the burn
    // continue.
    return action == WriteAction::kWritingData ? 0 : 1;
  });
  EXPECT_EQ(result, mastering::kRequestCancelled);
  // Exactly one data step is reported, so no step runs after the cancelling answer.
  EXPECT_EQ(written_steps, 1) << "the write stops at the first cancelled step";
  EXPECT_EQ(CheckMediaBlank(id), 0);
}

// Output and exit status of a command run through the shell.
std::pair<std::string, int> Capture(const std::string& command) {
  // Stderr is merged into the captured output, so error messages can be searched along with normal
  // output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, pipe)) output.append(block, n);
  int status = pclose(pipe);
  // A command killed by a signal reports -1 instead of an exit code.
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CliBurnTest, PutsMusicFilesOnTheShippedImageRecorder) {
  ScratchFolder folder("cli-burn");
  std::string data = folder.str() + "data/";
  // XDG_DATA_HOME points the binary at this test's own data folder, where its image recorder
  // lives.
  std::string cli = "XDG_DATA_HOME=" + Quoted(data) + " " + Quoted(std::string(ZIDUVO_BUILD_DIR) + "/ziduvo-cli");
  std::string image = data + "Tarnwell CD Ziduvo/Image Recorder.iso";
  fs::create_directories(folder.str() + "my music");
  std::vector<std::string> sources = MakeSources(folder.str() + "my music/");
  std::string files;
  for (const std::string& s : sources) files += " " + Quoted(s);

  auto [listing, listed] = Capture(cli + " recorders");
  EXPECT_EQ(listed, 0);
  // One tab-separated line: index, display name, unique id, media type, capacity label=bytes,
  // blank state.
  EXPECT_EQ(listing, "0\t" + image + " [Image Recorder]\tstdio:" + image + "\tDVD+R\t4.7GB DVD Media=4692251770\tblank\n");

  auto [burned, status] = Capture(cli + " burn --recorder 0 --volume 'My Music'" + files);
  ASSERT_EQ(status, 0) << burned;
  std::string extracted = folder.str() + "extracted/";
  ASSERT_EQ(RunQuietly("osirrox -indev " + Quoted("stdio:" + image) + " -extract / " + Quoted(extracted)), 0);
  ExpectSameFiles(sources, extracted, "osirrox");

  // The same image again, now written, must fail with exit status 1 and a message, as must a path
  // that does not exist.
  auto [again, refused] = Capture(cli + " burn --recorder 0" + files);
  EXPECT_EQ(refused, 1);
  EXPECT_NE(again.find("the disc is not blank"), std::string::npos) << again;
  auto [missing, failed] = Capture(cli + " burn --recorder 0 " + Quoted(folder.str() + "no such.mp3"));
  EXPECT_EQ(failed, 1);
  EXPECT_NE(missing.find("no such.mp3: not a file"), std::string::npos) << missing;
}

}  // namespace
}  // namespace ziduvo::disc
