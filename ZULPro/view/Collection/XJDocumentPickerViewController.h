#pragma once
// The document picker the app presents to import a file from the cloud drive: the system's
// picker for the given document types, in the given mode.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIDocumentPickerViewController.h"

class XJDocumentPickerViewController : public oskit::ui::UIDocumentPickerViewController {
    OSKIT_CLASS(XJDocumentPickerViewController, oskit::ui::UIDocumentPickerViewController)

public:
    using oskit::ui::UIDocumentPickerViewController::UIDocumentPickerViewController;

    static std::shared_ptr<XJDocumentPickerViewController> initWithDocumentTypes_inMode(
        std::vector<std::string> documentTypes, oskit::ui::UIDocumentPickerMode mode);
};
