#pragma once
// A signal raised by a view (a cell, a control) and delivered up the responder chain to the
// board. Its name is "signal.<raising class>.<name>"; a receiver's handler is looked up by the
// raising class and then by each of its base classes with the same name.
#include <any>
#include <string>

namespace oskit::ui {

class UIResponder;

class UISignal {
 public:
  UISignal(UIResponder* source, std::string sourceClass, std::string name, std::any object)
      : source_(source), sourceClass_(std::move(sourceClass)), name_(std::move(name)), object_(std::move(object)) {}

  // The framework's "%@.%@.%s" names: kind ("signal" or "notify"), class, event.
  static std::string makeName(const std::string& kind, const std::string& className, const std::string& event);
  static std::string signalName(const std::string& className, const std::string& event) {
    return makeName("signal", className, event);
  }

  std::string fullName() const { return signalName(sourceClass_, name_); }
  const std::string& name() const { return name_; }
  const std::string& sourceClass() const { return sourceClass_; }
  UIResponder* source() const { return source_; }
  const std::any& object() const { return object_; }
  // Who handled it, once it arrived.
  UIResponder* target() const { return target_; }
  bool arrived() const { return target_ != nullptr; }
  void setTarget(UIResponder* target) { target_ = target; }
  // A handler can answer the raiser.
  std::any returnValue;

 private:
  UIResponder* source_;
  std::string sourceClass_;
  std::string name_;
  std::any object_;
  UIResponder* target_ = nullptr;
};

}  // namespace oskit::ui
