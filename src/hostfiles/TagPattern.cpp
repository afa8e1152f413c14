/*
 * Compiles a pattern into steps, each a star or a 256-bit set of accepted key bytes, and walks a
 * tag's key along them. Parse folds the pattern's characters through the same TagKeyInto that
 * Matches applies to the tag, so case is settled before any comparison. The key buffer is shared
 * scratch space, so calls on one pattern must not overlap, and the charset must outlive the
 * pattern.
 */
#include "TagPattern.h"

#include "LocaleText.h"

namespace kbl {

TagPattern::TagPattern(std::string_view utf8, const Charset& charset) : charset_(charset) {
    Parse(CharactersOf(utf8));
}

void TagPattern::AddByte(std::uint8_t byte, Set& set) const {
    TagKeyInto(charset_, std::string_view(reinterpret_cast<const char*>(&byte), 1), key_);
    set.set(static_cast<std::uint8_t>(key_[0]));
}

void TagPattern::AddCharacter(char32_t ch, Set& set) const {
    // A character without a DOS byte adds nothing; alone in a step, it leaves an empty set that no
    // byte passes.
    if (const auto byte = charset_.OemByteOf(ch)) {
        AddByte(*byte, set);
    }
}

bool TagPattern::ParseSet(const std::u32string& p, std::size_t& i, Set& set) const {
    std::size_t j = i + 1;
    const bool negated = j < p.size() && (p[j] == U'!' || p[j] == U'^');
    j += negated ? 1 : 0;
    // One member character, taking a backslash's next character as itself.
    auto next = [&p, &j]() {
        if (p[j] == U'\\' && j + 1 < p.size()) {
            ++j;
        }
        return p[j++];
    };
    Set members;
    const std::size_t start = j; // a ']' first in the set is a member
    while (j < p.size() && (p[j] != U']' || j == start)) {
        const char32_t low = next();
        // A '-' right before the closing bracket is no range: "[A-]" accepts 'A' and '-'.
        if (j + 1 < p.size() && p[j] == U'-' && p[j + 1] != U']') {
            ++j;
            const char32_t high = next();
            const auto from = charset_.OemByteOf(low);
            const auto to = charset_.OemByteOf(high);
            // The counter is an int so that a range ending at byte 255 still ends. A reversed
            // range, or one with an end that has no DOS byte, adds nothing.
            for (int b = from.value_or(1); from && to && b <= *to; ++b) {
                AddByte(static_cast<std::uint8_t>(b), members);
            }
        } else {
            AddCharacter(low, members);
        }
    }
    if (j >= p.size()) {
        // Neither i nor set has been touched yet, so Parse can take the '[' as a literal.
        return false;
    }
    set = negated ? ~members : members;
    i = j + 1;
    return true;
}

void TagPattern::Parse(const std::u32string& p) {
    for (std::size_t i = 0; i < p.size();) {
        Step step;
        if (p[i] == U'*') {
            step.star = true;
            ++i;
        } else if (p[i] == U'?') {
            step.set.set();
            // The body is empty because ParseSet has already filled the set and moved i past the
            // bracket.
            ++i;
        } else if (p[i] == U'[' && ParseSet(p, i, step.set)) {
        } else {
            const char32_t ch = p[i] == U'\\' && i + 1 < p.size() ? p[++i] : p[i];
            AddCharacter(ch, step.set);
            ++i;
        }
        steps_.push_back(step);
    }
}

bool TagPattern::Matches(std::string_view tag) const {
    TagKeyInto(charset_, tag, key_);
    // The usual walk with one point to go back to: the last star, and where its run ended.
    std::size_t s = 0;
    std::size_t t = 0;
    std::size_t starStep = std::string::npos;
    std::size_t starText = 0;
    while (t < key_.size()) {
        if (s < steps_.size() && steps_[s].star) {
            starStep = s++;
            starText = t;
        } else if (s < steps_.size() && steps_[s].set.test(static_cast<std::uint8_t>(key_[t]))) {
            ++s;
            ++t;
        } else if (starStep != std::string::npos) {
            // Lets the last star take one more character and retries. For "*AB" on "AAB", the
            // first try fails at the second 'A'; the star then takes the first 'A' and "AB" fits.
            // Earlier stars need no retry, as the last one can absorb whatever they would.
            s = starStep + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "PC*" accepts "PC"; another step left over means the tag
    // was too short.
    while (s < steps_.size() && steps_[s].star) {
        ++s;
    }
    return s == steps_.size();
}

} // namespace kbl
