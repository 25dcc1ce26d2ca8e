// The forked desktop program that presses Del: pipes to tell it to go and to hear what it
// did, and its own counts of file calls, so that it may stop at one of them.
#include "tests/support/deleting_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editing/delete_current_clip.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"

bool DeleteShownPicture(HWND window) {
    const size_t shown = SimMessageBoxes().size();
    DeleteCurrentClip(window);
    SimRunUntilIdle();
    const std::vector<SimMessageBox>& boxes = SimMessageBoxes();
    return boxes.size() > shown && boxes.back().text == "Picture Deleted";
}

void DeletingProgram::Start(const std::function<bool()>& del, int pauseAt) {
    if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    child_ = fork();
    if (child_ != 0) {
        close(toChild_[0]);
        close(fromChild_[1]);
        return;
    }
    close(toChild_[1]);
    close(fromChild_[0]);
    ClearFileFaults();  // its calls are its own
    char go = 0;
    if (read(toChild_[0], &go, 1) != 1) _exit(0);
    if (pauseAt > 0) {
        InjectFileAct(pauseAt, [this] {
            char on = 0;
            if (write(fromChild_[1], "p", 1) != 1 || read(toChild_[0], &on, 1) != 1) _exit(1);
        });
    }
    const char deleted = del() ? 'd' : 'n';
    _exit(write(fromChild_[1], &deleted, 1) == 1 ? 0 : 1);
}

void DeletingProgram::Tell() {
    if (child_ > 0 && write(toChild_[1], "g", 1) != 1) ADD_FAILURE() << "child gone";
}

char DeletingProgram::Hear() {
    char said = 0;
    return child_ > 0 && read(fromChild_[0], &said, 1) == 1 ? said : 0;
}

void DeletingProgram::Finish() {
    if (child_ <= 0) return;
    close(toChild_[1]);
    int status = 0;
    EXPECT_EQ(waitpid(child_, &status, 0), child_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(fromChild_[0]);
    child_ = -1;
}
