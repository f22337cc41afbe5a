/*
 * Get and Install share one function-local static slot for the root, which starts null until
 * something is installed.
 */
#include "oru/gui/root_services.h"

namespace gui {
namespace {

RootServices*& Installed()
{
    static RootServices* root = nullptr;
    return root;
}

} // namespace

RootServices* RootServices::Get()
{
    return Installed();
}

void RootServices::Install(RootServices* root)
{
    Installed() = root;
}

} // namespace gui
