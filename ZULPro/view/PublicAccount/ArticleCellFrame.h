#pragma once
// The layout of one article message on an account's message screen, computed once from the
// message: the card's height and, for a message of one article, where its title, date line,
// cover and description sit. Texts are measured with two shared views. Main thread only.

#include "ZULPro/view/PublicAccount/service/PublicModel.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIFont.h"

class ArticleCellFrame {
public:
    const PublicModel& publicmodel() const { return publicmodel_; }
    void setPublicmodel(PublicModel model);

    double cellHeight() const { return cellHeight_; }
    void setCellHeight(double height) { cellHeight_ = height; }
    oskit::ui::CGRect titleFrame() const { return titleFrame_; }
    void setTitleFrame(oskit::ui::CGRect frame) { titleFrame_ = frame; }
    oskit::ui::CGRect dateFrame() const { return dateFrame_; }
    void setDateFrame(oskit::ui::CGRect frame) { dateFrame_ = frame; }
    oskit::ui::CGRect imageFrame() const { return imageFrame_; }
    void setImageFrame(oskit::ui::CGRect frame) { imageFrame_ = frame; }
    oskit::ui::CGRect descFrame() const { return descFrame_; }
    void setDescFrame(oskit::ui::CGRect frame) { descFrame_ = frame; }

    // The size the text takes in at most three lines at the card's width.
    static oskit::ui::CGSize sizeForEmojiText_withFont(const std::string& text, const oskit::ui::UIFont& font);
    // The size the HTML body takes at the card's width, its height enlarged by a fifth.
    static oskit::ui::CGSize sizeForHtmlText_withFont(const std::string& html, const oskit::ui::UIFont& font);

private:
    PublicModel publicmodel_;
    double cellHeight_ = 0;
    oskit::ui::CGRect titleFrame_{};
    oskit::ui::CGRect dateFrame_{};
    oskit::ui::CGRect imageFrame_{};
    oskit::ui::CGRect descFrame_{};
};
