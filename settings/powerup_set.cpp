/*
 * Keeps the selected player's owned power-ups in a name-ordered map, read from the player's
 * "powerups" option and written back to it, and trades levels for the player's "tokens". Parse
 * merges a text into the map, so entries already held keep their Powerup objects and only change
 * level, while ToString rebuilds the text. Buy and Sell look up the player through Users and the
 * kind through PowerupTable, change the map, and then Store writes the new balance and the text
 * together. The timing calls pass the caller's time on to every held power-up.
 */
#include "settings/powerup_set.h"

#include <algorithm>
#include <limits>
#include <set>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "settings/powerup_table.h"
#include "settings/users.h"

namespace {

// May return an empty handle when no player is selected; every caller here checks it before use.
core::ptr<User> Player()
{
    return core::Singleton<Users>::Instance()->GetSelected();
}

std::uint32_t TokensOf(const User& player)
{
    return player.Get("tokens").AsUInt32();
}

// Whether the next level of a kind can be paid: level 0 when nothing is
// owned yet, else the level above the bought one.
bool CanPay(const PowerupDefinition& kind, const Powerup* owned, std::uint32_t tokens,
            std::uint32_t* level)
{
    // The 64-bit sum keeps a level of 4294967295 from wrapping to 0. Example: owned at level 1
    // gives next 2, which a kind with 3 levels allows and a kind with 2 levels refuses.
    const std::uint64_t next = owned != nullptr ? std::uint64_t{owned->GetMaxLevel()} + 1 : 0;
    if (next >= kind.GetLevelCount())
        return false;
    *level = static_cast<std::uint32_t>(next);
    // *level is written even when the price then fails; callers use it only after a true answer.
    return kind.GetLevelPrice(*level) <= tokens;
}

} // namespace

PowerupSet::PowerupSet()
{
    // Reads from whichever player Users has selected at that moment; with none, the set starts
    // empty.
    Reload();
}

PowerupSet::PowerupSet(const std::string& text)
{
    Parse(text);
}

void PowerupSet::Reload()
{
    if (const core::ptr<User> player = Player())
        Parse(player->Get("powerups").ToString());
}

void PowerupSet::Parse(const std::string& text)
{
    // Names met in this text; the second loop drops every map entry not among them.
    std::set<std::string> seen;
    for (const std::string& piece : core::Split(text, ";")) {
        if (piece.empty())
            continue;
        // Each non-empty piece between ';' separators becomes a Powerup parsed from that piece,
        // and the parsed name is the map key.
        const core::ptr<Powerup> parsed(new Powerup(piece));
        const std::string name = parsed->GetName();
        seen.insert(name);
        const auto found = entries_.find(name);
        // A new name takes the parsed object; a known one keeps its object, and so its filling,
        // and only copies the parsed level, so a name repeated in the text ends with the level of
        // its last piece.
        if (found == entries_.end()) {
            entries_.emplace(name, parsed);
            core::Singleton<core::Log>::Instance()->Print(name);
        } else {
            found->second->SetMaxLevel(parsed->GetMaxLevel());
        }
    }
    // erase returns the next iterator, so removing entries does not break the walk.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (seen.count(it->first) == 0)
            it = entries_.erase(it);
        else
            ++it;
    }
}

std::string PowerupSet::ToString() const
{
    std::vector<std::string> parts;
    parts.reserve(entries_.size());
    for (const auto& entry : entries_)
        parts.push_back(entry.second->ToString());
    // std::map order makes the joined text come out sorted by name.
    return core::Join(parts, ";");
}

core::ptr<Powerup> PowerupSet::Find(const std::string& name) const
{
    const auto found = entries_.find(name);
    return found == entries_.end() ? core::ptr<Powerup>() : found->second;
}

void PowerupSet::Select(const std::string& name)
{
    if (name != selected_)
        selected_ = name;
}

