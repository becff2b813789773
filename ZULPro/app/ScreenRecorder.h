#pragma once
// Writes what the screen shows, one picture a step, as numbered PNG files in one folder
// ("01-login-board.png", ...), so a person can follow the screens the app passed through.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIImage.h"

class ScreenRecorder {
public:
    explicit ScreenRecorder(std::filesystem::path folder);

    // The screen as it shows now (every visible window), also written under the step's name;
    // none when no window shows. A picture that cannot be written is still answered.
    std::shared_ptr<oskit::ui::UIImage> capture(const std::string& name);
    const std::vector<std::filesystem::path>& written() const { return written_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> written_;
    int steps_ = 0;
};
