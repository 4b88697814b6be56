/*
 * Runs the stock count of one warehouse in an editable list. A typed quantity passes from the cell
 * editor through setCounted to SetCountedQuantity, which stores it in keszlet.ujdb, and the list
 * is then read again. There NULL means not counted, while 0 is a counted quantity like any other.
 * Opening the window clears the warehouse's earlier counts before the first read, and execute
 * hands the count to a stored procedure after a confirmation. The row colour and the status text
 * both compare db with ujdb, one in the program and one in SQL.
 */
#include "stock/stock_count.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "stock/stock_columns.h"
#include "stock/stock_ledger.h"
#include "stock/stock_reports.h"
#include "ui/ask_dialogs.h"
#include "ui/common_texts.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

const QString kCountedField = QStringLiteral("ujdb");
const QString kBadCountedQuantity = QStringLiteral("Hibás mennyiség: csak szám adható meg (pl. 12 vagy 1,5).");
const QString kTooLargeCountedQuantity = QStringLiteral("Hibás mennyiség: túl nagy szám.");

QString CountNum(qint64 n)
{
    return QString::number(n);
}

// The count rows: only the counted quantity is editable; a counted quantity
// that differs from the book stock is light red.
class StockCountModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;
    // Set by the window after construction; until then setData refuses, because the model itself
    // has no way to store a quantity.
    std::function<bool(int row, const QString& text)> write;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = ListQueryModel::flags(index);
        if (index.isValid() && index.column() == sourceColumn(kCountedField))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Both values are looked up by field name and not by the asked column, so the whole row
        // gets the same background. When the colour is invalid the base class answers.
        if (role == Qt::BackgroundRole && index.isValid()) {
            const QColor colour = StockCountRowColour(valueAt(index.row(), sourceColumn(QStringLiteral("db"))),
                                                      valueAt(index.row(), sourceColumn(kCountedField)));
            if (colour.isValid())
                return colour;
        }
        // The editor is filled with the plain number and a decimal comma, not with the grouped
        // display text. An uncounted row opens empty, so that it isn't mistaken for a counted 0.
        if (role == Qt::EditRole && index.column() == sourceColumn(kCountedField)) {
            const QVariant v = valueAt(index.row(), index.column());
            return v.isNull() ? QString() : FloatText(u',', v.toDouble());
        }
        return ListQueryModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || index.column() != sourceColumn(kCountedField) || !write)
            return false;
        // The result of the hook is passed on, so a refused quantity also counts as a failed
        // setData for the view.
        return write(index.row(), value.toString());
    }
};

// The editor of the counted quantity is a plain line edit, so whatever is
// typed reaches the check (a spin box would drop letters silently). Enter
// writes the row itself; a refused text keeps the editor open with the text.
class CountedQuantityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Enter uses these two hooks directly and bypasses the model: write stores the text and says
    // whether it was accepted, entered then moves the user on.
    std::function<bool(int row, const QString& text)> write;
    std::function<void(int row)> entered;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("eFelveve"));
        edit->setFrame(false);
        // eventFilter receives the editor but no index, so the row travels with the widget.
        edit->setProperty("row", index.row());
        // The view deletes the editor when it closes, and the QPointer then turns null by itself.
        // It is mutable because createEditor is const.
        m_open = edit;
        return edit;
    }
    // Drops the quantity being typed; false when none is.
    bool cancelEditing()
    {
        if (!m_open || !m_open->isVisible())
            return false;
        // No commitData is emitted before the close, so setModelData doesn't run and the typed
        // text is dropped.
        emit closeEditor(m_open, QAbstractItemDelegate::RevertModelCache);
        return true;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        // A key that opened the editor has already typed its character.
        if (edit->text().isEmpty())
            edit->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Reached when the editor is left by Tab or by a click elsewhere. It goes through
        // StockCountModel::setData, whose hook also schedules the new read of the list.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (edit && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Copied before the editor is closed, since the row is still needed afterwards for
                // the entered hook.
                const int row = edit->property("row").toInt();
                // Returning true swallows the key, so the base delegate can't close the editor
                // over a refused text.
                if (write && !write(row, edit->text()))
                    return true;
                // The quantity is already written at this point. Closing without commitData keeps
                // setModelData from writing it a second time.
                emit closeEditor(edit, QAbstractItemDelegate::NoHint);
                // Comes after the close because the window's hook reopens the query, which must
                // not happen under an open editor.
                if (entered)
                    entered(row);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    mutable QPointer<QLineEdit> m_open;
};

