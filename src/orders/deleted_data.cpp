/*
 * Lists the rows marked deleted (torolve = 'I') of four tables, one tab each, and lets the user
 * restore or finally remove them. A table of descriptions indexed by DeletedKind supplies caption,
 * query, key and search columns, so the window works the same way on every tab. The queries rename
 * their columns to nev, kod and id, the names the list sorts and finds rows by. Restoring only
 * switches the flag back; removal is a single DELETE that also checks for uses elsewhere.
 */
#include "orders/deleted_data.h"

#include "core/db.h"
#include "core/desktop.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/text_util.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>

namespace {

// The server's code for a DELETE refused because of a reference; RemoveDeleted turns this one into
// a message and passes other errors on.
constexpr int kRefusedDeleteCode = 1451;
const QString kStillUsed = QStringLiteral("A sor más adatokban szerepel, véglegesen nem törölhető.");

// The names are joined into the SQL as they stand, so they have to be real table and column names.
struct DeletedTable {
    const char* caption;
    const char* select;
    const char* table;
    const char* key;
    const char* searched;   // the table's columns behind nev and kod
};

const DeletedTable& TableOf(DeletedKind kind)
{
    // The order must follow DeletedKind, whose value is the index here and the tab number in the
    // window. Tables listed without a code select '.' as kod, which keeps three columns in every
    // query.
    static const DeletedTable tables[] = {
        {"Árlista", "SELECT cikkszam_nev nev, cikkszam kod, cikkazon id FROM cikkszam", "cikkszam", "cikkazon",
         "cikkszam_nev;cikkszam"},
        {"Gyűjtők", "SELECT gyujto_nev nev, gyujto_kod kod, gyujto id FROM gyujto", "gyujto", "gyujto", "gyujto_nev;gyujto_kod"},
        {"Fizetési mód", "SELECT fiztip_nev nev, '.' kod, fiztip id FROM fiztip", "fiztip", "fiztip", "fiztip_nev"},
        {"Vendég", "SELECT ugyfel_nev nev, '.' kod, ugyfel id FROM ugyfel", "ugyfel", "ugyfel", "ugyfel_nev"},
    };
    return tables[int(kind)];
}

// Where other data uses a row: "NOT EXISTS" conditions over the tables
// that keep its key (an item is kept by its code in order lines).
QString UnusedCondition(DeletedKind kind, qint64 id)
{
    const QString n = QString::number(id);
    QStringList uses;
    // Each entry becomes one NOT EXISTS. A further table that keeps one of these keys has to be
    // added here, or a row it uses could be deleted.
    switch (kind) {
    case DeletedKind::Items:
        // the item's own row is read through a derived table: the server
        // refuses a subquery on the table a DELETE removes from
        uses << QStringLiteral("SELECT 1 FROM rendeles_sor s WHERE s.cikkszam = (SELECT k.cikkszam FROM "
                               "(SELECT cikkszam FROM cikkszam WHERE cikkazon = ")
                    + n + QStringLiteral(") k)")
             << QStringLiteral("SELECT 1 FROM cikkgyujto WHERE cikkazon = ") + n;
        break;
    case DeletedKind::StockItems:
        for (const char* t : {"cikkgyujto", "keszlet", "keszletmozgas", "mozgas_sorok"})
            uses << QStringLiteral("SELECT 1 FROM ") + QLatin1String(t) + QStringLiteral(" WHERE gyujto = ") + n;
        break;
    case DeletedKind::PaymentTypes:
        for (const char* t : {"rendeles", "kassza", "ugyfel", "kasszaegyenleg"})
            uses << QStringLiteral("SELECT 1 FROM ") + QLatin1String(t) + QStringLiteral(" WHERE fiztip = ") + n;
        break;
    case DeletedKind::Customers:
        for (const char* t : {"rendeles", "cimek", "egyenleg", "szlaimp"})
            uses << QStringLiteral("SELECT 1 FROM ") + QLatin1String(t) + QStringLiteral(" WHERE ugyfel = ") + n;
        break;
    }
    QString condition;
    // Each part begins with AND, so the result can only be appended to a condition that already
    // exists.
    for (const QString& u : uses)
        condition += QStringLiteral(" AND NOT EXISTS (") + u + QLatin1Char(')');
    return condition;
}

} // namespace

// ORDER BY 1 means the first selected column, which is nev for every kind.
QStringList DeletedDataQuery(DeletedKind kind)
{
    return {QLatin1String(TableOf(kind).select), QStringLiteral("WHERE (torolve='I')"), QStringLiteral("ORDER BY 1;")};
}

QString RestoreDeletedSql(DeletedKind kind, qint64 id)
{
    const DeletedTable& t = TableOf(kind);
    return QStringLiteral("UPDATE ") + QLatin1String(t.table) + QStringLiteral(" SET torolve='N' WHERE ")
           + QLatin1String(t.key) + QStringLiteral(" = ") + QString::number(id) + QLatin1Char(';');
}

// Flag and uses are tested by the DELETE itself, so a row restored or put to use since the list
// was read simply does not match. Payment type 5 gives DELETE FROM fiztip WHERE fiztip = 5 AND
// torolve = 'I' AND NOT EXISTS (SELECT 1 FROM rendeles WHERE fiztip = 5), followed by three more
// such conditions.
QString RemoveDeletedSql(DeletedKind kind, qint64 id)
{
    const DeletedTable& t = TableOf(kind);
    return QStringLiteral("DELETE FROM ") + QLatin1String(t.table) + QStringLiteral(" WHERE ") + QLatin1String(t.key)
           + QStringLiteral(" = ") + QString::number(id) + QStringLiteral(" AND torolve = 'I'") + UnusedCondition(kind, id)
           + QLatin1Char(';');
}

