/*
 * Builds the widgets of a list window, passes keys between its search box and its grid, and finds
 * rows in the query model behind it. The builders give each new widget a Qt parent, so the parent
 * deletes it and callers hold plain pointers. RouteSearchKeys takes the watched object and event
 * in the form an event filter receives them, and only reports whether it used the key. The finders
 * scan from the first row down. No state is kept between calls.
 */
#include "common/discount_list_parts.h"

#include "common/grid_utils.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

QAction* MakeWindowAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(text);
    a->setShortcut(key);
    return a;
}

QToolBar* MakeToolBar(QWidget* owner, const QList<QAction*>& actions)
{
    auto* bar = new QToolBar(owner);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions(actions);
    return bar;
}

QStatusBar* LayOutListWindow(QWidget* window, QToolBar* toolBar, QLayout* top, QWidget* body)
{
    auto* statusBar = new QStatusBar(window);
    statusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addWidget(statusBar);
    return statusBar;
}

QTableView* MakeListGrid(QWidget* owner, const QString& name, QAbstractItemModel* model)
{
    auto* grid = new QTableView(owner);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With key navigation on, Tab would step from cell to cell; off, it moves the focus out of the
    // grid.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    return grid;
}

bool RouteSearchKeys(QObject* watched, QEvent* event, QTableView* grid, QLineEdit* search)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is left out of the mask, so a capital letter still counts as plain typing.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (watched == grid) {
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
            search->setFocus();
            // The typed character replaces the old search text, so each search begun from the grid
            // starts afresh.
            search->setText(text);
            return true;
        }
    } else if (watched == search) {
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Return: case Qt::Key_Enter:
            // Only the focus moves; the current row stays as it was for this key press.
            grid->setFocus();
            return true;
        default:
            break;
        }
    }
    return false;
}

int FindRowByKey(const ListQueryModel* model, int column, qint64 key)
{
    if (column < 0)
        return -1;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString text = model->text(r, column);
        // An empty cell would convert to 0 and pass for key 0, so it is skipped.
        if (!text.isEmpty() && text.toLongLong() == key)
            return r;
    }
    return -1;
}

int FindRowByPrefix(const ListQueryModel* model, int column, const QString& text)
{
    if (column < 0 || text.isEmpty())
        return -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->text(r, column).startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}
