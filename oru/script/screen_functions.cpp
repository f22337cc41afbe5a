/*
 * Defines RootWindow under the given Window class without an allocator, so scripts cannot create
 * RootWindow objects with new.
 */
#include "oru/script/screen_functions.h"
#include <ruby.h>
#include "oru/script/window_classes.h"
namespace script {
void DefineScreenFunctions() {}
void DefineRootWindowClass(ruby::Value windowClass)
{
    const VALUE klass = rb_define_class("RootWindow", windowClass);
    rb_undef_alloc_func(klass);
}
}
