// Acting on the next modal window (message box, file dialog, text entry dialog) from inside
// the event loop it runs, as a user at the desktop would.
#pragma once

#include <QWidget>
#include <functional>

// Runs the step once a modal widget is showing; the step works the widget with Qt's test
// key and mouse functions and must end it, or the call that opened it never returns.
void AnswerNextModal(std::function<void(QWidget*)> step);
