#pragma once
// Builds views by class name, as templates name them. The kit's views are known from the
// start; the app registers its own classes.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

namespace oskit::board {

class ViewClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ui::UIView>()>;

  static ViewClassRegistry& shared();
  void registerClass(const std::string& className, Factory factory);
  template <class T>
  void registerClass() {
    registerClass(T::staticClassName(), [] { return std::make_shared<T>(); });
  }
  // Nothing for an unknown class.
  std::shared_ptr<ui::UIView> create(const std::string& className) const;
  bool knows(const std::string& className) const { return factories_.count(className) > 0; }

 private:
  ViewClassRegistry();
  std::map<std::string, Factory> factories_;
};

}  // namespace oskit::board
