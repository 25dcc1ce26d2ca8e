// Waits for the next modal widget by re-posting itself to the event loop until the widget
// that the code under test opened is showing.
#include "tests/qt/modal_answer.h"

#include <QApplication>
#include <QTimer>

namespace {

void TryAnswer(std::function<void(QWidget*)> step, QWidget* before) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == before || !modal->isVisible()) {
        QTimer::singleShot(0, qApp, [step, before] { TryAnswer(step, before); });
        return;
    }
    step(modal);
}

}  // namespace

void AnswerNextModal(std::function<void(QWidget*)> step) {
    QWidget* before = QApplication::activeModalWidget();
    QTimer::singleShot(0, qApp, [step, before] { TryAnswer(step, before); });
}
