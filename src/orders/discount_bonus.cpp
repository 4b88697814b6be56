/*
 * Handles bonus vouchers, which are stored as columns of the order that earned them. A voucher is
 * redeemed either by its code or from the selected row of the window, and both ways end in the
 * same conditional UPDATE, which decides who gets it. The window builds its WHERE condition from
 * two pairs of radio buttons and the search text, and re-reads the list after each change to a
 * bonus. Printing is handed to a replaceable function that receives the current query.
 */
#include "orders/discount_bonus.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "orders/discounts.h"
#include "ui/form_conventions.h"
#include "ui/list_window.h"

#include <QAction>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The column order matters: the first seven are the visible ones and line up with the titles set
// in the constructor. The rest stay in the record, among them rendeles, the key by which the
// window finds its rows again.
const QString kSelect = QStringLiteral(
    "SELECT bonuszkod, datum, ugyfel_nev, ar, bonuszft, bonuszfelhdatum, bonuszfelh, rendeles, ugyfel, statusz, "
    "statusz_nev FROM vw_bonusz");
const int kShownColumns = 7;

} // namespace

// --- Rules ------------------------------------------------------------------------

BonusRedeemOutcome RedeemBonusCode(const QString& code, const QDate& today)
{
    // Blank input is refused before the database is asked.
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return BonusRedeemOutcome::Unknown;
    // A cancelled voucher (amount 0) is worth nothing; of several orders with
    // the same code an unused one counts.
    QSqlQuery q = RunBound(QStringLiteral("SELECT rendeles, bonuszfelh, datum FROM rendeles "
                                          "WHERE bonuszkod = ? AND bonuszft > 0 "
                                          "ORDER BY (bonuszfelh = 'N') DESC, rendeles DESC LIMIT 1"),
                           {trimmed});
    if (!q.next())
        return BonusRedeemOutcome::Unknown;
    // The values are copied out before the results are drained, and the query is finished before
    // MarkBonusUsed runs its UPDATE.
    const qint64 order = q.value(0).toLongLong();
    const bool used = q.value(1).toString() == QLatin1String("I");
    const QDate date = q.value(2).toDate();
    DrainResults(q);
    // Use is tested before the date, so a voucher of today's order that was already used reports
    // Used, not Today.
    if (used)
        return BonusRedeemOutcome::Used;
    if (date == today)
        return BonusRedeemOutcome::Today;
    // Another station may have been quicker since the read.
    return MarkBonusUsed(order) ? BonusRedeemOutcome::Accepted : BonusRedeemOutcome::Used;
}

QString BonusRedeemMessage(BonusRedeemOutcome outcome)
{
    switch (outcome) {
    case BonusRedeemOutcome::Used:
        return QStringLiteral("Ez már felhasznált bónusz.");
    case BonusRedeemOutcome::Unknown:
        return QStringLiteral("Érvénytelen bónusz azonosító.");
    case BonusRedeemOutcome::Today:
        return QStringLiteral("Ez mai rendelés, bónusz még nem igénybe vehető.");
    case BonusRedeemOutcome::Accepted:
        break;
    }
    return QStringLiteral("Rendben.");
}

bool MarkBonusUsed(qint64 order)
{
    // The condition on bonuszfelh makes the check and the change one statement. If two stations
    // send it for the same order, the first changes one row and the second none. Dropping the
    // condition would let both succeed.
    QSqlQuery q = RunBound(QStringLiteral("UPDATE rendeles SET bonuszfelh = 'I',bonuszfelhdatum = NOW() "
                                          "WHERE rendeles = ? AND bonuszfelh = 'N'"),
                           {order});
    const int changed = q.numRowsAffected();
    DrainResults(q);
    // Qt gives -1 when the count cannot be determined, so that also counts as not marked.
    return changed > 0;
}

void CancelBonus(qint64 order)
{
    // Only the amount changes and the used flag stays as it was; RedeemBonusCode then skips the
    // order because it asks for an amount above 0.
    ExecSql(QStringLiteral("UPDATE rendeles SET bonuszft = 0 WHERE rendeles = ") + QString::number(order)
            + QLatin1Char(';'));
}

QString BonusFilter(bool currentCustomerOnly, qint64 customer, bool unusedOnly)
{
    QString filter;
    if (currentCustomerOnly)
        filter += QStringLiteral(" AND (ugyfel = ") + QString::number(customer) + QLatin1Char(')');
    if (unusedOnly)
        filter += QStringLiteral(" AND (bonuszfelh = 'N')");
    // The condition must not be empty, because it follows "WHERE " and a search condition starting
    // with " AND " may be appended to it.
    if (filter.isEmpty())
        return QStringLiteral("(1 = 1)");
    // Each part starts with the five characters " AND ", so cutting five removes the leading one.
    // For customer 12 with both choices on, the result is "(ugyfel = 12) AND (bonuszfelh = 'N')".
    return filter.mid(5);
}

