/*
 * Builds and trims a packed run of length-prefixed tags, where the tag count is kept beside the
 * bytes and must change with them. The lengths are the only separators, so finding a position
 * means walking from the front.
 */
#include "TagList.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace kbl {

TagList::TagList(std::initializer_list<std::string_view> tags) {
    for (const std::string_view tag : tags) {
        push_back(tag);
    }
}

void TagList::push_back(std::string_view tag) {
    if (tag.size() > UINT8_MAX) {
        throw std::length_error("tag longer than a short text");
    }
    bytes_.push_back(static_cast<char>(tag.size()));
    bytes_.append(tag);
    ++count_;
}

void TagList::Reserve(std::size_t tagBytes) {
    // Room is only an optimisation here: a refused reservation leaves the list as it was.
    try {
        bytes_.reserve(tagBytes);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

void TagList::resize(std::size_t count) {
    if (count >= count_) {
        return;
    }
    // Adds up the entries kept: for "PC" and "FIDO", a count of 1 cuts at byte 3.
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        at += 1 + static_cast<std::uint8_t>(bytes_[at]);
    }
    bytes_.resize(at);
    count_ = count;
}

void TagList::clear() {
    bytes_.clear();
    count_ = 0;
}

bool TagList::operator==(const std::vector<std::string>& tags) const {
    return tags.size() == count_ && std::equal(tags.begin(), tags.end(), begin());
}

} // namespace kbl
