#pragma once
// A plain title label: bold, centred, black on clear, sized to its text.
#include <memory>
#include <string>

#include "oskit/ui/UILabel.h"

struct YL {
  static std::shared_ptr<oskit::ui::UILabel> labelWithTitle(const std::string& title);
};
