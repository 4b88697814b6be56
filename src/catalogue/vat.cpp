/*
 * Lists, edits and replaces VAT data held in the tables afakod, cikkszam and beallit. PickVatCode
 * runs the list as a modal window and reads the chosen row once it is accepted. From the list,
 * edit() goes through EditVatCode to the editor dialog and reopens the list on the same key after
 * a save. Replacing a rate is a separate path: its window shows the rates found in cikkszam and
 * hands two texts to ReplaceVatRateOnItems, which parses both before it writes. Refused or
 * cancelled steps come back as -1.
 */
#include "catalogue/vat.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"
#include "ui/list_entry.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kVatHelpUrl = QStringLiteral("https://ravio.hu/sugo/afakulcsok");

ListWindow::Declaration VatListDeclaration(bool pickMode)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_TorzsAfakod");
    d.title = QStringLiteral("Áfa kódok");
    d.caption = QStringLiteral("Áfa kódok");
    // Three parts: select, condition, order. searchCondition() cuts the condition back out of the
    // middle part, so that part must keep its "WHERE " prefix; (1 = 1) gives the full list a
    // condition to hand over too. Pick mode leaves out deleted codes and those not marked
    // selectable.
    d.query = {QStringLiteral("SELECT * FROM afakod"),
               pickMode ? QStringLiteral("WHERE (torolve = 'N') and (valaszthato = 'I')") : QStringLiteral("WHERE (1 = 1)"),
               QStringLiteral("ORDER BY 1;")};
    d.keyField = QStringLiteral("afakod");
    // Before a title is clicked the search looks in the name.
    d.locateField = QStringLiteral("afakod_nev");
    d.searchLocatesOnly = true;
    d.widths = QStringLiteral("20;60;20");
    // The titles set in the constructor match these three columns. SELECT * brings more, and
    // currentVat() reads pgepafa and tm from the same row by name.
    d.shownColumns = 3;
    d.lowerTypedKey = true;
    return d;
}

} // namespace

// Writes to rate only on success, so the caller's value survives a refusal; a null rate just
// checks the text. "27,5" becomes "27.5" and gives 27.5, while "1.234,5" becomes "1.234.5" and is
// refused.
bool ParseVatRate(const QString& text, double* rate)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 100)
        return false;
    if (rate)
        *rate = v;
    return true;
}

// Both texts are parsed before the first statement, which is why a refusal leaves the tables
// untouched. A result of 0 is a success: no item had the old rate, yet the default rate is still
// set. If other items already carry the new rate, the two groups merge and cannot be told apart by
// rate afterwards.
int ReplaceVatRateOnItems(const QString& oldRateText, const QString& newRateText, QString* error)
{
    double oldRate = 0;
    double newRate = 0;
    if (!ParseVatRate(oldRateText, &oldRate)) {
        if (error)
            *error = QStringLiteral("Válaszd ki a jelenlegi áfa kulcsot.");
        return -1;
    }
    if (!ParseVatRate(newRateText, &newRate)) {
        if (error)
            *error = newRateText.trimmed().isEmpty() ? QStringLiteral("Add meg az új áfa kulcsot.")
                                                     : QStringLiteral("Hibás új áfa kulcs: ") + newRateText.trimmed();
        return -1;
    }
    // The SQL is built from the parsed numbers, not from the typed text, so "27,5" reaches it with
    // a dot; a comma would split the expression.
    const QString from = FloatText(QLatin1Char('.'), oldRate);
    const QString to = FloatText(QLatin1Char('.'), newRate);
    Transaction tr;
    // Stored rates carry two decimals: a typed 27 finds 27.00.
    QSqlQuery q = RunSql(QStringLiteral("UPDATE cikkszam SET afakulcs=") + to + QStringLiteral(" WHERE ABS(afakulcs - ")
                         + from + QStringLiteral(") < 0.005;"));
    // Read before the query is drained, because Qt reports -1 for a query that is no longer
    // active.
    const int changed = q.numRowsAffected();
    DrainResults(q);
    // There is no condition here: the default is overwritten whatever it was before, even if it
    // differed from the old rate.
    ExecSql(QStringLiteral("UPDATE beallit SET def_afakulcs=") + to + QLatin1Char(';'));
    // The commit comes after both updates, so the items and the default rate change together.
    tr.commit();
    return changed;
}

