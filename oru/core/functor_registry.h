// The process-wide table of named commands. It turns a handler expression
// into a functor: a command name ("jigsaw_reset"), a name with an argument
// in parentheses for the name's factory ("set_volume(sfx)"), or several of
// these joined by ";", which give a chain. Nothing is trimmed: blanks belong
// to names and arguments.
//
//   auto* registry = core::Singleton<core::FunctorRegistry>::Instance();
//   registry->Register("panel_reset", core::ptr<core::Functor>(
//       new core::ObjectFunctor<Panel>(this, &Panel::Reset)));
//   core::ptr<core::Functor> command = registry->Parse("panel_reset;play(click)");
//
// A window that offers commands while it lives registers them with
// RegisterCommands and drops them with UnregisterCommands.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>

#include "oru/core/functor.h"
#include "oru/core/ptr.h"

namespace core {

class FunctorRegistry {
public:
    // Builds a new functor from the argument text, or none.
    using Factory = std::unique_ptr<Functor> (*)(const std::string& argument);

    FunctorRegistry() = default;
    FunctorRegistry(const FunctorRegistry&) = delete;
    FunctorRegistry& operator=(const FunctorRegistry&) = delete;

    // Stores the shared functor of the name, releasing the one before. A
    // factory of the same name keeps taking precedence.
    void Register(const std::string& name, const ptr<Functor>& functor);
    // Empties the name when it still holds this functor: a later owner of
    // the name keeps its own. An empty entry reads as no command at all.
    void UnregisterOwn(const std::string& name, const ptr<Functor>& own);
    // Stores the factory of the name; its shared functor stays.
    void RegisterFactory(const std::string& name, Factory factory);

    // One piece gives its functor, several a chain holding each piece's
    // functor (empty ones included); empty when nothing could be made.
    ptr<Functor> Parse(const std::string& expression);
    // A single "name" or "name(argument)".
    ptr<Functor> ParseOne(const std::string& piece);

private:
    struct Entry {
        Factory factory = nullptr;
        ptr<Functor> functor;
    };

    std::map<std::string, Entry> entries_;
};

// Registers functors[i] under names[i] in the process's registry, replacing
// and releasing what those names held. Lists of different lengths are a
// fault of the caller: they are reported and nothing is registered.
void RegisterCommands(std::span<const char* const> names, std::span<const ptr<Functor>> functors);
// UnregisterOwn of functors[i] under names[i], so that an owner made later
// keeps its names, also when it was made while this one lived; nothing once
// the registry is gone, or when the lists differ in length.
void UnregisterCommands(std::span<const char* const> names, std::span<const ptr<Functor>> functors);

} // namespace core
