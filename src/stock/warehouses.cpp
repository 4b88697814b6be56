/*
 * Lists, edits and deletes the rows of the raktar table and lets callers choose one warehouse or
 * two different ones. Callers come in through PickWarehouse, EditWarehouse and PickTwoWarehouses,
 * which run a modal window inside RunAction and hand back its result. The list opens its editor
 * through EditWarehouse too, so a warehouse added there gets its stock rows the same way. Number 0
 * is a valid warehouse throughout and a negative number means none or new, so tests must look at
 * the sign.
 */
#include "stock/warehouses.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "stock/stock_ledger.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Shared by the list's query and its search base, so a search starts from the same rows as the
// full list. Rows with a negative number stay out, which keeps -1 free to mean no warehouse.
const QString kAllWarehouses = QStringLiteral("(raktar >= 0)");

bool WarehouseRight()
{
    return CurrentSession().rights.torzsszerkeszt;
}

CodeListSpec WarehouseSpec(const QString& caption)
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsRaktar");
    d.title = caption.isEmpty() ? QStringLiteral("Raktárak (üzletek)") : caption;
    d.caption = d.title;
    d.captionFromCaller = !caption.isEmpty();
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    d.size = QSize(480, 420);
    d.query = {QStringLiteral("SELECT raktar, raktar_nev, cim, telefon, nyitvatartas FROM raktar"),
               QStringLiteral("WHERE ") + kAllWarehouses, QStringLiteral("ORDER BY raktar;")};
    d.keyField = QStringLiteral("raktar");
    d.locateField = QStringLiteral("raktar_nev");
    d.shownColumns = 2;
    // The first column keeps 90 pixels and the name takes the viewport less 94, but at least 60: a
    // viewport of 480 gives 386, one of 120 gives 60 instead of 26.
    d.fitColumns = [](QTableView* grid) {
        grid->setColumnWidth(0, 90);
        grid->setColumnWidth(1, qMax(60, grid->viewport()->width() - 94));
    };
    s.nameField = QStringLiteral("raktar_nev");
    s.titles = {QStringLiteral("Azonosító"), QStringLiteral("Üzlet vagy raktár")};
    s.allowed = WarehouseRight;
    s.searchBase = kAllWarehouses;
    s.searchColumns = QStringLiteral("raktar_nev");
    return s;
}

QLineEdit* WarehouseEdit(QWidget* owner, const char* name, int maxLength)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

void FillWarehouseList(QListWidget* list, int current)
{
    QSqlQuery q = RunSql(QStringLiteral("SELECT raktar, raktar_nev FROM raktar WHERE raktar >= 0 ORDER BY raktar;"));
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(1).toString(), list);
        item->setData(Qt::UserRole, q.value(0).toInt());
        if (q.value(0).toInt() == current)
            list->setCurrentItem(item);
    }
    DrainResults(q);
    // No row matched current, as with -1 or a deleted number, so the first one is taken. With an
    // empty table nothing is selected and ChosenWarehouse answers -1.
    if (!list->currentItem() && list->count() > 0)
        list->setCurrentRow(0);
}

// A missing selection must not come back as 0, which is the default warehouse.
int ChosenWarehouse(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

} // namespace

// --- Rules -------------------------------------------------------------------------

QString TransferWarehousesRefusal(int from, int to)
{
    // This test comes first so that two missing choices (-1 and -1) are reported as such and not
    // as equal warehouses; 0 and 3 pass both tests.
    if (from < 0 || to < 0)
        return kNoChosenRowText;
    if (from == to)
        return QStringLiteral("Kiadó, és bevét raktár nem lehet egyező.");
    return QString();
}

// --- The list ----------------------------------------------------------------------

Tfrm_TorzsRaktar::Tfrm_TorzsRaktar(bool pickMode, bool readOnly, const QString& caption, QWidget* parent)
    : CodeList(WarehouseSpec(caption), pickMode, true, parent)
{
    for (QAction* a : {aUj, aSzerkeszt, aTorol}) {
        a->setVisible(!readOnly);
        a->setEnabled(!readOnly);
    }
    finishLayout();
    model()->setTitles(m_spec.titles);
}

// Both paths return -1: after a save this method has already reopened the list on the saved
// number, and otherwise it leaves the list as it was.
qint64 Tfrm_TorzsRaktar::editRow(qint64 key)
{
    const int saved = EditWarehouse(int(key), this);
    if (saved < 0)
        return -1;
    // The list returns to the row itself (the default warehouse has the key 0).
    reopen(saved);
    return -1;
}

