// The application-wide key filter of the desktop windows and the Qt key to virtual key
// table it uses.
#include "platform/qt/key_input.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/core/inspect.h"
#include "platform/qt/window_widgets.h"

namespace {

struct KeyPair {
    int qtKey;
    WPARAM virtualKey;
};

constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
};

// Letters and digits have the same codes in both: 'A' to 'Z' and '0' to '9'.
bool IsLetterOrDigit(int qtKey) {
    return (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) ||
           (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9);
}

// Alt with a letter or digit stays with Qt: it opens the menu bar item of that mnemonic.
bool IsMenuMnemonic(const QKeyEvent* key) {
    return (key->modifiers() & Qt::AltModifier) && IsLetterOrDigit(key->key());
}

class KeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
            type != QEvent::KeyRelease) {
            return false;
        }
        HWND window = CoreWindowTakingKeys(target);
        auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<WPARAM> virtualKey = VirtualKeyOf(key->key());
        if (window == nullptr || !virtualKey || IsMenuMnemonic(key)) return false;
        // Accepting the override makes Qt deliver the key as a key press instead of
        // looking for a shortcut.
        if (type == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        if (type == QEvent::KeyRelease) {
            // Held keys repeat as presses only, as on Windows.
            if (!key->isAutoRepeat()) PostMessage(window, WM_KEYUP, *virtualKey, 0);
            return true;
        }
        // The accelerator table reads the modifiers with the key press.
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        CoreSetKeyModifiers(modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier,
                            modifiers & Qt::AltModifier);
        PostMessage(window, WM_KEYDOWN, *virtualKey, 0);
        return true;
    }
};

}  // namespace

std::optional<WPARAM> VirtualKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F10) {
        return static_cast<WPARAM>(VK_F1 + (qtKey - Qt::Key_F1));
    }
    if (IsLetterOrDigit(qtKey)) return static_cast<WPARAM>(qtKey);
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.qtKey == qtKey) return pair.virtualKey;
    }
    return std::nullopt;
}

void InstallKeyInput() {
    static KeyFilter* filter = nullptr;
    if (filter != nullptr) return;
    filter = new KeyFilter(qApp);
    qApp->installEventFilter(filter);
}
