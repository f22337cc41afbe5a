#include "oru/script/ruby/ruby_glue.h"

#include <signal.h>

#include <ruby.h>

#include "oru/core/log.h"

static_assert(std::is_same_v<VALUE, script::ruby::Value>, "script::ruby::Value must be the interpreter's VALUE");
static_assert(std::is_same_v<ID, script::ruby::Id>, "script::ruby::Id must be the interpreter's ID");

namespace script::ruby {

namespace {

bool g_running = false;
std::string g_lastError;

void LogLine(const std::string& text)
{
    g_lastError = text.substr(0, text.find('\n'));
    core::Singleton<core::Log>::Instance()->Printf("EngineRuby: %s", text.c_str());
}

// Exceptions are plain objects; after a throw or a break the error slot
// may hold an internal record that must not be sent any message.
bool IsException(VALUE value)
{
    return !RB_SPECIAL_CONST_P(value) && RB_BUILTIN_TYPE(value) == T_OBJECT &&
           RTEST(rb_obj_is_kind_of(value, rb_eException));
}

VALUE ObjectAsString(VALUE value)
{
    return rb_obj_as_string(value);
}

// Logs the error that ended a protected call and clears it.
void ReportError(int state)
{
    const VALUE error = rb_errinfo();
    rb_set_errinfo(Qnil);
    if (!IsException(error)) {
        LogLine("script left by a jump (tag " + std::to_string(state) + ")");
        return;
    }
    int failed = 0;
    VALUE text = rb_protect(ObjectAsString, error, &failed);
    if (failed != 0) {
        rb_set_errinfo(Qnil);
        LogLine("error without a readable message");
        return;
    }
    LogLine(StringBytes(text));
    RB_GC_GUARD(text);
}

struct ProtectedCall
{
    Body body;
    void* context;
};

VALUE RunProtectedCall(VALUE data)
{
    const ProtectedCall* call = reinterpret_cast<const ProtectedCall*>(data);
    return call->body(call->context);
}

void FreeHolder(void* data)
{
    delete static_cast<Holder*>(data);
}

const rb_data_type_t* NativeKind(const DataKind& kind)
{
    return static_cast<const rb_data_type_t*>(kind.Native());
}

// The signals that end the program belong to the window: the interpreter
// would only queue them for the next script, which may never come.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace

void InitProcess(int* argc, char*** argv)
{
    ruby_sysinit(argc, argv);
    // On Linux the interpreter finds the main thread's whole stack from the
    // thread's attributes, so this frame need not be main's own.
    RUBY_INIT_STACK;
}

bool Start()
{
    static int result = 0;  // 1 running, -1 failed
    if (result != 0)
        return result > 0;
    result = -1;

    struct sigaction saved[std::size(kEndingSignals)];
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], nullptr, &saved[i]);

    if (ruby_setup() != 0) {
        core::Singleton<core::Log>::Instance()->Print("EngineRuby: cannot start interpreter");
        return false;
    }
    // Option processing finishes building the VM (core classes, encodings);
    // nothing is read from the environment or loaded from disk.
    static char program[] = "ruby";
    static char disable[] = "--disable=gems,rubyopt,did_you_mean,error_highlight";
    static char script[] = "-e";
    static char empty[] = "";
    char* arguments[] = {program, disable, script, empty, nullptr};
    void* node = ruby_options(4, arguments);
    int status = 0;
    if (!ruby_executable_node(node, &status)) {
        core::Singleton<core::Log>::Instance()->Print("EngineRuby: cannot start interpreter");
        return false;
    }

    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], &saved[i], nullptr);
    result = 1;
    g_running = true;
    return true;
}

const std::string& LastError()
{
    return g_lastError;
}

bool IsRunning()
{
    return g_running;
}

Value Nil()
{
    return Qnil;
}

Value Bool(bool value)
{
    return value ? Qtrue : Qfalse;
}

bool ProtectCall(Body body, void* context, Value* result)
{
    *result = Qnil;
    if (!g_running)
        return false;
    ProtectedCall call{body, context};
    int state = 0;
    const VALUE value = rb_protect(RunProtectedCall, reinterpret_cast<VALUE>(&call), &state);
    if (state != 0) {
        ReportError(state);
        return false;
    }
    *result = value;
    return true;
}

