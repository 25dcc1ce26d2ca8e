// The message-box style table: MB_ICON* to Qt's icons, MB_OK, MB_OKCANCEL and MB_YESNO to
// Qt's buttons.
#include "platform/qt/message_box_style.h"

namespace {

// Flags are split by mask into a button kind and an icon, each looked up by itself, and the
// pressed button is mapped back to a Windows ID: MB_YESNO | MB_ICONQUESTION, 0x24, gives 0x04 and
// 0x20.
constexpr UINT kButtonsMask = 0x000F;
constexpr UINT kIconMask = 0x00F0;

QMessageBox::Icon IconFor(UINT flags) {
    // The icon codes share bits (0x30 contains 0x10 and 0x20), so the whole field is compared, not
    // single bits.
    switch (flags & kIconMask) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

MessageBoxStyle MessageBoxStyleFor(UINT flags) {
    // Starts as a plain OK box, which MB_OK and any kind without a case below keep.
    MessageBoxStyle style{IconFor(flags), QMessageBox::Ok, QMessageBox::Ok,
                          (flags & MB_SYSTEMMODAL) != 0};
    switch (flags & kButtonsMask) {
        case MB_OKCANCEL:
            style.buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MB_YESNO:
            style.buttons = QMessageBox::Yes | QMessageBox::No;
            // Ok is not among these buttons, so the initial default must be replaced.
            style.defaultButton = QMessageBox::Yes;
            break;
        default:
            break;
    }
    return style;
}

int16_t MessageBoxAnswer(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
    }
}
