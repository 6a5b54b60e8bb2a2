/*
 * Finds the language texts that source files and skin descriptions use. `FindUsesInSources` walks
 * the .cpp and .h files of the given folders and blanks comments with `BlankComments`. It then
 * matches message-id literals, section(...) calls and text(...) calls, and resolves the section of
 * a text call through `CallArguments`, `LiteralKey` and `SectionOf`. `FindUsesInSkins` parses each
 * XML description with tinyxml2 and walks its elements. It records message ids in any attribute
 * and, for named controls that show wording, the section applied to that window. Each use carries
 * a "file:line" or file-and-element location.
 */
#include "text_uses.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// "MSG" followed by exactly four digits, anywhere in an attribute value.
const std::regex kMessageId(R"(MSG\d{4})");

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string Where(const fs::path& root, const fs::path& file, const std::string& text, size_t offset) {
  // Lines are counted as the newlines before `offset`, plus one. This works because
  // `BlankComments` keeps every line break.
  int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
  return fs::relative(file, root).string() + ":" + std::to_string(line);
}

// The end of the raw string literal whose opening quote is at `quote` (R"delim( ... )delim").
size_t RawStringEnd(const std::string& source, size_t quote) {
  // A raw string without '(' runs to the end of the file, so nothing after it is scanned.
  size_t open = source.find('(', quote);
  if (open == std::string::npos) return source.size();
  const std::string closing = ")" + source.substr(quote + 1, open - quote - 1) + "\"";
  size_t close = source.find(closing, open);
  // Returns the position of the closing quote. For R"raw(a)raw" the closing text is `)raw"`, and
  // the result is the index of its final '"'.
  return close == std::string::npos ? source.size() : close + closing.size() - 1;
}

// The source with comments blanked out (line breaks kept, so offsets and lines still match),
// leaving string and character literals alone.
std::string BlankComments(const std::string& source) {
  std::string out = source;
  auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < out.size(); ++i)
      if (out[i] != '\n') out[i] = ' ';
  };
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    // The newline itself is not blanked, and `i = end` plus the loop increment moves past it.
    if (c == '/' && source.compare(i, 2, "//") == 0) {
      size_t end = source.find('\n', i);
      if (end == std::string::npos) end = source.size();
      blank(i, end);
      i = end;
    } else if (c == '/' && source.compare(i, 2, "/*") == 0) {
      size_t end = source.find("*/", i + 2);
      end = end == std::string::npos ? source.size() : end + 2;
      blank(i, end);
      i = end - 1;
    } else if (c == '"' && i > 0 && source[i - 1] == 'R') {
      i = RawStringEnd(source, i);
    } else if (c == '"' || c == '\'') {
      size_t end = i + 1;
      while (end < source.size() && source[end] != c && source[end] != '\n') end += source[end] == '\\' ? 2 : 1;
      i = end;
    }
  }
  return out;
}

// The arguments of the call whose '(' is at `open`, split at top-level commas; empty when the
// parentheses do not close.
std::vector<std::string> CallArguments(const std::string& code, size_t open) {
  // Starts with one empty argument, so a call such as text() returns a single empty argument
  // rather than none.
  std::vector<std::string> args(1);
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"' || c == '\'') {
      size_t end = i + 1;
      while (end < code.size() && code[end] != c) end += code[end] == '\\' ? 2 : 1;
      args.back() += code.substr(i, end - i + 1);
      i = end;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      // The opening bracket of the call itself is not copied into the first argument. Inner
      // brackets are copied and only deepen the nesting.
      if (depth++ == 0) continue;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) return args;
    } else if (c == ',' && depth == 1) {
      args.emplace_back();
      continue;
    }
    args.back() += c;
  }
  return {};
}

// The word of a string literal argument such as "TotalSize"; empty for anything else.
std::string LiteralKey(const std::string& arg) {
  // A single identifier-like literal with only spaces around it. A variable, a concatenation or "a
  // b" gives an empty key, so the call is not recorded.
  static const std::regex literal(R"re(^\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*$)re");
  std::smatch m;
  return std::regex_match(arg, m, literal) ? m[1].str() : std::string();
}

// The catalogue section an expression stands for: named in it, or bound to the variable it
// names somewhere in the same file. Empty when neither.
std::string SectionOf(const std::string& expression, const std::string& code) {
  static const std::regex named(R"re(section\s*\(\s*"(\w+)")re");
  std::smatch m;
  if (std::regex_search(expression, m, named)) return m[1].str();
  // Accepts a bare variable name with leading '*', '&', '(' or "this->" and closing parentheses.
  // `*messages_` gives "messages_", while anything more complex gives no section.
  static const std::regex variable(R"(^[\s*&(]*(?:this\s*->\s*)?(\w+)[\s)]*$)");
  if (!std::regex_match(expression, m, variable)) return {};
  // Binds to the first place in the file where the name is followed by a section("X") call with no
  // ';', '{' or '}' between them. `messages_ = &...section("Messages")` gives Messages, while a
  // parameter `given` stops at the function's '{'.
  const std::regex binding("\\b" + m[1].str() + R"re(\b[^;{}]*?section\s*\(\s*"(\w+)")re");
  return std::regex_search(code, m, binding) ? m[1].str() : std::string();
}

using MatchVisitor = std::function<void(const std::smatch&)>;