Value CppErrorMessage(const char* what)
{
    return NewString(what != nullptr ? what : "");
}

void RaiseCppError(Value message)
{
    rb_exc_raise(rb_exc_new_str(rb_eRuntimeError, NIL_P(message) ? rb_str_new_cstr("C++ error") : message));
}

// The argument count is known only at run time here, so the interpreter's
// functions are called past their compile-time dispatch macros.
using AnyArgs = VALUE (*)(...);

void DefineGlobalFunctionRaw(const char* name, MethodBody body, int argc)
{
    (rb_define_global_function)(name, reinterpret_cast<AnyArgs>(body), argc);
}

void DefineMethodRaw(Value klass, const char* name, MethodBody body, int argc)
{
    (rb_define_method)(klass, name, reinterpret_cast<AnyArgs>(body), argc);
}

void DefineSingletonMethodRaw(Value klass, const char* name, MethodBody body, int argc)
{
    (rb_define_singleton_method)(klass, name, reinterpret_cast<AnyArgs>(body), argc);
}

Value DefineClass(const char* name, bool withAllocator)
{
    const VALUE klass = rb_define_class(name, rb_cObject);
    if (!withAllocator)
        rb_undef_alloc_func(klass);
    return klass;
}

DataKind::DataKind(const char* name)
{
    // Never freed: objects of the kind may still be swept at exit.
    auto* type = new rb_data_type_t{};
    type->wrap_struct_name = name;
    type->function.dmark = nullptr;
    type->function.dfree = FreeHolder;
    type->function.dsize = nullptr;
    type->flags = RUBY_TYPED_FREE_IMMEDIATELY;
    native_ = type;
}

Value WrapHolder(Value klass, const DataKind& kind, Holder* holder)
{
    Value object = Qnil;
    if (!Protect([&] { return TypedData_Wrap_Struct(klass, NativeKind(kind), holder); }, &object))
        delete holder;
    return object;
}

Holder* UnwrapHolder(Value object, const DataKind& kind)
{
    return static_cast<Holder*>(rb_check_typeddata(object, NativeKind(kind)));
}

std::string_view TextArgument(Value& value)
{
    StringValue(value);
    return std::string_view(RSTRING_PTR(value), static_cast<size_t>(RSTRING_LEN(value)));
}

double NumberArgument(Value value)
{
    return rb_num2dbl(value);
}

unsigned long UnsignedArgument(Value value)
{
    return rb_num2ulong(value);
}

bool TruthArgument(Value value)
{
    return value != Qfalse && value != INT2FIX(0);
}

bool IsString(Value value)
{
    return RB_TYPE_P(value, T_STRING);
}

std::string StringBytes(Value value)
{
    if (!IsString(value))
        return std::string();
    return std::string(RSTRING_PTR(value), static_cast<size_t>(RSTRING_LEN(value)));
}

Value NewString(std::string_view bytes)
{
    Value text = Qnil;
    Protect([&] { return rb_str_new(bytes.data(), static_cast<long>(bytes.size())); }, &text);
    return text;
}

Value NewInteger(long long number)
{
    Value integer = Qnil;
    Protect([&] { return LL2NUM(number); }, &integer);
    return integer;
}

Value NewFloat(double number)
{
    Value real = Qnil;
    Protect([&] { return DBL2NUM(number); }, &real);
    return real;
}

Value NewStringArray(const std::vector<std::string>& texts)
{
    Value array = Qnil;
    Protect(
        [&] {
            const VALUE made = rb_ary_new_capa(static_cast<long>(texts.size()));
            for (const std::string& text : texts)
                rb_ary_push(made, rb_str_new(text.data(), static_cast<long>(text.size())));
            return made;
        },
        &array);
    return array;
}

bool RegisterSlot(Value* slot)
{
    return Protect([&] { rb_gc_register_address(slot); });
}

void UnregisterSlot(Value* slot)
{
    if (g_running)
        rb_gc_unregister_address(slot);
}

} // namespace script::ruby
