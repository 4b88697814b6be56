/*
 * Shows the rows of one code table by name in a searchable grid and lets the user pick, add,
 * rename or delete them. ListWindow runs the list, while this code supplies its declaration, a
 * one-column model, the search condition and the commands. The key and name columns follow from
 * the table name, which is therefore checked as an identifier before it is spliced into SQL. The
 * edit panel carries the editing state: startEdit opens it and notes which row it belongs to, post
 * writes that row and reopens the list, cancelEdit just closes it. A modal pick builds the window,
 * opens the query, runs it and then reads the current row.
 */
#include "ui/code_table.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Names the window both in its declaration and in the RunAction call of PickFromCodeTable.
const QString kCodeTableWindow = QStringLiteral("frm_Torzsadat");

// MariaDB's refusal of a DELETE that would orphan rows of another table.
bool IsForeignKeyRefusal(const DbError& e)
{
    // Both codes mean that a child row still references this one; 1451 also names the constraint,
    // 1217 does not.
    return e.code() == 1451 || e.code() == 1217;
}

// Integer types are written bare, so a parent of 12 gives 12; other types go through SqlQuote. The
// caller deals with null beforehand, because it needs a different operator.
QString ParentLiteral(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return QString::number(value.toLongLong());
    default:
        return SqlQuote(value);
    }
}

} // namespace

// The rows of the query ("SELECT *"), of which the grid shows the name alone.
class CodeTableModel : public ListQueryModel {
public:
    CodeTableModel(const QString& nameColumn, QObject* parent) : ListQueryModel(parent), m_nameColumn(nameColumn) {}

    void setTitle(const QString& title)
    {
        m_title = title;
        // Views read a header again only when told to, and the title is set after the model has
        // been handed to the window.
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }

    // One column, however many the query returns. The list is flat, so a valid parent index has no
    // columns.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        // The name column is looked up by its name, so its position in the "SELECT *" result does
        // not matter. A null name shows as empty text.
        return valueAt(index.row(), sourceColumn(m_nameColumn)).toString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
            return m_title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QString m_nameColumn;
    QString m_title;
};

// Each part stands in its own parentheses so that more can be appended. For example, column
// "csoport", value 12 and soft deletion give "(csoport = 12) AND (torolve = 'N')".
QString CodeTableBaseCondition(const QString& parentColumn, const QVariant& parentValue, bool softDelete)
{
    if (!parentColumn.isEmpty()) {
        if (!IsSqlIdentifier(parentColumn))
            throw std::invalid_argument("parent column is not an identifier");
        // In SQL "= NULL" matches no row, so a null parent needs IS NULL to find the rows without
        // a parent.
        const QString parent = parentValue.isNull()
            ? QStringLiteral("(") + parentColumn + QStringLiteral(" IS NULL)")
            : QStringLiteral("(") + parentColumn + QStringLiteral(" = ") + ParentLiteral(parentValue) + QStringLiteral(")");
        return softDelete ? parent + QStringLiteral(" AND (torolve = 'N')") : parent;
    }
    // The always-true condition keeps the WHERE line valid and gives searchCondition something to
    // append to.
    return softDelete ? QStringLiteral("(torolve = 'N')") : QStringLiteral("(1 = 1)");
}

// A table "szin" is sorted by "szin_nev". The name is not checked here; CodeTableDeclaration does
// that before it calls this.
QStringList CodeTableQueryLines(const QString& table, const QString& condition)
{
    return {QStringLiteral("SELECT * FROM ") + table, QStringLiteral("WHERE ") + condition,
            QStringLiteral("ORDER BY ") + table + QStringLiteral("_nev;")};
}

