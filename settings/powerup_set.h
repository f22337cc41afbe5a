// The selected player's power-ups: which kinds are owned and up to which
// level (the player's option "powerups", "name:level" entries joined by
// ";"), how far each has recharged (published as the context value of its
// name plus "_fill"), which one is armed, and buying and selling with the
// player's "tokens".
//
//   PowerupSet* set = core::Singleton<PowerupSet>::Instance();
//   set->Reload();
//   set->RestartAll(core::Singleton<core::Clock>::Instance()->GetTime());
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "settings/powerup.h"

class User;

class PowerupSet {
public:
    // Reloads from the player selected now.
    PowerupSet();
    explicit PowerupSet(const std::string& text);
    PowerupSet(const PowerupSet&) = delete;
    PowerupSet& operator=(const PowerupSet&) = delete;

    // Defines the script class PowerupSet in the running interpreter; built
    // with the script engine (oru/script/powerup_classes.cpp), which keeps
    // the interpreter's headers to itself.
    static void InitRuby();

    // Parses the selected player's "powerups"; nothing without a player.
    void Reload();
    // Afterwards the set holds exactly the power-ups named in the text;
    // those it held already keep their filling.
    void Parse(const std::string& text);
    // The text to store as "powerups", in name order.
    std::string ToString() const;

    core::ptr<Powerup> Find(const std::string& name) const;
    bool IsEmpty() const { return entries_.empty(); }
    std::string GetSelected() const { return selected_; }
    // Any name is accepted; the empty name disarms.
    void Select(const std::string& name);

    // Clears the selection and starts every power-up from level 0.
    void RestartAll(std::uint32_t now);
    void UpdateAll(std::uint32_t now);
    void PauseAll(std::uint32_t now);
    void ResumeAll(std::uint32_t now);
    void Restart(const std::string& name, std::uint32_t now);

    // Buys level 0 of a kind not owned, or the next level of one owned,
    // with the selected player's tokens. The new balance and the set's text
    // go into the player's options in memory, together, so that the next
    // commit stores both; the caller commits. False, changing nothing, when
    // there is no player, the kind is unknown or the tokens do not suffice.
    bool Buy(const std::string& name);
    // Sells the top bought level and refunds its price; the last level
    // sold removes the power-up. Stores both options as Buy does.
    bool Sell(const std::string& name);
    // The kinds Buy would succeed with, in name order.
    std::vector<std::string> GetBuyable() const;

    const std::map<std::string, core::ptr<Powerup>>& GetEntries() const { return entries_; }

private:
    void Store(User& player, std::uint32_t tokens) const;

    std::map<std::string, core::ptr<Powerup>> entries_;
    std::string selected_;
};
