// A main window on the simulated desktop, set up as the start-up leaves it (instance, held
// device context, drawing origin, buffers), for the painting and Load Library tests.
//
// The window's procedure paints with PaintMainWindow and leaves everything else to the
// default handling, so the tests call the program's commands themselves.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/inspect.h"
#include "platform/windows.h"
#include "tests/support/library_files.h"

class ViewDesktop : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SurfaceView Surface() const { return CoreWindowSurface(window_); }
    // Opens the library of path the way the Load Library command does: the dialog answers
    // with path, then the command runs and every paint it leaves is done.
    void LoadThroughCommand(const std::string& path);
    // Invalidates the whole client area and paints it at once.
    void Repaint();
    // Runs the input queued so far (SimCoverWindow, ...) through a message loop like the
    // program's, until the script runs out.
    void RunScript();

    HWND window_ = nullptr;
    TempDirectory directory_;
};
