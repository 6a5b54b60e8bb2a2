// The compilation through the real main window: pickers, drops, the count window, the rows, the
// totals and the capacity meter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "base/format.h"
#include "mainwnd/count_file_process_wnd.h"
#include "mainwnd/main_messages.h"
#include "platform/mastering/recorder/libburn_service.h"
#include "platform/winsys/messages.h"
#include "platform/winsys/picker_answers.h"
#include "platform/winsys/timers.h"
#include "tests/mainwnd/main_window_fixture.h"
#include "ui/automation.h"
#include "ui/list.h"
#include "ui/progress.h"

namespace ziduvo::test {
namespace {

// Holds the worker at the `holdAt`-th file reported until the test opens the gate, so that a
// cancel can be pressed while a count is surely running.
class GatedCountWnd : public CCountFileProcessWnd {
 public:
  using CCountFileProcessWnd::CCountFileProcessWnd;
  // Zero-based index of the reported file to hold at; the default -1 never matches, so the worker
  // is never held.
  int holdAt = -1;
  // Set on the worker thread and read by the test's script on the user-interface thread, hence
  // atomic.
  std::atomic<bool> held{false};
  // Sets `open_` under the mutex so the waiting predicate sees it, then wakes the held worker.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 protected:
  int32_t OnFileCounted(const std::string& path, uint64_t size) override {
    // The index is compared before it is incremented, so holdAt 0 holds the very first file.
    if (calls_++ == holdAt) {
      held = true;
      std::unique_lock lock(mutex_);
      // Waits at most 20 seconds, so a test that never opens the gate still ends instead of
      // hanging.
      opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    }
    return CCountFileProcessWnd::OnFileCounted(path, size);
  }

 private:
  int calls_ = 0;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Builds its count windows as GatedCountWnd and keeps the latest one in `last`, so a test can see
// the hold and open the gate.
class CompilationWnd : public TestMainWnd {
 public:
  using TestMainWnd::TestMainWnd;
  // Copied into each new count window when it is made, so it must be set before the add that
  // should be held.
  int holdAt = -1;
  GatedCountWnd* last = nullptr;

 protected:
  // Passes the batch on with the project and the "Messages" and "CountFileWnd" sections.
  CCountFileProcessWnd* NewCountWindow(std::vector<disc::ProjectItem> batch) override {
    last = new GatedCountWnd(std::move(batch), &Project(), Texts().section("Messages"),
                             Texts().section("CountFileWnd"));
    last->holdAt = holdAt;
    return last;
  }
};

// Searches the open windows newest first and skips ones already closing, so it finds the topmost
// live window of that class, or nullptr when there is none.
ui::WindowImplBase* OpenWindow(const std::string& cls) {
  const auto& windows = ui::WindowImplBase::OpenWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if ((*it)->GetWindowClassName() == cls && !(*it)->IsClosing()) return *it;
  return nullptr;
}

// Steps run on the user-interface thread while modal windows run their own loops: each waits
// for its condition, then acts once.
class Script {
 public:
  // `ready` is polled on each tick; `act` runs once, on the first tick where `ready` returns true.
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    // Every 10 ms at most one step runs, strictly in order, so a step that never becomes ready
    // stalls all later steps. The callback captures `this`, so the Script must stay where it was
    // built until it is destroyed.
    timer_ = winsys::StartTimer(10, [this] {
      if (next_ < steps_.size() && steps_[next_].ready()) steps_[next_++].act();
    });
  }
  ~Script() { winsys::StopTimer(timer_); }
  // True once every step has acted.
  bool Done() const { return next_ == steps_.size(); }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  winsys::TimerId timer_;
};

class CompilationTest : public MainWindowTest {
 protected:
  // Replaces `window_`, which destroys any window a test opened before. It then waits until the
  // mode is set, which shows that initialisation has run.
  CompilationWnd& OpenCompilation() {
    auto window = std::make_unique<CompilationWnd>(*catalogue_);
    CompilationWnd* raw = window.get();
    window_ = std::move(window);
    raw->Create(nullptr, CMainWnd::kTitle, 1000, 650);
    raw->ShowWindow(true, true);
    EXPECT_TRUE(RunUntil([&] { return raw->Mode() != MainMode::kNone; }));
    return *raw;
  }
  std::string File(const std::string& name, size_t size) {
    std::string path = files_ / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Exactly `size` bytes of 'x', so the file's size on disk is known to the byte.
    std::ofstream(path) << std::string(size, 'x');
    return path;
  }
  // Adds through the window's own button, the picker answered with `paths`.
  void Add(const std::vector<std::string>& paths, uint32_t message = kMsgMenuAddFile) {
    // Queued before the message is posted, so the picker that the message opens takes this answer.
    // An empty list acts as a cancelled picker.
    winsys::QueuePickerAnswer(paths);
    window_->PostMessage(message);
    // Lets the message be handled; callers then wait for the rows with RunUntil.
    RunFor(50);
  }
  std::string Command(const std::string& line) { return ui::ExecuteAutomationCommand(line); }
  // The automation answer has the form "ok N"; substr(3) drops "ok " before the number is parsed.
  int Rows() { return std::stoi(Command("rows FileList").substr(3)); }
  // The rows as their user data, and the project's items, which must mirror them.
  std::vector<std::string> RowPaths() {
    std::vector<std::string> paths;
    auto* list = dynamic_cast<ui::List*>(window_->FindControl("FileList"));
    // Each row's user data holds the item's full path.
    for (int i = 0; i < list->RowCount(); ++i) paths.push_back(list->RowAt(i)->UserData());
    return paths;
  }
  std::vector<std::string> ProjectPaths() {
    std::vector<std::string> paths;
    for (const disc::ProjectItem& item : window_->Project().items) paths.push_back(item.path);
    return paths;
  }
  std::string Words(const char* key) { return catalogue_->section("Messages")[key]; }
  int Meter() { return dynamic_cast<ui::Progress*>(window_->FindControl("ISOCapacity"))->Value(); }
  // Answers the warning box the batch ends with, if any, and returns its text.
  void AnswerWarning(std::vector<Script::Step>& steps) {
    // Shared because the step outlives this call and fills the text in later. `texts_` keeps the
    // texts in order, so texts_[i] belongs to the i-th box answered.
    auto text = std::make_shared<std::string>();
    steps.push_back({[] { return OpenWindow("UIMessageBox") != nullptr; }, [text] {
                       *text = OpenWindow("UIMessageBox")->FindControl("message")->Text();
                       OpenWindow("UIMessageBox")->FindControl("okbtn")->Activate();
                     }});
    texts_.push_back(text);
  }

