// The program entry: everything main does after the interpreter's process
// set-up. Refuses to start without "play.url", lets one copy run, opens
// "log.txt", installs the platform and the renderer, runs the application
// and opens "play.url" when the game ends. 0 on every path it returns by,
// except a start-up that could not show its first screen (1).
#pragma once

int RunProgram();
