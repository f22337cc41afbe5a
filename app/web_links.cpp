/*
 * Hands each shortcut check to the compat shell layer and stores both answers in the context
 * singleton as the strings "1" or "0", not as booleans.
 */
#include "app/web_links.h"

#include "compat/win32/shellapi.h"
#include "oru/core/context.h"
#include "oru/core/singleton.h"

bool ShortcutLeadsSomewhere(const std::string& file) { return compat_win32_ShortcutLeadsSomewhere(file.c_str()); }

void PublishWebLinks()
{
    core::Context* data = core::Singleton<core::Context>::Instance();
    data->Set("link.play_url", Value(std::string(ShortcutLeadsSomewhere("play.url") ? "1" : "0")));
    data->Set("link.website_url", Value(std::string(ShortcutLeadsSomewhere("website.url") ? "1" : "0")));
}
