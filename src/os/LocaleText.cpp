/*
 * Converts text between a locale's character set and UTF-8 through an ICU converter, and walks
 * UTF-8 text by character. A LocaleText holds a converter only when its codeset needs one; with an
 * empty pointer both directions copy the bytes unchanged. ForProcess takes the codeset from the C
 * library, or from the locale name in the environment when setlocale fails. The converter keeps
 * state between calls even though the conversion methods are const, so one object must not convert
 * on two threads at once.
 */
#include "LocaleText.h"

#include <clocale>
#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace kbl {

namespace {

// The name compared is ICU's canonical one, so aliases are covered: "ANSI_X3.4-1968" opens as
// "US-ASCII" and gives null.
UConverter* OpenUnlessUtf8OrAscii(std::string_view codeset) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(codeset).c_str(), &status);
    if (U_FAILURE(status) || converter == nullptr) {
        return nullptr;
    }
    const std::string_view name = ucnv_getName(converter, &status);
    if (U_FAILURE(status) || name == "UTF-8" || name == "US-ASCII") {
        ucnv_close(converter);
        return nullptr;
    }
    ucnv_setSubstChars(converter, "?", 1, &status);
    return converter;
}

} // namespace

void LocaleText::Closer::operator()(UConverter* converter) const {
    ucnv_close(converter);
}

LocaleText::LocaleText(std::string_view codeset) : converter_(OpenUnlessUtf8OrAscii(codeset)) {}
LocaleText::~LocaleText() = default;
LocaleText::LocaleText(LocaleText&&) noexcept = default;
LocaleText& LocaleText::operator=(LocaleText&&) noexcept = default;

LocaleText LocaleText::ForProcess(const Environment& env) {
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        // nl_langinfo answers for the locale now in force, so setlocale has to come first.
        return LocaleText(nl_langinfo(CODESET));
    }
    return LocaleText(CodesetFromLocaleName(CtypeLocaleName(env)));
}

std::string LocaleText::ToUtf8(std::string_view text) const {
    if (!converter_) {
        return std::string(text);
    }
    ucnv_resetToUnicode(converter_.get());
    UErrorCode status = U_ZERO_ERROR;
    std::u16string wide(text.size() * 2 + 1, u'\0'); // any code page: at most 2 units a byte
    const int32_t units =
        ucnv_toUChars(converter_.get(), wide.data(), static_cast<int32_t>(wide.size()), text.data(),
                      static_cast<int32_t>(text.size()), &status);
    // One UTF-16 unit needs at most 3 bytes: a surrogate pair has room for 6 and uses 4. A failure
    // in the first conversion stays in status, makes the second do nothing, and the result is
    // empty.
    std::string utf8(static_cast<std::size_t>(units) * 3, '\0');
    int32_t length = 0;
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &length, wide.data(), units,
                       0xFFFD, nullptr, &status);
    utf8.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return utf8;
}

std::string LocaleText::FromUtf8(std::string_view utf8) const {
    if (!converter_) {
        return std::string(utf8);
    }
    UErrorCode status = U_ZERO_ERROR;
    // UTF-8 never gives more UTF-16 units than it has bytes.
    std::u16string wide(utf8.size() + 1, u'\0');
    int32_t units = 0;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &units, utf8.data(),
                         static_cast<int32_t>(utf8.size()), '?', nullptr, &status);
    if (U_FAILURE(status)) {
        return std::string(utf8);
    }
    ucnv_resetFromUnicode(converter_.get());
    // The macro allows ten characters beyond the text, for shift sequences: 3 units at 1 byte each
    // get 13 bytes.
    const int32_t room =
        UCNV_GET_MAX_BYTES_FOR_STRING(units, ucnv_getMaxCharSize(converter_.get()));
    std::string out(static_cast<std::size_t>(room), '\0');
    const int32_t length =
        ucnv_fromUChars(converter_.get(), out.data(), room, wide.data(), units, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string CtypeLocaleName(const Environment& env) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (auto value = env.Get(name)) {
            return *value;
        }
    }
    return "C";
}

std::string CodesetFromLocaleName(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) {
        return "ANSI_X3.4-1968";
    }
    // In "de_DE.UTF-8@euro" the dot is at 5 and the '@' at 11, so 5 characters are taken. Without
    // an '@' the count is huge and substr stops at the end.
    const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    return codeset.empty() ? "ANSI_X3.4-1968" : std::string(codeset);
}

std::size_t CharacterCount(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    std::size_t count = 0;
    for (int32_t i = 0; i < length; ++count) {
        UChar32 ch = 0;
        // U8_NEXT moves i on by at least one byte even over a malformed sequence, so the loop
        // ends.
        U8_NEXT(bytes, i, length, ch);
        (void)ch;
    }
    return count;
}

std::u32string CharactersOf(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    std::u32string out;
    for (int32_t i = 0; i < length;) {
        UChar32 ch = 0;
        U8_NEXT(bytes, i, length, ch);
        out.push_back(ch < 0 ? U'\uFFFD' : static_cast<char32_t>(ch));
    }
    return out;
}

} // namespace kbl
