/*
 * Spells a text in Latin letters, character by character, with an ICU transliterator that is made
 * on first use and kept. Both public methods work from the same list of syllables and differ only
 * in how much of a Chinese syllable they take.
 */
#include "ZULPro/view/contants/NSStringPinyin.h"

#include <memory>
#include <vector>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "ZULPro/view/contants/ChineseInclude.h"
#include "oskit/foundation/TextCase.h"

namespace {

icu::Transliterator* converter()
{
    static const std::unique_ptr<icu::Transliterator> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        // When ICU cannot make the converter, null is kept for good, and Chinese characters then
        // pass through unspelled.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return made.get();
}

struct Syllable {
    bool chinese = false;
    std::string spelled;
};

// Each character of the text: a Chinese one as its syllable, any other as itself.
std::vector<Syllable> syllables(const std::string& text)
{
    std::vector<Syllable> parts;
    auto* convert = converter();
    const auto whole = icu::UnicodeString::fromUTF8(text);
    for (int32_t at = 0; at < whole.length();) {
        const UChar32 character = whole.char32At(at);
        // A character outside the basic plane takes two UTF-16 units, so the step is 1 or 2.
        at += U16_LENGTH(character);
        icu::UnicodeString one(character);
        const bool chinese = convert && ChineseInclude::isChineseCharacter(static_cast<char32_t>(character));
        // Converting one character at a time keeps out the blanks that Han-Latin puts between
        // neighbouring syllables.
        if (chinese) convert->transliterate(one);
        Syllable part{chinese, {}};
        one.toUTF8String(part.spelled);
        part.spelled = oskit::TextCase::lowercase(part.spelled);
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

std::string NSStringPinyin::pinyin(const std::string& text)
{
    std::string spelled;
    for (const auto& part : syllables(text)) spelled += part.spelled;
    return spelled;
}

std::string NSStringPinyin::pinyinInitials(const std::string& text)
{
    std::string initials;
    for (const auto& part : syllables(text)) {
        // Text that is not Chinese is kept whole: "Li王" gives "liw" here and "liwang" in pinyin.
        initials += part.chinese && !part.spelled.empty() ? part.spelled.substr(0, 1) : part.spelled;
    }
    return initials;
}