  ScratchFolder files_{"compilation"};
  std::vector<std::shared_ptr<std::string>> texts_;
};

TEST_F(CompilationTest, FilesAndAFolderAddUpInTheRowsTheTotalAndTheMeter) {
  CompilationWnd& window = OpenCompilation();
  // An empty compilation on the CD page: total 0 against a maximum of 734,003,200 bytes.
  EXPECT_EQ(Text("LblCurCapacity"), Words("TotalSize") + " " + FormatSize(0));
  EXPECT_EQ(Text("LblMaxCapacity"), Words("MaxSize") + " " + FormatSize(734'003'200));
  std::string a = File("a.mp3", 1000), b = File("Bär é.MP3", 2000), plain = File("README", 5);
  File("Album x/01.mp3", 300);
  File("Album x/cd 2/02.mp3", 400);
  // A dot file inside the folder, which the folder's total leaves out (see the 700 below).
  File("Album x/.hidden", 50);
  Add({a, b, plain});
  ASSERT_TRUE(RunUntil([&] { return Rows() == 3; }));
  Add({files_ / "Album x"}, kMsgMenuAddFolder);
  ASSERT_TRUE(RunUntil([&] { return Rows() == 4; }));
  // 1000 + 2000 + 5 for the three files, plus 300 + 400 for the folder, gives 3705; the hidden
  // file's 50 bytes are not counted.
  EXPECT_EQ(window.TotalBytes(), 3705u);
  EXPECT_EQ(RowPaths(), ProjectPaths());
  // Columns are name, containing folder, size, extension and time. The extension keeps its case,
  // README has none, and a folder row shows "Folder" with 700 bytes.
  const std::pair<std::string, std::string> cells[] = {
      {"cell FileList 0 0", "ok a.mp3"},          {"cell FileList 0 1", "ok " + files_.str()},
      {"cell FileList 0 2", "ok " + FormatSize(1000)}, {"cell FileList 0 3", "ok .mp3"},
      {"cell FileList 1 0", "ok Bär é.MP3"},      {"cell FileList 1 3", "ok .MP3"},
      {"cell FileList 2 3", "ok "},               {"cell FileList 3 0", "ok Album x"},
      {"cell FileList 3 2", "ok " + FormatSize(700)}, {"cell FileList 3 3", "ok Folder"},
  };
  for (const auto& [command, answer] : cells) EXPECT_EQ(Command(command), answer) << command;
  // Only checked for a '-', because the value depends on when the file was written.
  EXPECT_NE(Command("cell FileList 0 4").find('-'), std::string::npos);  // the file's time
  EXPECT_EQ(Text("LblCurCapacity"), Words("TotalSize") + " " + FormatSize(3705));

  // A sparse 400 MB file: 54 % of a CD; the DVD burner without a recorder measures against 0.
  std::string big = files_ / "big.wav";
  // The comma operator first creates the empty file through a temporary ofstream, then hands its
  // path to truncate, which extends it to 400,000,000 bytes.
  ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), 400'000'000), 0);
  Add({big});
  ASSERT_TRUE(RunUntil([&] { return Rows() == 5; }));
  // 400,000,000 out of 734,003,200 bytes is 54.49 %, and the meter shows 54.
  EXPECT_EQ(Meter(), 54);
  EXPECT_EQ(Command("select OptZiduvo 1"), "ok");
  RunFor(50);
  // Checked only on a machine with no recorders, where the DVD page has no media to measure
  // against.
  if (window.Recorders().empty()) {
    EXPECT_EQ(Text("LblMaxCapacity"), Words("MaxSize") + " " + FormatSize(0));
    EXPECT_EQ(Meter(), 0);
  }
  EXPECT_EQ(Text("LblCurCapacity"), Words("TotalSize") + " " + FormatSize(400'003'705));
}

