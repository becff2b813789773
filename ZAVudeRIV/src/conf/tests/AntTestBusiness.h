#pragma once

#include <filesystem>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITBAntBusiness.h"

// What the model objects ask of their business object, with a fresh meeting folder of its own.
class AntTestBusiness : public ITBAntBusiness {
 public:
  AntTestBusiness() {
    static int count = 0;
    folder = (std::filesystem::temp_directory_path() / ("ant-meeting-" + std::to_string(++count))).string();
    std::filesystem::create_directories(folder);
  }
  ~AntTestBusiness() override { std::filesystem::remove_all(folder); }
  const std::string& GetLocalTempDirPath() const override { return folder; }
  const CASInfo& GetASInfo() const override { return asInfo; }

  std::string folder;
  CASInfo asInfo;
};
