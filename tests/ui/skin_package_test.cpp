// The shipped package, its main description and the window contract built on it.
#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "platform/winsys/messages.h"
#include "ui/automation.h"
#include "ui/container.h"
#include "ui/image_cache.h"
#include "ui/image_description.h"
#include "ui/message_box.h"
#include "ui/option.h"
#include "ui/resources.h"
#include "ui/skin_source.h"
#include "ui/window_impl_base.h"
#include "platform/winsys/picker_answers.h"

namespace ziduvo::ui {
namespace {

// Binds the main description under its window class name. HitTest sends the non-client hit-test
// message through HandleMessage, so tests take the same path as window-system input.
class MainSkin : public WindowImplBase {
 public:
  std::string GetWindowClassName() const override { return "CreateISOWnd"; }
  std::string GetSkinFile() override { return "xml\\skin.xml"; }
  int HitTest(int x, int y) { return HandleMessage(winsys::kMsgNcHitTest, 0, winsys::MakePointParam(x, y)); }
};

// Only ZIPRES 101 is in the resource table. The package source reads paths written with
// backslashes or forward slashes, and Open on bytes that are not a ZIP returns null with an error
// that mentions ZIP.
TEST(SkinPackageTest, ResourceTableAnswersTheZipResourceOnly) {
  auto package = FindResource("ZIPRES", 101);
  ASSERT_TRUE(package);
  EXPECT_GT(package->size(), 1000u);
  EXPECT_FALSE(FindResource("ZIPRES", 102));
  EXPECT_FALSE(FindResource("PNG", 101));
  std::string error;
  ASSERT_NE(ZipSkinSource::Package(&error), nullptr) << error;
  EXPECT_TRUE(ZipSkinSource::Package()->Read("xml\\skin.xml"));
  EXPECT_TRUE(ZipSkinSource::Package()->Read("MessageBox/question.png"));
  EXPECT_FALSE(ZipSkinSource::Package()->Read("xml/none.xml"));
  EXPECT_EQ(ZipSkinSource::Open("not a zip", error), nullptr);
  EXPECT_NE(error.find("ZIP"), std::string::npos);
}

// CreateHeadless builds the whole control tree from the description without a display, so sizes,
// fonts and control properties can be read directly.
TEST(SkinPackageTest, MainDescriptionKeepsTheWindowContract) {
  MainSkin window;
  std::string error;
  ASSERT_TRUE(window.CreateHeadless(&error)) << error;
  const WindowAttributes& w = window.Resources().window;
  EXPECT_EQ(w.size, (Size{1000, 650}));
  EXPECT_EQ(w.minInfo, (Size{1000, 650}));
  EXPECT_EQ(w.caption, (Rect{0, 0, 0, 90}));
  EXPECT_EQ(w.sizeBox, (Rect{4, 4, 4, 4}));
  EXPECT_EQ(w.roundCorner, (Size{4, 4}));
  // Expected size and boldness of each font, in the order the description declares them;
  // Fonts().Get(i) is indexed in that order.
  const std::pair<int, bool> fonts[] = {{10, false}, {10, true}, {11, false}, {11, true}, {12, false}, {12, true},
                                        {13, false}, {13, true}, {20, true},  {28, true},  {14, true},  {18, true}};
  ASSERT_EQ(window.Fonts().Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(window.Fonts().Get(i).family, "Tahoma");
    EXPECT_EQ(window.Fonts().Get(i).size, fonts[i].first) << i;
    EXPECT_EQ(window.Fonts().Get(i).bold, fonts[i].second) << i;
  }
  // An index of -1 falls back to the default font.
  EXPECT_EQ(window.Fonts().Get(-1).size, 11);  // the default font
  EXPECT_EQ(window.FindControl("LblLogo")->Text(), "Tarnwell DVD Creator");
  EXPECT_EQ(window.FindControl("Version")->Text(), "Version 1.00");
  for (const char* hidden : {"maxbtn", "restorebtn"}) EXPECT_FALSE(window.FindControl(hidden)->IsVisible());
  for (const char* name : {"OptCreator", "OptZiduvo", "OptConvert"})
    EXPECT_EQ(static_cast<Option*>(window.FindControl(name))->Group(), "Nav") << name;
  EXPECT_EQ(window.FindControl("TabPage")->ClassName(), "TabLayoutUI");
  EXPECT_NE(window.FindControl("FooterBar"), nullptr);
}

// Inside the 90-pixel band, buttons and options stay clickable and the rest drags; outside it
// everything is client area; the resize border comes first.
TEST(SkinPackageTest, CaptionHitTestOfTheMainDescription) {
  // The caption rect {0,0,0,90} makes the band rows 0 to 89.
  MainSkin window;
  ASSERT_TRUE(window.CreateHeadless(nullptr));
  Rect close = window.FindControl("closebtn")->Pos();
  Rect report = window.FindControl("OptReport")->Pos();
  // (600,80) lies in the band and (600,90) is the first row below it. (1,300) is within the
  // 4-pixel size box on the left. (998,648) is within 4 pixels of both the right and bottom edges
  // of the 1000x650 window, so it hits the corner.
  const struct {
    Point p;
    int hit;
  } cases[] = {
      {{close.left + 5, close.top + 5}, winsys::kHitClient},
      {{report.left + 5, report.top + 5}, winsys::kHitClient},
      {{300, 40}, winsys::kHitCaption},   // over the logo label
      {{600, 80}, winsys::kHitCaption},   // empty header
      {{600, 90}, winsys::kHitClient},    // first row below the band
      {{500, 300}, winsys::kHitClient},
      {{1, 300}, winsys::kHitLeft},
      {{998, 648}, winsys::kHitBottomRight},
  };
  for (const auto& c : cases) EXPECT_EQ(window.HitTest(c.p.x, c.p.y), c.hit) << c.p.x << "," << c.p.y;
}

// PrepareMessageBox configures the box for its kind before CreateHeadless builds it at 350x160.
// Only Confirm and Question get a cancel button, and Question labels it No.
TEST(SkinPackageTest, EveryMessageBoxKindBuildsWithItsControlsAndIcon) {
  for (int kind = kBoxError; kind <= kBoxQuestion; ++kind) {
    SCOPED_TRACE(kind);
    CMessageBox box;
    PrepareMessageBox(kind, box, nullptr);
    std::string error;
    ASSERT_TRUE(box.CreateHeadless(&error, 350, 160)) << error;
    for (const char* name : {"title", "message", "closebtn", "okbtn"}) EXPECT_NE(box.FindControl(name), nullptr) << name;
    bool twoButtons = kind == kBoxConfirm || kind == kBoxQuestion;
    EXPECT_EQ(box.FindControl("cancelbtn") != nullptr, twoButtons);
    EXPECT_EQ(box.FindControl("title")->Text(), "Message Box");
    EXPECT_EQ(box.FindControl("okbtn")->Text(), "OK");
    if (twoButtons) {
      EXPECT_EQ(box.FindControl("cancelbtn")->Text(), kind == kBoxQuestion ? "No" : "Cancel");
    }
    Control* icon = box.FindControl("icon");
    // 10 + 48 = 58 across; 36 + 5 = 41 down, and 41 + 48 = 89.
    EXPECT_EQ(icon->Pos(), (Rect{10, 41, 58, 89}));  // 48 x 48 at (10, 5) below the 36-pixel caption
    EXPECT_EQ(box.Resources().window.caption.bottom, 36);
    EXPECT_EQ(box.Resources().window.minInfo, (Size{300, 150}));
    EXPECT_EQ(box.Resources().window.roundCorner, (Size{5, 5}));
  }
}

// With 1-pixel corners, the corner pixels stay red at (0,0) and (29,29), edges stretch along one
// axis (green at the middle of the left column), and the centre fills the rest (blue at 15,15).
TEST(PaintTest, NineSliceKeepsCornersAndFillsTheCentre) {
  // A 3x3 image: red corners, green edges, blue centre, stretched to 30x30 with 1-pixel corners.
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 3);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(source));
  // Cairo's stride is in bytes; dividing by 4 gives it in 32-bit ARGB pixels for indexing.
  int stride = cairo_image_surface_get_stride(source) / 4;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      px[y * stride + x] = (x != 1 && y != 1) ? 0xFFFF0000 : (x == 1 && y == 1) ? 0xFF0000FF : 0xFF00FF00;
  // Cairo must be told that its pixel data was written directly before the surface is used as a
  // source.
  cairo_surface_mark_dirty(source);
  Image image(source);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
  cairo_t* cr = cairo_create(target);
  auto spec = ParseImageSpec("file='x.png' corner='1,1,1,1'");
  DrawImage(cr, image, *spec, {0, 0, 30, 30});
  // Flushing finishes pending drawing before the pixel data is read back.
  cairo_surface_flush(target);
  auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  int outStride = cairo_image_surface_get_stride(target) / 4;
  EXPECT_EQ(out[0], 0xFFFF0000u);
  EXPECT_EQ(out[29 * outStride + 29], 0xFFFF0000u);
  EXPECT_EQ(out[15 * outStride + 0], 0xFF00FF00u);
  EXPECT_EQ(out[15 * outStride + 15], 0xFF0000FFu);
  auto holed = ParseImageSpec("file='x.png' corner='1,1,1,1' hole='true'");
  // The target is cleared to transparent, then the operator is restored so the second draw
  // composites normally.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  DrawImage(cr, image, *holed, {0, 0, 30, 30});
  cairo_surface_flush(target);
  // With hole='true' the centre is not drawn, so the middle pixel stays fully transparent.
  EXPECT_EQ(out[15 * outStride + 15], 0u);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
}