void Tfrm_TorzsRaktar::deleteCurrent()
{
    if (!requireCurrent(kNoRowText))
        return;
    if (currentKey() == 0) {
        ShowErrorTr(QStringLiteral("Alap raktár nem törölhető."), this);
        return;
    }
    // The callback answers true when the DELETE went through and false when the database refused
    // it. DbError alone is turned into a message here; other exceptions pass on.
    deleteCurrentRow([this](const QVariant& key) {
        try {
            ExecSql(QStringLiteral("DELETE FROM raktar WHERE raktar = ") + QString::number(key.toInt())
                    + QLatin1Char(';'));
        } catch (const DbError&) {
            // The database refuses a warehouse still in use with its reason;
            // the row stays in the list.
            HandleException(std::current_exception(), this);
            return false;
        }
        return true;
    });
}

// --- The editor ----------------------------------------------------------------------

Tfrm_TorzsRaktar_Szerkeszt::Tfrm_TorzsRaktar_Szerkeszt(qint64 key, QWidget* parent)
    : CodeEditor(key, QStringLiteral("frm_TorzsRaktar_Szerkeszt"), QStringLiteral("Raktár (üzlet) szerkesztése"),
                 parent)
{
    // Ten characters hold the largest int, 2147483647; the validator is still needed, since ten
    // digits could also spell 9999999999.
    eRaktar = WarehouseEdit(this, "eRaktar", 10);
    eRaktar->setValidator(new QIntValidator(0, 2147483647, eRaktar));
    eNev = WarehouseEdit(this, "eNev", 50);
    eCim = WarehouseEdit(this, "eCim", 50);
    eTelefon = WarehouseEdit(this, "eTelefon", 50);
    eNyitvatartas = WarehouseEdit(this, "eNyitvatartas", 50);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Azonosító"), eRaktar);
    form->addRow(QStringLiteral("Raktár (üzlet)"), eNev);
    form->addRow(QStringLiteral("Cím"), eCim);
    form->addRow(QStringLiteral("Telefon"), eTelefon);
    form->addRow(QStringLiteral("Nyitvatartás"), eNyitvatartas);

    if (key >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT raktar, raktar_nev, cim, telefon, nyitvatartas FROM raktar "
                                              "WHERE raktar = ?"),
                               {key});
        // False when the row no longer exists; EditWarehouse asks loaded() and then shows a
        // message instead of the editor.
        m_loaded = q.next();
        if (m_loaded) {
            eRaktar->setText(q.value(0).toString());
            eNev->setText(q.value(1).toString());
            eCim->setText(q.value(2).toString());
            eTelefon->setText(q.value(3).toString());
            eNyitvatartas->setText(q.value(4).toString());
        }
        DrainResults(q);
        // The number of an existing row is fixed, because write() finds the row by m_key and
        // leaves the raktar column alone.
        eRaktar->setEnabled(false);
    } else {
        eRaktar->setText(QString::number(NextId(QStringLiteral("raktar"), QStringLiteral("raktar"))));
    }
    upperFirst(eNev);
    finish(form);
    SetEnterButton(bOk);
}

// Returns the caption of the field to correct, or an empty string when the input may be saved.
// toInt clears ok for empty text and for values past the int range, so 2147483648 is refused,
// while 0 is accepted.
QString Tfrm_TorzsRaktar_Szerkeszt::check()
{
    bool ok = false;
    const int number = eRaktar->text().trimmed().toInt(&ok);
    if (!ok || number < 0) {
        eRaktar->setFocus();
        return Translate(QStringLiteral("Azonosító"));
    }
    return QString();
}

