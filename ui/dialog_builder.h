#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/skin_resources.h"

namespace tinyxml2 {
class XMLElement;
}

// Builds a control tree from a skin description. Element names map to control classes through
// a registry that later controls extend; names nobody knows go to the window's factory and are
// skipped when it makes nothing.
namespace ziduvo::ui {

class Container;
class SkinSource;

struct SkinProblem {
  std::string file;
  int line = 0;
  std::string message;
  std::string ToString() const;  // "xml/skin.xml:12: message"
};

using ControlFactory = std::function<std::unique_ptr<Control>()>;

// Makes `element` build controls made by `factory` in every window.
void RegisterControlClass(std::string element, ControlFactory factory);

class DialogBuilder {
 public:
  DialogBuilder(const SkinSource& source, SkinResources& resources, IDialogBuilderCallback* callback);

  // Builds the description at `path`. Null when the file is missing, is not well-formed XML or
  // holds no control; Problems() then says why, with the file and line. Lesser problems (a bad
  // number, a missing image, an unknown element) are recorded and the build goes on.
  std::unique_ptr<Control> Create(std::string_view path);
  const std::vector<SkinProblem>& Problems() const { return problems_; }

 private:
  std::unique_ptr<Control> BuildFile(const std::string& path, bool isRoot, Container* parent);
  void ReadWindowAttributes(const tinyxml2::XMLElement& window, const std::string& file);
  // Handles resource elements (Font, Image, Default, Style, Styles, Include); false for others.
  bool ReadResourceElement(const tinyxml2::XMLElement& element, const std::string& file, Container* parent);
  void BuildChildren(const tinyxml2::XMLElement& parent, Container* into, const std::string& file);
  std::unique_ptr<Control> BuildControl(const tinyxml2::XMLElement& element, const std::string& file);
  void ApplyAttribute(Control& control, std::string_view element, std::string_view name, std::string_view value,
                      const std::string& file, int line);
  void Problem(const std::string& file, int line, std::string message);

  const SkinSource& source_;
  SkinResources& resources_;
  IDialogBuilderCallback* callback_;
  std::vector<SkinProblem> problems_;
  int includeDepth_ = 0;
};

}  // namespace ziduvo::ui