TEST_F(CompilationTest, ImageRecordersFillTheDeviceListAndDrivesTheDvdMeter) {
  std::string ini = files_ / "config.ini";
  // One image recorder with DVD+R media, writing to a path that holds a space and an accent.
  std::ofstream(ini) << "[ImageRecorders]\nMy DVD=DVD+R," << (files_ / "disc é.iso") << "\n";
  // The service is a local of this test, so it is uninstalled below before the test returns.
  mastering::LibburnRecorderService service(Settings(ini), data_.str());
  mastering::InstallRecorderService(&service);
  CompilationWnd& window = OpenCompilation();
  ASSERT_FALSE(window.Recorders().empty());
  ASSERT_NE(window.SelectedRecorder(), nullptr);
  EXPECT_EQ(window.SelectedRecorder()->displayName, Text("ComboDevice"));
  EXPECT_NE(Text("ComboDevice").find("[My DVD]"), std::string::npos) << Text("ComboDevice");
  std::string label = Text("EdtVolumeLabel");
  // The default volume label is checked by its shape alone: fourteen characters, all of them
  // digits.
  EXPECT_EQ(label.size(), 14u);
  EXPECT_EQ(label.find_first_not_of("0123456789"), std::string::npos) << label;
  EXPECT_EQ(Command("select OptZiduvo 1"), "ok");
  RunFor(50);
  // On the DVD page the recorder's media sets the maximum: 4,692,251,770 bytes.
  EXPECT_EQ(Text("LblMaxCapacity"), Words("MaxSize") + " " + FormatSize(4'692'251'770));
  std::string big = files_ / "big.vob";
  ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), 2'346'125'885), 0);
  Add({big});
  ASSERT_TRUE(RunUntil([&] { return Rows() == 1; }));
  // 2,346,125,885 is exactly half of 4,692,251,770, so the meter shows 50.
  EXPECT_EQ(Meter(), 50);
  // The window is destroyed while the local service still exists, and the service is then
  // uninstalled so it does not carry over into later tests.
  window_.reset();
  mastering::InstallRecorderService(nullptr);
}

TEST_F(CompilationTest, RemovingSelectedAndAllRowsReturnsTheTotalToZero) {
  CompilationWnd& window = OpenCompilation();
  std::vector<std::string> paths;
  // t0 to t3 of 100, 200, 300 and 400 bytes, then a folder with one 77-byte file: 1077 in all.
  for (int i = 0; i < 4; ++i) paths.push_back(File("t" + std::to_string(i) + ".mp3", 100 * (i + 1)));
  File("Folder/x.mp3", 77);
  paths.push_back(files_ / "Folder");
  Add(paths);
  ASSERT_TRUE(RunUntil([&] { return Rows() == 5; }));
  EXPECT_EQ(window.TotalBytes(), 1077u);
  // Selects rows 1 and 4, that is t1 (200 bytes) and the folder (77 bytes).
  EXPECT_EQ(Command("select FileList 1 4"), "ok");
  window.PostMessage(kMsgMenuRemove);
  ASSERT_TRUE(RunUntil([&] { return Rows() == 3; }));
  // 1077 − 200 − 77 = 800.
  EXPECT_EQ(window.TotalBytes(), 800u);  // 100 + 300 + 400
  EXPECT_EQ(RowPaths(), ProjectPaths());
  EXPECT_EQ(Text("LblCurCapacity"), Words("TotalSize") + " " + FormatSize(800));
  window.PostMessage(kMsgMenuRemoveAll);
  ASSERT_TRUE(RunUntil([&] { return Rows() == 0; }));
  EXPECT_EQ(window.TotalBytes(), 0u);
  EXPECT_TRUE(window.Project().items.empty());
  EXPECT_EQ(Text("LblCurCapacity"), Words("TotalSize") + " " + FormatSize(0));
  EXPECT_EQ(Meter(), 0);
}

// A path already in the compilation, in the same batch or an earlier one, gets no row and no
// bytes; the batch tells once which paths were not added ("MSG0209").
TEST_F(CompilationTest, DuplicatePathsAreSkippedAndNamedOncePerBatch) {
  CompilationWnd& window = OpenCompilation();
  std::string a = File("a.mp3", 10), b = File("b.mp3", 20), c = File("c.mp3", 40);
  std::vector<Script::Step> steps;
  // Two batches follow, so two warning boxes are expected and answered in order.
  AnswerWarning(steps);
  AnswerWarning(steps);
  Script script(steps);
  // `a` twice and a path that does not exist: only `a` and `b` get rows, and both refused paths
  // are named in the warning.
  Add({a, a, b, files_ / "gone.mp3"});
  ASSERT_TRUE(RunUntil([&] { return Rows() == 2 && !texts_[0]->empty(); }));
  // rfind with position 0 tests whether the text starts with the words of MSG0209.
  EXPECT_EQ(texts_[0]->rfind(Words("MSG0209"), 0), 0u) << *texts_[0];
  // The refused path follows the heading on its own line.
  EXPECT_NE(texts_[0]->find("\n" + a), std::string::npos);
  EXPECT_NE(texts_[0]->find(files_ / "gone.mp3"), std::string::npos);
  // The last item refused: the rows added before it stay, matching the project.
  Add({c, b});
  ASSERT_TRUE(RunUntil([&] { return Rows() == 3 && !texts_[1]->empty(); }));
  // `a` was already named in the first batch's warning; this warning names only `b`, the duplicate
  // of this batch.
  EXPECT_EQ(texts_[1]->find(a), std::string::npos);
  EXPECT_NE(texts_[1]->find(b), std::string::npos);
  EXPECT_TRUE(script.Done());
  // 10 + 20 + 40: each path counted once.
  EXPECT_EQ(window.TotalBytes(), 70u);
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(RowPaths(), ProjectPaths());
  window.PostMessage(kMsgMenuRemoveAll);
  ASSERT_TRUE(RunUntil([&] { return Rows() == 0; }));
  EXPECT_EQ(window.TotalBytes(), 0u);
  EXPECT_TRUE(window.Project().items.empty());
}

// The user presses Cancel while a folder is being counted. Declining (Escape counts as no) lets
// the whole batch in; confirming keeps what was counted whole before the cancel, and nothing of
// the rest, so removing every row returns the total to exactly 0.
TEST_F(CompilationTest, CancelDuringAFolderKeepsRowsProjectAndTotalInStep) {
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "declined");
    CompilationWnd& window = OpenCompilation();
    std::string first = File("first.mp3", 1000), last = File("last.mp3", 3000);
    for (int i = 0; i < 20; ++i) File("Big/" + std::to_string(i) + ".mp3", 10);
    // The gate index reaches the count window through NewCountWindow when the add below starts it.
    window.holdAt = 3;  // inside the folder
    // Ready only once the worker is parked and the count window is open, so the cancel is sure to
    // land during a count.
    auto gated = [&] { return window.last && window.last->held && OpenWindow("UIExtractISOProcessWnd"); };
    auto question = [] { return OpenWindow("UIMessageBox") != nullptr; };
    // Cancel, then answer the question, then, once the box is gone, open the gate so the held
    // worker carries on and meets the answer.
    Script script({
        {gated, [&] { EXPECT_EQ(Command("click UIExtractISOProcessWnd BtnCancel"), "ok"); }},
        {question,
         [&] {
           if (confirm) OpenWindow("UIMessageBox")->FindControl("okbtn")->Activate();
           else OpenWindow("UIMessageBox")->PressKey(winsys::kKeyEscape);
         }},
        {[&] { return !question(); }, [&] { window.last->Open(); }},
    });
    Add({first, files_ / "Big", last});
    // 100 tenths of a second: ten seconds, more than the default three.
    ASSERT_TRUE(RunUntil([&] { return script.Done() && !OpenWindow("UIExtractISOProcessWnd"); }, 100));
    // Gives the rows time to land after the count window has closed.
    RunFor(50);
    if (confirm) {
      EXPECT_EQ(RowPaths(), std::vector<std::string>{first});
      // Only first.mp3 remains: the folder being counted at the cancel is dropped along with
      // everything after it.
      EXPECT_EQ(window.TotalBytes(), 1000u);
    } else {
      EXPECT_EQ(RowPaths(), (std::vector<std::string>{first, files_ / "Big", last}));
      // 1000 + 20 × 10 + 3000 = 4200.
      EXPECT_EQ(window.TotalBytes(), 4200u);
    }
    EXPECT_EQ(RowPaths(), ProjectPaths());
    window.PostMessage(kMsgMenuRemoveAll);
    ASSERT_TRUE(RunUntil([&] { return Rows() == 0; }));
    EXPECT_EQ(window.TotalBytes(), 0u);
    EXPECT_TRUE(window.Project().items.empty());
    // Destroys this round's window before the next round opens a fresh one; `window` is not used
    // after this point.
    window_.reset();
    RunFor(20);
  }
}

