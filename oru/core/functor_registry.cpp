/*
 * Turns handler expressions into functors by looking each name up in a name-to-entry map. An
 * entry's factory takes precedence and builds a fresh functor from the parenthesised argument;
 * otherwise the entry's shared functor is handed out. Parse splits on ";" and answers either the
 * one piece's functor or a chain of every piece's functor. RegisterCommands and UnregisterCommands
 * act on the process-wide registry and pair names with functors by position.
 */
#include "oru/core/functor_registry.h"

#include <vector>

#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"

namespace core {

void FunctorRegistry::Register(const std::string& name, const ptr<Functor>& functor)
{
    // Indexing creates a missing entry and leaves an existing factory in place, so a factory of
    // the same name still wins in ParseOne.
    entries_[name].functor = functor;
}

void FunctorRegistry::UnregisterOwn(const std::string& name, const ptr<Functor>& own)
{
    // An empty own never clears anything. A matching name is emptied through Register rather than
    // erased, so its factory, if any, survives.
    if (own && ParseOne(name) == own)
        Register(name, ptr<Functor>());
}

void FunctorRegistry::RegisterFactory(const std::string& name, Factory factory)
{
    entries_[name].factory = factory;
}

ptr<Functor> FunctorRegistry::Parse(const std::string& expression)
{
    std::vector<std::string> pieces = Split(expression, ";");
    // A single piece is returned as is, without a chain wrapper. "panel_reset;play(click)" gives
    // two pieces and a chain of two.
    if (pieces.size() == 1)
        return ParseOne(pieces.front());
    ptr<FunctorChain> chain(new FunctorChain());
    for (const std::string& piece : pieces)
        chain->Add(ParseOne(piece));
    return chain;
}

ptr<Functor> FunctorRegistry::ParseOne(const std::string& piece)
{
    // The name runs up to the first "("; the argument from there up to the
    // next "(" or ")", or to the end. Whatever follows is ignored.
    std::string name = piece;
    std::string argument;
    std::size_t open = piece.find('(');
    if (open != std::string::npos) {
        name = piece.substr(0, open);
        std::size_t close = piece.find_first_of("()", open + 1);
        // For "play(click)", open is 4 and close is 10, so length is 10 - 4 - 1 = 5 and the
        // argument is "click". For "play(click" close is npos and the argument runs to the end.
        std::size_t length = close == std::string::npos ? std::string::npos : close - open - 1;
        argument = piece.substr(open + 1, length);
    }

    auto found = entries_.find(name);
    if (found == entries_.end())
        return ptr<Functor>();
    const Entry& entry = found->second;
    if (entry.factory != nullptr)
        return ptr<Functor>(entry.factory(argument).release());
    return entry.functor;
}

namespace {

// Names and functors pair by position, so lists of different lengths would
// leave a name without its command or a command without its name.
bool SameLength(std::span<const char* const> names, std::span<const ptr<Functor>> functors)
{
    if (names.size() == functors.size())
        return true;
    Singleton<Log>::Instance()->Printf("Error: %zu command names for %zu functors, none taken",
                                       names.size(), functors.size());
    return false;
}

} // namespace

void RegisterCommands(std::span<const char* const> names, std::span<const ptr<Functor>> functors)
{
    if (!SameLength(names, functors))
        return;
    FunctorRegistry* registry = Singleton<FunctorRegistry>::Instance();
    for (size_t i = 0; i < names.size(); ++i)
        registry->Register(names[i], functors[i]);
}

void UnregisterCommands(std::span<const char* const> names, std::span<const ptr<Functor>> functors)
{
    if (!Singleton<FunctorRegistry>::Exists() || !SameLength(names, functors))
        return;
    FunctorRegistry* registry = Singleton<FunctorRegistry>::Instance();
    for (size_t i = 0; i < names.size(); ++i)
        registry->UnregisterOwn(names[i], functors[i]);
}

} // namespace core
