/*
 * Turns an XML skin file into a tree of controls and records each problem with its file and line
 * instead of stopping. Create normalises the path and calls BuildFile, which parses the XML.
 * BuildFile either builds the root element directly or walks a Window's children. Each child is
 * offered first to ReadResourceElement (fonts, images, defaults, styles, includes), and otherwise
 * to BuildControl, which recurses through BuildChildren for containers. Every attribute passes
 * through ApplyAttribute, which expands styles and checks image files before the control sees the
 * value. Element names resolve through a mutex-guarded registry shared by all builders, then
 * through the callback's factory.
 */
#include "ui/dialog_builder.h"

#include <tinyxml2.h>

#include <map>
#include <mutex>

#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/container.h"
#include "ui/image_cache.h"
#include "ui/image_description.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "ui/skin_source.h"
#include "ui/tree_view.h"

namespace ziduvo::ui {

namespace {

// Bound on Include nesting. Each Include raises includeDepth_ before building the included file
// and lowers it afterwards, so a file that includes itself stops with a problem at depth 16.
constexpr int kMaxIncludeDepth = 16;

// Factory for a default-constructed T. Several element names may share one class: both list
// element names below map to ListElement.
template <typename T>
ControlFactory Make() {
  return [] { return std::make_unique<T>(); };
}

// Built-in element names and their factories, plus any added by RegisterControlClass. The mutex
// guards every lookup and insert, so registering and building may run on different threads.
struct ClassRegistry {
  std::mutex mutex;
  // std::less<> makes the map transparent, so find takes a string_view without building a
  // std::string.
  std::map<std::string, ControlFactory, std::less<>> factories{
      {"Control", Make<Control>()},         {"VerticalLayout", Make<VerticalLayout>()},
      {"HorizontalLayout", Make<HorizontalLayout>()}, {"TabLayout", Make<TabLayout>()},
      {"Label", Make<Label>()},             {"Text", Make<Text>()},
      {"Button", Make<Button>()},           {"Option", Make<Option>()},
      {"Progress", Make<Progress>()},
      {"List", Make<List>()},               {"ListHeader", Make<ListHeader>()},
      {"ListHeaderItem", Make<ListHeaderItem>()}, {"ListLabelElement", Make<ListElement>()},
      {"ListImageTextElement", Make<ListElement>()},
      {"Edit", Make<Edit>()},               {"RichEdit", Make<RichEdit>()},
      {"Combo", Make<Combo>()},             {"TreeView", Make<TreeView>()},
      {"TreeNode", Make<TreeNode>()},             {"Menu", Make<MenuUI>()},
      {"MenuElement", Make<MenuElement>()},
  };
};

// A function-local static is constructed on first use, and C++ makes that construction
// thread-safe.
ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

// Returns null for unknown names, so BuildControl can fall back to the callback. The factory runs
// while the lock is held.
std::unique_ptr<Control> MakeRegistered(std::string_view element) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  auto it = r.factories.find(element);
  return it == r.factories.end() ? nullptr : it->second();
}

// Any name ending in "image" matches, so both "image" and "bkimage" count.
bool IsImageAttribute(std::string_view name) { return name.ends_with("image"); }

}  // namespace

std::string SkinProblem::ToString() const { return file + ":" + std::to_string(line) + ": " + message; }

// An existing name, built-in ones included, has its factory replaced. Lookups made after the call
// see the new factory.
void RegisterControlClass(std::string element, ControlFactory factory) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.mutex);
  r.factories[std::move(element)] = std::move(factory);
}

// Keeps references, so source and resources must outlive the builder. The callback may be null;
// unknown elements are then only skipped.
DialogBuilder::DialogBuilder(const SkinSource& source, SkinResources& resources, IDialogBuilderCallback* callback)
    : source_(source), resources_(resources), callback_(callback) {}

// Problems accumulate over every Create call on this builder; nothing clears problems_.
void DialogBuilder::Problem(const std::string& file, int line, std::string message) {
  problems_.push_back({file, line, std::move(message)});
}

// Top-level entry. isRoot lets a Window's attributes be read, and the null parent makes the built
// control come back to the caller.
std::unique_ptr<Control> DialogBuilder::Create(std::string_view path) {
  return BuildFile(NormalizeSkinPath(path), true, nullptr);
}

