// Another desktop program that presses Del when a test tells it to: a forked copy of the test
// on the simulated desktop, with the library it inherited loaded at the picture on show.
#pragma once

#include <sys/types.h>

#include <functional>

#include "platform/windows.h"

// Del pressed in window, the question answered Yes and every message shown: whether it
// ended with "Picture Deleted".
bool DeleteShownPicture(HWND window);

// The other program, which runs del once told to go. Its delete may stop at the entry of its
// nth file call until told to go on.
class DeletingProgram {
public:
    DeletingProgram() = default;
    DeletingProgram(const DeletingProgram&) = delete;
    DeletingProgram& operator=(const DeletingProgram&) = delete;
    ~DeletingProgram() { Finish(); }

    // Forks the program, which waits to be told; pauseAt 0 for a delete that does not stop.
    void Start(const std::function<bool()>& del, int pauseAt);
    void Tell();
    // 'p' when it stopped at its call, then 'd' once it deleted the picture or 'n' when not;
    // 0 when it is gone.
    char Hear();
    // A program still waiting to be told is told no more: it ends, having done nothing more.
    void Finish();

private:
    pid_t child_ = -1;
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
};
