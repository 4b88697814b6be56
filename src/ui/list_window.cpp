/*
 * Builds a searchable list window from a declaration: a search box, a grid driven by QueryGrid and
 * a status bar showing the position. Text typed in the box becomes a WHERE condition and a
 * reopened query, or only moves the current row when the declaration asks for that. Changes of
 * query, sort and selection end in showPosition, and m_reopening holds back the row-change hook
 * while the rows are being replaced. The constructor makes the widgets and connections, commands
 * are added next, and finishLayout then arranges everything and installs the key filters. The free
 * functions at the top hold the key routing and row lookups in a form that does not depend on
 * ListWindow.
 */
#include "ui/list_window.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "ui/export_dialog.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// --- Building blocks ------------------------------------------------------------

QAction* NewListAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Adding the action to the owner makes its shortcut work even when no tool bar or menu shows
    // it.
    owner->addAction(action);
    return action;
}

QLabel* NewCaptionPanel(QWidget* owner, const QString& text)
{
    auto* panel = new QLabel(text, owner);
    panel->setObjectName(QStringLiteral("pnlCaption"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

QLineEdit* NewSearchBox(QWidget* owner, const QString& name)
{
    auto* box = new QLineEdit(owner);
    box->setObjectName(name);
    box->setClearButtonEnabled(true);
    return box;
}

QTableView* NewListGrid(QWidget* owner, QAbstractItemModel* model, const QString& name)
{
    auto* grid = new QTableView(owner);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next widget instead of stepping from cell to cell.
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    UseProgramDateFormat(grid);
    return grid;
}

// On a visible grid the width text decides everything and shownColumns is not used. On a hidden
// one only column visibility is set: with 5 columns and shownColumns 3, columns 3 and 4 are
// hidden, and a negative shownColumns shows all of them.
void FitListColumns(QTableView* grid, const QString& widths, int shownColumns)
{
    if (grid->isVisible()) {
        ApplyColumnWidths(grid, widths);
        return;
    }
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnHidden(c, shownColumns >= 0 && c >= shownColumns);
}

// Decides whether a key pressed in the grid begins a search. Shift is not in the mask, so capitals
// count; a space does not, which is the difference from IsPlainPrintable.
bool IsTypedCharacter(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

// Same test as IsTypedCharacter, but a space is accepted too, since isPrint is true for it.
bool IsPlainPrintable(const QKeyEvent* key)
{
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = key->text();
    return plain && text.size() == 1 && text.at(0).isPrint();
}

// Returns true when the key has been used up, so the caller must then stop its delivery. A key
// typed in the grid replaces the whole search text rather than extending it: with "abc" in the
// box, pressing x leaves "x". Without rules.startsSearch, IsTypedCharacter decides.
bool RouteSearchKeys(QObject* watched, QEvent* event, QTableView* grid, QLineEdit* search, const SearchKeyRules& rules)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grid) {
        if (!(rules.startsSearch ? rules.startsSearch(key) : IsTypedCharacter(key)))
            return false;
        search->setFocus();
        // setText emits textChanged, so in a ListWindow the search already runs here, before the
        // cursor is placed.
        search->setText(rules.lowerTypedKey ? key->text().toLower() : key->text());
        search->setCursorPosition(search->text().size());
        return true;
    }
    if (watched != search)
        return false;
    switch (key->key()) {
    case Qt::Key_PageUp: case Qt::Key_PageDown:
        if (!rules.pagesToGrid)
            return false;
        grid->setFocus();
        return true;
    // The arrow only hands the focus over; it is consumed, so the grid's current row does not move
    // on this first press.
    case Qt::Key_Up: case Qt::Key_Down:
        grid->setFocus();
        return true;
    case Qt::Key_Return: case Qt::Key_Enter:
        if (!rules.enterToGrid)
            return false;
        grid->setFocus();
        return true;
    default:
        return false;
    }
}

// Returns the first matching row in the model's present order, ignoring case, or -1. An empty
// prefix is refused because it would match every row.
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
    // Keys are compared as text, so an int 5 finds a 64-bit 5, while the text "05" does not.
    const QString wanted = key.toString();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QVariant v = model->index(r, column).data(Qt::EditRole);
        // A null cell converts to an empty string and would otherwise match an empty text key.
        if (!v.isNull() && v.toString() == wanted)
            return r;
    }
    return -1;
}

// One exporter shared by the whole program. It is returned by reference so that it can be
// assigned; while it is empty, exportToHtml does nothing.
GridHtmlExporter& ListHtmlExporter()
{
    static GridHtmlExporter exporter;
    return exporter;
}

