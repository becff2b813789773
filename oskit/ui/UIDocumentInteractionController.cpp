/*
 * Finds the desktop applications registered for a MIME type, offers them in an action sheet and
 * starts the chosen one on the file. The lookup goes from the MIME caches to entry ids, and from
 * those to desktop files, whose name and command are read. The command is split into arguments
 * here and spawned directly. The MIME type must be set before presenting, since an empty type
 * finds no applications and shows no menu.
 */
#include "oskit/ui/UIDocumentInteractionController.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <optional>
#include <sstream>
#include <thread>

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIView.h"
#include "oskit/ui/UIViewController.h"

extern char** environ;

namespace oskit::ui {

namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset.
std::string environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The XDG data folders, the user's own first.
std::vector<fs::path> dataFolders() {
  const std::string home = environment("HOME", "");
  std::vector<fs::path> folders{environment("XDG_DATA_HOME", home + "/.local/share")};
  std::stringstream system(environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
  for (std::string folder; std::getline(system, folder, ':');)
    if (!folder.empty()) folders.emplace_back(folder);
  return folders;
}

// The entries a MIME cache names for the type.
std::vector<std::string> entriesInCache(const fs::path& cache, const std::string& type) {
  std::ifstream in(cache);
  // The "=" is part of the key, so a type that is only the beginning of a longer one does not
  // match that line.
  const std::string key = type + "=";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    std::vector<std::string> entries;
    std::stringstream list(line.substr(key.size()));
    for (std::string entry; std::getline(list, entry, ';');)
      if (!entry.empty()) entries.push_back(entry);
    return entries;
  }
  return {};
}

// The name and command of a desktop entry's main group; none without a command.
std::optional<UIDocumentInteractionController::Application> readEntry(const fs::path& file) {
  std::ifstream in(file);
  UIDocumentInteractionController::Application application;
  bool mainGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.front() == '[') {
      // Other groups of the file can carry their own Name and Exec lines, which must not replace
      // those of the main group.
      mainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!mainGroup) continue;
    // The first plain name wins, and translated keys such as "Name[de]=" don't match. For the
    // command, the last line wins.
    if (line.rfind("Name=", 0) == 0 && application.name.empty()) application.name = line.substr(5);
    if (line.rfind("Exec=", 0) == 0) application.exec = line.substr(5);
  }
  if (application.exec.empty()) return std::nullopt;
  if (application.name.empty()) application.name = file.stem().string();
  return application;
}

// Words of a command line; double quotes hold spaces, a backslash keeps the next character.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> found;
  std::string word;
  bool quoted = false, inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      inWord = true;
    } else if (c == '"') {
      quoted = !quoted;
      // Marks a word even when nothing is between the quotes, so "" yields an empty word instead
      // of vanishing.
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) found.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) found.push_back(word);
  return found;
}

// Climbs from the view towards the root and returns the nearest owning controller, or null if no
// ancestor has one.
UIViewController* controllerShowing(UIView& view) {
  for (UIView* shown = &view; shown; shown = shown->superview())
    if (auto* controller = shown->owningViewController()) return controller;
  return nullptr;
}

}  // namespace

std::shared_ptr<UIDocumentInteractionController> UIDocumentInteractionController::interactionControllerWithURL(std::string path) {
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<UIDocumentInteractionController>(new UIDocumentInteractionController(std::move(path)));
}

std::vector<UIDocumentInteractionController::Application> UIDocumentInteractionController::applicationsForMIMEType(
    const std::string& type) {
  std::vector<Application> applications;
  if (type.empty()) return applications;
  std::set<std::string> seen;
  const auto folders = dataFolders();
  for (const auto& folder : folders) {
    for (const auto& entry : entriesInCache(folder / "applications" / "mimeinfo.cache", type)) {
      // An entry id names a file of the first data folder that has it; nothing outside them.
      if (entry.find('/') != std::string::npos || !seen.insert(entry).second) continue;
      for (const auto& holder : folders) {
        const auto file = holder / "applications" / entry;
        if (!fs::exists(file)) continue;
        if (auto application = readEntry(file)) applications.push_back(std::move(*application));
        // Stops at the first folder holding the file, even if its entry has no command; a user's
        // own entry thus hides the system's one of the same id.
        break;
      }
    }
  }
  return applications;
}

std::vector<std::string> UIDocumentInteractionController::commandLineFor(const std::string& exec, const std::string& path) {
  std::vector<std::string> command;
  bool placed = false;
  // The line is split before the path is put in, so spaces or quotes in the path can't break it
  // up. With path /tmp/a b.txt, "view %c %f" gives view and /tmp/a b.txt.
  for (const auto& word : words(exec)) {
    if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
      command.push_back(path);
      placed = true;
      continue;
    }
    std::string kept;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // A "%" followed by another character takes both out, except that "%%" leaves one: "50%%"
      // becomes "50%". A lone "%" at the end of a word stays.
      if (word[i] != '%' || i + 1 >= word.size()) {
        kept += word[i];
      } else if (word[++i] == '%') {
        kept += '%';
      }
    }
    // A word made up only of a dropped field code leaves no empty argument behind.
    if (!kept.empty()) command.push_back(kept);
  }
  // A command without a file code still gets the path, as its last argument. An empty command
  // stays empty, which openWith reports as failure.
  if (!placed && !command.empty()) command.push_back(path);
  return command;
}

bool UIDocumentInteractionController::openWith(const Application& application) const {
  auto command = commandLineFor(application.exec, path_);
  if (command.empty()) return false;
  std::vector<char*> argv;
  // The pointers lead into the strings of command, so it must stay alive and unchanged until the
  // spawn returns. The list ends with a null pointer, as posix_spawnp requires.
  for (auto& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The terminal is the app's own: the application neither reads its input nor writes on it.
  posix_spawn_file_actions_t detached;
  posix_spawn_file_actions_init(&detached);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&detached, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t child = 0;
  // Returns an error number instead of setting errno, and looks up a program name without a slash
  // through PATH.
  const int spawned = ::posix_spawnp(&child, argv.front(), &detached, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&detached);
  if (spawned != 0) return false;
  // The application lives on its own; its end is collected without holding the app.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return true;
}

bool UIDocumentInteractionController::presentOpenInMenuFromRect_inView_animated(CGRect, UIView& view, bool animated) {
  const auto applications = applicationsForMIMEType(MIMEType_);
  auto* controller = controllerShowing(view);
  // Checked before the sheet is built, so a failed call has presented nothing.
  if (applications.empty() || controller == nullptr) return false;
  auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, std::nullopt,
                                                                                  UIAlertControllerStyle::actionSheet);
  // The sheet's actions hold this object weakly: the caller must keep it alive until the user
  // chooses, or the choice starts nothing. Each action has its own copy of the application, since
  // the local list is gone by then.
  std::weak_ptr<UIDocumentInteractionController> weak = weak_from_this();
  for (const auto& application : applications) {
    sheet->addAction(std::make_shared<UIAlertAction>(application.name, UIAlertActionStyle::defaultStyle,
                                                     [weak, application](UIAlertAction&) {
                                                       if (auto self = weak.lock()) self->openWith(application);
                                                     }));
  }
  sheet->addAction(std::make_shared<UIAlertAction>(oskit::Localization::localizedString("Cancel"), UIAlertActionStyle::cancel, nullptr));
  controller->presentViewController_animated_completion(sheet, animated);
  return true;
}

}  // namespace oskit::ui
