// Descriptions into control trees: layout sizes, resources, and what malformed skins report.
#include <gtest/gtest.h>

#include "ui/container.h"
#include "ui/dialog_builder.h"
#include "ui/label.h"
#include "ui/option.h"
#include "ui/skin_source.h"
#include "ui/window_impl_base.h"

namespace ziduvo::ui {
namespace {

// The window reads its skin from the given source and not from disk.
class SkinWindow : public WindowImplBase {
 public:
  explicit SkinWindow(const SkinSource& source) { SetSkinSource(&source); }
  std::string GetWindowClassName() const override { return "SkinWnd"; }
  // The backslash here finds the entry added as "xml/w.xml", and problems are reported under the
  // forward-slash name.
  std::string GetSkinFile() override { return "xml\\w.xml"; }
};

std::string WindowXml(const std::string& attributes, const std::string& body) {
  // Every test window gets a default 12-point Tahoma.
  return "<Window " + attributes + "><Font name=\"Tahoma\" size=\"12\" default=\"true\"/>" + body + "</Window>";
}

struct LayoutCase {
  const char* what;
  std::string body;
  std::vector<std::pair<std::string, Rect>> expected;
};

TEST(LayoutTest, SizesFromDescriptions) {
  // The window is 200 by 100. For example, with the inset, the inner area runs from 10 to 190
  // across. a takes 50 of it, ending at 60, and b starts after the 4 of padding at 64. With the
  // margin, a's 20 lies between 3 above and 2 below, so b starts at 25. With min and max, the even
  // split of 100 each becomes 150 and 30, and the last 20 stay empty.
  const LayoutCase cases[] = {
      {"fixed then stretch",
       R"(<VerticalLayout><Control name="a" height="40"/><Control name="b"/></VerticalLayout>)",
       {{"a", {0, 0, 200, 40}}, {"b", {0, 40, 200, 100}}}},
      {"two stretch share",
       R"(<HorizontalLayout><Control name="a"/><Control name="b"/></HorizontalLayout>)",
       {{"a", {0, 0, 100, 100}}, {"b", {100, 0, 200, 100}}}},
      {"inset and child padding",
       R"(<HorizontalLayout inset="10,5,10,5" childpadding="4"><Control name="a" width="50"/><Control name="b"/></HorizontalLayout>)",
       {{"a", {10, 5, 60, 95}}, {"b", {64, 5, 190, 95}}}},
      {"padding is a margin",
       R"(<VerticalLayout><Control name="a" height="20" padding="5,3,7,2"/><Control name="b"/></VerticalLayout>)",
       {{"a", {5, 3, 193, 23}}, {"b", {0, 25, 200, 100}}}},
      {"min and max bound a stretching child",
       R"(<HorizontalLayout><Control name="a" minwidth="150"/><Control name="b" maxwidth="30"/></HorizontalLayout>)",
       {{"a", {0, 0, 150, 100}}, {"b", {150, 0, 180, 100}}}},
      {"float sits at its offset and takes no room",
       R"(<VerticalLayout><Control name="f" float="true" pos="20,30,60,50"/><Control name="a"/></VerticalLayout>)",
       {{"f", {20, 30, 60, 50}}, {"a", {0, 0, 200, 100}}}},
      {"hidden children take no room",
       R"(<VerticalLayout><Control name="h" height="50" visible="false"/><Control name="a" height="30"/></VerticalLayout>)",
       {{"a", {0, 0, 200, 30}}}},
      {"tab layout shows the selected page over the whole area",
       R"(<TabLayout name="t" selectedid="1" inset="2,2,2,2"><Control name="p0"/><Control name="p1"/></TabLayout>)",
       {{"p1", {2, 2, 198, 98}}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySkinSource source;
    source.Add("xml/w.xml", WindowXml("size=\"200,100\"", c.body));
    SkinWindow window(source);
    std::string error;
    ASSERT_TRUE(window.CreateHeadless(&error)) << error;
    for (const auto& [name, rect] : c.expected) {
      Control* control = window.FindControl(name);
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->Pos(), rect) << name << " at " << control->Pos().left << "," << control->Pos().top << ","
                                      << control->Pos().right << "," << control->Pos().bottom;
    }
  }
}

TEST(LayoutTest, OverflowingContentScrollsWithTheWheel) {
  MemorySkinSource source;
  source.Add("xml/w.xml", WindowXml("size=\"100,100\"", R"(<VerticalLayout name="list" vscrollbar="true">
      <Control name="a" height="80"/><Control name="b" height="80"/></VerticalLayout>)"));
  SkinWindow window(source);
  ASSERT_TRUE(window.CreateHeadless(nullptr));
  auto* list = static_cast<Container*>(window.FindControl("list"));
  // 160 of content in a 100-high view gives a range of 60.
  EXPECT_EQ(list->ScrollRange(), 60);
  EXPECT_EQ(window.FindControl("a")->Pos().Width(), 92);  // the bar takes its width
  UiEvent wheel;
  wheel.type = UiEvent::Type::kWheel;
  // One notch down, -120, scrolls 40. Laying out again moves b from 80 to 40.
  wheel.wheelDelta = -120;
  window.FindControl("b")->Event(wheel);  // bubbles up to the scrolling container
  window.Layout({100, 100});
  EXPECT_EQ(list->ScrollPos(), 40);
  EXPECT_EQ(window.FindControl("b")->Pos().top, 40);
}

TEST(BuilderTest, IncludesDefaultsStylesAndFontsInOrder) {
  MemorySkinSource source;
  // The Default gives every Label its text and colour, the Style sets a height, and an element's
  // own attribute wins over both. Includes work with either slash and with or without a Window
  // wrapper.
  source.Add("xml/w.xml", R"(<Window size="50,50">
      <Font name="Tahoma" size="10"/><Font name="Tahoma" size="14" bold="true" default="true"/>
      <Default name="Label" value="textcolor=&quot;#FF112233&quot; text=&quot;from default&quot;"/>
      <Style name="big" value="height=&quot;33&quot;"/>
      <VerticalLayout><Label name="plain"/><Label name="styled" style="big" text="own"/>
        <Include source="xml\page.xml"/><Include source="xml/page2.xml"/></VerticalLayout></Window>)");
  source.Add("xml/page.xml", R"(<Option name="inc1" group="g" selected="true"/>)");
  source.Add("xml/page2.xml", R"(<Window><Option name="inc2" group="g"/></Window>)");
  SkinWindow window(source);
  ASSERT_TRUE(window.CreateHeadless(nullptr));
  auto* plain = static_cast<Label*>(window.FindControl("plain"));
  EXPECT_EQ(plain->Text(), "from default");
  EXPECT_EQ(plain->TextColor(), 0xFF112233u);
  EXPECT_EQ(window.FindControl("styled")->Text(), "own");
  EXPECT_EQ(window.FindControl("styled")->FixedHeight(), 33);
  EXPECT_EQ(window.Fonts().Count(), 2);
  // Get(-1) returns the font marked default; Get(0) returns the first font declared.
  EXPECT_EQ(window.Fonts().Get(-1).size, 14);
  EXPECT_EQ(window.Fonts().Get(0).size, 10);
  auto* first = static_cast<Option*>(window.FindControl("inc1"));
  auto* second = static_cast<Option*>(window.FindControl("inc2"));
  ASSERT_TRUE(first && second);
  // Both options are in group g, so activating one clears the other.
  second->Activate();
  EXPECT_FALSE(first->IsSelected());
  EXPECT_TRUE(second->IsSelected());
}

// Only FileTree is built by the factory. For any other unknown name it returns nullptr, so Gizmo
// is reported.
class FileTreeFactory : public IDialogBuilderCallback {
 public:
  std::unique_ptr<Control> CreateControl(std::string_view name) override {
    return name == "FileTree" ? std::make_unique<Label>() : nullptr;
  }
};

TEST(BuilderTest, ProblemsNameFileAndLineAndTheBuildGoesOn) {
  MemorySkinSource source;
  source.Add("xml/w.xml",
             "<Window size=\"50,50\">\n"
             "<VerticalLayout>\n"
             "  <Control name=\"a\" width=\"ten\"/>\n"
             "  <Control name=\"b\" bkimage=\"missing.png\"/>\n"
             "  <Gizmo name=\"g\"/>\n"
             "  <FileTree name=\"tree\"/>\n"
             "  <Include source=\"xml/none.xml\"/>\n"
             "</VerticalLayout></Window>");
  SkinResources resources;
  FileTreeFactory factory;
  DialogBuilder builder(source, resources, &factory);
  std::unique_ptr<Control> root = builder.Create("xml\\w.xml");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> problems;
  for (const SkinProblem& p : builder.Problems()) problems.push_back(p.ToString());
  // A bad width, a missing image, an unknown element and a missing include each give one problem.
  // The build still finishes, and the FileTree and b controls are made.
  ASSERT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0], "xml/w.xml:3: bad value 'ten' for width of <Control>");
  // rfind with position 0 returns 0 only when the string starts with the text.
  EXPECT_EQ(problems[1].rfind("xml/w.xml:4: image 'missing.png'", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2], "xml/w.xml:5: unknown element <Gizmo> skipped");
  EXPECT_EQ(problems[3].rfind("xml/w.xml:7: included", 0), 0u) << problems[3];
  EXPECT_NE(root->Find([](Control& c) { return c.Name() == "tree"; }), nullptr);
  EXPECT_NE(root->Find([](Control& c) { return c.Name() == "b"; }), nullptr);
}

TEST(BuilderTest, UnbuildableRootsFailWithFileAndLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"<Window>\n<VerticalLayout>\n</Window>", "xml/w.xml:2: malformed XML"},
      {"<Window size=\"50,50\"><Font/></Window>", "xml/w.xml:1: the window holds no control"},
  };
  for (const auto& [xml, expected] : cases) {
    MemorySkinSource source;
    source.Add("xml/w.xml", xml);
    SkinResources resources;
    DialogBuilder builder(source, resources, nullptr);
    EXPECT_EQ(builder.Create("xml/w.xml"), nullptr);
    ASSERT_FALSE(builder.Problems().empty());
    EXPECT_EQ(builder.Problems()[0].ToString().rfind(expected, 0), 0u) << builder.Problems()[0].ToString();
  }
  SkinResources resources;
  MemorySkinSource empty;
  DialogBuilder builder(empty, resources, nullptr);
  // A file absent from the source also gives no root.
  EXPECT_EQ(builder.Create("xml/absent.xml"), nullptr);
}

}  // namespace
}  // namespace ziduvo::ui
