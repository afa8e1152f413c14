#pragma once

// The entries of the directories a run looks at, by DOS form: each directory has a number of
// its own, and for it each DOS form leads to the first entry of that form added. One flat table
// serves every directory, so a directory of a hundred thousand entries costs no allocation per
// entry, and an entry spelt as its form ('FILES' for FILES) keeps no copy of its name.

#include "TagIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kbl {

class DirectoryForms {
public:
    // The entry of that form in the directory, if it has one.
    std::optional<std::string> Find(std::uint32_t directory, std::string_view form) const;
    bool Contains(std::uint32_t directory, std::string_view form) const;
    // Adds the entry unless the directory has one of that form; true when it was added.
    bool Add(std::uint32_t directory, std::string_view form, std::string_view entry);

private:
    // The entry's name: where it starts in names_ and its length, or kSpeltAsForm.
    static constexpr std::uint64_t kSpeltAsForm = UINT64_MAX;
    static constexpr int kLengthBits = 16;

    const std::string& Key(std::uint32_t directory, std::string_view form) const;
    std::optional<std::uint64_t> FindName(const std::string& key) const;
    std::string NameOf(std::uint64_t name, std::string_view form) const;

    TagIndex table_;
    // Keys too long for the table: a form of more than 251 bytes, which only a long non-ASCII
    // name gives.
    std::unordered_map<std::string, std::uint64_t> longKeys_;
    std::string names_; // the names not spelt as their form, one after another
    mutable std::string key_;
};

} // namespace kbl
