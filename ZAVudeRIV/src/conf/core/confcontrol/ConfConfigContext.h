/*
 * Answers which features a conference module has by testing single bits of one stored mask, and
 * keeps a few settings beside it. The feature queries go through one private bit test and read the
 * mask afresh, so a new mask shows in the next answer. Objects built from an earlier answer are
 * not told of a change.
 */
#pragma once
// The configuration of one initialised conference module: above all the module mask, which
// decides which feature kits exist. Bits above 10 mean nothing.
#include <cstdint>

class ConfConfigContext {
 public:
  static constexpr int64_t kModuleAudio = 1 << 0;
  static constexpr int64_t kModuleVideo = 1 << 1;
  static constexpr int64_t kModuleAppShare = 1 << 2;
  static constexpr int64_t kModuleDocShare = 1 << 3;
  static constexpr int64_t kModuleWhiteBoard = 1 << 4;
  static constexpr int64_t kModuleVideoScaner = 1 << 5;
  // Bit 6 has no constant here, so the values jump from 32 to 128; a mask of 0x81 means audio plus
  // this bit.
  static constexpr int64_t kModuleConfSet = 1 << 7;
  static constexpr int64_t kModuleUserlist = 1 << 8;
  static constexpr int64_t kModuleEdu = 1 << 9;
  static constexpr int64_t kModuleConfToolbar = 1 << 10;

  bool hasModuleAudio() const { return has(kModuleAudio); }
  bool hasModuleVideo() const { return has(kModuleVideo); }
  bool hasModuleAppShare() const { return has(kModuleAppShare); }
  bool hasModuleDocShare() const { return has(kModuleDocShare); }
  bool hasModuleWhiteBoard() const { return has(kModuleWhiteBoard); }
  bool hasModuleVideoScaner() const { return has(kModuleVideoScaner); }
  bool hasModuleConfSet() const { return has(kModuleConfSet); }
  bool hasModuleUserlist() const { return has(kModuleUserlist); }
  bool hasEdu() const { return has(kModuleEdu); }
  bool hasModuleConfToolbar() const { return has(kModuleConfToolbar); }
  // Any of the annotation features.
  bool hasModuleAnt() const {
    return hasModuleAppShare() || hasModuleDocShare() || hasModuleWhiteBoard() || hasModuleVideoScaner();
  }

  // This client never holds a multi-AV conference.
  bool isMuiltAV() const { return false; }
  bool isHasHost() const { return hasHost_; }
  void setHasHost(bool aHasHost) { hasHost_ = aHasHost; }
  bool isAutoAdjustVideoBitrat() const { return autoAdjustVideoBitrat_; }
  void setAutoAdjustVideoBitrat(bool aOn) { autoAdjustVideoBitrat_ = aOn; }
  // Does not return 5, because the setter folds that value into 3 and the field starts at 0.
  uint64_t confType() const { return confType_; }
  // Type 5 is held as type 3.
  void setConfType(uint64_t aType) { confType_ = aType == 5 ? 3 : aType; }
  int64_t module() const { return module_; }
  void setModule(int64_t aMask) { module_ = aMask; }

 private:
  bool has(int64_t aBit) const { return (module_ & aBit) != 0; }

  bool autoAdjustVideoBitrat_ = true;
  bool hasHost_ = false;
  uint64_t confType_ = 0;
  // All bits set: until setModule is called, each feature query that tests the mask answers true.
  int64_t module_ = -1;
};
