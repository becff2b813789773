#pragma once
// The framework's cell: a self-contained view that shows one value (its data), may take its
// views from a template named after its class, and raises signals to the board it sits on.
#include <any>
#include <memory>
#include <string>

#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIView.h"

namespace oskit::board {

class BoardCell : public ui::UIView {
  OSKIT_CLASS(BoardCell, ui::UIView)

 public:
  explicit BoardCell(ui::CGRect frame = {}) : UIView(frame) {}

  // Builds the cell, loads its template when it asks for one, then calls load().
  template <class T, class... Args>
  static std::shared_ptr<T> cell(Args&&... args) {
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    made->loadTemplateAndViews();
    return made;
  }

  // Template operations: a cell with resource loading takes the template UIResourceName() from
  // the folder UIResourcePath() of the bundle's resources.
  virtual bool supportForUIResourceLoading() const { return false; }
  virtual std::string UIResourceName() const { return className(); }
  virtual std::string UIResourcePath() const { return {}; }
  virtual bool supportForUIAutomaticLayout() const { return true; }

  // Life cycle: after the template is loaded; and when the owner releases the cell.
  virtual void load() {}
  virtual void unload() {}

  // Data binding: the new value is stored and shown only when dataWillChange agrees.
  const std::any& data() const { return data_; }
  void setData(std::any data);
  virtual bool dataWillChange(const std::any& newData) { return true; }
  virtual void dataDidChanged() {}
  // Lays the cell out again now.
  void relayout();

  // A view of the template by its name; nothing when the template has none.
  std::shared_ptr<ui::UIView> viewNamed(const std::string& name) const;
  template <class T>
  std::shared_ptr<T> viewNamed(const std::string& name) const {
    return std::dynamic_pointer_cast<T>(viewNamed(name));
  }
  bool templateLoaded() const { return templateLoaded_; }

  void loadTemplateAndViews();

 private:
  std::any data_;
  ViewTemplate::NamedViews named_;
  bool templateLoaded_ = false;
  bool loaded_ = false;
};

}  // namespace oskit::board
