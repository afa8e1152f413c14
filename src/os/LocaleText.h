#pragma once

// The character set of the command line and the terminal: arguments arrive in it and output
// leaves in it, while texts inside the program are UTF-8. File names are not texts and pass
// through as bytes.

#include "Environment.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace kbl {

class LocaleText {
public:
    // The character set as nl_langinfo(CODESET) names it: "UTF-8", "ISO-8859-15", "KOI8-R".
    // ASCII (the C locale) and names ICU does not know are taken as UTF-8, which agrees with
    // ASCII and keeps the bytes above it readable.
    explicit LocaleText(std::string_view codeset);
    ~LocaleText();
    LocaleText(LocaleText&&) noexcept;
    LocaleText& operator=(LocaleText&&) noexcept;

    // Sets this process's LC_CTYPE from the environment and answers its character set; for a
    // locale this system does not have, the one its name asks for.
    static LocaleText ForProcess(const Environment& env);

    bool IsUtf8() const { return !converter_; }

    // A character the target cannot hold becomes '?' (U+FFFD on the way in).
    std::string ToUtf8(std::string_view text) const;
    std::string FromUtf8(std::string_view utf8) const;

private:
    struct Closer {
        void operator()(UConverter* converter) const;
    };
    std::unique_ptr<UConverter, Closer> converter_; // empty for UTF-8
};

// The locale LC_CTYPE stands for, picked as the C library picks it: LC_ALL, then LC_CTYPE,
// then LANG; "C" when none is set.
std::string CtypeLocaleName(const Environment& env);

// The character set a locale name asks for ("de_DE.UTF-8@euro" gives "UTF-8"); ASCII when the
// name does not say.
std::string CodesetFromLocaleName(std::string_view name);

// Characters, not bytes, of a UTF-8 text; a malformed sequence counts as one.
std::size_t CharacterCount(std::string_view utf8);

// The characters of a UTF-8 text; a malformed sequence is one U+FFFD.
std::u32string CharactersOf(std::string_view utf8);

} // namespace kbl