// The cache is a process-wide instance, so the test compares decode counts before and after
// instead of absolute numbers. "p.png" and ".\\p.png" resolve to one entry, so the second Get
// returns the same image with no new decode.
TEST(PaintTest, ImagesDecodeOnceAndMasksClearTheirColour) {
  MemorySkinSource source;
  auto png = ZipSkinSource::Package()->Read("point.png");
  ASSERT_TRUE(png);
  source.Add("p.png", *png);
  size_t before = ImageCache::Instance().DecodeCount();
  auto first = ImageCache::Instance().Get(source, "p.png", std::nullopt);
  auto again = ImageCache::Instance().Get(source, ".\\p.png", std::nullopt);
  EXPECT_EQ(first, again);
  EXPECT_EQ(ImageCache::Instance().DecodeCount(), before + 1);
  std::string why;
  source.Add("bad.png", "not an image");
  // A source whose bytes do not decode gives null and a reason in the optional out-string.
  EXPECT_EQ(ImageCache::Instance().Get(source, "bad.png", std::nullopt, &why), nullptr);
  EXPECT_NE(why.find("not a decodable image"), std::string::npos);
}

// The driver used by the socket, run in-process against a headless main description.
TEST(AutomationTest, CommandsAnswerOneLineEach) {
  MainSkin window;
  ASSERT_TRUE(window.CreateHeadless(nullptr));
  std::string shot = std::string(ZIDUVO_BUILD_DIR) + "/automation shot é.png";
  // Removing any earlier screenshot makes the exists check below prove that this run wrote it.
  std::filesystem::remove(shot);
  const std::pair<std::string, std::string> cases[] = {
      {"windows", "ok CreateISOWnd \"\" modeless"},
      {"text Version", "ok Version 1.00"},
      {"text CreateISOWnd LblLogo", "ok Tarnwell DVD Creator"},
      {"visible maxbtn", "ok false"},
      {"visible closebtn", "ok true"},
      {"enabled closebtn", "ok true"},
      {"select OptZiduvo 1", "ok"},
      {"select TabPage 5", "error TabPage cannot select 5"},
      {"type Version hello", "error Version does not take typing"},
      {"click maxbtn", "error maxbtn is hidden"},
      {"text NoSuchControl", "error no control NoSuchControl in CreateISOWnd"},
      {"text UIMessageBox title", "error no control UIMessageBox in CreateISOWnd"},
      {"frobnicate", "error unknown command frobnicate"},
      {"screenshot \"" + shot + "\"", "ok"},
      {"answer \"/tmp/a b.mp3\" /tmp/c.mp3", "ok"},
      {"text \"Version", "error unbalanced quotes"},
  };
  for (const auto& [command, answer] : cases) EXPECT_EQ(ExecuteAutomationCommand(command), answer) << command;
  EXPECT_TRUE(static_cast<Option*>(window.FindControl("OptZiduvo"))->IsSelected());
  EXPECT_FALSE(static_cast<Option*>(window.FindControl("OptCreator"))->IsSelected());
  EXPECT_TRUE(std::filesystem::exists(shot));
  // "answer" queues its paths for the next file picker. TakePickerAnswer consumes them, so a
  // second call finds nothing queued.
  EXPECT_EQ(winsys::TakePickerAnswer(), (std::vector<std::string>{"/tmp/a b.mp3", "/tmp/c.mp3"}));
  EXPECT_EQ(winsys::TakePickerAnswer(), std::nullopt);
  EXPECT_EQ(ExecuteAutomationCommand("answer"), "ok");
  // An "answer" with no paths queues an empty list, which stands for a cancelled pick.
  EXPECT_EQ(winsys::TakePickerAnswer(), std::vector<std::string>{});  // a cancelled pick
}

}  // namespace
}  // namespace ziduvo::ui
