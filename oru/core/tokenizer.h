// Walks the pieces of a text between occurrences of a separator string.
#pragma once

#include <cstddef>
#include <string>

namespace core {

class Tokenizer {
public:
    // A position in a walk; npos (all bits set) marks the end.
    struct Iterator {
        const Tokenizer* tokenizer = nullptr;
        std::size_t position = npos;

        bool operator==(const Iterator& other) const
        {
            return tokenizer == other.tokenizer && position == other.position;
        }
        bool operator!=(const Iterator& other) const { return !(*this == other); }
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The text is bound, not copied: it must outlive the tokenizer and its
    // iterators and must not change while they are in use.
    Tokenizer(const std::string& text, std::string separator);

    Iterator Begin() const { return Iterator{this, 0}; }
    Iterator End() const { return Iterator{this, npos}; }

    // The piece from the iterator's position up to the next separator, or
    // up to the end of the text when none follows.
    std::string Current(const Iterator& it) const;

    // Moves past the next separator; without one the iterator reaches End.
    // An empty separator never matches, so the whole text is one piece.
    void Next(Iterator& it) const;

private:
    std::size_t FindSeparator(std::size_t from) const;

    const std::string& text_;
    std::string separator_;
};

} // namespace core
