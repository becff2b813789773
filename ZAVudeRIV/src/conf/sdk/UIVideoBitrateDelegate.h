/*
 * Passes bitrate decisions to a listener, one callback for the downward check and one for the
 * upward; the empty bodies let a listener override either alone, and just the upward one brings a
 * picture width and height.
 */
#pragma once
// Who hears of the media manager's bitrate decisions; both callbacks are optional.
#include <cstdint>
#include <string>

class UIVideoBitrateDelegate {
 public:
  virtual ~UIVideoBitrateDelegate() = default;
  virtual void UIVideoBitrate_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(uint64_t aKbps,
                                                                                    const std::string& aChange,
                                                                                    uint64_t aScreenMode) {}
  virtual void UIVideoBitrate_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                         uint64_t aHeight) {}
};
