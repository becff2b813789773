/*
 * Shows the agreement resource on a text page, read byte for byte when the views are created.
 */
#include "ZULPro/view/me/UserAgreementBoard_iPhone.h"

#include <fstream>
#include <sstream>

#include "ZULPro/view/me/InfoTextPage.h"
#include "oskit/foundation/AppFolders.h"

void UserAgreementBoard_iPhone::onCreateViews()
{
    desc_ = InfoTextPage::build(*this, "User Agreement");
    // A missing or unreadable resource leaves the page empty.
    std::ifstream file(oskit::AppFolders::resources() / AGREEMENT_RESOURCE, std::ios::binary);
    if (!desc_ || !file) return;
    std::ostringstream text;
    // An empty file merely sets the stream's failbit, and the page stays blank.
    text << file.rdbuf();
    desc_->setText(text.str());
}
