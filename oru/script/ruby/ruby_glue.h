// The shared glue between the engine and the Ruby interpreter, for the files
// of oru/script/ that define script functions and classes. The interpreter's
// headers stay in those .cpp files; here its values are plain words
// (script::ruby::Value is the interpreter's VALUE, checked in ruby_glue.cpp).
//
// A Ruby error is a longjmp: nothing with a destructor may be alive across a
// call that can raise. A function that Ruby calls therefore
//   1. converts all its arguments first (TextArgument, NumberArgument,
//      Unwrap: these raise TypeError into the script),
//   2. does its C++ work inside Guarded, which catches C++ exceptions and
//      raises only after the handler has closed,
//   3. builds its result with the New* helpers, which never raise.
//
//   VALUE ScriptLog(VALUE, VALUE text) {
//       const std::string_view bytes = script::ruby::TextArgument(text);
//       return script::ruby::Guarded([&] { Log(std::string(bytes)); return script::ruby::Nil(); });
//   }
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "oru/core/ptr.h"

namespace script::ruby {

// The interpreter's VALUE and ID.
using Value = std::uintptr_t;
using Id = std::uintptr_t;

// Call first thing in main, before anything else uses the stack deeply:
// lets the collector scan the whole main stack.
void InitProcess(int* argc, char*** argv);
// Starts the interpreter of this process on the first call (one per
// process, never shut down) and answers whether it runs. Logs
// "EngineRuby: cannot start interpreter" when it cannot.
bool Start();
// Whether the interpreter of this process runs.
bool IsRunning();

Value Nil();
Value Bool(bool value);

// ---- Guarded C++ work inside functions called by Ruby ------------------------

// Raises a RuntimeError with the text of a C++ exception. Only Guarded calls it.
[[noreturn]] void RaiseCppError(Value message);
Value CppErrorMessage(const char* what);

// Runs work() (returning a Value) and answers its result. A C++ exception is
// caught there and raised as a Ruby RuntimeError once the handler is closed,
// so no C++ frame with live objects is jumped over.
template <class F>
Value Guarded(F&& work)
{
    Value result = Nil();
    Value error = 0;
    try {
        result = work();
    } catch (const std::exception& exception) {
        error = CppErrorMessage(exception.what());
    } catch (...) {
        error = CppErrorMessage("unknown C++ exception");
    }
    if (error != 0)
        RaiseCppError(error);
    return result;
}

// ---- Protected calls -------------------------------------------------------

using Body = Value (*)(void* context);
// Runs body(context) under the interpreter's protection. A raise inside is
// caught, cleared and logged as "EngineRuby: <message>"; the answer is then
// false and *result is nil. False without running anything while the
// interpreter is down.
bool ProtectCall(Body body, void* context, Value* result);

// The first line of the message the last reported raise logged.
const std::string& LastError();

// Protect(work) runs work() (returning a Value or nothing) the same way;
// a C++ exception inside is reported like a raise.
template <class F>
bool Protect(F&& work, Value* result = nullptr)
{
    using Work = std::remove_reference_t<F>;
    Value ignored = 0;
    return ProtectCall(
        [](void* context) -> Value {
            Work& body = *static_cast<Work*>(context);
            return Guarded([&body]() -> Value {
                if constexpr (std::is_void_v<decltype(body())>) {
                    body();
                    return Nil();
                } else {
                    return body();
                }
            });
        },
        static_cast<void*>(&work), result != nullptr ? result : &ignored);
}

// ---- Definitions (may raise: call them inside Protect) ---------------------

// Any function; cast back to its own type by the interpreter's call.
using MethodBody = void (*)();
void DefineGlobalFunctionRaw(const char* name, MethodBody body, int argc);
void DefineMethodRaw(Value klass, const char* name, MethodBody body, int argc);
void DefineSingletonMethodRaw(Value klass, const char* name, MethodBody body, int argc);

// The argument count comes from the function's type: receiver first, then
// one Value per script argument.
template <class... A>
void DefineGlobalFunction(const char* name, Value (*body)(Value, A...))
{
    static_assert((std::is_same_v<A, Value> && ...));
    DefineGlobalFunctionRaw(name, reinterpret_cast<MethodBody>(body), static_cast<int>(sizeof...(A)));
}
template <class... A>
void DefineMethod(Value klass, const char* name, Value (*body)(Value, A...))
{
    static_assert((std::is_same_v<A, Value> && ...));
    DefineMethodRaw(klass, name, reinterpret_cast<MethodBody>(body), static_cast<int>(sizeof...(A)));
}
template <class... A>
void DefineSingletonMethod(Value klass, const char* name, Value (*body)(Value, A...))
{
    static_assert((std::is_same_v<A, Value> && ...));
    DefineSingletonMethodRaw(klass, name, reinterpret_cast<MethodBody>(body),
                             static_cast<int>(sizeof...(A)));
}

// A top-level class derived from Object (the existing one when defined
// before). Without allocator its `new` and `allocate` raise TypeError.
Value DefineClass(const char* name, bool withAllocator);

// ---- Wrapped C++ handles (typed data) ------------------------------------------

// What a wrapped object holds; deleted when the collector frees the object.
class Holder
{
public:
    virtual ~Holder() = default;
};

template <class T>
class HandleHolder : public Holder
{
public:
    explicit HandleHolder(core::ptr<T> handle) : handle(std::move(handle)) {}
    core::ptr<T> handle;
};

// One kind of wrapped object; objects of another kind are never taken for
// it. Make each kind once, as a static of the file that wraps it; its
// description outlives every object of the kind, also at exit.
class DataKind
{
public:
    explicit DataKind(const char* name);
    DataKind(const DataKind&) = delete;
    DataKind& operator=(const DataKind&) = delete;
    const void* Native() const { return native_; }

private:
    void* native_;
};

// A new object of klass owning the holder (nil, the holder deleted, when
// the interpreter cannot make it). Never raises.
Value WrapHolder(Value klass, const DataKind& kind, Holder* holder);
// The holder of an object of that kind; raises TypeError for any other
// object (argument step only). Null for an object whose holder is gone.
Holder* UnwrapHolder(Value object, const DataKind& kind);

template <class T>
Value Wrap(Value klass, const DataKind& kind, const core::ptr<T>& handle)
{
    return WrapHolder(klass, kind, new HandleHolder<T>(handle));
}
// The wrapped object itself, or null (raises TypeError like UnwrapHolder).
template <class T>
T* Unwrap(Value object, const DataKind& kind)
{
    auto* holder = static_cast<HandleHolder<T>*>(UnwrapHolder(object, kind));
    return holder != nullptr ? holder->handle.get() : nullptr;
}

// ---- Arguments (argument step only: these raise into the script) -------------

// The bytes of a String (its stored length, zero bytes included); another
// object is converted with to_str or raises TypeError. The view stays valid
// while the argument is alive and unchanged: copy it before running scripts.
std::string_view TextArgument(Value& value);
// Integer or Float as a double; nil, Strings and the like raise TypeError.
double NumberArgument(Value value);
// Integer, or a Float truncated; other types raise.
unsigned long UnsignedArgument(Value value);
// False for false and the integer 0; true for every other value, nil too.
bool TruthArgument(Value value);

// ---- Reading values (never raise) ---------------------------------------------

bool IsString(Value value);
// The bytes of a String; empty for anything else.
std::string StringBytes(Value value);

// ---- Results (never raise: nil when the interpreter cannot make them) -----

// A new String of the bytes, ASCII-8BIT.
Value NewString(std::string_view bytes);
Value NewInteger(long long number);
Value NewFloat(double number);
// A new Array of new Strings.
Value NewStringArray(const std::vector<std::string>& texts);

// Keeps an interpreter value from the collector while registered; the slot
// must not move meanwhile. Register never raises (false when it failed).
bool RegisterSlot(Value* slot);
void UnregisterSlot(Value* slot);

} // namespace script::ruby
