/*
 * Checks how an exception becomes what the user sees: usage, start-up and code page errors keep
 * their own text and end with status 2, while a lack of memory and a fault of the program get a
 * fixed text and status 1.
 */
#include "ProgramFailure.h"

#include "CodePage.h"
#include "CommandLine.h"
#include "SettingValues.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace kbl {
namespace {

// Both programs say the same of the same failure, with the same exit status.
TEST(ProgramFailureTest, EachFailureHasItsTextHintAndStatus) {
    struct Case {
        std::function<void()> fail;
        const char* text;
        const char* hint;
        int status;
    };
    const Case cases[] = {
        {[] { throw UsageError("unknown option '--x'"); }, "unknown option '--x'",
         "Try 'kbl-import --help'.", 2},
        {[] { throw StartupError("kbl.ini line 3: unknown setting"); },
         "kbl.ini line 3: unknown setting", "", 2},
        {[] { throw CodePageError("code page 9 is unknown"); }, "code page 9 is unknown", "", 2},
        {[] { throw std::bad_alloc(); }, "Not enough memory!", "", 1},
        {[] { throw std::logic_error("a fault of the program"); }, "Internal error!", "", 1},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
        } catch (...) {
            // The call is given only the program's name and finds the exception being handled by
            // itself, so it has to stay inside the catch block.
            const ProgramFailure failure = CurrentProgramFailure("kbl-import");
            EXPECT_EQ(failure.text, c.text);
            EXPECT_EQ(failure.hint, c.hint);
            EXPECT_EQ(failure.exitStatus, c.status);
        }
    }
}

} // namespace
} // namespace kbl
