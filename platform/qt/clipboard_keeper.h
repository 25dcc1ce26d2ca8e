// A copy that outlives the program, as on Windows: at exit, a window-less process of the
// program keeps offering the last picture until another program copies or the display ends.
#pragma once

// True when this process was started as the keeper by HandClipboardToKeeper; the program's
// own start never sees such a call.
bool IsClipboardKeeperCall(int argc, char** argv);
// The keeper's whole life; its exit status.
int RunClipboardKeeper(int argc, char** argv);
// At exit, while the application still runs: when the clipboard still holds the program's
// picture, starts the keeper and hands it the picture. The keeper takes the clipboard only
// once this process has ended, and only when nobody (a clipboard manager, which Qt hands the
// clipboard to at exit, or another program) has taken it meanwhile.
void HandClipboardToKeeper();
