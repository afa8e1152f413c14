#pragma once

// The environment variables start-up reads (locale, settings file location), behind a value
// so tests can give their own instead of the process's.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kbl {

class Environment {
public:
    Environment() = default;
    explicit Environment(std::map<std::string, std::string, std::less<>> variables)
        : variables_(std::move(variables)) {}

    // The variables of this process.
    static Environment OfProcess();

    // A variable set to the empty string counts as unset, as the C library's locale choice and
    // the XDG directory rules treat it.
    std::optional<std::string> Get(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> variables_;
};

} // namespace kbl
