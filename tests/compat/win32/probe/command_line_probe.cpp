// Prints what GetCommandLineA answers for the arguments it was started with.
#include <cstdio>

#include "compat/win32/windows.h"

int main()
{
    std::fputs(GetCommandLineA(), stdout);
    return 0;
}
