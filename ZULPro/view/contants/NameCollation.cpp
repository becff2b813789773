/*
 * Orders names with an ICU collator for the default locale, either pair by pair or through sort
 * keys. When the collator is missing or fails, both ways fall back to the plain bytes of the name.
 */
#include "ZULPro/view/contants/NameCollation.h"

#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

icu::Collator* collator()
{
    // The locale is read at the first call; a later change of the default does not reach the kept
    // collator.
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

std::string NameCollation::sortKey(const std::string& name)
{
    auto* ordering = collator();
    if (!ordering) return name;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    std::string key(64, '\0');
    for (;;) {
        // The returned length counts the closing zero and may exceed the buffer. A key of 90 bytes
        // fails the first pass with 64, the buffer grows to 90, and the second pass returns 89
        // bytes.
        const int32_t length =
            ordering->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (length <= 0) return name;
        if (static_cast<std::size_t>(length) <= key.size()) {
            key.resize(static_cast<std::size_t>(length) - 1);  // without the closing zero byte
            return key;
        }
        key.resize(static_cast<std::size_t>(length));
    }
}
