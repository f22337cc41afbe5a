#include "mz/board/level_check.h"

#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

#include "mz/board/ball_generator.h"
#include "mz/board/ball_kinds.h"
#include "mz/board/board_cell.h"
#include "oru/core/text.h"
#include "settings/level.h"

namespace mz {
namespace {

// The parts a level map is made of; parts after these are not read.
const char* const kMapParts[] = {"area", "emitters", "plates", "balls", "locks"};
// The first three parts are required.
constexpr size_t kRequiredMapParts = 3;

bool ReadsAsUnsigned(const std::string& text)
{
    const std::string digits = core::Trim(text);
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::stoull(digits) <= UINT32_MAX;
}

// Whether the character means something in that part of the map.
bool MapCharReads(size_t part, char c)
{
    switch (part) {
    case 2: return c >= '0' && c <= '0' + BoardCell::kMaxPlate;
    case 3: return c == '0' || BallGenerator::KindOfChar(c) != 0;
    default: return c == '0' || c == '1';
    }
}

std::string MapProblem(const std::string& map, uint32_t width, uint32_t height)
{
    const size_t cells = size_t(width) * height;
    const std::vector<std::string> parts = core::Split(map, ";");
    if (parts.size() < kRequiredMapParts)
        return "map has " + std::to_string(parts.size()) + (parts.size() == 1 ? " part" : " parts") + ", not 3 to 5";
    for (size_t i = 0; i < parts.size() && i < std::size(kMapParts); ++i) {
        const std::string& part = parts[i];
        const std::string name = "map part " + std::to_string(i) + " (" + kMapParts[i] + ")";
        // Balls and locks may stop early: the cells after their end hold none.
        if (i < kRequiredMapParts ? part.size() != cells : part.size() > cells)
            return name + " has " + std::to_string(part.size()) + " characters, not " + std::to_string(cells);
        for (size_t at = 0; at < part.size(); ++at)
            if (!MapCharReads(i, part[at]))
                return name + " has '" + std::string(1, part[at]) + "' at " + std::to_string(at);
    }
    // A level without a plate in its playing area would be won at once.
    for (size_t at = 0; at < cells; ++at)
        if (parts[0][at] != '0' && parts[2][at] != '0')
            return std::string();
    return "map has no plate in the playing area";
}

// Whether the generator of the board set up from the level ever makes a
// ball, as the set-up registers the kinds: colours from any c_N record that
// is not 0, else from "colors"; the generator's counter never moves, so of
// the special kinds only those without a delay come out.
bool GeneratorMakesABall(const Level& level)
{
    bool colours = level.Get("colors").AsUInt32() > 0;
    for (uint32_t n = 0; n < kColourCount; ++n)
        colours = colours || level.GetBonus("c_" + std::to_string(n)).GetProb() != 0;
    if (colours)
        return true;
    for (const SpecialKind& special : SpecialKinds()) {
        const LevelBonus bonus = level.GetBonus(special.bonus);
        if (bonus.GetProb() != 0 && bonus.GetDelay() == 0 && special.colour != SpecialKind::kDrawnColour)
            return true;
    }
    // With no colour the random-colour remover has none to take: no ball.
    return false;
}

// Whether the map places a ball of a kind that takes its colour from the
// generator's bag (a random-colour remover): with colours it is on the
// board, but alone it never clears a plate.
bool PlacesADrawnColourBall(const std::vector<std::string>& parts)
{
    if (parts.size() > 3)
        for (char c : parts[3]) {
            const SpecialKind* special = FindSpecialKind(BallGenerator::KindOfChar(c));
            if (special && special->colour == SpecialKind::kDrawnColour)
                return true;
        }
    return false;
}

// Whether the map places a ball the generator makes, which needs no emitter.
bool PlacesABall(const std::vector<std::string>& parts)
{
    if (parts.size() > 3)
        for (char c : parts[3]) {
            const uint32_t kind = BallGenerator::KindOfChar(c);
            const SpecialKind* special = FindSpecialKind(kind);
            if (kind != 0 && (!special || special->colour != SpecialKind::kDrawnColour))
                return true;
        }
    return false;
}

// Whether some emitter releases a ball: a ball born at an emitter is kept
// only when it can fall at once into the cell below, which must be in play.
// The map must have read.
bool ReleasesABall(const std::vector<std::string>& parts, uint32_t width, uint32_t height)
{
    const std::string& area = parts[0];
    const std::string& emitters = parts[1];
    for (size_t at = 0; at + width < size_t(width) * height; ++at)
        if (emitters[at] != '0' && area[at + width] != '0')
            return true;
    return false;
}

} // namespace

std::string LevelProblem(const Level& level, uint32_t width, uint32_t height)
{
    // Without time the level would be lost at once; the other numbers may be
    // absent (no tokens, no colours from "colors").
    const std::string limit = level.Get("time_limit").ToString();
    if (!ReadsAsUnsigned(limit) || core::ToUInt(limit) == 0)
        return "time_limit \"" + limit + "\" is not a whole number of seconds above 0";
    for (const char* name : {"tokens_count", "tokens5_count", "tokens10_count", "colors"}) {
        const Value value = level.Get(name);
        if (value.GetType() != Value::UNSET && !ReadsAsUnsigned(value.ToString()))
            return std::string(name) + " \"" + value.ToString() + "\" is not a whole number";
    }
    const std::string map = level.Get("map").ToString();
    const std::string mapProblem = MapProblem(map, width, height);
    if (!mapProblem.empty())
        return mapProblem;
    // Without a ball the plates stay and the level can only be lost.
    const std::vector<std::string> parts = core::Split(map, ";");
    if (PlacesABall(parts))
        return std::string();
    if (!GeneratorMakesABall(level))
        return "colors \"" + level.Get("colors").ToString() +
               "\" gives no colour, no c_0 to c_7 bonus is enabled and nothing else makes a ball";
    if (!ReleasesABall(parts, width, height))
        return PlacesADrawnColourBall(parts)
                   ? "map has no emitter above a cell in play and no preplaced ball but random-colour removers"
                   : "map has no emitter above a cell in play and no preplaced ball";
    return std::string();
}

} // namespace mz
