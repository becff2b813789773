// The app's own page for a page that could not be loaded: its reason and its button in the
// user's language.
#include <gtest/gtest.h>

#include "ZULPro/view/web/WebErrorPage.h"

namespace {

TEST(WebErrorPageTest, TheReasonAndTheButtonSayOnlyTheirWordsInEitherLanguage)
{
    const std::string english = WebErrorPage::html(false);
    EXPECT_NE(english.find("<p id='reason'>The page could not be loaded</p>"), std::string::npos) << english;
    EXPECT_NE(english.find(">Try again</button>"), std::string::npos) << english;
    const std::string chinese = WebErrorPage::html(true);
    EXPECT_NE(chinese.find("<p id='reason'>\xE7\xBD\x91\xE9\xA1\xB5\xE5\x8A\xA0\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5</p>"),
              std::string::npos);
    EXPECT_NE(chinese.find(">\xE9\x87\x8D\xE6\x96\xB0\xE5\x8A\xA0\xE8\xBD\xBD</button>"), std::string::npos);
}

}  // namespace
