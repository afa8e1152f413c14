/*
 * Rethrows the exception in hand so that the handlers below can sort it by type into text, hint
 * and exit status.
 */
#include "ProgramFailure.h"

#include "CodePage.h"
#include "CommandLine.h"
#include "ExitStatus.h"
#include "Messages.h"
#include "SettingValues.h"

#include <exception>
#include <new>

namespace kbl {

ProgramFailure CurrentProgramFailure(std::string_view program) {
    try {
        // With no exception being handled, this throw would end the program through
        // std::terminate.
        throw;
    } catch (const UsageError& e) {
        return {e.what(), TryHelpText(program), kExitUsage};
    } catch (const StartupError& e) {
        return {e.what(), {}, kExitUsage};
    } catch (const CodePageError& e) {
        return {e.what(), {}, kExitUsage};
    } catch (const std::bad_alloc&) {
        return {FailureText(Failure::OutOfMemory), {}, kExitFailure};
    } catch (...) {
        // The exception's own text is dropped here.
        return {std::string(kInternalError), {}, kExitFailure};
    }
}

} // namespace kbl