// Builds one file: a root `Window` lends its attributes and resources and its first control is
// the tree; any other root element is itself the control. With `parent` (an Include) the
// controls are added to it and null is returned.
std::unique_ptr<Control> DialogBuilder::BuildFile(const std::string& path, bool isRoot, Container* parent) {
  std::optional<std::string> bytes = source_.Read(path);
  if (!bytes) {
    Problem(path, 0, "no such file in the skin");
    return nullptr;
  }
  tinyxml2::XMLDocument document;
  if (document.Parse(bytes->data(), bytes->size()) != tinyxml2::XML_SUCCESS) {
    Problem(path, document.ErrorLineNum(), std::string("malformed XML: ") + document.ErrorStr());
    return nullptr;
  }
  const tinyxml2::XMLElement* top = document.RootElement();
  if (!top) {
    Problem(path, 1, "no root element");
    return nullptr;
  }
  // A root that is not a Window is built as one control. Under an Include it is moved into the
  // parent and null is returned.
  if (std::string_view(top->Name()) != "Window") {
    std::unique_ptr<Control> control = BuildControl(*top, path);
    if (parent && control) {
      parent->Add(std::move(control));
      return nullptr;
    }
    return control;
  }
  // Only the top file writes window attributes. An included Window file adds its resources and
  // controls but leaves the size and caption alone.
  if (isRoot) ReadWindowAttributes(*top, path);
  std::unique_ptr<Control> root;
  for (const tinyxml2::XMLElement* e = top->FirstChildElement(); e; e = e->NextSiblingElement()) {
    // Resources are read in document order, and BuildControl applies defaults and styles as it
    // meets each element. A Font, Default or Style must therefore come before the controls that
    // use it.
    if (ReadResourceElement(*e, path, parent)) continue;
    std::unique_ptr<Control> control = BuildControl(*e, path);
    if (!control) continue;
    // With a parent, every control goes into it. Otherwise the first control is kept, and each
    // later one is reported and destroyed at the end of the iteration.
    if (parent) parent->Add(std::move(control));
    else if (!root) root = std::move(control);
    else Problem(path, e->GetLineNum(), "a second root control is ignored");
  }
  // An included file that adds nothing is not reported here; only a top-level window without a
  // control is.
  if (!root && !parent) Problem(path, top->GetLineNum(), "the window holds no control");
  return root;
}

// Only size-like and rect-like keys are checked. Any other attribute on Window is ignored without
// a problem, and each bad value is reported at the Window's line.
void DialogBuilder::ReadWindowAttributes(const tinyxml2::XMLElement& window, const std::string& file) {
  WindowAttributes& w = resources_.window;
  for (const tinyxml2::XMLAttribute* a = window.FirstAttribute(); a; a = a->Next()) {
    std::string_view name = a->Name(), value = a->Value();
    bool ok = true;
    if (name == "size" || name == "mininfo" || name == "maxinfo" || name == "roundcorner") {
      auto size = ParseSize(value);
      ok = size.has_value();
      // The nested conditional chooses the field that receives the parsed size; for example,
      // "mininfo" writes w.minInfo.
      if (ok) (name == "size" ? w.size : name == "mininfo" ? w.minInfo : name == "maxinfo" ? w.maxInfo : w.roundCorner) = *size;
    } else if (name == "caption" || name == "sizebox") {
      auto rect = ParseRect(value);
      ok = rect.has_value();
      if (ok) (name == "caption" ? w.caption : w.sizeBox) = *rect;
    }
    if (!ok) Problem(file, window.GetLineNum(), "bad value '" + std::string(value) + "' for " + std::string(name));
  }
}

bool DialogBuilder::ReadResourceElement(const tinyxml2::XMLElement& e, const std::string& file, Container* parent) {
  std::string_view name = e.Name();
  int line = e.GetLineNum();
  // Returns "" for a missing attribute, so an emptiness check covers both a missing and an empty
  // value.
  auto attr = [&](const char* key) -> std::string_view {
    const char* v = e.Attribute(key);
    return v ? v : "";
  };
  if (name == "Font") {
    FontSpec spec;
    if (!attr("name").empty()) spec.family = attr("name");
    // A missing size means 12. A size of "0", "-3" or a non-number is recorded, and the font is
    // still added with the spec's own default size.
    auto size = ParseInt(attr("size").empty() ? "12" : attr("size"));
    if (!size || *size <= 0) Problem(file, line, "bad font size '" + std::string(attr("size")) + "'");
    else spec.size = *size;
    spec.bold = ParseBool(attr("bold")).value_or(false);
    spec.underline = ParseBool(attr("underline")).value_or(false);
    spec.italic = ParseBool(attr("italic")).value_or(false);
    // The font is added even after a bad size. The "default" flag is passed on so the font
    // collection can make it the default.
    resources_.fonts.Add(spec, ParseBool(attr("default")).value_or(false));
  } else if (name == "Image") {
    std::optional<Color> mask;
    if (!attr("mask").empty()) mask = ParseColor(attr("mask"));
    std::string why;
    // The image is loaded through the shared cache now, so a failure is reported at the Image
    // element's line with the cache's reason.
    if (!ImageCache::Instance().Get(source_, attr("name"), mask, &why))
      Problem(file, line, "image '" + std::string(attr("name")) + "': " + why);
  } else if (name == "Default" || name == "Style") {
    // Default lists are keyed by element name and applied by BuildControl before an element's own
    // attributes. Style lists are keyed by name and applied through a "style" attribute. A later
    // entry with the same name replaces the earlier one.
    auto list = ParseAttributeList(attr("value"));
    if (!list) Problem(file, line, "malformed attribute list in " + std::string(name));
    else (name == "Default" ? resources_.defaults : resources_.styles)[std::string(attr("name"))] = *list;
  } else if (name == "Styles") {
    // Styles only groups entries. A child that is not a resource element makes the call return
    // false, and that child is dropped without a problem.
    for (const tinyxml2::XMLElement* s = e.FirstChildElement(); s; s = s->NextSiblingElement())
      ReadResourceElement(*s, file, parent);
  } else if (name == "Include") {
    // Include needs a container. At window level BuildFile passes its own parent, which is null
    // for the top file, so an Include there is refused.
    if (!parent) {
      Problem(file, line, "Include outside a container is ignored");
    } else if (includeDepth_ >= kMaxIncludeDepth) {
      Problem(file, line, "Include nested too deeply");
    } else {
      // A missing or unparsable count means 1, and zero or a negative count builds nothing. Each
      // repetition reads and parses the file again.
      auto count = ParseInt(attr("count").empty() ? "1" : attr("count"));
      ++includeDepth_;
      for (int i = 0; i < count.value_or(1); ++i) {
        size_t before = problems_.size();
        BuildFile(NormalizeSkinPath(attr("source")), false, parent);
        // When the first new problem is a line-0 problem from another file (a missing included
        // file), it is moved to the Include's line, e.g. "a.xml:7: included no such file in the
        // skin ('b.xml')".
        if (problems_.size() > before && problems_[before].file != file && problems_[before].line == 0)
          problems_[before] = {file, line, "included " + problems_[before].message + " ('" + std::string(attr("source")) + "')"};
      }
      --includeDepth_;
    }
  } else {
    return false;
  }
  return true;
}

