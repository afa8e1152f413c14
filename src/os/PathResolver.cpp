/*
 * Finds the existing file a DOS-style name stands for. Resolve tries the trimmed name as it is,
 * then ResolveDos picks a starting directory and walks the components, listing each directory and
 * letting MatchEntry choose the entry. Both sides of a comparison go through DosForm, so a change
 * there affects the wanted name and the directory entries alike. An empty optional means that
 * nothing matched.
 */
#include "PathResolver.h"

#include "ShortText.h"

#include <algorithm>
#include <memory>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>
#include <vector>

namespace kbl {

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool IsUtf8(std::string_view s) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        UChar32 ch = 0;
        U8_NEXT(bytes, i, length, ch);
        if (ch < 0) {
            return false;
        }
    }
    return true;
}

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// Full Unicode upper-casing (the root locale's: ß gives SS), or nothing when s is not UTF-8.
std::optional<std::string> UpperUtf8(std::string_view s) {
    if (!IsUtf8(s)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Opened on the first call and shared by later ones. If that open fails, map stays null for
    // the life of the process and DosForm falls back to ASCII upper-casing.
    static const std::unique_ptr<UCaseMap, CaseMapCloser> map(ucasemap_open("", 0, &status));
    if (!map) {
        return std::nullopt;
    }
    // Upper-casing can triple the length: 'ΐ' takes 2 bytes and its upper case 6. A result that
    // did not fit would count as a failure, not be cut short.
    std::string out(s.size() * 3 + 4, '\0');
    status = U_ZERO_ERROR;
    const int32_t n = ucasemap_utf8ToUpper(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                           s.data(), static_cast<int32_t>(s.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::vector<std::string_view> Components(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // i runs one past the last character so that the final component is stored too. Empty
    // components are dropped: "\KOBRAN\\X" gives "KOBRAN" and "X". The views point into s and live
    // only as long as its text.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || IsPathSeparator(s[i])) {
            if (i > start) {
                parts.push_back(s.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

std::string Join(const std::string& directory, std::string_view name) {
    if (!directory.empty() && directory.back() == '/') {
        return directory + std::string(name);
    }
    return directory + "/" + std::string(name);
}

} // namespace

bool HasDriveLetter(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' &&
           ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

std::string_view TrimSpaces(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// For example, "my file.txt" becomes "MYFILE.TXT".
std::string PathResolver::DosForm(std::string_view component) {
    std::string form = RemoveSpaces(component);
    // Plain ASCII, as nearly every name is, upper-cases the same without the case map; an
    // import that makes many directories asks for several forms of each.
    if (std::all_of(form.begin(), form.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (char& c : form) {
            c = UpperAscii(c);
        }
        return form;
    }
    if (auto upper = UpperUtf8(form)) {
        return *std::move(upper);
    }
    // Not UTF-8: bytes of some other set, of which only the ASCII letters are known.
    for (char& c : form) {
        c = UpperAscii(c);
    }
    return form;
}

std::optional<std::string> PathResolver::Resolve(std::string_view name) const {
    const std::string_view trimmed = TrimSpaces(name);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::string exact(trimmed);
    if (fs_.Kind(exact) != EntryKind::None) {
        return exact;
    }
    return ResolveDos(trimmed);
}

std::optional<std::string> PathResolver::ResolveDos(std::string_view name) const {
    std::string current;
    if (HasDriveLetter(name)) {
        // The table's keys are upper case, so 'c:' has to be raised to 'C' before the lookup.
        const auto drive = drives_.find(UpperAscii(name[0]));
        if (drive == drives_.end()) {
            return std::nullopt;
        }
        current = drive->second;
        // What follows the colon starts at the drive's directory with or without a separator:
        // "C:X" and "C:\X" resolve alike.
        name.remove_prefix(2);
    } else if (!name.empty() && IsPathSeparator(name[0])) {
        current = "/";
    } else {
        current = ".";
    }
    for (std::string_view component : Components(name)) {
        // Directory listings leave these two out, so MatchEntry could not find them; they are
        // joined for the system to interpret.
        if (component == "." || component == "..") {
            current = Join(current, component);
            continue;
        }
        auto entry = MatchEntry(fs_.List(current), component);
        if (!entry) {
            return std::nullopt;
        }
        current = Join(current, *entry);
    }
    // Needed for names that end without a match against a listing, such as a bare "C:" or a
    // trailing "..", and for an entry that vanished after it was listed.
    if (fs_.Kind(current) == EntryKind::None) {
        return std::nullopt;
    }
    return current;
}

std::optional<std::string> PathResolver::MatchEntry(const std::vector<std::string>& names,
                                                    std::string_view component) {
    // The exact pass must finish before the DOS pass starts. With entries "A.TXT" and "a.txt", the
    // component "a.txt" has to give the second, although the first has the same DOS form.
    for (const auto& entry : names) {
        if (entry == component) {
            return entry;
        }
    }
    const std::string wanted = DosForm(component);
    for (const auto& entry : names) {
        if (DosForm(entry) == wanted) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace kbl