namespace {

ListWindow::Declaration CodeTableDeclaration(const QString& table, const QString& condition, const QString& caption)
{
    // The key and name columns are derived from the table name, so it must be
    // a bare identifier, not "schema.table".
    if (!IsSqlIdentifier(table) || table.contains(QLatin1Char('.')))
        throw std::invalid_argument("code table name is not an identifier");
    ListWindow::Declaration d;
    d.windowName = kCodeTableWindow;
    d.title = caption;
    d.size = QSize(420, 520);
    d.caption = caption;
    d.captionFromCaller = true;
    d.query = CodeTableQueryLines(table, condition);
    // The key column bears the same name as the table, which is why m_table also stands for the
    // key in the statements below.
    d.keyField = table;
    d.locateField = table + QStringLiteral("_nev");
    d.titleSort = false;
    d.conventions = {PlacementKind::PositionAndSize, 11};
    d.lowerTypedKey = true;
    d.enterInSearchToGrid = false;
    return d;
}

} // namespace

Tfrm_Torzsadat::Tfrm_Torzsadat(const QString& table, bool pickMode, bool softDelete, bool readOnly,
                               const QString& parentColumn, const QVariant& parentValue, const QString& caption,
                               QWidget* parent)
    : ListWindow(CodeTableDeclaration(table, CodeTableBaseCondition(parentColumn, parentValue, softDelete), caption),
                 parent, new CodeTableModel(table + QStringLiteral("_nev"), nullptr)),
      m_table(table), m_nameColumn(table + QStringLiteral("_nev")), m_pickMode(pickMode), m_softDelete(softDelete),
      m_readOnly(readOnly), m_parentColumn(parentColumn), m_parentValue(parentValue)
{
    // Computed a second time because the base class is constructed, with its declaration, before
    // this member exists. Searches start from this copy.
    m_baseCondition = CodeTableBaseCondition(parentColumn, parentValue, softDelete);

    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { acceptCurrent(); }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {}, [this] { startEdit(true); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {}, [this] { startEdit(false); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {}, [this] { deleteCurrent(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {}, [this] { reject(); }});

    pnlSzerkeszt = new QGroupBox(QStringLiteral("Szerkeszt"), this);
    eKulcs = new QLineEdit(pnlSzerkeszt);
    // The key is for display only: it cannot be typed over, and the focus passes it by on the way
    // to the name.
    eKulcs->setReadOnly(true);
    eKulcs->setFocusPolicy(Qt::NoFocus);
    eNev = new QLineEdit(pnlSzerkeszt);
    eNev->setObjectName(QStringLiteral("eNev"));
    bOk = new QPushButton(QStringLiteral("OK"), pnlSzerkeszt);
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), pnlSzerkeszt);
    for (QPushButton* b : {bOk, bMegsem})
        b->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Azonosító"), eKulcs);
    form->addRow(QStringLiteral("Megnevezés"), eNev);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    editButtons->addWidget(bOk);
    editButtons->addWidget(bMegsem);
    auto* editLayout = new QVBoxLayout(pnlSzerkeszt);
    editLayout->addLayout(form);
    editLayout->addLayout(editButtons);
    pnlSzerkeszt->hide();

    aElfogad->setVisible(pickMode);
    // Hiding alone would not do: acceptance must also be disabled, because a disabled action
    // ignores trigger(), which the double click below uses.
    aElfogad->setEnabled(pickMode);
    for (QAction* a : {aUj, aSzerkeszt, aTorol}) {
        a->setVisible(!readOnly);
        a->setEnabled(!readOnly);
    }

    connect(bOk, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bOk"), [this] { post(); }); });
    connect(bMegsem, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bMegsem"), [this] { cancelEdit(); }); });
    // A double click picks the row in pick mode and otherwise edits it. It triggers the action
    // rather than calling the method, so it takes the same path as the command; in a read-only
    // window the edit action is disabled and nothing happens.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_pickMode)
            aElfogad->trigger();
        else if (aSzerkeszt->isEnabled())
            aSzerkeszt->trigger();
    });

    finishLayout({.below = {pnlSzerkeszt}});
    // Installed after the conventions so that Enter in the name posts instead
    // of moving on, and Escape there cancels the edit, not the window.
    eNev->installEventFilter(this);
    // The cast relies on the constructor having passed a CodeTableModel to ListWindow; another
    // model class there would break it.
    static_cast<CodeTableModel*>(model())->setTitle(Translate(caption));
}