// --- Commands, tool bar, status bar -------------------------------------------

CommandWindow::CommandWindow(const QString& windowName, const QString& title, const QSize& size, QWidget* parent)
    : QDialog(parent)
{
    // The object name doubles as the window name that runAction passes to RunAction. Both bars
    // stay outside any layout until layOutFrame places them.
    setObjectName(windowName);
    setWindowTitle(title);
    resize(size);
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
}

QAction* CommandWindow::addCommand(const Command& command)
{
    auto* action = new QAction(command.text, this);
    action->setObjectName(QLatin1String(command.name));
    action->setToolTip(command.text);
    if (!command.keys.isEmpty()) {
        action->setShortcuts(command.keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    const QString name = QLatin1String(command.name);
    // The name and the function are copied because the Command may be gone by the time the action
    // is triggered. A command without a function still gets its action, but triggering it does
    // nothing.
    const std::function<void()> run = command.run;
    connect(action, &QAction::triggered, this, [this, name, run] {
        if (run)
            runAction(name, run);
    });
    if (command.onToolBar)
        toolBar->addAction(action);
    return action;
}

QList<QAction*> CommandWindow::addCommands(const QList<Command>& commands)
{
    QList<QAction*> actions;
    for (const Command& c : commands)
        actions << addCommand(c);
    return actions;
}

// Runs the body through RunAction under this window's name, the common route for commands,
// searching, title clicks and row changes.
void CommandWindow::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

// Call this after the commands have been added: a tool bar that is still empty at this point is
// hidden and left out of the layout. Only the body stretches when the window grows.
QVBoxLayout* CommandWindow::layOutFrame(const QList<QWidget*>& rowsAbove, QWidget* body, const QList<QWidget*>& rowsBelow)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    if (!toolBar->actions().isEmpty())
        layout->addWidget(toolBar);
    else
        toolBar->hide();
    for (QWidget* w : rowsAbove)
        layout->addWidget(w);
    layout->addWidget(body, 1);
    for (QWidget* w : rowsBelow)
        layout->addWidget(w);
    layout->addWidget(statusBar);
    return layout;
}

void CommandWindow::exportToExcel(QTableView* grid, const QString& fileName)
{
    // A relative file name lands in the workstation folder; QDir::filePath returns an absolute one
    // unchanged.
    ExportDataset(grid, QDir(WorkstationFolder()).filePath(fileName));
}

void CommandWindow::exportToHtml(QTableView* grid, const QString& title, const QString& subtitle, const QString& totals)
{
    const GridHtmlExporter& exporter = ListHtmlExporter();
    if (exporter)
        exporter(grid, title, subtitle, totals);
}

// --- The list window ----------------------------------------------------------------

namespace {

QueryGridSpec ListSpec(const ListWindow::Declaration& d)
{
    QueryGridSpec spec;
    spec.query = d.query;
    spec.keyField = d.keyField;
    spec.sortField = d.sortField;
    spec.descending = d.descending;
    spec.secondaryOrder = d.secondaryOrder;
    spec.sortToggles = d.sortToggles;
    spec.widths = d.widths;
    spec.shownColumns = d.shownColumns;
    spec.describedColumnsOnly = d.describedColumnsOnly;
    spec.fit = d.fitColumns;
    return spec;
}

} // namespace

ListWindow::ListWindow(const Declaration& declaration, QWidget* parent, ListQueryModel* model)
    : CommandWindow(declaration.windowName, declaration.title, declaration.size, parent), m_decl(declaration)
{
    if (!model)
        model = new ListQueryModel(this);
    // The window takes ownership of the model, including one passed in by the caller.
    model->setParent(this);
    // A caption from the caller starts out empty here and gets its text at the end of
    // finishLayout.
    if (!declaration.caption.isEmpty())
        pnlCaption = NewCaptionPanel(this, declaration.captionFromCaller ? QString()
                                                                         : declaration.caption + QStringLiteral("  "));
    eKeres = NewSearchBox(this);
    if (!declaration.searchPlaceholder.isEmpty())
        eKeres->setPlaceholderText(declaration.searchPlaceholder);
    grid = NewListGrid(this, model, declaration.gridName);
    grid->horizontalHeader()->setStretchLastSection(declaration.stretchLastColumn);
    grid->horizontalHeader()->setSectionsClickable(declaration.titleSort);
    m_list = new QueryGrid(grid, model, ListSpec(declaration), this);

    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    if (declaration.titleSort)
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            runAction(QStringLiteral("grid.TitleClick"), [this, column] { sortByColumn(column); });
        });
    // The selection model exists because NewListGrid has already set the model; giving the grid
    // another model later would replace it and lose this connection. While m_reopening is set only
    // the position is refreshed, and the method that set the flag calls currentRowChanged itself
    // afterwards.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showPosition();
        if (!m_reopening)
            runAction(QStringLiteral("grid.Change"), [this] { currentRowChanged(); });
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { showPosition(); });
}