void RestoreDeleted(DeletedKind kind, qint64 id)
{
    ExecSql(RestoreDeletedSql(kind, id));
}

// True only when a row was really deleted. A refusal by the server arrives as an exception, one by
// the statement's own conditions as zero affected rows; both end in the same message.
bool RemoveDeleted(DeletedKind kind, qint64 id, QWidget* owner)
{
    int removed = 0;
    try {
        QSqlQuery q = RunSql(RemoveDeletedSql(kind, id));
        removed = q.numRowsAffected();
    } catch (const DbError& e) {
        // a reference the server guards
        if (e.code() != kRefusedDeleteCode)
            throw;
        ShowError(kStillUsed, owner);
        return false;
    }
    if (removed > 0)
        return true;
    const DeletedTable& t = TableOf(kind);
    // Zero rows can also mean that the row is already gone, for instance removed at another
    // workstation; the count tells this apart, and then no message appears.
    const bool stillThere = QueryInt(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t.table)
                                         + QStringLiteral(" WHERE ") + QLatin1String(t.key) + QStringLiteral(" = ")
                                         + QString::number(id) + QLatin1Char(';'),
                                     0)
                            > 0;
    if (stillThere)
        ShowError(kStillUsed, owner);
    return false;
}

// --- The window ------------------------------------------------------------------------

namespace {

ListWindow::Declaration DeletedDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_ToroltCikk");
    d.title = QStringLiteral("Törölt adatok");
    d.size = QSize(560, 480);
    // Has to be the kind of the first tab, which is the current one when the window opens.
    d.query = DeletedDataQuery(DeletedKind::Items);
    d.keyField = QStringLiteral("id");
    d.sortField = QStringLiteral("nev");
    d.widths = QStringLiteral("67;33");
    // The third column, id, is the key and is not shown.
    d.shownColumns = 2;
    d.keepRowOnSearch = false;
    return d;
}

} // namespace

Tfrm_ToroltCikk::Tfrm_ToroltCikk(QWidget* parent) : ListWindow(DeletedDeclaration(), parent)
{
    model()->setTitles({QStringLiteral("Megnevezés"), QStringLiteral("Kód"), QStringLiteral("id")});
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    for (DeletedKind k : {DeletedKind::Items, DeletedKind::StockItems, DeletedKind::PaymentTypes, DeletedKind::Customers})
        tabs->addTab(QString::fromUtf8(TableOf(k).caption));
    aHelyreallit = addCommand({"aHelyreallit", QStringLiteral("Helyreállít"), {}, [this] { restoreCurrent(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { removeCurrent(); }});
    aMasol = addCommand({"aMasol", QStringLiteral("Másol"), {}, [this] { copyCurrent(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    Layout layout;
    layout.beforeSearch = {tabs};
    finishLayout(layout);
    // Connected after the tabs are added: the first addTab already emits currentChanged and would
    // call showKind before the layout is finished.
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) {
        runAction(QStringLiteral("Fül"), [this, tab] { showKind(DeletedKind(tab)); });
    });
    connect(grid, &QTableView::doubleClicked, this, [this] {
        runAction(QStringLiteral("Helyreállít"), [this] { restoreCurrent(); });
    });
    openQuery();
}

DeletedKind Tfrm_ToroltCikk::kind() const
{
    // A tab bar without a current tab reports -1, which is taken as the first kind.
    return DeletedKind(qMax(0, tabs->currentIndex()));
}

void Tfrm_ToroltCikk::showKind(DeletedKind kind)
{
    if (tabs->currentIndex() != int(kind)) {
        // When the call does not come from the tab bar, the bar is moved with its signals blocked;
        // otherwise currentChanged would run this function a second time.
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(int(kind));
    }
    list()->lines() = DeletedDataQuery(kind);
    // No key is handed over, since an id from the previous table would mean a different row in
    // this one.
    reopenWithoutSearch(QVariant());
}

QString Tfrm_ToroltCikk::searchCondition(const QString& text) const
{
    // The flag stays in front of the words, so a search remains among the deleted rows. The filter
    // names the real columns because a WHERE cannot use the aliases nev and kod.
    return QStringLiteral("(torolve='I')") + SqlWordsFilter(QLatin1String(TableOf(kind()).searched), text, true);
}

qint64 Tfrm_ToroltCikk::currentId() const
{
    return hasCurrent() ? currentKeyValue().toLongLong() : -1;
}

bool Tfrm_ToroltCikk::goToId(qint64 id)
{
    return locateKey(id);
}

void Tfrm_ToroltCikk::restoreCurrent()
{
    if (!requireCurrent())
        return;
    RestoreDeleted(kind(), currentId());
    // The restored row drops out of the list, so the list is reopened on its follower.
    reopen(followerKey());
}

void Tfrm_ToroltCikk::removeCurrent()
{
    if (!requireCurrent())
        return;
    if (!AskYesNo(QStringLiteral("Valóban véglegesen töröljem?"), QStringLiteral("Megerősítés"), this))
        return;
    const qint64 id = currentId();
    // Taken before the delete, while the row and its neighbour are still listed. After a refusal
    // the list reopens on the same id.
    const QVariant follower = followerKey();
    reopen(RemoveDeleted(kind(), id, this) ? follower : QVariant(id));
}

void Tfrm_ToroltCikk::copyCurrent()
{
    // Text selected in the search box goes first; without it the current cell is copied as
    // displayed.
    if (eKeres->hasSelectedText()) {
        SetClipboardText(eKeres->selectedText());
        return;
    }
    const QModelIndex index = grid->currentIndex();
    if (index.isValid())
        SetClipboardText(index.data(Qt::DisplayRole).toString());
}

void ShowDeletedData(QWidget* parent)
{
    Tfrm_ToroltCikk window(parent);
    window.exec();
}
