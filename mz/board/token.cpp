/*
 * A collectible ball of the token kind that carries its value, is named "token" and never joins a
 * group.
 */
#include "mz/board/token.h"

namespace mz {

Token::Token(const core::ptr<game::Sprite>& sprite, const math::Vector2& cellSize, int32_t value)
    : Ball(sprite, cellSize, kTokenKind), value(value)
{
}

std::string Token::GetName() const
{
    return "token";
}

bool Token::Matches(const core::ptr<Ball>&) const
{
    return false;
}

} // namespace mz
