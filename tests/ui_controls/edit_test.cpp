/*
 * Tests the single-line and rich edit controls by feeding keystrokes and mouse events straight to
 * the control's handlers on a headless window. The text, selection and caret are then read back
 * from the edit model. Typed strings reach HandleChar one Unicode code point at a time, and keys
 * reach HandleKey with shift and control flags. Each table case builds a fresh window and empties
 * the clipboard, so copy and paste cases start alike.
 */
#include <gtest/gtest.h>

#include "platform/winsys/clipboard.h"
#include "platform/winsys/messages.h"
#include "tests/ui_controls/test_window.h"
#include "ui/edit.h"

namespace ziduvo::ui::testing {
namespace {

// One keystroke: typed text, or a key with its modifiers.
struct Stroke {
  std::string typed;
  uint32_t key = 0;
  bool shift = false;
  bool control = false;
};
Stroke Type(std::string text) { return {std::move(text)}; }
Stroke Key(uint32_t key) { return {"", key}; }
Stroke ShiftKey(uint32_t key) { return {"", key, true}; }
// The letter itself is passed as the key code, so the cases use capitals.
Stroke Ctrl(char letter) { return {"", static_cast<uint32_t>(letter), false, true}; }

struct EditCase {
  const char* what;
  std::string attributes;
  std::vector<Stroke> strokes;
  std::string text;
  std::string selected;
  size_t caret;
};

// g_utf8_next_char steps whole UTF-8 sequences, so "é" arrives as one HandleChar call, not two.
void Press(Edit& edit, const std::vector<Stroke>& strokes) {
  for (const Stroke& s : strokes) {
    if (!s.typed.empty()) {
      for (const char* p = s.typed.c_str(); *p; p = g_utf8_next_char(p)) edit.HandleChar(g_utf8_get_char(p));
    } else {
      edit.HandleKey(s.key, s.shift, s.control);
    }
  }
}

TEST(Edit, KeystrokeSequences) {
  using namespace winsys;
  // The caret is a byte offset into the UTF-8 text. In "Größe", Left puts it before e and
  // Backspace removes ß, leaving it after ö at byte 4 (G, r, then two bytes for ö). In "aé",
  // shift-left selects both bytes of é and leaves the caret at 1.
  const EditCase cases[] = {
      {"typing appends", "", {Type("hello")}, "hello", "", 5},
      {"backspace", "", {Type("hello"), Key(kKeyBack), Key(kKeyBack)}, "hel", "", 3},
      {"delete at home", "", {Type("hello"), Key(kKeyHome), Key(kKeyDelete)}, "ello", "", 0},
      {"insert in the middle", "", {Type("hello"), Key(kKeyLeft), Key(kKeyLeft), Type("XY")}, "helXYlo", "", 5},
      {"shift selects, typing replaces", "", {Type("hello"), ShiftKey(kKeyLeft), ShiftKey(kKeyLeft), Type("p")},
       "help", "", 4},
      {"selection to the end", "", {Type("hello"), Key(kKeyLeft), Key(kKeyHome), ShiftKey(kKeyEnd)}, "hello",
       "hello", 5},
      {"left collapses a selection to its start", "",
       {Type("hello"), ShiftKey(kKeyLeft), ShiftKey(kKeyLeft), Key(kKeyLeft)}, "hello", "", 3},
      {"backspace removes the selection only", "",
       {Type("hello"), Key(kKeyHome), ShiftKey(kKeyRight), ShiftKey(kKeyRight), Key(kKeyBack)}, "llo", "", 0},
      {"select all and delete", "", {Type("hello"), Ctrl('A'), Key(kKeyDelete)}, "", "", 0},
      {"copy and paste", "", {Type("hello"), Ctrl('A'), Ctrl('C'), Key(kKeyEnd), Ctrl('V')}, "hellohello", "", 10},
      {"cut and paste twice", "", {Type("hello"), Ctrl('A'), Ctrl('X'), Ctrl('V'), Ctrl('V')}, "hellohello", "", 10},
      {"letters with control do not type", "", {Ctrl('Q'), Type("a")}, "a", "", 1},
      {"the limit cuts typing", "maxchar=\"5\"", {Type("hello world")}, "hello", "", 5},
      {"the limit counts a replaced selection", "maxchar=\"5\"", {Type("hello"), Ctrl('A'), Type("ab")}, "ab", "",
       2},
      {"a paste is cut to the limit", "maxchar=\"7\"", {Type("abcd"), Ctrl('A'), Ctrl('C'), Key(kKeyEnd), Ctrl('V')},
       "abcdabc", "", 7},
      {"non-ASCII characters move whole", "", {Type("Größe"), Key(kKeyLeft), Key(kKeyBack)}, "Gröe", "", 4},
      {"shift-left over a multi-byte character", "", {Type("aé"), ShiftKey(kKeyLeft)}, "aé", "é", 1},
      {"read-only refuses changes", "readonly=\"true\" text=\"fixed\"", {Type("x"), Key(kKeyBack), Ctrl('X')},
       "fixed", "", 5},
      {"read-only still selects", "readonly=\"true\" text=\"fixed\"", {ShiftKey(kKeyLeft)}, "fixed", "d", 4},
  };
  // A case with an empty typed string in a Stroke is treated as a key press, so Type("") can never
  // act as a keystroke.
  for (const EditCase& c : cases) {
    TestWindow window(Describe("<Edit name=\"e\" " + c.attributes + "/>"));
    window.Build();
    auto* edit = window.Get<Edit>("e");
    // Resetting the clipboard keeps one case's copy from reaching the next case's paste.
    winsys::SetClipboardText("");
    Press(*edit, c.strokes);
    EXPECT_EQ(edit->Text(), c.text) << c.what;
    EXPECT_EQ(edit->Model().SelectedText(), c.selected) << c.what;
    EXPECT_EQ(edit->Model().Caret(), c.caret) << c.what;
  }
}

// Left moves the caret without changing the text, so only the typed 'a' sends textchanged. Return
// in a single-line edit sends a return note and inserts nothing.
TEST(Edit, ChangesNotifyAndEnterReturns) {
  TestWindow window(Describe(R"(<Edit name="e"/>)"));
  window.Build();
  auto* edit = window.Get<Edit>("e");
  edit->HandleChar('a');
  edit->HandleKey(winsys::kKeyLeft, false, false);  // a move is no change
  edit->HandleKey(winsys::kKeyReturn, false, false);
  EXPECT_EQ(window.Notes("textchanged").size(), 1u);
  EXPECT_EQ(window.Notes("return").size(), 1u);
  EXPECT_EQ(edit->Text(), "a");
}

TEST(Edit, PasswordHidesTextFromTheClipboard) {
  TestWindow window(Describe(R"(<Edit name="e" password="true"/>)"));
  window.Build();
  auto* edit = window.Get<Edit>("e");
  winsys::SetClipboardText("before");
  Press(*edit, {Type("secret"), Ctrl('A'), Ctrl('C'), Ctrl('X')});
  EXPECT_EQ(winsys::ClipboardText(), "before");
  EXPECT_EQ(edit->Text(), "secret");
}

// SetText stores the long text as given, and the next key applies the limit first. The text is cut
// to the 8 characters "from a w", and Backspace then removes the w.
TEST(Edit, TextSetElsewhereIsWhatTheNextKeyEdits) {
  TestWindow window(Describe(R"(<Edit name="e" maxchar="8"/>)"));
  window.Build();
  auto* edit = window.Get<Edit>("e");
  edit->SetText("from a worker, too long");
  edit->HandleKey(winsys::kKeyBack, false, false);
  EXPECT_EQ(edit->Text(), "from a ");
  EXPECT_TRUE(edit->TypeText("x"));
  EXPECT_EQ(edit->Text(), "from a x");
}

// A press near the left edge puts the caret at 0, and dragging to near the right edge selects all
// six letters.
TEST(Edit, MouseSetsTheCaretAndDragSelects) {
  TestWindow window(Describe(R"(<VerticalLayout><Edit name="e" height="30" text="abcdef"/><Control/></VerticalLayout>)"));
  window.Build(400, 300);
  auto* edit = window.Get<Edit>("e");
  Rect r = edit->Pos();
  UiEvent down = Ev(UiEvent::Type::kButtonDown, {r.left + 2, r.top + 15});
  edit->Event(down);
  EXPECT_EQ(edit->Model().Caret(), 0u);
  UiEvent move = Ev(UiEvent::Type::kMouseMove, {r.right - 5, r.top + 15});
  edit->Event(move);
  UiEvent up = Ev(UiEvent::Type::kButtonUp, move.point);
  edit->Event(up);
  EXPECT_EQ(edit->Model().SelectedText(), "abcdef");
}

// In a rich edit Return inserts a newline and a tab is dropped, so "two\tthree" becomes
// "twothree".
TEST(RichEdit, TakesLineBreaksAndMovesByLine) {
  TestWindow window(Describe(R"(<RichEdit name="r"/>)"));
  window.Build();
  auto* rich = window.Get<RichEdit>("r");
  Press(*rich, {Type("one"), Key(winsys::kKeyReturn), Type("two\tthree")});
  EXPECT_EQ(rich->Text(), "one\ntwothree");
  rich->HandleKey(winsys::kKeyUp, false, false);
  // Up moves to the first line, whose three letters bound the caret.
  EXPECT_LE(rich->Model().Caret(), 3u);
  rich->HandleKey(winsys::kKeyDown, true, false);
  EXPECT_GT(rich->Model().SelectedText().size(), 0u);
  // &#10; in the attribute gives a real line break, and read-only blocks both typing and Return.
  TestWindow readOnly(Describe(R"(<RichEdit name="r" readonly="true" text="a&#10;b"/>)"));
  readOnly.Build();
  auto* shown = readOnly.Get<RichEdit>("r");
  Press(*shown, {Type("x"), Key(winsys::kKeyReturn)});
  EXPECT_EQ(shown->Text(), "a\nb");
}

}  // namespace
}  // namespace ziduvo::ui::testing
