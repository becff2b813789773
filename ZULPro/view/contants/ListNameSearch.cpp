/*
 * Decides whether a name answers a typed text, and spells a Chinese name in pinyin first when the
 * text itself holds no Chinese.
 */
#include "ZULPro/view/contants/ListNameSearch.h"

#include "ZULPro/view/contants/ChineseInclude.h"
#include "ZULPro/view/contants/NSStringPinyin.h"
#include "oskit/foundation/TextCase.h"

bool ListNameSearch::containsIgnoringCase(const std::string& text, const std::string& query)
{
    return oskit::TextCase::lowercase(text).find(oskit::TextCase::lowercase(query)) != std::string::npos;
}

bool ListNameSearch::matches(const std::string& name, const std::string& text)
{
    if (text.empty()) return false;
    if (!ChineseInclude::isIncludeChineseInString(text) && ChineseInclude::isIncludeChineseInString(name)) {
        // For the name 张三 the text "zs" is not in "zhangsan" but is found in the initials "zs".
        return containsIgnoringCase(NSStringPinyin::pinyin(name), text) ||
               containsIgnoringCase(NSStringPinyin::pinyinInitials(name), text);
    }
    return containsIgnoringCase(name, text);
}