// The word filter is appended directly to the base condition, so the parent and soft-delete
// restrictions stay in force during a search.
QString Tfrm_Torzsadat::searchCondition(const QString& text) const
{
    return m_baseCondition + SqlWordsFilter(m_nameColumn, text, true);
}

bool Tfrm_Torzsadat::startsSearch(const QKeyEvent* key) const
{
    return IsPlainPrintable(key);
}

qint64 Tfrm_Torzsadat::currentKey() const
{
    return currentKeyValue().toLongLong();
}

QString Tfrm_Torzsadat::currentName() const
{
    return currentText(m_nameColumn);
}

// The hidden flag of the panel is the editing state. isHidden() is used because isVisible() would
// also be false while the window itself is not on screen.
bool Tfrm_Torzsadat::editing() const
{
    return !pnlSzerkeszt->isHidden();
}

// Asks the server once and keeps the answer in m_autoIncrement (-1 unknown, 0 no, 1 yes). The
// table name is bound twice because the key column is named like the table. When the catalogue
// returns no row, the answer is no and keys come from NextId.
bool Tfrm_Torzsadat::keyIsAutoIncrement()
{
    if (m_autoIncrement < 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                              "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                               {m_table, m_table});
        m_autoIncrement = q.next() && q.value(0).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive)
            ? 1 : 0;
        DrainResults(q);
    }
    return m_autoIncrement == 1;
}

void Tfrm_Torzsadat::setEditing(bool on)
{
    pnlSzerkeszt->setVisible(on);
    // While a row is edited the grid keeps its position: the panel belongs to that row.
    grid->setEnabled(!on);
    eKeres->setEnabled(!on);
    // aElfogad is left out on purpose: acceptCurrent posts an open edit itself. The read-only flag
    // is checked again so that closing the panel cannot enable the commands in a read-only window.
    for (QAction* a : {aUj, aSzerkeszt, aTorol})
        a->setEnabled(!on && !m_readOnly);
    if (on) {
        eNev->setFocus();
        eNev->selectAll();
    } else {
        // Works only after the grid has been enabled above, since a disabled widget does not take
        // the focus.
        grid->setFocus();
    }
}

void Tfrm_Torzsadat::startEdit(bool newRow)
{
    if (m_readOnly)
        return;
    if (!newRow && !requireCurrent())
        return;
    // post chooses between INSERT and UPDATE by this flag, so it must be set before the panel
    // opens.
    m_newRow = newRow;
    if (newRow) {
        m_editKey = 0;
        // A proposal only: the key is taken again when the row is posted.
        eKulcs->setText(keyIsAutoIncrement() ? QString() : QString::number(NextId(m_table, m_table)));
        eNev->clear();
    } else {
        // The key is fixed when the edit starts, and post updates this row rather than asking the
        // grid again.
        m_editKey = currentKey();
        eKulcs->setText(QString::number(m_editKey));
        eNev->setText(currentName());
    }
    setEditing(true);
}

// Columns and values are built as parallel lists and must grow together. For a table "szin" with
// parent "csoport", soft deletion and no AUTO_INCREMENT the result is "INSERT INTO szin (szin,
// szin_nev, csoport, torolve) VALUES (?, ?, ?, ?)".
void Tfrm_Torzsadat::post()
{
    // With the panel closed, m_newRow and m_editKey belong to an earlier edit and must not be
    // written again.
    if (!editing())
        return;
    const QString name = eNev->text();
    qint64 key = m_editKey;
    if (m_newRow) {
        QStringList columns{m_nameColumn};
        QVariantList values{name};
        if (!m_parentColumn.isEmpty()) {
            columns << m_parentColumn;
            values << m_parentValue;
        }
        if (m_softDelete) {
            columns << QStringLiteral("torolve");
            values << QStringLiteral("N");
        }
        const bool autoIncrement = keyIsAutoIncrement();
        // An AUTO_INCREMENT key is left out of the column list so that the server assigns it.
        if (!autoIncrement) {
            key = NextId(m_table, m_table);
            columns.prepend(m_table);
            values.prepend(key);
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                               values);
        if (autoIncrement) {
            const QVariant id = q.lastInsertId();
            // When the driver reports no id, the server is asked. LAST_INSERT_ID() is kept per
            // connection, so inserts made by other clients do not affect it.
            key = id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
        }
        DrainResults(q);
    } else {
        // Changes the name alone; the parent and the deletion mark of the row stay as they are.
        ExecBound(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + m_nameColumn + QStringLiteral(" = ? WHERE ")
                      + m_table + QStringLiteral(" = ?"),
                  {name, key});
    }
    // Reached only when the statement went through: an exception leaves the panel open with the
    // typed name still in it.
    setEditing(false);
    reopen(key);
}