ListWindow::Declaration StockCountDeclaration(int warehouse)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_KeszletModosit");
    d.title = QStringLiteral("Készletek közvetlen módosítása");
    d.size = QSize(860, 600);
    d.query = {QStringLiteral("SELECT * FROM vw_keszlet"),
               QStringLiteral("WHERE (raktar = ") + CountNum(warehouse) + QStringLiteral(")"),
               QStringLiteral("ORDER BY gyujto_kod;")};
    // keyAt gives this field's value for a row, and setCounted passes it on as the stock item of
    // the update.
    d.keyField = QStringLiteral("gyujto");
    d.sortField = QStringLiteral("gyujto_kod");
    d.describedColumnsOnly = true;
    d.widths = QStringLiteral("15;40;15;10;10;10");
    d.fitColumns = FitStockColumns;
    d.highlightColumn = -1;   // the sort column, the code at first
    d.selectSearchOnFocus = true;
    d.lowerTypedKey = true;
    return d;
}

} // namespace

// --- Rules ---------------------------------------------------------------------------

QColor StockCountRowColour(const QVariant& db, const QVariant& ujdb)
{
    // An uncounted row stays uncoloured whatever its stock is; a counted 0 goes on to the
    // comparison.
    if (ujdb.isNull() || !ujdb.isValid())
        return QColor();
    // qFuzzyCompare compares relative to the smaller value and is useless next to 0, so both sides
    // are shifted by 1. Book stock 0 and count 0 become 1 and 1, which are equal; 12 and 12.5
    // become 13 and 13.5, which differ and colour the row.
    if (qFuzzyCompare(1.0 + NullToFloat(db), 1.0 + NullToFloat(ujdb)))
        return QColor();
    return QColor(255, 221, 221);
}

QString StockCountChangesText(int warehouse)
{
    // Only the rows of this warehouse: counts of other warehouses are not applied here.
    return Translate(QStringLiteral("Készlet módosítás")) + QStringLiteral(": ")
           + QString::number(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszlet WHERE (db<>ujdb) AND (ujdb IS NOT NULL)"
                                                     " AND (raktar = ")
                                          + CountNum(warehouse) + QStringLiteral(");"),
                                      0))
           + QLatin1Char(' ') + Translate(QStringLiteral("soron"));
}

void ClearStockCount(int warehouse)
{
    // NULL and not 0: StockCountChangesText leaves NULL rows out, whereas zeros would be reported
    // as changes wherever there is stock.
    ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = NULL WHERE raktar = ") + CountNum(warehouse) + QStringLiteral(";"));
}

QString SetCountedQuantity(int warehouse, qint64 stockItem, const QString& text)
{
    // A null variant that still has its type, so the bound parameter reaches the database as NULL.
    // Text made of blanks only ends up here too.
    QVariant value(QMetaType(QMetaType::Double));   // empty: not counted
    if (!text.trimmed().isEmpty()) {
        const std::optional<double> number = ParseNumberInput(text);
        if (!number)
            return kBadCountedQuantity;
        // The stock columns hold eleven digits before the decimal mark.
        if (std::fabs(*number) >= 1e11)
            return kTooLargeCountedQuantity;
        value = *number;
    }
    // A row is identified by item and warehouse together, since the same item can have stock in
    // several warehouses. The values are bound in the order of the question marks.
    ExecBound(QStringLiteral("UPDATE keszlet\nSET ujdb = ?\nWHERE (gyujto = ?) AND (raktar = ?);"),
              {value, stockItem, warehouse});
    return QString();
}

// --- The window ----------------------------------------------------------------------------