// --- VAT code list -------------------------------------------------------------

Tfrm_TorzsAfakod::Tfrm_TorzsAfakod(bool pickMode, QWidget* parent)
    : ListWindow(VatListDeclaration(pickMode), parent), m_pickMode(pickMode)
{
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] { acceptCurrent(); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)}, [this] { edit(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    setUpPickMode(aElfogad, aSzerkeszt, pickMode);
    finishLayout();
    model()->setTitles({QStringLiteral("Áfa kód"), QStringLiteral("Név"), QStringLiteral("Áfa kulcs %")});
}

// The typed text plays no part: the search gets the list's own condition, so it covers the same
// rows as the list. mid(6) drops "WHERE " (five letters and a blank), leaving for example "(1 =
// 1)".
QString Tfrm_TorzsAfakod::searchCondition(const QString&) const
{
    return declaration().query.value(1).mid(6);
}

// Enter goes through the action, not straight to acceptCurrent(), so a disabled aElfogad does
// nothing. Outside pick mode Enter has no effect, but the result is true as well.
bool Tfrm_TorzsAfakod::gridEnter()
{
    if (m_pickMode)
        aElfogad->trigger();
    return true;
}

// Without a current row the untouched TAfa is returned, recognisable by its afakod of -1.
TAfa Tfrm_TorzsAfakod::currentVat() const
{
    TAfa vat;
    if (!hasCurrent())
        return vat;
    vat.afakod = currentKey();
    vat.afakod_nev = currentText(QStringLiteral("afakod_nev"));
    vat.afakulcs = TextToFloat(currentText(QStringLiteral("afakulcs")), 0, QLatin1Char('.'));
    // Text that is empty or not a whole number gives 0, which is also the field's default.
    vat.pgepafa = currentText(QStringLiteral("pgepafa")).toLongLong();
    vat.tm = currentText(QStringLiteral("tm")) == QLatin1String("I");
    return vat;
}

// The right is checked first, then the row, and the warning appears only when the editor is really
// about to open.
void Tfrm_TorzsAfakod::edit()
{
    if (!CurrentSession().rights.torzsszerkeszt) {
        ShowErrorTr(kNoRightText, this);
        return;
    }
    if (!requireCurrent(kNoRowText))
        return;
    ShowWarning(Translate(QStringLiteral("Az áfa kódok módosítása a program hibás működését vonhatja maga után.\r\n"
                                         "Mindenképp kérjen tanácsot attól, akitől a programot vásárolta.")),
                this);
    // The key is taken before the editor runs and used again to put the list back on the same row.
    // A cancelled edit returns -1, and the list is then not reopened.
    const qint64 key = currentKey();
    if (EditVatCode(key) > 0)
        reopen(key);
}

// The action exists in both modes, hence the test for pick mode. Requiring a row before accept()
// means PickVatCode finds a real key when the window closes accepted.
void Tfrm_TorzsAfakod::acceptCurrent()
{
    if (!m_pickMode)
        return;
    if (!requireCurrent(QStringLiteral("Nincs kiválasztott sor.")))
        return;
    accept();
}

// --- VAT code editor --------------------------------------------------------------

Tfrm_TorzsAfakod_Szerkeszt::Tfrm_TorzsAfakod_Szerkeszt(qint64 key, QWidget* parent) : QDialog(parent), m_key(key)
{
    setObjectName(QStringLiteral("frm_TorzsAfakod_Szerkeszt"));
    setWindowTitle(QStringLiteral("Áfa kód szerkesztés"));
    // A maxLength of 0 leaves the field at Qt's own limit.
    auto field = [this](const char* name, int maxLength, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        return e;
    };
    // Name and rate are there for orientation: they are read-only and save() leaves them out of
    // its UPDATE.
    eNev = field("eNev", 50, true);
    eKulcs = field("eKulcs", 0, true);
    eRlb = field("eRlb", 0, false);
    eKobak = field("eKobak", 10, false);
    eKobakNev = field("eKobakNev", 25, false);
    ePgepAfa = field("ePgepAfa", 0, false);
    eMolsoft = field("eMolsoft", 1, false);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    // Buttons in a QDialog are auto-default unless told otherwise, and plain Enter in a field
    // would then press one of them.
    for (QPushButton* b : {bOk, bMegsem})
        b->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Áfakód neve"), eNev);
    form->addRow(QStringLiteral("Áfa kulcs %"), eKulcs);
    form->addRow(QStringLiteral("RLB áfakód"), eRlb);
    form->addRow(QStringLiteral("NAV Online betűjel"), eKobak);
    form->addRow(QStringLiteral("Áfa tv. hivatkozás"), eKobakNev);
    form->addRow(QStringLiteral("Pénztárgép áfa kód"), ePgepAfa);
    form->addRow(QStringLiteral("MolSoft pénztárgép kód"), eMolsoft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // A deleted or unknown key yields no row. The fields then stay empty and loaded() returns
    // false.
    QSqlQuery q = RunBound(QStringLiteral("SELECT afakod_nev, afakulcs, rlb, kobak, kobak_nev, pgepafa, molsoft "
                                          "FROM afakod WHERE afakod = ? AND torolve = 'N'"),
                           {key});
    m_loaded = q.next();
    if (m_loaded) {
        eNev->setText(q.value(0).toString());
        // Fifteen significant digits without trailing zeros: 27.00 appears as "27" and 27.5 as
        // "27.5".
        eKulcs->setText(QString::number(q.value(1).toDouble(), 'g', 15));
        // NULL appears as an empty field, and save() turns an empty field back into NULL, so an
        // untouched code keeps its state. The same holds for pgepafa below.
        eRlb->setText(q.value(2).isNull() ? QString() : q.value(2).toString());
        eKobak->setText(q.value(3).toString());
        eKobakNev->setText(q.value(4).toString());
        ePgepAfa->setText(q.value(5).isNull() ? QString() : q.value(5).toString());
        eMolsoft->setText(q.value(6).toString());
    }
    DrainResults(q);

    auto* aMent = new QAction(this);
    aMent->setObjectName(QStringLiteral("aMent"));
    aMent->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // Adding the action to the dialog makes its shortcuts work from any field; main Return and
    // keypad Enter are separate keys, so both are bound.
    addAction(aMent);
    // Moving the focus first ends the editing of the current field before OK is pressed.
    connect(aMent, &QAction::triggered, bOk, [this] {
        bOk->setFocus();
        bOk->click();
    });
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormConventions(this, {PlacementKind::Position});
}

// Both integer fields are checked before anything is written. Each failure returns with the dialog
// still open and the input kept; only a successful UPDATE sets m_saved and closes it.
void Tfrm_TorzsAfakod_Szerkeszt::save()
{
    // Integers or nothing in the two code fields.
    auto intOrNull = [](QLineEdit* e, bool* ok) -> QVariant {
        const QString t = e->text().trimmed();
        // An empty field gives a typed null, which is bound as SQL NULL and not as 0.
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Int));
        bool good = false;
        const int v = t.toInt(&good);
        // The flag is only ever cleared here, so it has to start as true. "12a" and numbers beyond
        // the int range both end up here.
        if (!good)
            *ok = false;
        return v;
    };
    bool ok = true;
    // The flag is tested after each field, so the message can name the one that failed.
    const QVariant rlb = intOrNull(eRlb, &ok);
    if (!ok) {
        ShowError(Translate(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")) + QStringLiteral("RLB áfakód"), this);
        return;
    }
    const QVariant pgep = intOrNull(ePgepAfa, &ok);
    if (!ok) {
        ShowError(Translate(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")) + QStringLiteral("Pénztárgép áfa kód"),
                  this);
        return;
    }
    ShowWarning(Translate(QStringLiteral("Az áfa kódok módosítása a program helytelen működéséhez vezethet. "
                                         "Egyeztetett a fejlesztővel?")),
                this);
    try {
        // The values follow the order of the placeholders, with the key last. The text fields go
        // in untrimmed, unlike the two integers.
        ExecBound(QStringLiteral("UPDATE afakod SET rlb = ?, kobak = ?, kobak_nev = ?, pgepafa = ?, molsoft = ? "
                                 "WHERE afakod = ?"),
                  {rlb, eKobak->text(), eKobakNev->text(), pgep, eMolsoft->text(), m_key});
    } catch (const DbError& e) {
        ShowError(Translate(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")) + e.message(), this);
        return;
    }
    // Set before accept() so that savedKey() is right as soon as the dialog closes; until then it
    // stays -1.
    m_saved = m_key;
    accept();
}

// --- Replacing a VAT rate ------------------------------------------------------------

Tfrm_Afakulcs::Tfrm_Afakulcs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Afakulcs"));
    setWindowTitle(QStringLiteral("Áfa kulcsok kezelése"));
    m_model = new QStandardItemModel(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    cbRegi = new QComboBox(this);
    cbRegi->setObjectName(QStringLiteral("cbRegi"));
    eUj = new QLineEdit(this);
    eUj->setObjectName(QStringLiteral("eUj"));
    bBeallit = new QPushButton(QStringLiteral("Áfa kulcs beállítása"), this);
    bBeallit->setObjectName(QStringLiteral("bBeallit"));
    bSugo = new QPushButton(QStringLiteral("Súgó"), this);
    bSugo->setObjectName(QStringLiteral("bSugo"));
    bBezar = new QPushButton(QStringLiteral("Bezár"), this);
    bBezar->setObjectName(QStringLiteral("bBezar"));
    for (QPushButton* b : {bBeallit, bSugo, bBezar})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Jelenlegi áfa kulcs"), cbRegi);
    form->addRow(QStringLiteral("Új áfa kulcs"), eUj);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bBeallit);
    buttons->addStretch(1);
    buttons->addWidget(bSugo);
    buttons->addWidget(bBezar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(bBeallit, &QPushButton::clicked, this,
            [this] { RunAction(objectName(), QStringLiteral("bBeallit"), [this] { apply(); }); });
    connect(bSugo, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bSugo"), [] { QDesktopServices::openUrl(QUrl(kVatHelpUrl)); });
    });
    connect(bBezar, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
    // Comes last because it fills cbRegi and m_model, which must exist by then.
    refresh();
}

// Combo box and grid are read from the same column of cikkszam, so the grid shows how many items
// each offered rate would affect.
void Tfrm_Afakulcs::refresh()
{
    FillComboBox(cbRegi, QStringLiteral("SELECT DISTINCT afakulcs FROM cikkszam ORDER BY 1;"));
    m_model->clear();
    // clear() removes the header labels along with the rows, so they are set again on each
    // refresh.
    m_model->setHorizontalHeaderLabels({QStringLiteral("áfakulcs"), QStringLiteral("előfordulás")});
    QSqlQuery q = RunSql(QStringLiteral("SELECT afakulcs, COUNT(*) AS mennyi FROM cikkszam GROUP BY afakulcs ORDER BY 1;"));
    while (q.next()) {
        auto* rate = new QStandardItem(FloatText(QLatin1Char(','), q.value(0).toDouble()));
        auto* count = new QStandardItem(q.value(1).toString());
        rate->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model takes ownership of both items.
        m_model->appendRow({rate, count});
    }
    DrainResults(q);
}

// Only a negative result is a refusal, and only then is error filled. After a success the old rate
// is gone from the items and the new one may have appeared, so both views are read again.
void Tfrm_Afakulcs::apply()
{
    QString error;
    if (ReplaceVatRateOnItems(cbRegi->currentText(), eUj->text(), &error) < 0) {
        ShowError(error, this);
        return;
    }
    refresh();
}

// --- Entry functions ----------------------------------------------------------------

qint64 PickVatCode(qint64 current, bool pickMode, TAfa* vat)
{
    // Stays -1 when the window is cancelled, and vat is then left as the caller had it.
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsAfakod"), QStringLiteral("PickVatCode"), [&] {
        Tfrm_TorzsAfakod window(pickMode);
        window.openQuery(current);
        if (window.exec() != QDialog::Accepted)
            return;
        // The closed window still holds its current row, but it lives only until the end of this
        // lambda, so key and row are copied out here.
        result = window.currentKey();
        if (vat)
            *vat = window.currentVat();
    });
    return result;
}

qint64 EditVatCode(qint64 key)
{
    return RunRowEditor<Tfrm_TorzsAfakod_Szerkeszt>(QStringLiteral("frm_TorzsAfakod_Szerkeszt"),
                                                   QStringLiteral("EditVatCode"), key);
}

// The result of exec() is not needed: the window writes on its own button and stays open, so
// several rates can be replaced in one visit.
void ReplaceVatRate()
{
    RunAction(QStringLiteral("frm_Afakulcs"), QStringLiteral("ReplaceVatRate"), [] {
        Tfrm_Afakulcs window;
        window.exec();
    });
}
