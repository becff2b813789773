/*
 * Builds a titled text page whose body is the fixed text "...".
 */
#include "ZULPro/view/me/UpdateLogBoard_iPhone.h"

#include "ZULPro/view/me/InfoTextPage.h"

void UpdateLogBoard_iPhone::onCreateViews()
{
    desc_ = InfoTextPage::build(*this, "Update logs");
    if (desc_) desc_->setText("...");
}
