#pragma once
// A template: an object tree described as data (content/templates/NAME.json),
// instantiated by name. References inside the tree point inside each copy.
#include <memory>
#include <string>

#include "core/Value.h"

namespace wv {

class Template {
 public:
  Template(std::string name, Value root, std::string file)
      : name_(std::move(name)), root_(std::move(root)), file_(std::move(file)) {}
  const std::string& name() const { return name_; }
  const Value& root() const { return root_; }
  const std::string& file() const { return file_; }
  // The name of the template's root object.
  std::string rootName() const { return root_.getString("name", name_); }

  // Loads content/templates/NAME.json; null with `error` when missing or malformed.
  static std::shared_ptr<Template> Load(const std::string& name, std::string& error);

 private:
  std::string name_;
  Value root_;
  std::string file_;
};

}  // namespace wv