Tfrm_KeszletModosit::Tfrm_KeszletModosit(int warehouse, QWidget* parent)
    : ListWindow(StockCountDeclaration(warehouse), parent, new StockCountModel), m_warehouse(warehouse)
{
    const QStringList fields = {QStringLiteral("gyujto_kod"), QStringLiteral("gyujto_nev"), QStringLiteral("mert_nev"),
                                QStringLiteral("db"), kCountedField, QStringLiteral("kulonbseg")};
    const QStringList titles = {QStringLiteral("Kód"), QStringLiteral("Megnevezés"), QStringLiteral("Mértékegység"),
                                QStringLiteral("Készlet"), QStringLiteral("Felvéve"), QStringLiteral("Különbség")};
    // fields, titles and widths belong together by position: index 4 is ujdb, "Felvéve" and width
    // 10. From index 3 on the columns are quantities and get three decimals. A change to one list
    // has to be made in the others too.
    const QStringList widths = declaration().widths.split(QLatin1Char(';'));
    QHash<QString, ListQueryModel::FieldColumn> columns;
    for (int i = 0; i < fields.size(); ++i)
        columns.insert(fields[i], {titles[i], widths.value(i), i >= 3 ? QStringLiteral("### ### ##0.000") : QString()});
    model()->setFieldColumns(columns);

    // The cast holds because this constructor itself hands a StockCountModel to the base class.
    auto* countModel = static_cast<StockCountModel*>(model());
    const auto write = [this](int row, const QString& text) { return setCounted(row, text); };
    countModel->write = [this, write](int row, const QString& text) {
        // Left by the mouse or Tab: the list is read again once the editor is gone.
        const bool ok = write(row, text);
        if (ok) {
            // The key is taken now and not inside the timer, where the row number might no longer
            // point to the same item.
            const QVariant key = keyAt(row);
            QTimer::singleShot(0, this, [this, key] { reopen(key); });
        }
        return ok;
    };
    auto* delegate = new CountedQuantityDelegate(grid);
    delegate->write = write;
    delegate->entered = [this](int row) {
        // The key of the next row is read before reopen replaces the rows. On the last row the
        // position stays: with 5 rows and row 4, qMin(5, 4) gives 4.
        const QVariant next = keyAt(qMin(row + 1, rowCount() - 1));
        reopen(next);
        eKeres->setFocus();
        eKeres->selectAll();
    };
    // AnyKeyPressed opens the editor on the first digit, without a double click or an edit key
    // before it.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    QPalette palette = grid->palette();
    // The inactive group gets the same colours, so the current row still looks the same while
    // another window is active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(196, 224, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    grid->setPalette(palette);

    lCim = new QLabel(this);
    lCim->setObjectName(QStringLiteral("lCim"));
    QFont font = lCim->font();
    font.setBold(true);
    lCim->setFont(font);
    lModositas = new QLabel(this);
    lModositas->setObjectName(QStringLiteral("lModositas"));
    statusBar->addPermanentWidget(lModositas);

    aVegrehajt = addCommand({"aVegrehajt", QStringLiteral("Végrehajt"), {QKeySequence(Qt::Key_F5)}, [this] { execute(); }});
    aVegrehajt->setToolTip(QStringLiteral("Frissítés végrehajtása"));
    aAlaphelyzet = addCommand({"aAlaphelyzet", QStringLiteral("Alaphelyzet"), {}, [this] { reset(false); }});
    aMinden0 = addCommand({"aMinden0", QStringLiteral("Minden 0"), {}, [this] { reset(true); }});
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           [this] { PrintStockCountReport(m_warehouse, this); }});
    aExcel = addCommand({"aExcel", QStringLiteral("Excelbe"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                         [this] { exportToExcel(QStringLiteral("Leltar.xlsx")); }});
    // Escape while a quantity is typed drops the quantity, not the window.
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this, delegate] {
                             if (!delegate->cancelEditing())
                                 reject();
                         }});

    Layout layout;
    layout.beforeSearch = {lCim};
    finishLayout(layout);

    // Every opening starts a fresh count.
    FillStockRows();
    lCim->setText(Translate(QStringLiteral("Leltár: "))
                  + QueryStr(QStringLiteral("SELECT raktar_nev FROM raktar WHERE raktar = ") + CountNum(warehouse)
                                 + QStringLiteral(";"),
                             QString())
                  + QStringLiteral("  "));
    // Must come before openQuery, otherwise the first list would still show the quantities of the
    // previous count.
    ClearStockCount(warehouse);
    openQuery();
    // Placed after openQuery because the fields are looked up in the opened query; a field that
    // isn't found would be skipped. The delegate's column below is looked up in the same way.
    ArrangeStockColumns(grid, model(), fields);
    // Only "Felvéve" is edited; the list's own delegate keeps the other columns.
    grid->setItemDelegateForColumn(countColumn(), delegate);
    showChanges();
}

int Tfrm_KeszletModosit::countColumn() const
{
    // Looked up by name at each call, since SELECT * leaves the column's place to the view.
    return model()->sourceColumn(kCountedField);
}

bool Tfrm_KeszletModosit::setCounted(int row, const QString& text)
{
    // The row comes from an editor and may no longer exist if the list has been read again
    // meanwhile. Then nothing is written.
    if (row < 0 || row >= rowCount())
        return false;
    QString refusal;
    try {
        refusal = SetCountedQuantity(m_warehouse, keyAt(row).toLongLong(), text);
    } catch (const DbError&) {
        // Called from the grid's editor: the error must not reach the event loop.
        HandleException(std::current_exception(), this);
        return false;
    }
    // A refused text is reported here and the false result keeps the Enter path from closing the
    // editor, so the user can correct what was typed.
    if (!refusal.isEmpty()) {
        ShowErrorTr(refusal, this);
        return false;
    }
    // Only the status text is renewed here. The list is reopened by the callers' hooks, because
    // the editor may still be open at this moment.
    showChanges();
    return true;
}

