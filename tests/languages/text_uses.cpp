#include "text_uses.h"

#include <tinyxml2.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::regex kMessageId(R"(MSG\d{4})");

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string Where(const fs::path& root, const fs::path& file, const std::string& text, size_t offset) {
  int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
  return fs::relative(file, root).string() + ":" + std::to_string(line);
}

// The end of the raw string literal whose opening quote is at `quote` (R"delim( ... )delim").
size_t RawStringEnd(const std::string& source, size_t quote) {
  size_t open = source.find('(', quote);
  if (open == std::string::npos) return source.size();
  const std::string closing = ")" + source.substr(quote + 1, open - quote - 1) + "\"";
  size_t close = source.find(closing, open);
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
  static const std::regex variable(R"(^[\s*&(]*(?:this\s*->\s*)?(\w+)[\s)]*$)");
  if (!std::regex_match(expression, m, variable)) return {};
  const std::regex binding("\\b" + m[1].str() + R"re(\b[^;{}]*?section\s*\(\s*"(\w+)")re");
  return std::regex_search(code, m, binding) ? m[1].str() : std::string();
}

void ScanSource(const fs::path& root, const fs::path& file, std::vector<TextUse>* uses) {
  const std::string code = BlankComments(ReadAll(file));

  static const std::regex idLiteral(R"re("(MSG\d{4})")re");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), idLiteral); it != std::sregex_iterator(); ++it)
    uses->push_back({"Messages", (*it)[1].str(), Where(root, file, code, it->position())});

  static const std::regex sectionCall(R"re(\b(?:applySection|section)\s*\(\s*"(\w+)")re");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), sectionCall); it != std::sregex_iterator(); ++it)
    uses->push_back({(*it)[1].str(), "", Where(root, file, code, it->position())});

  static const std::regex textCall(R"(\btext\s*\()");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), textCall); it != std::sregex_iterator(); ++it) {
    size_t open = static_cast<size_t>(it->position() + it->length() - 1);
    std::vector<std::string> args = CallArguments(code, open);
    if (args.size() != 2) continue;
    std::string key = LiteralKey(args[1]);
    if (!key.empty()) uses->push_back({SectionOf(args[0], code), key, Where(root, file, code, it->position())});
  }
}

// The language section applied to the window a description belongs to; empty when no section
// is applied to it (the burn window and the message boxes keep their skin texts).
std::string SectionOfDescription(const std::string& fileName) {
  if (fileName == "skin.xml" || fileName.starts_with("Page")) return "MainWnd";
  if (fileName.starts_with("Menu_")) return "MenuWnd";
  static const std::map<std::string, std::string> popups = {
      {"CountFileProcessWnd.xml", "CountFileWnd"},
      {"CreateImageProcessWnd.xml", "CreateImageWnd"},
      {"ExtractISOProcessWnd.xml", "ExtractISOWnd"},
  };
  auto it = popups.find(fileName);
  return it == popups.end() ? std::string() : it->second;
}

bool ShowsWording(const tinyxml2::XMLElement& element) {
  static const std::set<std::string> liveDataClasses = {"Edit", "RichEdit", "Combo"};
  static const std::set<std::string> liveDataNames = {"LblCurCapacity", "LblMaxCapacity", "LblFilePath"};
  const char* text = element.Attribute("text");
  const char* name = element.Attribute("name");
  if (!text || !name || liveDataClasses.count(element.Name()) || liveDataNames.count(name)) return false;
  return std::any_of(text, text + std::char_traits<char>::length(text), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

void ScanElement(const tinyxml2::XMLElement& element, const std::string& section, const std::string& where,
                 std::vector<TextUse>* uses) {
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    std::string value = a->Value();
    for (auto it = std::sregex_iterator(value.begin(), value.end(), kMessageId); it != std::sregex_iterator(); ++it)
      uses->push_back({"Messages", it->str(), where + " " + element.Name() + "@" + a->Name()});
  }
  if (!section.empty() && ShowsWording(element))
    uses->push_back({section, element.Attribute("name"), where + " " + element.Name() + " text"});
  for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    ScanElement(*child, section, where, uses);
}

}  // namespace

std::vector<TextUse> FindUsesInSources(const fs::path& root, const std::vector<std::string>& folders) {
  std::vector<TextUse> uses;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) ScanSource(root, entry.path(), &uses);
    }
  }
  return uses;
}

std::vector<TextUse> FindUsesInSkins(const fs::path& root, const fs::path& skinXml, std::vector<std::string>* unreadable) {
  std::vector<TextUse> uses;
  if (!fs::is_directory(skinXml)) return uses;
  for (const auto& entry : fs::recursive_directory_iterator(skinXml)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    const std::string where = fs::relative(entry.path(), root).string();
    tinyxml2::XMLDocument document;
    if (document.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
      unreadable->push_back(where + ": " + (document.ErrorStr() ? document.ErrorStr() : "no root element"));
      continue;
    }
    ScanElement(*document.RootElement(), SectionOfDescription(entry.path().filename().string()), where, &uses);
  }
  return uses;
}