QString BonusSearchFilter(const QString& text)
{
    // The date is searched as text in the same year.month.day form the grid shows, so what the
    // user reads in the column can be typed into the search box.
    return SqlLikeFilter(QStringLiteral("DATE_FORMAT(datum,'%Y.%m.%d');ugyfel_nev;bonuszkod"), text, true);
}

QStringList BonusQueryLines(qint64 customer)
{
    // Both conditions are on, matching the radio buttons that the window's constructor checks.
    return {kSelect, QStringLiteral("WHERE ") + BonusFilter(true, customer, true), QStringLiteral("ORDER BY bonuszkod;")};
}

std::function<void(const QString& sql)>& BonusListPrinter()
{
    // Returned by reference, so assigning to the result installs the printer for the whole
    // program.
    static std::function<void(const QString&)> printer;
    return printer;
}

bool RedeemBonusVoucher(const QString& code)
{
    // Today comes from Now(), and RedeemBonusCode takes it as a parameter, so the same-day rule
    // can be exercised with any date.
    const BonusRedeemOutcome outcome = RedeemBonusCode(code, Now().date());
    if (outcome == BonusRedeemOutcome::Accepted) {
        ShowInfoTr(BonusRedeemMessage(outcome));
        return true;
    }
    ShowErrorTr(BonusRedeemMessage(outcome));
    return false;
}

// --- Model ---------------------------------------------------------------------------

// Used bonuses on light green; dates and amounts in the workstation's formats.
class BonusModel : public ListQueryModel {
public:
    using ListQueryModel::ListQueryModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return ListQueryModel::data(index, role);
        if (role == Qt::BackgroundRole) {
            // Looked up by name in the record because the colour of every cell in the row depends
            // on this one column. The index is -1 when the query has no such field, and the row
            // then keeps its normal background.
            const int used = record().indexOf(QStringLiteral("bonuszfelh"));
            if (used >= 0 && text(index.row(), used) == QLatin1String("I"))
                return QColor(200, 240, 200);
        }
        if (role == Qt::DisplayRole) {
            const QString field = record().fieldName(index.column());
            // Takes the raw value straight from QSqlQueryModel, so that numbers and dates are
            // formatted here from their own types and not from display text.
            const QVariant v = QSqlQueryModel::data(index, Qt::EditRole);
            // A NULL amount is shown as an empty cell, not as zero.
            if (field == QLatin1String("ar") || field == QLatin1String("bonuszft"))
                return v.isNull() ? QVariant() : QVariant(FormatFloat(Workstation().formatFt, v.toDouble()));
            if (field == QLatin1String("datum"))
                return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
            if (field == QLatin1String("bonuszfelhdatum"))
                return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm"));
        }
        if (role == Qt::TextAlignmentRole) {
            const QString field = record().fieldName(index.column());
            if (field == QLatin1String("ar") || field == QLatin1String("bonuszft"))
                return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        }
        return ListQueryModel::data(index, role);
    }
};

// --- Tfrm_Bonusz -----------------------------------------------------------------------

namespace {

ListWindow::Declaration BonusDeclaration(qint64 customer)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_Bonusz");
    d.title = QStringLiteral("Bónusz");
    d.size = QSize(820, 480);
    d.query = BonusQueryLines(customer);
    // The order number identifies a row across re-reads, so refresh() and currentOrder() both work
    // with this field.
    d.keyField = QStringLiteral("rendeles");
    d.sortField = QStringLiteral("bonuszkod");
    d.shownColumns = kShownColumns;
    d.conventions = {PlacementKind::PositionAndSize, 11};
    d.focusSearchAfterSort = false;
    return d;
}

} // namespace