QString Tfrm_KeszletModosit::searchCondition(const QString& text) const
{
    // The warehouse condition is repeated so that a search can't bring up the stock of other
    // warehouses.
    return QStringLiteral("(raktar = ") + CountNum(m_warehouse) + QStringLiteral(")")
           + SqlLikeFilter(QStringLiteral("gyujto_kod;gyujto_nev"), text, true);
}

bool Tfrm_KeszletModosit::searchEnter()
{
    // With an empty list the key counts as handled and the focus stays in the search field.
    // Otherwise the current row, or the first one if there is none, is made ready for typing in
    // the count column.
    if (rowCount() == 0)
        return true;
    const int row = hasCurrent() ? grid->currentIndex().row() : 0;
    grid->setFocus();
    grid->setCurrentIndex(model()->index(row, countColumn()));
    return true;
}

bool Tfrm_KeszletModosit::startsSearch(const QKeyEvent* key) const
{
    // The base check runs first, so the first character is read below only for a key that it
    // accepted as a search start. A letter then starts the search, while a 5 is left for the
    // quantity.
    if (!ListWindow::startsSearch(key))
        return false;
    return !IsNumberKey(key->text().at(0), false);
}

bool Tfrm_KeszletModosit::eventFilter(QObject* watched, QEvent* event)
{
    // A quantity typed anywhere in the row goes to "Felvéve".
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the current cell is moved and the key itself goes on to the grid, which then opens
        // the editor in the count column with that digit. IsTypedCharacter is tested first because
        // at(0) needs a non-empty text.
        if (IsTypedCharacter(key) && IsNumberKey(key->text().at(0), false) && grid->currentIndex().isValid()
            && grid->currentIndex().column() != countColumn())
            grid->setCurrentIndex(model()->index(grid->currentIndex().row(), countColumn()));
    }
    return ListWindow::eventFilter(watched, event);
}

bool Tfrm_KeszletModosit::gridEnter()
{
    // Without a current cell the row is -1, so the first row is chosen. On the last row the
    // position stays, and in both cases the focus returns to the search field for the next item.
    const int row = grid->currentIndex().row();
    if (row + 1 < rowCount())
        grid->setCurrentIndex(model()->index(row + 1, countColumn()));
    eKeres->setFocus();
    eKeres->selectAll();
    return true;
}

void Tfrm_KeszletModosit::execute()
{
    if (!AskYesNoTr(QStringLiteral("A frissítés nem visszavonható. Folytassam?"), QStringLiteral("Megerősítés"), this))
        return;
    // The user name is text inside the statement and has to be quoted; the warehouse is a number
    // and needs no quoting.
    ExecSql(QStringLiteral("CALL sp_keszletmodosit(") + SqlQuote(CurrentSession().userName) + QLatin1Char(',')
            + CountNum(m_warehouse) + QStringLiteral(");"));
    // The current key is read before the list is replaced, which keeps the user on the same item.
    reopen(currentKeyValue());
    showChanges();
}

void Tfrm_KeszletModosit::reset(bool allZero)
{
    // Both ways overwrite the counts typed so far, hence the question first. With a book stock of
    // 7, zeroing makes the row a counted difference, while the plain reset makes it uncounted and
    // without colour.
    if (allZero) {
        if (!AskYesNoTr(QStringLiteral("Valóban teljes leltárat kezdesz? Minden tételt fel kell venned!"),
                        QStringLiteral("Megerősítés"), this))
            return;
        ExecSql(QStringLiteral("UPDATE keszlet SET ujdb = 0 WHERE raktar = ") + CountNum(m_warehouse)
                + QStringLiteral(";"));
    } else {
        if (!AskYesNoTr(QStringLiteral("Valóban alaphelyzetbe hozod a leltárat?"), QStringLiteral("Megerősítés"), this))
            return;
        ClearStockCount(m_warehouse);
    }
    reopen(currentKeyValue());
    showChanges();
}

void Tfrm_KeszletModosit::showChanges()
{
    lModositas->setText(StockCountChangesText(m_warehouse));
}

void ShowStockCount(int warehouse, QWidget* parent)
{
    // The constructor already runs SQL, so it is inside the action together with exec and its
    // errors take the same path.
    RunAction(QStringLiteral("frm_KeszletModosit"), QStringLiteral("ShowStockCount"), [&] {
        Tfrm_KeszletModosit window(warehouse, parent);
        window.exec();
    });
}
