#include "oru/script/ruby/engine_ruby.h"

#include <ruby.h>

#include "oru/script/engine.h"
#include "oru/script/ruby/global_functions.h"
#include "oru/script/ruby/powerup_classes.h"
#include "oru/script/ruby/ruby_glue.h"
#include "oru/script/ruby/value_ruby.h"
#include "oru/script/ruby/window_classes.h"
#include "settings/powerup_table.h"

namespace script {

namespace {

// The top-level object: functions called from the program run as top-level
// code would call them. The interpreter keeps it alive.
VALUE g_topLevel = Qnil;

// The interpreter value a handle holds; nil for an empty or foreign handle.
VALUE Unpack(const core::ptr<IValue>& handle)
{
    const auto* value = dynamic_cast<const ValueRuby*>(handle.get());
    return value != nullptr ? value->Get() : Qnil;
}

// Compiles the code as a file of its own and runs it as the interpreter runs
// a loaded file: self is main, def defines on Object, constants are
// top-level and the locals are its own. rb_eval_string would take all of
// these from the script frame that happens to be running (a method that
// required a file, or called gui_load). May raise.
VALUE EvalAtTopLevel(const char* code)
{
    static const ID compile = rb_intern("compile");
    static const ID eval = rb_intern("eval");
    const VALUE iseqClass = rb_path2class("RubyVM::InstructionSequence");
    VALUE source = rb_str_new_cstr(code);
    VALUE file = rb_str_new_cstr("(eval)");
    VALUE iseq = rb_funcall(iseqClass, compile, 2, source, file);
    const VALUE result = rb_funcall(iseq, eval, 0);
    RB_GC_GUARD(source);
    RB_GC_GUARD(file);
    RB_GC_GUARD(iseq);
    return result;
}

void NoteError(const std::string& file, const std::string& error)
{
    core::Singleton<Engine>::Instance()->NoteError(file.empty() ? error : file + ": " + error);
}

std::string GlobalName(const std::string& name)
{
    return !name.empty() && name.front() == '$' ? name : "$" + name;
}

} // namespace

void EngineRuby::InitProcess(int* argc, char*** argv)
{
    ruby::InitProcess(argc, argv);
}

EngineRuby* EngineRuby::Install()
{
    static EngineRuby engine;
    if (!engine.IsRunning())
        return nullptr;
    core::Singleton<Engine>::Instance()->SetImplementation(&engine);
    return &engine;
}

EngineRuby::EngineRuby()
{
    if (!ruby::Start())
        return;
    ruby::Protect([] { return rb_eval_string("self"); }, &g_topLevel);
    ruby::Protect([] { DefineGlobalFunctions(); });
    PowerupTable::SetCreationHook(&DefinePowerupDefinitionClass);
}

bool EngineRuby::IsRunning() const
{
    return ruby::IsRunning();
}

core::ptr<IValue> EngineRuby::MakeValue(const std::string& text)
{
    return IsRunning() ? core::ptr<IValue>(new ValueRuby(text)) : core::ptr<IValue>();
}

core::ptr<IValue> EngineRuby::MakeValue(int number)
{
    return IsRunning() ? core::ptr<IValue>(new ValueRuby(number)) : core::ptr<IValue>();
}

core::ptr<IValue> EngineRuby::MakeValue(float number)
{
    return IsRunning() ? core::ptr<IValue>(new ValueRuby(number)) : core::ptr<IValue>();
}

void EngineRuby::SetGlobal(const std::string& name, const core::ptr<IValue>& value)
{
    if (!IsRunning() || !value)
        return;
    const std::string global = GlobalName(name);
    const VALUE stored = Unpack(value);
    ruby::Protect([&] { return rb_gv_set(global.c_str(), stored); });
}

core::ptr<IValue> EngineRuby::GetGlobal(const std::string& name)
{
    if (!IsRunning())
        return core::ptr<IValue>();
    const std::string global = GlobalName(name);
    VALUE result = Qnil;
    ruby::Protect([&] { return rb_gv_get(global.c_str()); }, &result);
    core::ptr<IValue> value = ValueRuby::Make(result);
    RB_GC_GUARD(result);
    return value;
}

core::ptr<IValue> EngineRuby::Eval(const std::string& code)
{
    return Run(code, std::string());
}

core::ptr<IValue> EngineRuby::EvalFile(const std::string& name, const std::string& code)
{
    return Run(code, name);
}

core::ptr<IValue> EngineRuby::Run(const std::string& code, const std::string& file)
{
    if (!IsRunning())
        return core::ptr<IValue>();
    // The handler's code may be replaced while it runs; this copy runs on.
    const std::string text = code;
    VALUE result = Qnil;
    // When the outermost script ends no script frame is left, so windows
    // whose script objects were collected can be let go.
    const int depth = EnterScript();
    if (!ruby::Protect([&] { return EvalAtTopLevel(text.c_str()); }, &result))
        NoteError(file, ruby::LastError());
    core::ptr<IValue> value = ValueRuby::Make(result);
    RB_GC_GUARD(result);
    LeaveScript(depth);
    return value;
}

core::ptr<IValue> EngineRuby::Call(const std::string& function, const core::ptr<IValue>& argument)
{
    if (!IsRunning())
        return core::ptr<IValue>();
    VALUE passed = Unpack(argument);
    VALUE result = Qnil;
    const int depth = EnterScript();
    if (!ruby::Protect([&] { return rb_funcallv(g_topLevel, rb_intern(function.c_str()), 1, &passed); }, &result))
        NoteError(std::string(), ruby::LastError());
    core::ptr<IValue> value = ValueRuby::Make(result);
    RB_GC_GUARD(result);
    RB_GC_GUARD(passed);
    LeaveScript(depth);
    return value;
}

void EngineRuby::ReleaseCollected()
{
    ReleaseCollectedWindows();
}

} // namespace script
