// kbl-import: the Start import sequence from the command line.

#include "cli/BatchImport.h"
#include "cli/CliOptions.h"
#include "platform/Messages.h"
#include "platform/StartupOptions.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace kbl;
    using namespace kbl::cli;
    const char* locale = std::setlocale(LC_CTYPE, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const StartupOptions startup = ParseStartupOptions(args, locale ? locale : "C");
        const Charset charset(startup.codePages);
        const CliOptions options = ParseCliOptions(args, charset);
        if (options.help) {
            std::fputs(UsageText().c_str(), stdout);
            return kExitOk;
        }
        if (options.version) {
            std::printf("kbl-import %s (%s, %s)\n", KBL_VERSION, std::string(kProductTitle).c_str(),
                        VersionText().c_str());
            return kExitOk;
        }
        Streams streams;
        streams.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
        streams.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
        return RunBatch(startup, charset, options, streams);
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
