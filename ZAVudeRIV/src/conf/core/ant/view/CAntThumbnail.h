#pragma once
// One shared document or page as the document lists show it: which module, document and page it
// is, its name and the file of its picture, and the picture once it has been fetched.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UIImage.h"

class CAntThumbnail {
 public:
  uint8_t byteShareType() const { return byteShareType_; }
  void setByteShareType(uint8_t type) { byteShareType_ = type; }
  bool isGetImage() const { return isGetImage_; }
  void setIsGetImage(bool fetched) { isGetImage_ = fetched; }
  int64_t docId() const { return docId_; }
  void setDocId(int64_t id) { docId_ = id; }
  int64_t pageId() const { return pageId_; }
  void setPageId(int64_t id) { pageId_ = id; }
  int64_t curPageId() const { return curPageId_; }
  void setCurPageId(int64_t id) { curPageId_ = id; }
  // 2 whiteboard, 3 application share, 4 document share, 12 video scanner.
  int64_t moduleType() const { return moduleType_; }
  void setModuleType(int64_t type) { moduleType_ = type; }
  const std::string& filePath() const { return filePath_; }
  void setFilePath(std::string path) { filePath_ = std::move(path); }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<oskit::ui::UIImage>& getImage() const { return getImage_; }
  void setGetImage(std::shared_ptr<oskit::ui::UIImage> image) { getImage_ = std::move(image); }

 private:
  uint8_t byteShareType_ = 0;
  bool isGetImage_ = false;
  int64_t docId_ = 0;
  int64_t pageId_ = 0;
  int64_t curPageId_ = 0;
  int64_t moduleType_ = 0;
  std::string filePath_;
  std::string name_;
  std::shared_ptr<oskit::ui::UIImage> getImage_;
};
