/*
 * Maps a directory number and a form to an entry name. Adding and looking up build the same binary
 * key, whose length picks the flat table or the map of long keys. The stored 64-bit value marks
 * the name as equal to the form, or packs an offset and a length into names_. Lookups write the
 * shared key_ too, so even const calls on one object must not overlap.
 */
#include "DirectoryForms.h"

namespace kbl {

// The directory's number, little-endian, then the form.
const std::string& DirectoryForms::Key(std::uint32_t directory, std::string_view form) const {
    // Four fixed bytes keep number and form apart: directory 258 starts the key with 02 01 00 00.
    // The returned reference holds only until the next call.
    key_.clear();
    for (int shift = 0; shift < 32; shift += 8) {
        key_ += static_cast<char>((directory >> shift) & 0xFFu);
    }
    key_ += form;
    return key_;
}

std::optional<std::uint64_t> DirectoryForms::FindName(const std::string& key) const {
    if (key.size() <= TagIndex::kMaxLength) {
        return table_.Find(key);
    }
    const auto found = longKeys_.find(key);
    if (found == longKeys_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string DirectoryForms::NameOf(std::uint64_t name, std::string_view form) const {
    if (name == kSpeltAsForm) {
        return std::string(form);
    }
    // Offset 10 and length 5 are stored as 655365; the shift gives back 10, the mask 5.
    const std::uint64_t mask = (std::uint64_t{1} << kLengthBits) - 1;
    return names_.substr(name >> kLengthBits, name & mask);
}

std::optional<std::string> DirectoryForms::Find(std::uint32_t directory,
                                                std::string_view form) const {
    const auto name = FindName(Key(directory, form));
    if (!name) {
        return std::nullopt;
    }
    return NameOf(*name, form);
}

bool DirectoryForms::Contains(std::uint32_t directory, std::string_view form) const {
    return FindName(Key(directory, form)).has_value();
}

bool DirectoryForms::Add(std::uint32_t directory, std::string_view form, std::string_view entry) {
    const std::string& key = Key(directory, form);
    std::uint64_t name = kSpeltAsForm;
    if (entry != form) {
        // A file name is at most 255 bytes, well inside the length's bits.
        name = (std::uint64_t{names_.size()} << kLengthBits) | entry.size();
    }
    bool added = false;
    if (key.size() <= TagIndex::kMaxLength) {
        const std::size_t before = table_.size();
        (void)table_.FindOrInsert(key, name);
        added = table_.size() != before;
    } else {
        added = longKeys_.try_emplace(key, name).second;
    }
    // Appending waits until the key proved new, so a refused duplicate leaves no bytes behind; the
    // offset taken above is still the end of names_.
    if (added && name != kSpeltAsForm) {
        names_ += entry;
    }
    return added;
}

} // namespace kbl
