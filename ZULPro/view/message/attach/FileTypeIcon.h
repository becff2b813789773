#pragma once
// The icon of a file by its name: the bundle picture "file_<extension>" ("file_folder" for a
// folder), else "file_unknow"; where the bundle has neither, one drawn here: a page whose band
// carries the colour of the file's kind.
#include <memory>
#include <string>

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

class FileTypeIcon {
public:
    static constexpr double kSide = 60;

    static std::shared_ptr<oskit::ui::UIImage> iconForName(const std::string& fileName);
    static std::shared_ptr<oskit::ui::UIImage> folderIcon();
    // The band colour of the drawn icon for an extension ("pdf"); grey for an unknown kind.
    static oskit::ui::UIColor bandColorForExtension(const std::string& extension);

private:
    static std::shared_ptr<oskit::ui::UIImage> drawnIcon(const oskit::ui::UIColor& band, bool folder);
};
