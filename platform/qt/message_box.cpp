// MessageBox on the desktop: a modal Qt message box over its owner, in the style the
// flags ask for, answering with the button pressed.
#include <QMessageBox>

#include "platform/core/backend.h"
#include "platform/qt/message_box_style.h"
#include "platform/qt/window_widgets.h"

int16_t BackendMessageBox(HWND owner, const std::string& text, const std::string& caption,
                          UINT flags) {
    const MessageBoxStyle style = MessageBoxStyleFor(flags);
    QMessageBox box(style.icon, QString::fromUtf8(caption), QString::fromUtf8(text),
                    style.buttons, OwnerWidgetOf(owner));
    // The program's texts are plain: line breaks and tabs, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(style.defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, style.staysOnTop);
    return MessageBoxAnswer(static_cast<QMessageBox::StandardButton>(box.exec()));
}
