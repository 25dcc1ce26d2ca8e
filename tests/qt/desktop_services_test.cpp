// The desktop's cursors: the hour-glass covers the desktop from IDC_WAIT until the arrow
// comes back.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/windows.h"

namespace {

bool Waiting() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

TEST(Cursors, HourGlassUntilTheArrow) {
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(wait);
    EXPECT_TRUE(Waiting());
    SetCursor(wait);  // a shape is set, not counted: one arrow ends the wait
    SetCursor(arrow);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetCursor(arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
