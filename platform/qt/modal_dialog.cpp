// DialogBox on the desktop: a Qt dialog laid out from the core's dialog, which passes the
// user's typing and button presses to the dialog procedure and stays open until it ends.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>

#include "platform/core/backend.h"
#include "platform/core/inspect.h"
#include "platform/core/resource_table.h"
#include "platform/qt/code_page_437.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/window_widgets.h"

namespace {

constexpr DWORD kControlKindMask = 0x0F;  // BS_* and SS_* kinds in a control's style
// The room QLineEdit leaves between its contents rectangle and its text on each side.
constexpr int kLineEditTextMargin = 2;

// Class names match without regard to letter case, as Windows' do.
bool IsClass(const DialogControl& control, const char* name) {
    return QString::fromUtf8(control.className)
               .compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Where the dialog's client area goes: the layout places it relative to the owner's client
// area; without an owner window it is centred on the screen.
QRect DialogGeometry(const DialogLayout& layout, QWidget* owner) {
    QRect area = ToQRect(layout.pixels);
    auto* desktopWindow = dynamic_cast<DesktopWindow*>(owner);
    if (desktopWindow != nullptr) {
        area.moveTopLeft(desktopWindow->clientArea()->mapToGlobal(area.topLeft()));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area.moveCenter(screen->availableGeometry().center());
    }
    return area;
}

// An edit field without automatic horizontal scrolling: like the window system's, it takes
// no more text than it shows whole, however wide the letters of Qt's font are.
class UnscrolledEdit : public QLineEdit {
public:
    UnscrolledEdit(const QString& text, QWidget* parent);

    // QLineEdit's own test of whether a text fits without scrolling: its width, the cursor
    // after it and the font's overhang on either side.
    bool showsWhole(const QString& text) const {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect contents = style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                                   .marginsRemoved(textMargins());
        const QFontMetrics metrics = fontMetrics();
        const int needed = std::max(0, -metrics.minLeftBearing()) +
                           metrics.horizontalAdvance(text) + 1 +
                           std::max(0, -metrics.minRightBearing());
        return needed <= contents.width() - 2 * kLineEditTextMargin;
    }
};

// Refuses typing and pasting that would make the field scroll.
class VisibleWidthValidator : public QValidator {
public:
    explicit VisibleWidthValidator(UnscrolledEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& text, int& /*position*/) const override {
        return edit_->showsWhole(text) ? Acceptable : Invalid;
    }

private:
    const UnscrolledEdit* edit_;
};

UnscrolledEdit::UnscrolledEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setValidator(new VisibleWidthValidator(this));
}

// Escape and the window's close request go to the dialog procedure as IDCANCEL or not at
// all; only EndDialog closes the dialog.
class ModalDialog : public QDialog {
public:
    ModalDialog(HWND dialog, QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          dialog_(dialog) {
        const DialogLayout& layout = CoreDialogLayout(dialog);
        setWindowTitle(QString::fromUtf8(layout.caption));
        setWindowModality(Qt::ApplicationModal);
        const QRect area = DialogGeometry(layout, owner);
        setGeometry(area);
        setFixedSize(area.size());
        for (const DialogControl& control : layout.controls) addControl(control);
    }

    void focusFirstTabStop() {
        if (firstTabStop_ != nullptr) firstTabStop_->setFocus();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            command(IDCANCEL);
            return;
        }
        // Enter clicks the default button.
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
    void reject() override {}

private:
    void command(int16_t id) {
        CoreDialogCommand(dialog_, id);
        if (CoreDialogEnded(dialog_)) hide();
    }

    void addControl(const DialogControl& control) {
        QWidget* widget = makeControl(control);
        if (widget == nullptr) return;
        widget->setGeometry(ToQRect(control.pixels));
        widget->setVisible(control.style & WS_VISIBLE);
        if ((control.style & WS_TABSTOP) && firstTabStop_ == nullptr) firstTabStop_ = widget;
    }

    QWidget* makeControl(const DialogControl& control) {
        const int16_t id = control.id;
        if (IsClass(control, "EDIT")) {
            auto* edit = new UnscrolledEdit(FromCodePage437(control.text), this);
            edit->setFrame(control.style & WS_BORDER);
            // The core keeps no more than fits in the system font's letters either.
            if (control.editCapacity > 0) edit->setMaxLength(control.editCapacity);
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                CoreDialogTypeText(dialog_, id, ToCodePage437(text));
            });
            return edit;
        }
        if (IsClass(control, "BUTTON")) {
            auto* button = new QPushButton(QString::fromUtf8(control.text), this);
            button->setDefault((control.style & kControlKindMask) == BS_DEFPUSHBUTTON);
            connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
            return button;
        }
        if (IsClass(control, "STATIC")) {
            auto* label = new QLabel(this);
            if ((control.style & kControlKindMask) == SS_ICON) {
                const HICON icon = LoadIcon(CoreProgramInstance(), control.text.c_str());
                const QSize size = ToQRect(control.pixels).size();
                label->setPixmap(QPixmap::fromImage(IconImage(icon).scaled(size)));
            } else {
                label->setText(QString::fromUtf8(control.text));
            }
            return label;
        }
        return nullptr;
    }

    HWND dialog_;
    QWidget* firstTabStop_ = nullptr;
};

}  // namespace

void BackendRunModalDialog(HWND dialog) {
    if (CoreDialogEnded(dialog)) return;
    ModalDialog widget(dialog, OwnerWidgetOf(CoreMainWindowOf(dialog)));
    RegisterDialogWidget(dialog, &widget);
    widget.show();
    widget.focusFirstTabStop();
    while (!CoreDialogEnded(dialog)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    UnregisterDialogWidget(dialog);
}