void ForEachMatch(const std::string& text, const std::regex& pattern, const MatchVisitor& visit) {
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) visit(*it);
}

void ScanSource(const fs::path& root, const fs::path& file, std::vector<TextUse>* uses) {
  const std::string code = BlankComments(ReadAll(file));
  auto where = [&](const std::smatch& m) { return Where(root, file, code, static_cast<size_t>(m.position())); };

  static const std::regex idLiteral(R"re("(MSG\d{4})")re");
  // A quoted message id is always taken as a Messages key, wherever it appears, for example as an
  // index `ids["MSG9998"]`.
  ForEachMatch(code, idLiteral, [&](const std::smatch& m) { uses->push_back({"Messages", m[1].str(), where(m)}); });

  // Any call whose name ends in section or Section with a literal first argument records a
  // section-only use, so applySection and ApplyMainSection both count.
  static const std::regex sectionCall(R"re(\b\w*[Ss]ection\s*\(\s*"(\w+)")re");
  ForEachMatch(code, sectionCall, [&](const std::smatch& m) { uses->push_back({m[1].str(), "", where(m)}); });

  static const std::regex textCall(R"(\btext\s*\()");
  ForEachMatch(code, textCall, [&](const std::smatch& m) {
    std::vector<std::string> args = CallArguments(code, static_cast<size_t>(m.position() + m.length() - 1));
    // Only calls with exactly two arguments and a literal key are recorded. An unresolved first
    // argument gives an empty section, which `MissingTexts` checks against any section.
    std::string key = args.size() == 2 ? LiteralKey(args[1]) : std::string();
    if (!key.empty()) uses->push_back({SectionOf(args[0], code), key, where(m)});
  });
}

// The language section applied to the window a description belongs to; empty when no section
// is applied to it (the message boxes get their button texts from "Messages").
std::string SectionOfDescription(const std::string& fileName) {
  // Main-window descriptions are "skin.xml" and every file starting with "Page", and menus start
  // with "Menu_". Other names only come from the table below.
  if (fileName == "skin.xml" || fileName.starts_with("Page")) return "MainWnd";
  if (fileName.starts_with("Menu_")) return "MenuWnd";
  static const std::map<std::string, std::string> popups = {
      {"BurnISOProcessWnd.xml", "BurnISOWnd"},
      {"CountFileProcessWnd.xml", "CountFileWnd"},
      {"CreateImageProcessWnd.xml", "CreateImageWnd"},
      {"ExtractISOProcessWnd.xml", "ExtractISOWnd"},
  };
  auto it = popups.find(fileName);
  return it == popups.end() ? std::string() : it->second;
}

// A named control whose default text is wording to translate, not live data.
bool ShowsWording(const tinyxml2::XMLElement& element) {
  static const std::set<std::string> liveDataClasses = {"Edit", "RichEdit", "Combo"};
  static const std::set<std::string> liveDataNames = {"LblCurCapacity", "LblMaxCapacity", "LblFilePath"};
  const char* text = element.Attribute("text");
  const char* name = element.Attribute("name");
  // Edits, rich edits and combos, plus the named labels that show live data, are never wording.
  // Neither is a control without both a text and a name.
  if (!text || !name || liveDataClasses.count(element.Name()) || liveDataNames.count(name)) return false;
  const std::string_view wording = text;
  // Needs at least one letter, so a blank " " or a number-only default is skipped.
  return std::any_of(wording.begin(), wording.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

void ScanElement(const tinyxml2::XMLElement& element, const std::string& section, const std::string& where,
                 std::vector<TextUse>* uses) {
  // Every attribute is searched, so a message id in a tooltip, a name or a text is found alike.
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    const std::string value = a->Value();
    ForEachMatch(value, kMessageId, [&](const std::smatch& m) {
      uses->push_back({"Messages", m.str(), where + " " + element.Name() + "@" + a->Name()});
    });
  }
  // The control's name is the key it is looked up under in its window's section.
  if (!section.empty() && ShowsWording(element))
    uses->push_back({section, element.Attribute("name"), where + " " + element.Name() + " text"});
  // Children inherit the file's section and location.
  for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    ScanElement(*child, section, where, uses);
}

}  // namespace

std::vector<TextUse> FindUsesInSources(const fs::path& root, const std::vector<std::string>& folders) {
  std::vector<TextUse> uses;
  for (const std::string& folder : folders) {
    // A folder that does not exist is skipped without reporting anything.
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) ScanSource(root, entry.path(), &uses);
    }
  }
  return uses;
}

// `unreadable` is dereferenced whenever a file fails to load, so it must not be null then. A
// missing skin folder returns no uses.
std::vector<TextUse> FindUsesInSkins(const fs::path& root, const fs::path& skinXml, std::vector<std::string>* unreadable) {
  std::vector<TextUse> uses;
  if (!fs::is_directory(skinXml)) return uses;
  for (const auto& entry : fs::recursive_directory_iterator(skinXml)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    const std::string where = fs::relative(entry.path(), root).string();
    tinyxml2::XMLDocument document;
    // A file that parses but has no root element also counts as unreadable, and the scan goes on
    // with the next file.
    if (document.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
      unreadable->push_back(where + ": " + (document.ErrorStr() ? document.ErrorStr() : "no root element"));
      continue;
    }
    ScanElement(*document.RootElement(), SectionOfDescription(entry.path().filename().string()), where, &uses);
  }
  return uses;
}
