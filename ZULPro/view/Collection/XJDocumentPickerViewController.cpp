/*
 * Builds the picker under shared ownership, moving the type list in and passing the mode on
 * unchanged.
 */
#include "ZULPro/view/Collection/XJDocumentPickerViewController.h"

std::shared_ptr<XJDocumentPickerViewController> XJDocumentPickerViewController::initWithDocumentTypes_inMode(
    std::vector<std::string> documentTypes, oskit::ui::UIDocumentPickerMode mode)
{
    return std::make_shared<XJDocumentPickerViewController>(std::move(documentTypes), mode);
}
