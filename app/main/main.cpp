// saltglass: the game.
#include "app/program_entry.h"
#include "oru/script/ruby/engine_ruby.h"

// Prepares the Ruby script engine for the process with the command-line arguments, before anything
// else runs, then returns RunProgram's answer as the exit status.
int main(int argc, char** argv)
{
    script::EngineRuby::InitProcess(&argc, &argv);
    return RunProgram();
}
