// The global functions through which scripts reach the program.
#pragma once

namespace script {

// Defines them all, in their fixed order; may raise, so it runs protected.
void DefineGlobalFunctions();

} // namespace script
