// The settings file's reader on arbitrary bytes, and a save of host-dir into such a file. The
// reader answers entries or a syntax error on a line the text has, never anything else; its
// entries, written back as lines of its own form (their sections too), read the same; a file that
// reads takes a new host directory with every other setting and comment as it was, and one that
// does not read is left as it is.

#include "IniFile.h"
#include "RecentLists.h"
#include "SettingValues.h"
#include "SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kBlank = " \t\r";

// What an entry says; its line may move when the file is written anew.
struct Said {
    std::string section;
    std::string key;
    std::string value;
    std::string comment;
    bool operator==(const Said&) const = default;
};

std::vector<Said> WhatEntriesSay(const std::vector<kbl::IniEntry>& entries, bool withHostDir) {
    std::vector<Said> said;
    for (const kbl::IniEntry& e : entries) {
        if (withHostDir || e.key != "host-dir") {
            said.push_back({e.section, e.key, e.value, e.comment});
        }
    }
    return said;
}

std::optional<std::vector<kbl::IniEntry>> Parsed(std::string_view text) {
    try {
        // As the settings file's reader does, which passes over the window's recent lists.
        return kbl::ParseIni(kbl::WithoutRecentLists(text), kbl::SettingsSections());
    } catch (const kbl::IniSyntaxError& e) {
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (e.line() < 1 || e.line() > lines) {
            throw std::logic_error("a syntax error on a line the text does not have");
        }
        return std::nullopt;
    }
}

void CheckEntries(const std::vector<kbl::IniEntry>& entries) {
    int previous = 0;
    for (const kbl::IniEntry& e : entries) {
        if (e.line <= previous || e.key.empty() ||
            e.key.find_first_of("=\n") != std::string::npos ||
            kBlank.find(e.key.front()) != std::string_view::npos ||
            kBlank.find(e.key.back()) != std::string_view::npos ||
            e.value.find('\n') != std::string::npos) {
            throw std::logic_error("an entry out of its shape");
        }
        previous = e.line;
    }
    // Written back in the reader's own form: a byte order mark (so a first key that starts
    // with one keeps it), quoted values and CR LF line ends.
    std::string written = "\xEF\xBB\xBF";
    std::string section;
    for (const kbl::IniEntry& e : entries) {
        if (e.section != section) {
            section = e.section;
            written += "[" + section + "]\r\n";
        }
        const bool bothQuotes =
            e.value.find('"') != std::string::npos && e.value.find('\'') != std::string::npos;
        if (bothQuotes) {
            return; // no quote carries that value, as the header says
        }
        written += e.key + " = " + kbl::QuoteIniValue(e.value) +
                   (e.comment.empty() ? "" : " " + e.comment) + "\r\n";
    }
    const auto again = Parsed(written);
    if (!again || WhatEntriesSay(*again, true) != WhatEntriesSay(entries, true)) {
        throw std::logic_error("entries written back do not read the same");
    }
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

std::optional<kbl::StartupValues> Read(const std::string& path) {
    try {
        return kbl::ReadSettingsFile(kbl::SystemFileSystem(), path);
    } catch (const kbl::StartupError&) {
        return std::nullopt;
    }
}

// Directories a sysop might choose: plain, with a comment sign, with a backslash, and one that
// no quote can carry.
constexpr std::string_view kDirectories[] = {"/srv/kobran/", "/srv/kobran #2", "C:\\KOBRAN",
                                             "/srv/it's \"odd\""};

void CheckSave(const std::string& path, const std::optional<kbl::StartupValues>& before,
               const std::optional<std::vector<kbl::IniEntry>>& entries, std::size_t choice) {
    const std::string_view directory = kDirectories[choice % std::size(kDirectories)];
    const std::string old = FileText(path);
    const bool quotable = directory.find('"') == std::string_view::npos ||
                          directory.find('\'') == std::string_view::npos;
    const kbl::SaveOutcome saved =
        kbl::SaveHostDir({kbl::SettingsSource::CommandLine, path}, directory);
    const std::string now = FileText(path);
    if (!saved) {
        if (before && quotable) {
            throw std::logic_error("a file that reads did not take a host directory");
        }
        if (now != old) {
            throw std::logic_error("a save that failed changed the file");
        }
        return;
    }
    if (!before || !quotable) {
        throw std::logic_error("a save went through that should not have");
    }
    const auto after = Read(path);
    const auto afterEntries = Parsed(now);
    if (!after || !afterEntries ||
        after->hostPath != kbl::HostPathFromValue("host-dir", directory)) {
        throw std::logic_error("the saved host directory does not read back");
    }
    if (after->drives != before->drives || after->ansiCodePage != before->ansiCodePage ||
        after->oemCodePage != before->oemCodePage ||
        WhatEntriesSay(*afterEntries, false) != WhatEntriesSay(*entries, false)) {
        throw std::logic_error("a save changed another setting");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/dev/shm/kbl-fuzz-" + std::to_string(::getpid()) + ".ini";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = Parsed(text);
    if (entries) {
        CheckEntries(*entries);
    }
    WriteFile(path, data, size);
    const auto values = Read(path);
    if (values.has_value() && !entries.has_value()) {
        throw std::logic_error("the settings file read where its lines do not");
    }
    CheckSave(path, values, entries, size == 0 ? 0 : data[0]);
    std::remove(path.c_str());
    return 0;
}