// Double click picks the row in pick mode and edits it otherwise; with no edit action it then does
// nothing. accept must not be null, edit may be. A disabled action ignores trigger(), so accept
// cannot fire outside pick mode.
void ListWindow::setUpPickMode(QAction* accept, QAction* edit, bool pickMode)
{
    accept->setVisible(pickMode);
    accept->setEnabled(pickMode);
    connect(grid, &QAbstractItemView::doubleClicked, this, [accept, edit, pickMode] {
        if (pickMode)
            accept->trigger();
        else if (edit)
            edit->trigger();
    });
}

void ListWindow::finishLayout()
{
    finishLayout(Layout());
}

// Needs the tool bar's commands to be in place, because layOutFrame looks at them. A caption panel
// takes precedence over the search label. When parts.body is given, the grid is not added to the
// layout here, so that body has to contain it.
void ListWindow::finishLayout(const Layout& parts)
{
    auto* searchRow = new QWidget(this);
    auto* top = new QHBoxLayout(searchRow);
    top->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : parts.beforeSearch)
        top->addWidget(w);
    if (pnlCaption) {
        top->addWidget(pnlCaption, 1);
    } else if (!m_decl.searchLabel.isEmpty()) {
        auto* label = new QLabel(m_decl.searchLabel, searchRow);
        label->setBuddy(eKeres);
        top->addWidget(label);
    }
    top->addWidget(eKeres, 1);
    for (QWidget* w : parts.afterSearch)
        top->addWidget(w);

    m_layout = layOutFrame({searchRow}, parts.body ? parts.body : grid, parts.below);
    setTabOrder(eKeres, grid);

    if (m_decl.highlightColumn >= 0)
        HighlightColumn(grid, m_decl.highlightColumn);
    ApplyFormConventions(this, m_decl.conventions);
    // Set after ApplyFormConventions, and translated before the two spaces are appended, so that
    // the lookup gets the bare caption.
    if (pnlCaption && m_decl.captionFromCaller)
        pnlCaption->setText(Translate(m_decl.caption) + QStringLiteral("  "));
    // Both filters are needed: the grid's starts a search from a typed key, the box's hands keys
    // back to the grid.
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
}

void ListWindow::openQuery(const QVariant& key)
{
    reopen(key);
}

void ListWindow::reopen(const QVariant& keepKey)
{
    {
        // Replacing the rows can change the current row several times; the guard keeps those steps
        // from the hook and resets the flag even if the query throws.
        const QScopedValueRollback<bool> guard(m_reopening, true);
        m_list->reopen(keepKey);
        // A highlightColumn of -1 follows the sort column, so it is worked out again at each
        // reopening; if the field has no column, the first one is highlighted. Values from 0 up
        // were handled once in finishLayout.
        if (m_decl.highlightColumn == -1)
            HighlightColumn(grid, std::max(0, m_list->fieldColumn(m_list->sort().column)));
        showPosition();
    }
    // Called once after the guard has ended, whether or not the current row differs from the
    // earlier one.
    currentRowChanged();
}

// Rebuilds the condition from the text now in the box and reopens, even when searchLocatesOnly is
// set. With locateAfterSearch the prefix search runs last and can move away from keepKey.
void ListWindow::requery(const QVariant& keepKey)
{
    const QString text = eKeres->text();
    SetSqlWhere(m_list->lines(), searchCondition(text), m_decl.firstOnlyWhere);
    reopen(keepKey);
    if (!text.isEmpty() && m_decl.locateAfterSearch)
        locatePrefix(text);
}

void ListWindow::reopenWithoutSearch(const QVariant& keepKey)
{
    // With signals on, clearing the box would run search and reopen the query once more, without
    // keepKey.
    eKeres->blockSignals(true);
    eKeres->clear();
    eKeres->blockSignals(false);
    SetSqlWhere(m_list->lines(), searchCondition(QString()), m_decl.firstOnlyWhere);
    reopen(keepKey);
}

