#pragma once
// The glue between the meeting screens and the conference. The app keeps one for the whole run;
// the live list hands it the invitation being joined.

#include <memory>

#include "ZULPro/view/Meeting/MeetingModel.h"

class ConfWithVc {
public:
    const std::shared_ptr<MeetingModel>& model() const { return model_; }
    void setModel(std::shared_ptr<MeetingModel> model) { model_ = std::move(model); }

private:
    std::shared_ptr<MeetingModel> model_;
};
