// The file pickers: case-blind filters, queued answers, and the real GTK chooser.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <fstream>
#include <functional>

#include "platform/winsys/file_dialogs.h"
#include "platform/winsys/picker_answers.h"
#include "platform/winsys/picker_filters.h"
#include "platform/winsys/ui_thread.h"
#include "tests/support/scratch_folder.h"

namespace ziduvo::test {
namespace {

// Fills in only the display name, so the filter judges by its name patterns alone.
bool FilterTakes(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info);
}

TEST(FileDialogs, GlobsMatchEveryLetterCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.mp3", "Song.MP3", true}, {"*.mp3", "song.mp3", true},  {"*.mp3", "song.mp4", false},
      {"*.3gp", "clip.3GP", true}, {"*.*", "README", true},      {"*.*", "a.b", true},
      {"*.iso", "disc.iso.part", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    // fnmatch runs with no flags, so it is case-sensitive; any match across letter case comes only
    // from the converted glob. "*.*" must match "README", which has no dot, and "*.iso" must not
    // match "disc.iso.part".
    std::string glob = winsys::CaseInsensitiveGlob(c.pattern);
    EXPECT_EQ(fnmatch(glob.c_str(), c.name, 0) == 0, c.match) << glob;
  }
}

TEST(FileDialogs, FiltersChosenBySwitches) {
  using K = winsys::PickerFilterKind;
  // In these cases the first switch that is set, read left to right, picks the filter; none set
  // gives All Files.
  EXPECT_EQ(winsys::ChoosePickerFilter(true, true, true), K::kIso);
  EXPECT_EQ(winsys::ChoosePickerFilter(false, true, true), K::kVideo);
  EXPECT_EQ(winsys::ChoosePickerFilter(false, false, true), K::kAudio);
  EXPECT_EQ(winsys::ChoosePickerFilter(false, false, false), K::kAll);
  winsys::FileFilter audio = winsys::PickerFilter(K::kAudio);
  // The pattern counts and end patterns are pinned, so editing either list shows up here.
  EXPECT_EQ(audio.patterns.size(), 22u);
  EXPECT_EQ(audio.patterns.front(), "*.mp3");
  EXPECT_EQ(audio.patterns.back(), "*.snd");
  EXPECT_EQ(winsys::PickerFilter(K::kVideo).patterns.size(), 33u);
  EXPECT_EQ(winsys::PickerFilter(K::kIso).name, "ISO Files (*.iso)");
  EXPECT_EQ(winsys::PickerFilter(K::kAll).name, "All Files");
}

class FileDialogsOnDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(winsys::OpenDisplay(error)) << error;
  }
  // Acts on the chooser once it is shown: `act` gets it and returns the response to give, or 0
  // to be asked again on the next tick (the chooser loads folders in the background).
  static void OnChooser(std::function<int(GtkFileChooser*)> act) {
    // The callback is copied to the heap because the C timer callback receives only a pointer. It
    // is freed once a non-zero response is given.
    auto* state = new std::function<int(GtkFileChooser*)>(std::move(act));
    // Checks every 50 ms for a visible file chooser among the top-level windows.
    g_timeout_add(50, [](gpointer data) -> gboolean {
      auto* act = static_cast<std::function<int(GtkFileChooser*)>*>(data);
      GList* windows = gtk_window_list_toplevels();
      GtkWidget* dialog = nullptr;
      // If several are visible, the last one in the list is used.
      for (GList* w = windows; w; w = w->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) dialog = GTK_WIDGET(w->data);
      g_list_free(windows);
      // No chooser yet: the timer stays and tries again.
      if (!dialog) return G_SOURCE_CONTINUE;
      int response = (*act)(GTK_FILE_CHOOSER(dialog));
      if (response == 0) return G_SOURCE_CONTINUE;
      // Giving the response ends the dialog, so the picker call returns.
      gtk_dialog_response(GTK_DIALOG(dialog), response);
      delete act;
      return G_SOURCE_REMOVE;
    }, state);
  }
};

TEST_F(FileDialogsOnDisplay, QueuedAnswersStandInForTheDialog) {
  // The name is 300 x's plus a prefix and a non-ASCII letter.
  std::string longName = "/tmp/" + std::string(300, 'x') + " é.mp3";  // far past 260 characters
  winsys::QueuePickerAnswer({longName, "/tmp/b.mp3"});
  // A queued answer comes back whole from PickFiles, in order.
  EXPECT_EQ(winsys::PickFiles(nullptr, "Add", {winsys::PickerFilter(winsys::PickerFilterKind::kAudio)}),
            (std::vector<std::string>{longName, "/tmp/b.mp3"}));
  winsys::QueuePickerAnswer({"/tmp/a", "/tmp/b"});
  // The save picker returns only the first queued path.
  EXPECT_EQ(winsys::PickSaveFile(nullptr, "Save", "/tmp", "x.iso", {}), std::vector<std::string>{"/tmp/a"});
  // An empty queued answer makes the folder picker return nothing.
  winsys::QueuePickerAnswer({});
  EXPECT_TRUE(winsys::PickFolders(nullptr, "Folders").empty());
}

TEST_F(FileDialogsOnDisplay, RealChooserFiltersWithoutCaseAndReturnsTheChoice) {
  testing::ScratchFolder folder("picker");
  // A 200-character name with non-ASCII letters and an upper-case extension.
  std::string song = folder / (std::string(200, 's') + " Ünïcode SONG.MP3");
  std::ofstream(song) << "x";
  bool upperCaseShown = false, videoHidden = false, selecting = false;
  // Records whether the active filter takes an upper-case MP3 and rejects an MKV. It asks for the
  // song once, then answers accept only when the chooser reports that file as chosen, and 0
  // meanwhile so it is polled again.
  OnChooser([&](GtkFileChooser* chooser) {
    GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
    upperCaseShown = filter && FilterTakes(filter, "SONG.MP3");
    videoHidden = filter && !FilterTakes(filter, "movie.mkv");
    if (!selecting) gtk_file_chooser_select_filename(chooser, song.c_str());
    selecting = true;
    char* chosen = gtk_file_chooser_get_filename(chooser);
    bool ready = chosen && song == chosen;
    g_free(chosen);
    return ready ? GTK_RESPONSE_ACCEPT : 0;
  });
  auto picked = winsys::PickFiles(nullptr, "Add Files", {winsys::PickerFilter(winsys::PickerFilterKind::kAudio)});
  EXPECT_TRUE(upperCaseShown);
  EXPECT_TRUE(videoHidden);
  EXPECT_EQ(picked, std::vector<std::string>{song});

  // A cancel makes the folder picker return an empty list.
  OnChooser([](GtkFileChooser*) { return GTK_RESPONSE_CANCEL; });
  EXPECT_TRUE(winsys::PickFolders(nullptr, "Add Folder").empty());
}

}  // namespace
}  // namespace ziduvo::test
