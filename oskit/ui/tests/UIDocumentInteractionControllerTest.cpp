/*
 * Checks how a file is offered to other applications and opened by one of them. The fixture writes
 * a small set of desktop entries, and the tests follow the path from there: a MIME type selects
 * applications, an entry's Exec line and the file's path become an argument list, and the chosen
 * application is started on the file. That application runs as a separate process, so the tests
 * learn of its work by polling for the copy it makes.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIDocumentInteractionController.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/tests/UIKitFixture.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// The applications of a machine: one data folder whose MIME cache names a copier for texts, an
// entry that is not there and one that climbs out of the folder.
class OpenInMenu : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    // The data folder is this one and the system list names only `none`, which is not created
    // here, so applications installed on the machine stay out of the results.
    const fs::path share = oskit::AppFolders::home() / "share";
    fs::create_directories(share / "applications");
    ::setenv("XDG_DATA_HOME", share.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (oskit::AppFolders::home() / "none").c_str(), 1);
    // Four entries must come down to one: copier is named twice, gone has no file, and the third
    // does have a file, so it has to be left out because of its path.
    std::ofstream(share / "applications" / "mimeinfo.cache")
        << "[MIME Cache]\ntext/plain=copier.desktop;gone.desktop;../evil.desktop;copier.desktop;\n";
    // The target is quoted because its name holds a space. The second group has a Name of its own,
    // which must not replace "Copier".
    std::ofstream(share / "applications" / "copier.desktop")
        << "[Desktop Entry]\nName=Copier\nExec=cp %f \"" << copied.string() << "\"\n[Desktop Action New]\nName=Other\n";
    std::ofstream(share / "evil.desktop") << "[Desktop Entry]\nName=Evil\nExec=false\n";
  }

  const fs::path copied = oskit::AppFolders::home() / "copied text";
};

TEST_F(OpenInMenu, TheApplicationsOfATypeComeFromTheMimeCacheOnceEach) {
  const auto texts = UIDocumentInteractionController::applicationsForMIMEType("text/plain");
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts.front().name, "Copier");
  EXPECT_TRUE(UIDocumentInteractionController::applicationsForMIMEType("image/png").empty());
  EXPECT_TRUE(UIDocumentInteractionController::applicationsForMIMEType("").empty());
}

TEST_F(OpenInMenu, TheFileIsOneArgumentWhateverItsNameHolds) {
  const std::string path = "/tmp/a b;rm -rf ~ $(x).txt";
  struct Case {
    std::string exec;
    std::vector<std::string> command;
  };
  // In turn: `%U` becomes the path and `%c` becomes nothing, leaving "--name="; without a file
  // code the path is added at the end; quotes group a program name with a space and then
  // disappear; `%%` becomes one percent sign, while `%i` leaves no argument at all.
  const std::vector<Case> cases{
      {"viewer %U --name=%c", {"viewer", path, "--name="}},
      {"viewer", {"viewer", path}},
      {"\"/opt/my viewer\" %f", {"/opt/my viewer", path}},
      {"show 100%% %i", {"show", "100%", path}},
  };
  for (const auto& c : cases) EXPECT_EQ(UIDocumentInteractionController::commandLineFor(c.exec, path), c.command) << c.exec;
}

TEST_F(OpenInMenu, TheChosenApplicationOpensTheFile) {
  auto screen = std::make_shared<UIViewController>();
  window->setRootViewController(screen);
  advance(0);
  const fs::path file = oskit::AppFolders::home() / "notes.txt";
  std::ofstream(file) << "the notes";
  auto menu = UIDocumentInteractionController::interactionControllerWithURL(file.string());

  // No entry handles this type, so presenting must return false and put nothing on the screen.
  menu->setMIMEType("image/png");
  EXPECT_FALSE(menu->presentOpenInMenuFromRect_inView_animated({}, *screen->view(), false));
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  menu->setMIMEType("text/plain");
  ASSERT_TRUE(menu->presentOpenInMenuFromRect_inView_animated({}, *screen->view(), false));
  advance(500);
  auto* sheet = dynamic_cast<UIAlertController*>(screen->presentedViewController().get());
  ASSERT_NE(sheet, nullptr);
  // One application and the cancel row, so index 0 below is Copier.
  ASSERT_EQ(sheet->actions().size(), 2U);
  EXPECT_EQ(sheet->actions()[1]->title(), "Cancel");
  sheet->performAction(sheet->actions()[0]);
  // The application runs on its own: its copy is awaited, within a bound.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A missing or half-written copy compares unequal, so the loop goes on until the whole text is
  // there. After the deadline the expectation below fails instead of the test hanging.
  while (oskit::FileManager::readFile(copied) != std::optional<std::string>("the notes") &&
         std::chrono::steady_clock::now() < deadline) {
    advance(10);
  }
  EXPECT_EQ(oskit::FileManager::readFile(copied), std::optional<std::string>("the notes"));
}

TEST_F(OpenInMenu, TheApplicationWritesNothingOnTheTerminal) {
  const fs::path file = oskit::AppFolders::home() / "notes.txt";
  std::ofstream(file) << "the notes";
  auto menu = UIDocumentInteractionController::interactionControllerWithURL(file.string());
  // The script writes to both streams and then copies. `%f` follows the script, so sh receives the
  // file's path as `$0`.
  const UIDocumentInteractionController::Application noisy{
      "Noisy", "sh -c \"echo noise; echo noise >&2; cp \\\"$0\\\" \\\"" + copied.string() + "\\\"\" %f"};

  // Capturing starts before the launch, because a child process inherits the streams as they are
  // when it starts.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Kept in a variable and asserted only after both captures are collected: an ASSERT here would
  // leave the test with capturing still on.
  const bool started = menu->openWith(noisy);
  // The copy comes after the noise: once it is there, the noise has been written wherever it went.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (started && oskit::FileManager::readFile(copied) != std::optional<std::string>("the notes") &&
         std::chrono::steady_clock::now() < deadline) {
    advance(10);
  }
  const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

  ASSERT_TRUE(started);
  EXPECT_EQ(oskit::FileManager::readFile(copied), std::optional<std::string>("the notes"));
  EXPECT_EQ(output.find("noise"), std::string::npos) << output;
}

}  // namespace
