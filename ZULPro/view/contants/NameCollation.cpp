#include "ZULPro/view/contants/NameCollation.h"

#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>

namespace {

icu::Collator* collator()
{
    static const std::unique_ptr<icu::Collator> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return made.get();
}

}  // namespace

int NameCollation::compare(const std::string& a, const std::string& b)
{
    auto* ordering = collator();
    if (!ordering) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const auto result = ordering->compareUTF8(a, b, status);
    if (U_FAILURE(status)) return a.compare(b);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}
