/*
 * Builds the common actions, grid and button row for list windows and dialogs, and finds rows by
 * scanning a model from the top. The caller passes in the owner widget and the model, and connects
 * the handlers of the actions and of OK itself.
 */
#include "common/customer_list.h"

#include "common/grid_utils.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

QAction* NewListAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Being the parent only ties the action's lifetime to the owner; adding it to the widget is
    // what lets the shortcut fire.
    owner->addAction(action);
    return action;
}

QTableView* NewListGrid(QWidget* owner, QAbstractItemModel* model)
{
    auto* grid = new QTableView(owner);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of walking through the cells.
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
    // With shownColumns 3, columns 0 to 2 are shown and those from 3 on are hidden.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnHidden(c, c >= shownColumns);
}

bool IsTypedCharacter(const QKeyEvent* key)
{
    // Shift is not in the mask, so capitals count as typed.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    // Keys without text, such as the arrows, fail the length test; Enter and Space fail the other
    // two.
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

int FindRowStartingWith(const QAbstractItemModel* model, int column, const QString& prefix)
{
    if (!model || column < 0 || column >= model->columnCount())
        return -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data(Qt::EditRole).toString().startsWith(prefix, Qt::CaseInsensitive))
            return r;
    return -1;
}

// Values are compared as text, so a number 5 matches a stored "5". A null key is refused at once;
// otherwise it would match an empty cell.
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

QHBoxLayout* NewOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bOk"));
    cancel = new QPushButton(QStringLiteral("Mégsem"), dialog);
    cancel->setObjectName(QStringLiteral("bMegsem"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* save = new QAction(dialog);
    save->setObjectName(QStringLiteral("aMent"));
    save->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    dialog->addAction(save);
    // Going through click() runs whatever the caller connected to OK, and does nothing while OK is
    // disabled.
    QObject::connect(save, &QAction::triggered, ok, &QPushButton::click);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent yet; the caller has to add it to the dialog's layout.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