// The sign of m_key picks the statement: negative inserts under the number typed in, otherwise
// that row is updated. check() has to have passed, since toInt here would turn unreadable text
// into 0, the default warehouse.
qint64 Tfrm_TorzsRaktar_Szerkeszt::write()
{
    const int number = eRaktar->text().trimmed().toInt();
    // Both statements share this list, so its order must match their column order; the key goes
    // before it in the INSERT and after it in the UPDATE.
    const QVariantList values = {eNev->text(), eCim->text(), eTelefon->text(), eNyitvatartas->text()};
    if (m_key < 0) {
        ExecBound(QStringLiteral("INSERT INTO raktar (raktar, raktar_nev, cim, telefon, nyitvatartas) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  QVariantList{number} + values);
        return number;
    }
    ExecBound(QStringLiteral("UPDATE raktar SET raktar_nev = ?, cim = ?, telefon = ?, nyitvatartas = ? "
                             "WHERE raktar = ?"),
              values + QVariantList{m_key});
    return m_key;
}

// --- Two warehouses ---------------------------------------------------------------------

Tfrm_KetRaktarValaszt::Tfrm_KetRaktarValaszt(int from, int to, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_KetRaktarValaszt"));
    setWindowTitle(QStringLiteral("Raktárak választása"));
    lKiado = new QListWidget(this);
    lKiado->setObjectName(QStringLiteral("lKiado"));
    lBevet = new QListWidget(this);
    lBevet->setObjectName(QStringLiteral("lBevet"));
    // Without a preselection from the caller both lists fall back to the same first warehouse, and
    // confirm() refuses that pair until one side is changed.
    FillWarehouseList(lKiado, from);
    FillWarehouseList(lBevet, to);

    auto* lists = new QGridLayout;
    auto* cKiado = new QLabel(QStringLiteral("Kiadó raktár"), this);
    cKiado->setBuddy(lKiado);
    auto* cBevet = new QLabel(QStringLiteral("Bevét raktár"), this);
    cBevet->setBuddy(lBevet);
    lists->addWidget(cKiado, 0, 0);
    lists->addWidget(cBevet, 0, 1);
    lists->addWidget(lKiado, 1, 0);
    lists->addWidget(lBevet, 1, 1);

    QHBoxLayout* buttons = NewOkCancelRow(this, bOk, bMegsem);
    bOk->setText(QStringLiteral("OK, tovább"));
    bMegsem->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(bOk, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { confirm(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    setTabOrder(lKiado, lBevet);
    setTabOrder(lBevet, bOk);
    setTabOrder(bOk, bMegsem);
    resize(460, 320);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
}

int Tfrm_KetRaktarValaszt::from() const
{
    return ChosenWarehouse(lKiado);
}

int Tfrm_KetRaktarValaszt::to() const
{
    return ChosenWarehouse(lBevet);
}

// Accepts a pair that passes the transfer rule; a refusal shows its message and leaves the dialog
// open with both selections as they were.
void Tfrm_KetRaktarValaszt::confirm()
{
    const QString refusal = TransferWarehousesRefusal(from(), to());
    if (!refusal.isEmpty()) {
        ShowErrorTr(refusal, this);
        return;
    }
    accept();
}

// --- Entry functions ----------------------------------------------------------------------

int PickWarehouse(int current, bool pickMode, bool readOnly, const QString& caption, QString* name, QWidget* parent)
{
    // Stays -1 on the early returns below, and name is then left untouched.
    int result = -1;
    RunAction(QStringLiteral("frm_TorzsRaktar"), QStringLiteral("PickWarehouse"), [&] {
        Tfrm_TorzsRaktar window(pickMode, readOnly, caption, parent);
        // The query runs before the window is shown, because the row count decides whether it is
        // shown at all. Outside pick mode it opens even for a single warehouse.
        window.openQuery(current);
        // One warehouse leaves nothing to choose.
        const bool single = pickMode && window.rowCount() == 1;
        if (!single && window.exec() != QDialog::Accepted)
            return;
        if (!window.hasCurrent())
            return;
        result = window.currentWarehouse();
        if (name)
            *name = window.currentName();
    });
    return result;
}

// The sign of id picks the mode: 0 and above loads that row, a negative one starts a new
// warehouse. A row that is not found and a cancelled editor both give -1.
int EditWarehouse(int id, QWidget* parent)
{
    int result = -1;
    RunAction(QStringLiteral("frm_TorzsRaktar_Szerkeszt"), QStringLiteral("EditWarehouse"), [&] {
        Tfrm_TorzsRaktar_Szerkeszt editor(id, parent);
        if (!editor.loaded()) {
            ShowErrorTr(kNoRowText, parent);
            return;
        }
        if (editor.exec() != QDialog::Accepted)
            return;
        result = int(editor.savedKey());
        if (id < 0)
            FillStockRows();   // a new warehouse has a stock row for every stock item at once
    });
    return result;
}

// from and to are read as the preselection and written back after acceptance; a null pointer
// preselects nothing and receives nothing. On a cancel the caller's values stay as they were.
bool PickTwoWarehouses(int* from, int* to, QWidget* parent)
{
    bool chosen = false;
    RunAction(QStringLiteral("frm_KetRaktarValaszt"), QStringLiteral("PickTwoWarehouses"), [&] {
        Tfrm_KetRaktarValaszt window(from ? *from : -1, to ? *to : -1, parent);
        if (window.exec() != QDialog::Accepted)
            return;
        if (from)
            *from = window.from();
        if (to)
            *to = window.to();
        chosen = true;
    });
    return chosen;
}
