// Which names a page may give as the function the client calls back: plain global names, dotted
// parts allowed, and nothing that would run more than a call.
#include <gtest/gtest.h>

#include "ZULPro/view/web/ScriptText.h"

namespace {

TEST(ScriptTextTest, OnlyPlainDottedFunctionNamesAreCalledBack)
{
    struct Case {
        const char* name;
        bool callable;
    };
    for (const Case& c : {Case{"done", true}, Case{"app.done", true}, Case{"_done", true}, Case{"$done", true},
                          Case{"on_done2", true}, Case{"app.$cb", true}, Case{"", false}, Case{"2done", false},
                          Case{"app.2done", false}, Case{".done", false}, Case{"done.", false}, Case{"app..done", false},
                          Case{"done()", false}, Case{"a;alert(1)", false}, Case{"a b", false}, Case{"a-b", false}}) {
        EXPECT_EQ(ScriptText::isFunctionName(c.name), c.callable) << c.name;
    }
}

}  // namespace