// Files and folders dragged from the file manager go through the same add.
TEST_F(CompilationTest, ADropOnTheListAddsItsFilesAndFolders) {
  CompilationWnd& window = OpenCompilation();
  // Braces, a hash, angle brackets, a space and an accent in a single path, to check that none of
  // them is taken apart on the way to a row.
  std::string song = File("Drop é/{b}song #1 <a>.mp3", 123);
  File("Drop é/sub/x.mp3", 7);
  // Paths are quoted in the command because they contain spaces.
  EXPECT_EQ(Command("drop FileList \"" + song + "\" \"" + (files_ / "Drop é/sub") + "\""), "ok");
  ASSERT_TRUE(RunUntil([&] { return Rows() == 2; }));
  // 123 + 7 = 130.
  EXPECT_EQ(window.TotalBytes(), 130u);
  EXPECT_EQ(Command("cell FileList 0 0"), "ok {b}song #1 <a>.mp3");
  // With markup off, the row shows "<a>" as plain text.
  EXPECT_FALSE(dynamic_cast<ui::List*>(window.FindControl("FileList"))->Style().showHtml);  // no markup in names
  EXPECT_EQ(RowPaths(), ProjectPaths());
  // A drop anywhere else on the page adds nothing.
  EXPECT_EQ(Command("drop LblCurCapacity \"" + song + "\""), "ok");
  // Gives a wrongly accepted drop time to add rows before the count is checked.
  RunFor(100);
  EXPECT_EQ(Rows(), 2);
}