// The registry is tried before the callback, so the callback cannot replace a registered element
// name.
std::unique_ptr<Control> DialogBuilder::BuildControl(const tinyxml2::XMLElement& element, const std::string& file) {
  std::string_view name = element.Name();
  std::unique_ptr<Control> control = MakeRegistered(name);
  if (!control && callback_) control = callback_->CreateControl(name);
  if (!control) {
    Problem(file, element.GetLineNum(), "unknown element <" + std::string(name) + "> skipped");
    return nullptr;
  }
  int line = element.GetLineNum();
  // Defaults are applied before the element's own attributes, so the element's values are set
  // last. Both are reported at the element's line.
  if (auto it = resources_.defaults.find(std::string(name)); it != resources_.defaults.end())
    for (const auto& [key, value] : it->second) ApplyAttribute(*control, name, key, value, file, line);
  for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next())
    ApplyAttribute(*control, name, a->Name(), a->Value(), file, line);
  // Only controls derived from Container get children. The child elements of any other control are
  // ignored without a problem.
  if (auto* container = dynamic_cast<Container*>(control.get())) BuildChildren(element, container, file);
  return control;
}

// Resource elements among the children get `into` as their parent, so an Include inside a
// container adds its controls there, in document order.
void DialogBuilder::BuildChildren(const tinyxml2::XMLElement& parent, Container* into, const std::string& file) {
  for (const tinyxml2::XMLElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (ReadResourceElement(*e, file, into)) continue;
    if (std::unique_ptr<Control> child = BuildControl(*e, file)) into->Add(std::move(child));
  }
}

void DialogBuilder::ApplyAttribute(Control& control, std::string_view element, std::string_view name,
                                   std::string_view value, const std::string& file, int line) {
  // A style expands to its saved list, and each entry is applied through this same method, so an
  // entry may itself be a style reference.
  if (name == "style") {
    auto it = resources_.styles.find(std::string(value));
    if (it == resources_.styles.end()) {
      Problem(file, line, "unknown style '" + std::string(value) + "'");
      return;
    }
    for (const auto& [key, v] : it->second) ApplyAttribute(control, element, key, v, file, line);
    return;
  }
  // An empty value skips the image checks and reaches the control as it is. An unparsable spec
  // stops the attribute from being applied. A missing file is only recorded, and the value is
  // still applied.
  if (IsImageAttribute(name) && !value.empty()) {
    std::optional<ImageSpec> spec = ParseImageSpec(value);
    if (!spec) {
      Problem(file, line, "bad image '" + std::string(value) + "' for " + std::string(name));
      return;
    }
    // Only looked up here: images decode when first painted, so hidden pages cost nothing.
    if (!source_.Exists(spec->file))
      Problem(file, line, "image '" + spec->file + "' of " + std::string(name) + ": no such image in the skin");
  }
  // Only kBadValue is reported; any other result passes without a problem.
  if (control.SetAttribute(name, value) == AttributeResult::kBadValue)
    Problem(file, line,
            "bad value '" + std::string(value) + "' for " + std::string(name) + " of <" + std::string(element) + ">");
}

}  // namespace ziduvo::ui
