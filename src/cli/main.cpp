// kbl-import: the Start import sequence from the command line.

#include "cli/BatchImport.h"
#include "cli/CliOptions.h"
#include "platform/Messages.h"
#include "platform/StartupOptions.h"

#include <cstdio>
#include <exception>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace kbl;
    using namespace kbl::cli;
    const Environment env = Environment::OfProcess();
    const LocaleText locale = LocaleText::ForProcess(env);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const CliOptions options = ParseCliOptions(args, {env, SystemFileSystem(), locale});
        if (options.help) {
            std::fputs(UsageText().c_str(), stdout);
            return kExitOk;
        }
        if (options.version) {
            std::printf("kbl-import %s (%s, %s)\n", KBL_VERSION, std::string(kProductTitle).c_str(),
                        VersionText().c_str());
            return kExitOk;
        }
        const Charset charset(options.startup.codePages);
        Streams streams;
        streams.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
        streams.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
        return RunBatch(options, charset, locale, streams);
    } catch (const StartupError& e) {
        std::fprintf(stderr, "kbl-import: %s\n", e.what());
    } catch (const CodePageError& e) {
        std::fprintf(stderr, "kbl-import: %s\n", e.what());
    } catch (const UsageError& e) {
        std::fprintf(stderr, "kbl-import: %s\nTry 'kbl-import --help'.\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kbl-import: %s\n", e.what());
        return kExitError;
    }
    return kExitUsage;
}
