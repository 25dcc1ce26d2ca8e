// The desktop window's menu bar: the core's menu items as Qt actions, in the same order,
// wrapped onto as many rows as the window's width needs.
#include "platform/qt/menu_bar.h"

#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>
#include <memory>

namespace {

// One row of the bar. While the bar holds the keyboard its active title is drawn highlighted,
// as Windows shows its menu mode (Qt's styles would draw it like any other, and the keys the
// bar keeps would seem dead). A tap of Alt is answered by one row only, the one that holds
// the keyboard (the tap gives it back) or else the first, so that the hold starts on the
// first title as on Windows: each row left alone would take the tap, and the last row would win.
class MenuRow : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && IsAltKey(event) && !answersAlt()) {
            return false;
        }
        return QMenuBar::eventFilter(object, event);
    }

    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenuBar::initStyleOption(option, action);
        if ((option->state & QStyle::State_Selected) && hasFocus()) {
            option->state |= QStyle::State_Sunken;
        }
    }

private:
    static bool IsAltKey(const QEvent* event) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key == Qt::Key_Alt || key == Qt::Key_Meta;
    }

    bool answersAlt() const {
        const QList<QMenuBar*> bar = MenuRowsOf(parentWidget());
        for (const QMenuBar* row : bar) {
            if (row->hasFocus()) return row == this;
        }
        return bar.first() == this;
    }
};

constexpr int16_t kMenuTextCapacity = 256;

QString MenuText(HMENU menu, int16_t position) {
    char text[kMenuTextCapacity];
    GetMenuString(menu, static_cast<UINT>(position), text, kMenuTextCapacity, MF_BYPOSITION);
    return QString::fromUtf8(text);
}

UINT ItemState(HMENU menu, int16_t position) {
    return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
}

bool IsEnabled(UINT state) { return !(state & (MF_GRAYED | MF_DISABLED)); }

// QMenuBar and QMenu share addAction, addMenu and addSeparator.
template <typename Container>
void AddItem(Container* container, HMENU menu, int16_t position, HWND window);

void AddItems(QMenu* dropDown, HMENU menu, HWND window) {
    const int16_t count = GetMenuItemCount(menu);
    for (int16_t position = 0; position < count; ++position) {
        AddItem(dropDown, menu, position, window);
    }
}

template <typename Container>
void AddItem(Container* container, HMENU menu, int16_t position, HWND window) {
    const UINT state = ItemState(menu, position);
    if (state & MF_SEPARATOR) {
        container->addSeparator();
        return;
    }
    const QString text = MenuText(menu, position);
    if (state & MF_POPUP) {
        QMenu* dropDown = container->addMenu(text);
        AddItems(dropDown, GetSubMenu(menu, position), window);
        dropDown->setEnabled(IsEnabled(state));
        return;
    }
    // Qt shows the text after a tab as the item's key text, at the right edge.
    QAction* action = container->addAction(text);
    action->setEnabled(IsEnabled(state));
    action->setCheckable(state & MF_CHECKED);
    action->setChecked(state & MF_CHECKED);
    const WPARAM id = GetMenuItemID(menu, position);
    QObject::connect(action, &QAction::triggered,
                     [window, id] { PostMessage(window, WM_COMMAND, id, 0); });
}

// A bar without a parent is measured against the whole screen, so its size hint is the
// width its items need in one row.
int WidthInOneRow(QMenuBar* measure, const QString& text) {
    measure->addAction(text);
    return measure->sizeHint().width();
}

}  // namespace

QWidget* BuildMenuRows(HMENU menu, HWND window, int width) {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto measure = std::make_unique<QMenuBar>();
    measure->setNativeMenuBar(false);
    QMenuBar* row = nullptr;
    const int16_t count = menu != nullptr ? GetMenuItemCount(menu) : 0;
    for (int16_t position = 0; position < count; ++position) {
        const QString text = MenuText(menu, position);
        // An item wider than the window still gets a row of its own.
        const bool fits = row != nullptr && WidthInOneRow(measure.get(), text) <= width;
        if (!fits) {
            row = new MenuRow(rows);
            row->setNativeMenuBar(false);
            layout->addWidget(row);
            measure->clear();
            WidthInOneRow(measure.get(), text);
        }
        AddItem(row, menu, position, window);
    }
    return rows;
}

QList<QMenuBar*> MenuRowsOf(const QWidget* rows) {
    return rows != nullptr ? rows->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly)
                           : QList<QMenuBar*>();
}
