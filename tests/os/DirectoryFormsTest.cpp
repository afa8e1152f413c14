#include "DirectoryForms.h"

#include <gtest/gtest.h>
#include <string>

namespace kbl {
namespace {

// Each directory keeps the first entry of each form, spelt as it was, whether the key fits the
// flat table or is too long for it.
TEST(DirectoryForms, EachDirectoryKeepsTheFirstEntryOfAForm) {
    const std::string longForm(300, 'L'); // with the directory's number, past the table's keys
    const std::string longEntry(300, 'l');
    struct Add {
        std::uint32_t directory;
        std::string form;
        std::string entry;
        bool added;
    };
    const Add adds[] = {
        {0, "FILES", "files", true},    {0, "FILES", "FILES", false}, // the first of its form stays
        {0, "PCUTIL", "PCUTIL", true},  {1, "FILES", "Files", true},  // another directory
        {256, "FILES", "FILES", true}, // numbers that differ in a higher byte only
        {0, longForm, longEntry, true}, {0, longForm, longForm, false},
        {1, longForm, longForm, true},
    };
    DirectoryForms forms;
    for (const Add& add : adds) {
        SCOPED_TRACE(add.entry.substr(0, 10));
        EXPECT_EQ(forms.Add(add.directory, add.form, add.entry), add.added);
    }
    struct Look {
        std::uint32_t directory;
        std::string form;
        std::optional<std::string> entry;
    };
    const Look looks[] = {
        {0, "FILES", "files"},       {0, "PCUTIL", "PCUTIL"}, {1, "FILES", "Files"},
        {256, "FILES", "FILES"},     {2, "FILES", {}},        {0, "FILE", {}},
        {0, longForm, longEntry},    {1, longForm, longForm}, {2, longForm, {}},
        {1, "PCUTIL", std::nullopt},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(std::to_string(look.directory) + " " + look.form.substr(0, 10));
        EXPECT_EQ(forms.Find(look.directory, look.form), look.entry);
        EXPECT_EQ(forms.Contains(look.directory, look.form), look.entry.has_value());
    }
}

} // namespace
} // namespace kbl
