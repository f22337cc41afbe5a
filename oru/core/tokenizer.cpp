/*
 * Finds each piece on demand. An iterator holds only a start offset: Current searches forward from
 * it for the next separator, and Next jumps past that separator, so each step scans again from the
 * iterator's position.
 */
#include "oru/core/tokenizer.h"

#include <utility>

namespace core {

Tokenizer::Tokenizer(const std::string& text, std::string separator)
    : text_(text), separator_(std::move(separator))
{
}

std::size_t Tokenizer::FindSeparator(std::size_t from) const
{
    if (separator_.empty() || from > text_.size())
        return npos;
    return text_.find(separator_, from);
}

std::string Tokenizer::Current(const Iterator& it) const
{
    if (it.position == npos || it.position > text_.size())
        return std::string();
    const std::size_t stop = FindSeparator(it.position);
    if (stop == npos)
        return text_.substr(it.position);
    return text_.substr(it.position, stop - it.position);
}

void Tokenizer::Next(Iterator& it) const
{
    if (it.position == npos)
        return;
    const std::size_t found = FindSeparator(it.position);
    // After a trailing separator the position equals text_.size(). Current turns that into one
    // last empty piece before Next reaches npos.
    it.position = found == npos ? npos : found + separator_.size();
}

} // namespace core
