/*
 * Follows a locale from the environment to converted text: first the name is picked from the
 * variables, then the character set is read out of the name, then text is converted between that
 * set and UTF-8. Character counting is checked on its own at the end.
 */
#include "LocaleText.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

// LC_ALL goes before LC_CTYPE, and that before LANG. An empty value counts as unset, so the second
// case falls through to pl_PL, and with none of the three set the name is C.
TEST(LocaleText, TheCtypeLocaleIsPickedAsTheCLibraryPicksIt) {
    using Env = std::map<std::string, std::string, std::less<>>;
    const std::pair<Env, std::string> cases[] = {
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_CTYPE", "pl_PL"}, {"LANG", "de_DE.UTF-8"}},
         "ru_RU.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_CTYPE", "pl_PL"}, {"LANG", "de_DE.UTF-8"}}, "pl_PL"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{{"LC_MESSAGES", "fr_FR"}}, "C"},
        {{}, "C"},
    };
    for (const auto& [env, name] : cases) {
        EXPECT_EQ(CtypeLocaleName(Environment(env)), name);
    }
}

TEST(LocaleText, ALocaleNameSaysItsCharacterSet) {
    EXPECT_EQ(CodesetFromLocaleName("de_DE.UTF-8"), "UTF-8");
    // The set is what stands between the dot and the @ modifier.
    EXPECT_EQ(CodesetFromLocaleName("de_DE.ISO-8859-15@euro"), "ISO-8859-15");
    // Without a dot the answer is the C library's name for plain ASCII, even when a modifier
    // follows.
    EXPECT_EQ(CodesetFromLocaleName("de_DE@euro"), "ANSI_X3.4-1968");
    EXPECT_EQ(CodesetFromLocaleName("C"), "ANSI_X3.4-1968");
}

TEST(LocaleText, ConvertsBetweenTheLocalesSetAndUtf8) {
    const LocaleText latin1("ISO-8859-1");
    EXPECT_FALSE(latin1.IsUtf8());
    EXPECT_EQ(latin1.ToUtf8("K\xE4se"), "K\xC3\xA4se");
    EXPECT_EQ(latin1.FromUtf8("K\xC3\xA4se \xE2\x98\xBA"), "K\xE4se ?"); // no smiley in Latin-1
    const LocaleText koi8("KOI8-R");
    EXPECT_EQ(koi8.ToUtf8("\xF0\xD2\xC9"), "\xD0\x9F\xD1\x80\xD0\xB8"); // При
    // UTF-8, and ASCII (the C locale) and unknown sets, which pass bytes through as UTF-8.
    for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968", "NO-SUCH-SET"}) {
        SCOPED_TRACE(codeset);
        const LocaleText same(codeset);
        EXPECT_TRUE(same.IsUtf8());
        EXPECT_EQ(same.ToUtf8("K\xC3\xA4se"), "K\xC3\xA4se");
        EXPECT_EQ(same.FromUtf8("K\xC3\xA4se"), "K\xC3\xA4se");
    }
}

TEST(LocaleText, CountsCharactersNotBytes) {
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("K\xC3\xA4se"), 4u);
    EXPECT_EQ(CharacterCount("\xE2\x98\xBA\xF0\x9F\x98\x80"), 2u);
    // The literal is split because b is a hex digit and would be read as part of the escape. The
    // invalid byte counts as one character between the two letters.
    EXPECT_EQ(CharacterCount("a\xFF"
                             "b"),
              3u);
}

} // namespace
} // namespace kbl
