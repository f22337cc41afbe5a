// The game's two web shortcuts in the working directory, "play.url" and
// "website.url": a screen shows the link to one only when it leads
// somewhere, that is when the shortcut's "URL=" line holds an http or https
// address. The answers go to the data context as "link.play_url" and
// "link.website_url", "1" or "0", for the screens' scripts.
//
//   PublishWebLinks();   // once, at start-up
#pragma once

#include <string>

// True when the file's "URL=" line holds an http or https address.
bool ShortcutLeadsSomewhere(const std::string& file);

void PublishWebLinks();
