// The setting of the editing commands' tests: the painting tests' main window with a library
// loaded through the Load Library command, stepped to a chosen picture, and readers of the
// records and messages the commands leave.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "library/show_next_picture.h"
#include "platform/sim/sim.h"
#include "tests/support/library_files.h"
#include "tests/support/view_desktop.h"

namespace editing_test {

// The records of a file of record size, picked by index.
inline Bytes Records(const Bytes& file, size_t size, const std::vector<size_t>& indices) {
    Bytes picked;
    picked.reserve(indices.size() * size);
    for (size_t index : indices) {
        if ((index + 1) * size > file.size()) {
            ADD_FAILURE() << "record " << index << " is not in the file";
            continue;
        }
        for (size_t i = index * size; i < (index + 1) * size; ++i) picked.push_back(file[i]);
    }
    return picked;
}

inline Bytes RawPicture() { return Bytes(gRawPicture, gRawPicture + kSmallPictureSize); }

inline Bytes TableRecord(uint16_t index) {
    const BYTE* record = gLibrary.namesTable + NameRecordOffset(index);
    return Bytes(record, record + kNameRecordSize);
}

class EditingTest : public ViewDesktop {
protected:
    // Loads the library as the user does and steps on until picture index is on show.
    void LoadAt(const std::string& path, uint16_t index = 0) {
        LoadThroughCommand(path);
        ASSERT_EQ(gLibrary.loaded, 1) << path;
        while (gLibrary.currentIndex != index) {
            ShowNextPicture();
            ASSERT_NE(gLibrary.currentIndex, 0) << "no picture " << index << " in " << path;
        }
        SimRunUntilIdle();
        SimTakeCallLog();
        boxesBefore_ = SimMessageBoxes().size();
    }

    // The message boxes shown since the library was loaded.
    std::vector<SimMessageBox> NewBoxes() const {
        const std::vector<SimMessageBox>& all = SimMessageBoxes();
        return std::vector<SimMessageBox>(all.begin() + static_cast<long>(boxesBefore_),
                                          all.end());
    }
    std::vector<std::string> NewBoxTexts() const {
        std::vector<std::string> texts;
        for (const SimMessageBox& box : NewBoxes()) texts.push_back(box.text);
        return texts;
    }
    void ForgetBoxes() { boxesBefore_ = SimMessageBoxes().size(); }

    size_t boxesBefore_ = 0;
};

}  // namespace editing_test
