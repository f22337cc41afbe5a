/*
 * Exposes the power-up table and the shared power-up set to scripts as two Ruby classes.
 * PowerupDefinition objects wrap entries of the table through g_definitionKind and are made only
 * by its class method get; their instance methods unwrap self and read the entry. PowerupSet has
 * class methods only, which hand a name's text to the set singleton through WithName and turn its
 * answers into Ruby booleans, integers, floats, strings, arrays or nil. Arguments are converted
 * before Guarded runs the work, so a wrong type raises in the script before the table or set is
 * touched.
 */
#include "oru/script/ruby/powerup_classes.h"

#include <cstdint>
#include <limits>
#include <string>

#include <ruby.h>

#include "oru/core/singleton.h"
#include "oru/script/ruby/ruby_glue.h"
#include "settings/powerup_set.h"
#include "settings/powerup_table.h"

namespace script {

namespace {

// The one data kind shared by Wrap in DefinitionGet and by every Unwrap below, so only objects
// that get made are read as definitions.
const ruby::DataKind g_definitionKind("PowerupDefinition");

PowerupTable* Table()
{
    return core::Singleton<PowerupTable>::Instance();
}

PowerupSet* Set()
{
    return core::Singleton<PowerupSet>::Instance();
}

// Levels past the 32-bit range lie past the last level as well.
std::uint32_t LevelArgument(VALUE level)
{
    // Clamped, not cut: where unsigned long is 64 bits, 5000000000 becomes 4294967295 rather than
    // wrapping to a small level, while 3 stays 3.
    const unsigned long number = ruby::UnsignedArgument(level);
    return number > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(number);
}

// ---- PowerupDefinition ----

VALUE DefinitionGet(VALUE klass, VALUE name)
{
    // An unknown name answers nil; a found kind is wrapped in klass, the class that get was called
    // on.
    const std::string_view bytes = ruby::TextArgument(name);
    const VALUE result = ruby::Guarded([&] {
        const core::ptr<PowerupDefinition> kind = Table()->Get(std::string(bytes));
        return kind ? ruby::Wrap(klass, g_definitionKind, kind) : ruby::Nil();
    });
    // Keeps the name String reachable until the work has copied the bytes its view points into.
    RB_GC_GUARD(name);
    return result;
}

// Every name in the table, as a new Array of Strings.
VALUE DefinitionNames(VALUE)
{
    return ruby::Guarded([] { return ruby::NewStringArray(Table()->GetNames()); });
}

// The table is loaded by the program at start-up only.
VALUE DefinitionLoadTable(VALUE, VALUE)
{
    // Answers nil whatever it is given.
    return Qnil;
}

VALUE DefinitionName(VALUE self)
{
    // A null from Unwrap answers nil rather than a name.
    const PowerupDefinition* kind = ruby::Unwrap<PowerupDefinition>(self, g_definitionKind);
    return ruby::Guarded([&] { return kind != nullptr ? ruby::NewString(kind->GetName()) : ruby::Nil(); });
}

VALUE DefinitionLevelCount(VALUE self)
{
    const PowerupDefinition* kind = ruby::Unwrap<PowerupDefinition>(self, g_definitionKind);
    // Not guarded: NewInteger protects its own conversion and answers nil if that fails.
    return kind != nullptr ? ruby::NewInteger(kind->GetLevelCount()) : Qnil;
}

VALUE DefinitionLevelPrice(VALUE self, VALUE level)
{
    const PowerupDefinition* kind = ruby::Unwrap<PowerupDefinition>(self, g_definitionKind);
    // The level is converted before the definition is checked, so a non-numeric level raises even
    // on a self that unwraps to null.
    const std::uint32_t index = LevelArgument(level);
    return kind != nullptr ? ruby::NewInteger(kind->GetLevelPrice(index)) : Qnil;
}

// ---- PowerupSet ----

// Runs work(set, name) with the name argument's text.
template <class F>
VALUE WithName(VALUE name, F work)
{
    // The name is converted outside Guarded so a non-String raises TypeError first; the work gets
    // its own std::string copy of the bytes.
    const std::string_view bytes = ruby::TextArgument(name);
    const VALUE result = ruby::Guarded([&] { return work(*Set(), std::string(bytes)); });
    RB_GC_GUARD(name);
    return result;
}

VALUE SetSelect(VALUE, VALUE name)
{
    return WithName(name, [](PowerupSet& set, const std::string& text) {
        set.Select(text);
        return ruby::Nil();
    });
}

VALUE SetInclude(VALUE, VALUE name)
{
    return WithName(name, [](PowerupSet& set, const std::string& text) {
        // True exactly when Find gives a non-empty handle.
        return ruby::Bool(static_cast<bool>(set.Find(text)));
    });
}

VALUE SetMaxLevel(VALUE, VALUE name)
{
    return WithName(name, [](PowerupSet& set, const std::string& text) {
        const core::ptr<Powerup> powerup = set.Find(text);
        // nil for a name the set does not hold; max_level, level and filling all answer so.
        return powerup ? ruby::NewInteger(powerup->GetMaxLevel()) : ruby::Nil();
    });
}

VALUE SetLevel(VALUE, VALUE name)
{
    return WithName(name, [](PowerupSet& set, const std::string& text) {
        const core::ptr<Powerup> powerup = set.Find(text);
        return powerup ? ruby::NewInteger(powerup->GetLevel()) : ruby::Nil();
    });
}

VALUE SetFilling(VALUE, VALUE name)
{
    return WithName(name, [](PowerupSet& set, const std::string& text) {
        const core::ptr<Powerup> powerup = set.Find(text);
        return powerup ? ruby::NewFloat(powerup->GetFilling()) : ruby::Nil();
    });
}

VALUE SetDump(VALUE)
{
    return ruby::Guarded([] { return ruby::NewString(Set()->ToString()); });
}

VALUE SetReload(VALUE)
{
    // Answers true whenever Reload returns; an exception from it is left to Guarded.
    return ruby::Guarded([] {
        Set()->Reload();
        return ruby::Bool(true);
    });
}

VALUE SetBuy(VALUE, VALUE name)
{
    // buy and sell answer the set's own result as true or false.
    return WithName(name, [](PowerupSet& set, const std::string& text) { return ruby::Bool(set.Buy(text)); });
}

VALUE SetSell(VALUE, VALUE name)
{
    return WithName(name, [](PowerupSet& set, const std::string& text) { return ruby::Bool(set.Sell(text)); });
}

VALUE SetCanBuy(VALUE)
{
    // The buyable names as a new Array of Strings.
    return ruby::Guarded([] { return ruby::NewStringArray(Set()->GetBuyable()); });
}

VALUE SetEmpty(VALUE)
{
    return ruby::Guarded([] { return ruby::Bool(Set()->IsEmpty()); });
}

} // namespace

void DefinePowerupDefinitionClass()
{
    // Run protected, so an error while defining is logged rather than raised into the table's
    // creation.
    ruby::Protect([] {
        // Objects come only from `get`: `new` raises TypeError.
        const VALUE klass = ruby::DefineClass("PowerupDefinition", false);
        ruby::DefineMethod(klass, "name", &DefinitionName);
        ruby::DefineMethod(klass, "level_count", &DefinitionLevelCount);
        ruby::DefineMethod(klass, "level_price", &DefinitionLevelPrice);
        // get, load_table and names are class methods; name, level_count and level_price need an
        // object from get.
        ruby::DefineSingletonMethod(klass, "get", &DefinitionGet);
        ruby::DefineSingletonMethod(klass, "load_table", &DefinitionLoadTable);
        ruby::DefineSingletonMethod(klass, "names", &DefinitionNames);
    });
}

void DefinePowerupSetClass()
{
    ruby::Protect([] {
        // Only class methods, on the one shared set.
        const VALUE klass = ruby::DefineClass("PowerupSet", false);
        ruby::DefineSingletonMethod(klass, "select", &SetSelect);
        ruby::DefineSingletonMethod(klass, "include?", &SetInclude);
        ruby::DefineSingletonMethod(klass, "max_level", &SetMaxLevel);
        ruby::DefineSingletonMethod(klass, "level", &SetLevel);
        ruby::DefineSingletonMethod(klass, "filling", &SetFilling);
        ruby::DefineSingletonMethod(klass, "dump", &SetDump);
        ruby::DefineSingletonMethod(klass, "reload!", &SetReload);
        ruby::DefineSingletonMethod(klass, "buy", &SetBuy);
        ruby::DefineSingletonMethod(klass, "sell", &SetSell);
        ruby::DefineSingletonMethod(klass, "can_buy", &SetCanBuy);
        ruby::DefineSingletonMethod(klass, "empty?", &SetEmpty);
    });
}

} // namespace script

// Only delegates, so PowerupSet's class is defined from the script side's own file.
void PowerupSet::InitRuby()
{
    script::DefinePowerupSetClass();
}