TEST_F(CompilationTest, PickerCancelledChangesNothing) {
  CompilationWnd& window = OpenCompilation();
  // Empty answers act as cancelled pickers, for files and for a folder.
  Add({});
  Add({}, kMsgMenuAddFolder);
  RunFor(50);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(window.TotalBytes(), 0u);
  // An empty queue shows that each picker consumed the answer queued for it.
  EXPECT_EQ(winsys::TakePickerAnswer(), std::nullopt);  // both pickers took their answer
}

// The count window on its own: one file ends with code 1 and its size; the dots cycle.
TEST_F(CompilationTest, CountWindowEndsDoneWithTheBytesOfOneFile) {
  std::string song = File("one.mp3", 4321);
  disc::DiscProject project;
  auto& messages = catalogue_->section("Messages");
  auto* window = new CCountFileProcessWnd({{0, 4321, song}}, &project, messages, catalogue_->section("CountFileWnd"));
  window->Create(nullptr, 400, 200);
  EXPECT_TRUE(window->FindControl("BtnCancel")->IsVisible());
  // ShowModal runs the window's own loop until the count ends; kDone is the code for a count that
  // finished.
  EXPECT_EQ(window->ShowModal(), CCountFileProcessWnd::kDone);
  EXPECT_EQ(window->CountedBytes(), 4321u);
  EXPECT_EQ(window->Results(), std::vector<CCountFileProcessWnd::ItemResult>{CCountFileProcessWnd::ItemResult::kAdded});
  EXPECT_EQ(window->FindControl("LblFilePath")->Text(), song);
  // After the window is deleted, the project holds the single item that was counted.
  window->Delete();
  ASSERT_EQ(project.items.size(), 1u);

  std::vector<int> dots;
  // Starting from 1, the count climbs from 2 to 7 and then wraps back to 2.
  for (int d = 1, i = 0; i < 8; ++i) dots.push_back(d = CCountFileProcessWnd::NextDotCount(d));
  EXPECT_EQ(dots, (std::vector<int>{2, 3, 4, 5, 6, 7, 2, 3}));
}

}  // namespace
}  // namespace ziduvo::test
