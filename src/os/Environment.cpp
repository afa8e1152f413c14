/*
 * Copies the process's variables into a map once, so Get does not see later changes to the process
 * environment.
 */
#include "Environment.h"

#include <unistd.h>

namespace kbl {

Environment Environment::OfProcess() {
    std::map<std::string, std::string, std::less<>> variables;
    for (char** entry = ::environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto eq = text.find('=');
        if (eq != std::string_view::npos) {
            // Splits at the first '=', so "A=b=c" gives A the value "b=c"; of duplicate names the
            // first stays.
            variables.emplace(text.substr(0, eq), text.substr(eq + 1));
        }
    }
    return Environment(std::move(variables));
}

std::optional<std::string> Environment::Get(std::string_view name) const {
    const auto found = variables_.find(name);
    if (found == variables_.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace kbl
