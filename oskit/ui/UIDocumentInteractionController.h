#pragma once
// The system's "open in" menu for a file: the applications installed on this machine that say
// they open the file's type (the desktop entries of the XDG data folders and their MIME caches),
// offered in an action sheet; the one chosen is started on the file. When no application opens
// the type, no menu is shown.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {

class UIView;

class UIDocumentInteractionController : public std::enable_shared_from_this<UIDocumentInteractionController> {
 public:
  // An application that opens a type: its shown name and its command line, field codes kept.
  struct Application {
    std::string name;
    std::string exec;
  };

  static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(std::string path);

  const std::string& URL() const { return path_; }
  // The file's MIME type, which the applications are looked up by.
  void setMIMEType(std::string type) { MIMEType_ = std::move(type); }
  const std::string& MIMEType() const { return MIMEType_; }

  // Presents the menu over the controller showing the view; false, and nothing shown, when no
  // application opens the type or the view is on no screen.
  bool presentOpenInMenuFromRect_inView_animated(CGRect rect, UIView& view, bool animated);

  // The applications for a MIME type, in the order the MIME caches list them, each once.
  static std::vector<Application> applicationsForMIMEType(const std::string& type);
  // The command line of the entry for the file: "%f", "%F", "%u" and "%U" become the path, other
  // field codes go; the path is one argument whatever it holds, and no shell reads any of it.
  static std::vector<std::string> commandLineFor(const std::string& exec, const std::string& path);
  // Starts the application on the file, without waiting for it; false when it could not start.
  bool openWith(const Application& application) const;

 private:
  explicit UIDocumentInteractionController(std::string path) : path_(std::move(path)) {}

  std::string path_;
  std::string MIMEType_;
};

}  // namespace oskit::ui
