/*
 * Passes touches along the responder chain, tracks one first responder per thread and delivers
 * signals. Each receiver stores its handlers under the full signal name. A raised signal carries a
 * list of class names, and delivery climbs from the sender through nextResponder, trying those
 * names at each receiver until one has a handler. That first handler ends the search.
 */
#include "oskit/ui/UIResponder.h"

#include <algorithm>

namespace oskit::ui {

namespace {
// Returned by reference so that callers can assign it. The pointer doesn't own the responder,
// which is why the destructor has to clear it.
UIResponder*& firstResponder() {
  thread_local UIResponder* responder = nullptr;
  return responder;
}

bool& changingFirstResponder() {
  thread_local bool changing = false;
  return changing;
}
}  // namespace

UIResponder::~UIResponder() {
  if (firstResponder() == this) firstResponder() = nullptr;
}

void UIResponder::touchesBegan_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  if (UIResponder* next = nextResponder()) next->touchesBegan_withEvent(touches, event);
}

void UIResponder::touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  if (UIResponder* next = nextResponder()) next->touchesMoved_withEvent(touches, event);
}

void UIResponder::touchesEnded_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  if (UIResponder* next = nextResponder()) next->touchesEnded_withEvent(touches, event);
}

std::vector<std::string> UIResponder::classChain() const {
  std::vector<std::string> chain;
  appendClassChain(chain);
  return chain;
}

bool UIResponder::isKindOfClass(const std::string& name) const {
  auto chain = classChain();
  return std::find(chain.begin(), chain.end(), name) != chain.end();
}

bool UIResponder::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  if (firstResponder() == this) return true;
  if (firstResponder()) {
    // Set only while the old responder gives up focus, so its callbacks can tell a handover from a
    // plain loss of focus. If it refuses, it stays first responder and the new one gets nothing.
    changingFirstResponder() = true;
    bool resigned = firstResponder()->resignFirstResponder();
    changingFirstResponder() = false;
    if (!resigned) return false;
  }
  firstResponder() = this;
  didBecomeFirstResponder();
  return true;
}

bool UIResponder::resignFirstResponder() {
  // Resigning without having focus counts as success and triggers no callback.
  if (firstResponder() != this) return true;
  // Cleared before the callback, which therefore already sees isFirstResponder as false.
  firstResponder() = nullptr;
  didResignFirstResponder();
  return true;
}

bool UIResponder::isFirstResponder() const { return firstResponder() == this; }
UIResponder* UIResponder::currentFirstResponder() { return firstResponder(); }
bool UIResponder::isChangingFirstResponder() { return changingFirstResponder(); }

bool UIResponder::sendUISignal(const std::string& name, std::any object) {
  return sendUISignalAs(className(), name, std::move(object));
}

bool UIResponder::sendUISignalAs(const std::string& raisingClass, const std::string& name, std::any object) {
  auto chain = classChain();
  auto from = std::find(chain.begin(), chain.end(), raisingClass);
  // For a chain A, B, C and raising class B the lookup is B, C, so handlers for A are skipped. A
  // name outside the chain is put in front of the whole chain instead.
  std::vector<std::string> lookup(from == chain.end() ? chain.begin() : from, chain.end());
  if (from == chain.end()) lookup.insert(lookup.begin(), raisingClass);
  UISignal signal(this, raisingClass, name, std::move(object));
  return deliver(signal, lookup);
}

bool UIResponder::sendUISignalOnBehalfOf(const UIResponder& raiser, const std::string& name, std::any object) {
  // The signal starts its climb here, but its name and lookup classes come from the raiser.
  UISignal signal(this, raiser.className(), name, std::move(object));
  return deliver(signal, raiser.classChain());
}

bool UIResponder::deliver(UISignal& signal, const std::vector<std::string>& lookupChain) {
  // Keep every receiver alive while a handler runs: handlers often close boards.
  std::vector<std::shared_ptr<UIResponder>> alive;
  for (UIResponder* receiver = this; receiver; receiver = receiver->nextResponder()) {
    // A receiver not owned by a shared_ptr yields null here; it can still handle the signal but
    // isn't kept alive.
    if (auto self = receiver->weak_from_this().lock()) alive.push_back(self);
    // Every class name is tried on one receiver before the next, so a near handler for a later
    // class in the list wins over a distant one for the first.
    for (const auto& cls : lookupChain) {
      auto it = receiver->signalHandlers_.find(UISignal::signalName(cls, signal.name()));
      if (it == receiver->signalHandlers_.end()) continue;
      signal.setTarget(receiver);
      // Runs a copy, since a handler may remove or replace its own registration and would
      // otherwise destroy itself while running.
      SignalHandler handler = it->second;
      handler(signal);
      return true;
    }
  }
  return false;
}

void UIResponder::handleUISignal(const std::string& className, const std::string& name, SignalHandler handler) {
  // Registering the same class and name again replaces the earlier handler.
  signalHandlers_[UISignal::signalName(className, name)] = std::move(handler);
}

void UIResponder::removeUISignalHandler(const std::string& className, const std::string& name) {
  signalHandlers_.erase(UISignal::signalName(className, name));
}

}  // namespace oskit::ui