Tfrm_Bonusz::Tfrm_Bonusz(qint64 customer, QWidget* parent)
    : ListWindow(BonusDeclaration(customer), parent, new BonusModel(nullptr)), m_customer(customer)
{
    aNyomtat = addCommand({"aNyomtat", QStringLiteral("Nyomtat"), {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { print(); }});
    aFelhasznal = addCommand({"aFelhasznal", QStringLiteral("Felhasznál most"), {QKeySequence(Qt::Key_F3)},
                              [this] { useNow(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { cancelBonus(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    // Each pair in a box of its own, so the two choices do not exclude each other.
    auto* customerBox = new QGroupBox(this);
    rbAktualis = new QRadioButton(QStringLiteral("Aktuális ügyfél"), customerBox);
    rbAktualis->setObjectName(QStringLiteral("rbAktualis"));
    rbMindenUgyfel = new QRadioButton(QStringLiteral("Összes ügyfél"), customerBox);
    rbMindenUgyfel->setObjectName(QStringLiteral("rbMindenUgyfel"));
    auto* customerLayout = new QHBoxLayout(customerBox);
    customerLayout->addWidget(rbAktualis);
    customerLayout->addWidget(rbMindenUgyfel);
    auto* usedBox = new QGroupBox(this);
    rbFelNemHasznalt = new QRadioButton(QStringLiteral("Csak még fel nem használt"), usedBox);
    rbFelNemHasznalt->setObjectName(QStringLiteral("rbFelNemHasznalt"));
    rbMind = new QRadioButton(QStringLiteral("Összes"), usedBox);
    rbMind->setObjectName(QStringLiteral("rbMind"));
    auto* usedLayout = new QHBoxLayout(usedBox);
    usedLayout->addWidget(rbFelNemHasznalt);
    usedLayout->addWidget(rbMind);
    // The defaults are set before the signals are connected below, so checking them here does not
    // start a re-read while the window is still being built.
    rbAktualis->setChecked(true);
    rbFelNemHasznalt->setChecked(true);

    model()->setTitles({QStringLiteral("Bónusz kód"), QStringLiteral("Dátum"), QStringLiteral("Ügyfél"),
                        QStringLiteral("Ár"), QStringLiteral("Bónusz"), QStringLiteral("Felhasználás"),
                        QStringLiteral("Felhasználva?")});
    model()->setFlagFields({QStringLiteral("bonuszfelh")});

    for (QRadioButton* rb : {rbAktualis, rbMindenUgyfel, rbFelNemHasznalt, rbMind})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Switching a pair emits toggled twice, once for the button going off and once for the
            // one going on. Reacting only to the latter re-reads the list once per click.
            if (on)
                runAction(QStringLiteral("szures"), [this] { refresh(currentOrder()); });
        });

    setTabOrder(rbAktualis, rbMindenUgyfel);
    setTabOrder(rbMindenUgyfel, rbFelNemHasznalt);
    setTabOrder(rbFelNemHasznalt, rbMind);
    setTabOrder(rbMind, eKeres);
    finishLayout({.beforeSearch = {customerBox, usedBox}});
}

QString Tfrm_Bonusz::searchCondition(const QString& text) const
{
    // The search part brings its own leading " AND ", which works because BonusFilter returns a
    // condition even when both choices are off.
    return BonusFilter(rbAktualis->isChecked(), m_customer, rbFelNemHasznalt->isChecked()) + BonusSearchFilter(text);
}

qint64 Tfrm_Bonusz::currentOrder() const
{
    // Without a row the key is an empty value that converts to 0, which useNow() and cancelBonus()
    // treat as no selection.
    return currentKeyValue().toLongLong();
}

void Tfrm_Bonusz::print()
{
    // Calling an empty std::function would throw, so the missing printer is reported first.
    if (!BonusListPrinter()) {
        ShowErrorTr(QStringLiteral("A bónusz lista nyomtatása ebben a programváltozatban még nem érhető el."), this);
        return;
    }
    // The printer gets the query text rather than the rows, with the lines joined into one
    // statement.
    BonusListPrinter()(queryLines().join(QLatin1Char('\n')));
}

void Tfrm_Bonusz::useNow()
{
    const qint64 order = currentOrder();
    if (order <= 0) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    // The row on screen may be out of date: if the bonus was used elsewhere since the last read,
    // nothing is changed and the user is told.
    if (!MarkBonusUsed(order))
        ShowErrorTr(BonusRedeemMessage(BonusRedeemOutcome::Used), this);
    // Runs after a refusal too, so the list shows the state that caused it. With the unused-only
    // choice on, the marked row drops out.
    refresh(order);
}

void Tfrm_Bonusz::cancelBonus()
{
    const qint64 order = currentOrder();
    if (order <= 0) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    // The cancelled row leaves the list; the grid stays where it was.
    const QVariant next = followerKey();
    CancelBonus(order);
    refresh(next.toLongLong());
}

// --- Entry function ----------------------------------------------------------------

void ShowBonuses(qint64 customer)
{
    RunAction(QStringLiteral("frm_Bonusz"), QStringLiteral("ShowBonuses"), [customer] {
        Tfrm_Bonusz window(customer);
        // The rows are loaded before the window is shown; 0 stands for no order to return to.
        window.refresh(0);
        window.exec();
    });
}
