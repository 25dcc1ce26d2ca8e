// The states a window system may put the program's windows in: on Wayland, where the
// compositor may maximize any window, the program's windows turn a maximize back.
#pragma once

// Watches every window of the application from now on; call once, after the application
// is made.
void KeepWindowsUnmaximized();