void Tfrm_Torzsadat::cancelEdit()
{
    setEditing(false);
}

void Tfrm_Torzsadat::acceptCurrent()
{
    // An open edit is saved first, and post reopens the list with that row's key. If saving
    // throws, the window stays open.
    if (editing())
        post();
    if (!requireCurrent(QStringLiteral("Nincs kiválasztott sor.")))
        return;
    QDialog::accept();
}

void Tfrm_Torzsadat::deleteCurrent()
{
    if (m_readOnly)
        return;
    // Read before the deletion, while the row is still current, because the log entry needs it.
    const QString name = currentName();
    deleteCurrentRow([this, name](const QVariant& keyValue) {
        // The key becomes part of the SQL text, so it is reduced to an integer first. Key 17 named
        // "Piros" is logged as "17 - Piros".
        const QString keyText = QString::number(keyValue.toLongLong());
        try {
            // The log row and the deletion stand or fall together: a refused
            // delete leaves no log row of a deletion that never happened.
            RunTransaction([&] {
                LogDeletion(m_table, keyText + QStringLiteral(" - ") + name, CurrentSession().userName);
                // A soft-deleted row stays in the table; the mark 'I' takes it out of the list,
                // whose condition asks for 'N'.
                if (m_softDelete)
                    ExecSql(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET torolve = 'I' WHERE ") + m_table
                            + QStringLiteral(" = ") + keyText + QLatin1Char(';'));
                else
                    ExecSql(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ") + m_table
                            + QStringLiteral(" = ") + keyText + QLatin1Char(';'));
            });
        } catch (const DbError& e) {
            // Only the refusal because of references gets the friendly message; other database
            // errors go on to the caller.
            if (!IsForeignKeyRefusal(e))
                throw;
            ShowErrorTr(QStringLiteral("A sor más adatokban szerepel, véglegesen nem törölhető."), this);
            return false;
        }
        return true;
    });
}

bool Tfrm_Torzsadat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eNev && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Clicks the button instead of calling post, so that the key runs through the same
            // runAction wrapper. Returning true consumes the key, which the dialog would otherwise
            // act on as well.
            bOk->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            bMegsem->click();
            return true;
        }
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        // Only the first character typed into an empty name is handled here. Shortcuts with Ctrl,
        // Alt or Meta and unprintable keys such as Backspace go on to the line edit, as does
        // typing once the name has text.
        if (plain && eNev->text().isEmpty() && text.size() == 1 && text.at(0).isPrint()) {
            eNev->insert(UpperFirstKey(eNev->text(), text));
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

qint64 PickFromCodeTable(qint64 currentKey, bool pickMode, const QString& table, bool softDelete, bool readOnly,
                         const QString& parentColumn, const QVariant& parentValue, const QString& caption,
                         QString* chosenName)
{
    // Stays -1 unless the dialog is accepted, so closing the window leaves both the result and
    // chosenName without a choice.
    qint64 result = -1;
    RunAction(kCodeTableWindow, QStringLiteral("PickFromCodeTable"), [&] {
        Tfrm_Torzsadat window(table, pickMode, softDelete, readOnly, parentColumn, parentValue, caption);
        window.openQuery(currentKey);
        if (window.exec() != QDialog::Accepted)
            return;
        // Key and name are read while the window still exists, since they come from its current
        // grid row.
        result = window.currentKey();
        if (chosenName)
            *chosenName = window.currentName();
    });
    return result;
}