void ListWindow::search(const QString& text)
{
    if (m_decl.searchLocatesOnly) {
        if (!text.isEmpty())
            locatePrefix(text);
        return;
    }
    // Read before reopening, while the old row is still current. An invalid key means that no
    // particular row is asked for.
    const QVariant key = m_decl.keepRowOnSearch ? currentKeyValue() : QVariant();
    SetSqlWhere(m_list->lines(), searchCondition(text), m_decl.firstOnlyWhere);
    reopen(key);
    if (!text.isEmpty() && m_decl.locateAfterSearch)
        locatePrefix(text);
}

void ListWindow::sortByColumn(int column)
{
    if (!m_decl.titleSort)
        return;
    bool sorted = false;
    {
        // Sorting moves rows just as reopening does, so the hook is held back here too and runs
        // only if the sort took place.
        const QScopedValueRollback<bool> guard(m_reopening, true);
        sorted = m_list->sortByColumn(column);
        showPosition();
    }
    if (!sorted)
        return;
    currentRowChanged();
    if (m_decl.focusSearchAfterSort)
        eKeres->setFocus();
}

void ListWindow::locatePrefix(const QString& prefix)
{
    // The field is chosen in order: the declared locateField, the current sort column, then the
    // key field.
    QString field = m_decl.locateField.isEmpty() ? m_list->sort().column : m_decl.locateField;
    if (field.isEmpty())
        field = m_decl.keyField;
    if (m_list->locatePrefix(field, prefix))
        showPosition();
}

void ListWindow::selectRow(int row)
{
    m_list->selectRow(row);
    showPosition();
}

void ListWindow::showPosition()
{
    statusBar->showMessage(m_list->positionText());
}

bool ListWindow::requireCurrent(const QString& message)
{
    if (hasCurrent())
        return true;
    ShowErrorTr(message, this);
    return false;
}

bool ListWindow::deleteCurrentRow(const std::function<bool(const QVariant& key)>& remove, const QString& question)
{
    if (!requireCurrent())
        return false;
    if (!AskToDiscardTr(question, QStringLiteral("Megerősítés"), this))
        return false;
    // Both keys are read before the removal, while the row and its neighbours are still in the
    // grid. If remove refuses, the list is still reopened, on the same row.
    const QVariant key = currentKeyValue();
    // The grid stays where the row was: on its follower, or on the row above at the end.
    const QVariant next = followerKey();
    const bool removed = remove(key);
    reopen(removed ? next : key);
    return removed;
}

// Returns true once the action has been triggered, even if it is disabled, and Enter is then
// consumed. On false the key goes on to RouteSearchKeys, where enterInSearchToGrid may apply.
bool ListWindow::searchEnter()
{
    if (!m_decl.enterInSearchAccepts || !acceptAction)
        return false;
    acceptAction->trigger();
    return true;
}

bool ListWindow::startsSearch(const QKeyEvent* key) const
{
    return IsTypedCharacter(key);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eKeres && event->type() == QEvent::FocusIn && m_decl.selectSearchOnFocus) {
        // After the click that brought the focus, which would place the cursor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A plain setFocus() has another reason and selects nothing. This matters when a key typed
        // in the grid starts a search: selecting that first character would let the second one
        // overwrite it.
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
            QTimer::singleShot(0, eKeres, [this] { eKeres->selectAll(); });
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || (watched != grid && watched != eKeres))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad modifier are not in the mask, so Enter on the number pad counts as
    // plain.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Consuming Enter here also keeps it from the dialog, where it could press a default button.
    if (enter && plain && (watched == grid ? gridEnter() : searchEnter()))
        return true;
    SearchKeyRules rules;
    rules.startsSearch = [this](const QKeyEvent* k) { return startsSearch(k); };
    rules.lowerTypedKey = m_decl.lowerTypedKey;
    rules.enterToGrid = m_decl.enterInSearchToGrid;
    rules.pagesToGrid = m_decl.pagesInSearchToGrid;
    return RouteSearchKeys(watched, event, grid, eKeres, rules) || QDialog::eventFilter(watched, event);
}

// The search box wins when both focus options are set. Its text is selected explicitly because
// eventFilter ignores the focus reason of setFocus().
void ListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_list->fitColumns();
    if (m_decl.focusSearchOnShow) {
        eKeres->setFocus();
        eKeres->selectAll();
    } else if (m_decl.focusGridOnShow) {
        grid->setFocus();
    }
}

void ListWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Until the window is visible there is nothing to fit; showEvent does the first fitting.
    if (isVisible())
        m_list->fitColumns();
}