void PowerupSet::RestartAll(std::uint32_t now)
{
    // Disarms the selection as well as restarting every fill from now.
    selected_.clear();
    for (const auto& entry : entries_)
        entry.second->StartFilling(now);
}

void PowerupSet::UpdateAll(std::uint32_t now)
{
    for (const auto& entry : entries_)
        entry.second->UpdateFill(now);
}

void PowerupSet::PauseAll(std::uint32_t now)
{
    for (const auto& entry : entries_)
        entry.second->PauseFilling(now);
}

void PowerupSet::ResumeAll(std::uint32_t now)
{
    for (const auto& entry : entries_)
        entry.second->ResumeFilling(now);
}

void PowerupSet::Restart(const std::string& name, std::uint32_t now)
{
    // A name that is not owned is ignored.
    if (const core::ptr<Powerup> powerup = Find(name))
        powerup->StartFilling(now);
}

bool PowerupSet::Buy(const std::string& name)
{
    const core::ptr<User> player = Player();
    const core::ptr<PowerupDefinition> kind = core::Singleton<PowerupTable>::Instance()->Get(name);
    // An owned entry whose kind is no longer in the table cannot be upgraded.
    if (!player || !kind)
        return false;
    std::uint32_t tokens = TokensOf(*player);
    const core::ptr<Powerup> owned = Find(name);
    std::uint32_t level = 0;
    if (!CanPay(*kind, owned.get(), tokens, &level))
        return false;

    // Cannot underflow, because CanPay already compared this price with the balance.
    tokens -= kind->GetLevelPrice(level);
    if (owned) {
        // An upgrade does not restart the filling in progress.
        owned->SetMaxLevel(level);
    } else {
        // A first purchase makes a fresh Powerup from the kind and restarts its filling; an
        // upgrade keeps the existing object.
        const core::ptr<Powerup> bought(new Powerup(kind));
        entries_[name] = bought;
        bought->Restart();
    }
    // Only a purchase that went through writes the options, so a refused one leaves them
    // untouched.
    Store(*player, tokens);
    return true;
}

bool PowerupSet::Sell(const std::string& name)
{
    const core::ptr<User> player = Player();
    const core::ptr<Powerup> owned = Find(name);
    // An entry with an empty definition handle is refused, as its price cannot be looked up.
    if (!player || !owned || !owned->GetDefinition())
        return false;

    // Summed in 64 bits and clamped, so a balance of 4294967290 plus a refund of 10 stays at
    // 4294967295 instead of wrapping.
    const std::uint64_t refunded = std::uint64_t{TokensOf(*player)} + owned->GetMaxLevelPrice();
    const auto tokens = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(refunded, std::numeric_limits<std::uint32_t>::max()));
    // Level 0 is the last bought level, so selling it removes the power-up; a higher level steps
    // down by one.
    if (owned->GetMaxLevel() == 0)
        entries_.erase(name);
    else
        owned->SetMaxLevel(owned->GetMaxLevel() - 1);
    Store(*player, tokens);
    return true;
}

std::vector<std::string> PowerupSet::GetBuyable() const
{
    std::vector<std::string> names;
    const core::ptr<User> player = Player();
    if (!player)
        return names;
    const std::uint32_t tokens = TokensOf(*player);
    const PowerupTable* table = core::Singleton<PowerupTable>::Instance();
    // Walks the whole catalogue, owned or not, and keeps each name CanPay accepts at the current
    // balance; the table's map order gives name order.
    for (const std::string& name : table->GetNames()) {
        const core::ptr<Powerup> owned = Find(name);
        std::uint32_t level = 0;
        if (CanPay(*table->Get(name), owned.get(), tokens, &level))
            names.push_back(name);
    }
    return names;
}

void PowerupSet::Store(User& player, std::uint32_t tokens) const
{
    // Both options change together, so a commit never stores one without the other.
    player.Set("tokens", Value(tokens));
    player.Set("powerups", Value(ToString()));
}
