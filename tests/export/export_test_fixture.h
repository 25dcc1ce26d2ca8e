// The setting of the Export Library to BMP tests: the simulated desktop with a main window
// and the buffers as the start-up leaves them, the font loaded, and the command run with a
// scripted answer to its file dialog.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/program.h"
#include "export/export_library_to_bmp.h"
#include "platform/sim/sim.h"
#include "tests/support/contact_sheets.h"
#include "tests/support/resource_bytes.h"
#include "tests/support/view_desktop.h"

namespace export_test {

// A file an earlier export could have left: long enough to be a BMP file and beginning as
// one, so that a new sheet may replace it.
inline const std::string kEarlierSheet = "BM an earlier sheet, long enough to be one";

class ExportTest : public ViewDesktop {
protected:
    void SetUp() override {
        ViewDesktop::SetUp();
        UseFont(PatternedFont());
    }
    void TearDown() override {
        gFontData = nullptr;
        ViewDesktop::TearDown();
    }

    void UseFont(Bytes font) {
        font_ = std::move(font);
        gFontData = font_.data();
    }
    // The program's own MYFONT, for sheets compared with those of artwheel-sheet.
    void UseProgramFont() {
        std::optional<Bytes> font = ReadProgramResource("MYFONT", RT_RCDATA);
        ASSERT_TRUE(font.has_value());
        UseFont(*font);
    }

    // Runs the command with the dialog answering chosen (nothing: cancelled); returns the
    // message boxes it showed.
    std::vector<SimMessageBox> Export(std::optional<std::string> chosen) {
        const size_t before = SimMessageBoxes().size();
        SimAnswerOpenFile(std::move(chosen));
        EXPECT_EQ(ExportLibraryToBmp(window_), 0);
        SimRunUntilIdle();
        const std::vector<SimMessageBox>& all = SimMessageBoxes();
        return std::vector<SimMessageBox>(all.begin() + static_cast<long>(before), all.end());
    }

    Bytes font_;
};

}  // namespace export_test
