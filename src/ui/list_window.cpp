#include "ui/list_window.h"

#include "ui/grid_utils.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

QAction* NewListAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    owner->addAction(action);
    return action;
}

QToolBar* NewListToolBar(QWidget* owner, const QList<QAction*>& actions)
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

QTableView* NewListGrid(QWidget* owner, QAbstractItemModel* model, const QString& name)
{
    auto* grid = new QTableView(owner);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void FitListColumns(QTableView* grid, const QString& widths, int shownColumns)
{
    if (grid->isVisible()) {
        ApplyColumnWidths(grid, widths);
        return;
    }
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnHidden(c, c >= shownColumns);
}

bool IsTypedCharacter(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

bool RouteSearchKeys(QObject* watched, QEvent* event, QTableView* grid, QLineEdit* search)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grid) {
        if (IsTypedCharacter(key)) {
            search->setFocus();
            search->setText(key->text());
            return true;
        }
    } else if (watched == search) {
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Return: case Qt::Key_Enter:
            grid->setFocus();
            return true;
        default:
            break;
        }
    }
    return false;
}

int FindRowStartingWith(const QAbstractItemModel* model, int column, const QString& prefix)
{
    if (!model || column < 0 || column >= model->columnCount() || prefix.isEmpty())
        return -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data(Qt::EditRole).toString().startsWith(prefix, Qt::CaseInsensitive))
            return r;
    return -1;
}

int FindRowWithKey(const QAbstractItemModel* model, int column, const QVariant& key)
{
    if (!model || column < 0 || column >= model->columnCount() || !key.isValid() || key.isNull())
        return -1;
    const QString wanted = key.toString();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data(Qt::EditRole).toString() == wanted)
            return r;
    return -1;
}
