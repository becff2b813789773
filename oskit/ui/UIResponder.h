#pragma once
// Base of views and view controllers: the class-name chain, the responder chain, the first
// responder, and the signal handlers a receiver registers.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UISignal.h"
#include "oskit/ui/UITouch.h"

namespace oskit::ui {

class UIResponder : public std::enable_shared_from_this<UIResponder> {
 public:
  using SignalHandler = std::function<void(UISignal&)>;

  virtual ~UIResponder();

  static const char* staticClassName() { return "UIResponder"; }
  virtual const char* className() const { return "UIResponder"; }
  virtual void appendClassChain(std::vector<std::string>& chain) const { chain.emplace_back("UIResponder"); }
  std::vector<std::string> classChain() const;
  bool isKindOfClass(const std::string& name) const;

  virtual UIResponder* nextResponder() const { return nullptr; }

  // Fingers touching, moving and lifting; a responder that does not handle them passes them on
  // along the responder chain.
  virtual void touchesBegan_withEvent(const std::vector<UITouch>& touches, const UIEvent& event);
  virtual void touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent& event);
  virtual void touchesEnded_withEvent(const std::vector<UITouch>& touches, const UIEvent& event);

  // Edit-menu actions (named like "copyMenuClick"): which the responder offers, and doing one.
  virtual bool canPerformAction(const std::string& action) const { return false; }
  virtual void performAction(const std::string& action) {}

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static UIResponder* currentFirstResponder();
  // True while the old first responder gives up focus to a new one.
  static bool isChangingFirstResponder();

  // Raises "signal.<this class>.<name>" from this object; true when a receiver handled it.
  bool sendUISignal(const std::string& name, std::any object = {});
  // Raises a signal as if from a class of this object's chain (a base class's signal).
  bool sendUISignalAs(const std::string& raisingClass, const std::string& name, std::any object = {});
  // Raises from this object a signal named after another object's class, looked up by that
  // object's class chain (a template's button raising its cell's signals).
  bool sendUISignalOnBehalfOf(const UIResponder& raiser, const std::string& name, std::any object = {});
  // Handles "signal.<className>.<name>" raised by this object or anything below it.
  void handleUISignal(const std::string& className, const std::string& name, SignalHandler handler);
  void removeUISignalHandler(const std::string& className, const std::string& name);

 protected:
  virtual void didResignFirstResponder() {}
  virtual void didBecomeFirstResponder() {}

 private:
  bool deliver(UISignal& signal, const std::vector<std::string>& lookupChain);
  std::map<std::string, SignalHandler> signalHandlers_;
};

}  // namespace oskit::ui
