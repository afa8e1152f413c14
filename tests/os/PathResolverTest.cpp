#include "PathResolver.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::TempDir;
using test::WriteText;

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "kobran");
        std::filesystem::create_directories(dir.path() / "in");
        WriteText(dir / "kobran/fareas.kbn", "");
        WriteText(dir / "in/areas.txt", "");
        WriteText(dir / "in/My Areas.txt", "");
        WriteText(dir / "in/Both.TXT", "");
        WriteText(dir / "in/BOTH.txt", "");
        WriteText(dir / "in/both.txt", "");
        WriteText(dir / "in/\xC3\x84RGER.TXT", ""); // "ÄRGER.TXT" in UTF-8
        WriteText(dir / "in/\xC3\xB6"
                        "de.txt",
                  ""); // "öde.txt"
        WriteText(dir / "in/stra\xC3\x9F"
                        "e.txt",
                  "");                         // "straße.txt"
        WriteText(dir / "in/caf\xE9.txt", ""); // not UTF-8: a name in Latin-1
    }
    TempDir dir;
    PathResolver resolver{SystemFileSystem(), {{'C', dir.str()}}};
};

// A name's DOS form: spaces gone, letters upper case; plain ASCII takes a way of its own.
TEST(PathResolverDosFormTest, EveryAsciiByteAndTheNamesBeyondAsciiGetTheirForm) {
    for (int c = 1; c < 0x80; ++c) {
        const std::string name{'a', static_cast<char>(c), 'z'};
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
        const std::string expected = c == ' ' ? "AZ" : std::string{'A', upper, 'Z'};
        EXPECT_EQ(PathResolver::DosForm(name), expected) << c;
    }
    const struct {
        std::string name;
        std::string form;
    } cases[] = {
        {" My Areas.txt ", "MYAREAS.TXT"},
        {"\xC3\xB6"
         "de.txt",
         "\xC3\x96"
         "DE.TXT"}, // UTF-8: the Unicode rules
        {"stra\xC3\x9F"
         "e.txt",
         "STRASSE.TXT"},                // ß upper-cases to two letters
        {"caf\xE9.txt", "CAF\xE9.TXT"}, // not UTF-8: ASCII letters only
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathResolver::DosForm(c.name), c.form) << c.name;
    }
}

TEST_F(PathResolverTest, FindsEntriesExactlyOrByTheirDosForm) {
    struct Case {
        std::string name;
        std::optional<std::string> found; // relative to the temporary directory
    };
    const std::string root = dir.str();
    const Case cases[] = {
        {root + "/in/areas.txt", "in/areas.txt"},
        {"  " + root + "/in/areas.txt  ", "in/areas.txt"},
        {root + "/KOBRAN/FAREAS.KBN", "kobran/fareas.kbn"},
        {root + "\\KOBRAN\\FAREAS.KBN", "kobran/fareas.kbn"},
        {" c:\\in\\areas.txt ", "in/areas.txt"},
        {"C:\\IN\\AREAS.TXT", "in/areas.txt"},
        {"C:\\IN\\MYAREAS.TXT", "in/My Areas.txt"},
        {"C:\\in\\My Areas.txt", "in/My Areas.txt"},
        {"C:\\in\\both.txt", "in/both.txt"}, // an exact match wins
        {"C:\\IN\\BOTH.TxT", "in/BOTH.txt"}, // else the first in byte order
        {"C:\\KOBRAN", "kobran"},
        {"C:", ""},
        {"C:\\", ""},
        {"D:\\IN\\AREAS.TXT", std::nullopt}, // unmapped drive
        {"C:\\IN\\MISSING.TXT", std::nullopt},
        // Letters outside ASCII, upper-cased by the Unicode rules on both sides.
        {"C:\\in\\\xC3\xA4rger.txt", "in/\xC3\x84RGER.TXT"}, // typed "ärger.txt"
        {"C:\\IN\\\xC3\x96"
         "DE.TXT",
         "in/\xC3\xB6"
         "de.txt"}, // typed "ÖDE.TXT"
        {"C:\\IN\\STRASSE.TXT", "in/stra\xC3\x9F"
                                "e.txt"},                     // ß is SS in capitals
        {"C:\\IN\\\xC3\x84 RGER.TXT", "in/\xC3\x84RGER.TXT"}, // spaces still go
        {"C:\\IN\\CAF\xE9.TXT", "in/caf\xE9.txt"},            // other bytes: ASCII rules
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = resolver.Resolve(c.name);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(std::filesystem::weakly_canonical(*found),
                      std::filesystem::weakly_canonical(dir.path() / *c.found));
        }
    }
}

} // namespace
} // namespace kbl
