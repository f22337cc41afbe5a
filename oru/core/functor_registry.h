// The process-wide table of named commands. It turns a handler expression
// into a functor: a command name ("jigsaw_reset"), a name with an argument
// in parentheses for the name's factory ("set_volume(sfx)"), or several of
// these joined by ";", which give a chain. Nothing is trimmed: blanks belong
// to names and arguments.
//
//   auto* registry = core::Singleton<core::FunctorRegistry>::Instance();
//   registry->Register("jigsaw_reset", core::ptr<core::Functor>(
//       new core::ObjectFunctor<mz::Jigsaw>(this, &mz::Jigsaw::Reset)));
//   core::ptr<core::Functor> command = registry->Parse("jigsaw_reset;play(click)");
#pragma once

#include <map>
#include <memory>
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

} // namespace core
