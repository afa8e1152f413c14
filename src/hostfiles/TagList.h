#pragma once

// Tags in their order, kept as one run of bytes: each a length byte and its bytes, with no
// allocation of its own. What an import appended can be a million tags; as strings they would
// cost three times their bytes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

class TagList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        explicit Iterator(const char* at) : at_(at) {}
        std::string_view operator*() const { return {at_ + 1, static_cast<std::uint8_t>(*at_)}; }
        Iterator& operator++() {
            at_ += 1 + static_cast<std::uint8_t>(*at_);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const char* at_ = nullptr;
    };

    TagList() = default;
    TagList(std::initializer_list<std::string_view> tags);

    // A tag of at most 255 bytes (a length byte holds it); longer ones throw std::length_error.
    void push_back(std::string_view tag);
    // Makes room for tags of that many bytes in all, so that the list is not copied as it
    // grows: address space only, until tags fill it. Where it is not to be had, it grows as it
    // must.
    void Reserve(std::size_t tagBytes);
    // Keeps the first `count` tags (when there are more).
    void resize(std::size_t count);
    void clear();

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Iterator begin() const { return Iterator(bytes_.data()); }
    Iterator end() const { return Iterator(bytes_.data() + bytes_.size()); }

    bool operator==(const TagList&) const = default;
    // The same tags in the same order.
    bool operator==(const std::vector<std::string>& tags) const;

private:
    std::string bytes_;
    std::size_t count_ = 0;
};

} // namespace kbl
