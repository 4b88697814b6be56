#include "customers/payment_delivery.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/code_table.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kNoRight = QStringLiteral("Nincs jogosultság a művelethez.");
const QString kNoRow = QStringLiteral("Nincs sor kiválasztva.");

QString Flag(bool on)
{
    return on ? QStringLiteral("I") : QStringLiteral("N");
}

void SetComboText(QComboBox* box, const QString& text)
{
    // A code the list does not know (written by an older program) stays as it is.
    int index = box->findText(text);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

CatalogueListSpec PaymentTypeSpec()
{
    return {QStringLiteral("frm_TorzsFizTip"),
            QStringLiteral("Fizetési módok"),
            QStringLiteral("fiztip"),
            QStringLiteral("fiztip_nev"),
            {QStringLiteral("fiztip_nev"), QStringLiteral("molsoft"), QStringLiteral("fiscatpgep"),
             QStringLiteral("ntak_fiztip"), QStringLiteral("fizetve")},
            {QStringLiteral("Fizetési mód"), QStringLiteral("MolSoft"), QStringLiteral("Fiscat"), QStringLiteral("NTAK"),
             QStringLiteral("Fizetve")},
            {QStringLiteral("fizetve")},
            QStringLiteral("40;15;15;30;f77")};
}

CatalogueListSpec DeliveryMethodSpec()
{
    return {QStringLiteral("frm_TorzsSzallmod"),
            QStringLiteral("Szállítási módok"),
            QStringLiteral("szallmod"),
            QStringLiteral("szallmod_nev"),
            {QStringLiteral("szallmod_nev"), QStringLiteral("vankiszdij"), QStringLiteral("vancimpenz")},
            {QStringLiteral("Szállítási mód"), QStringLiteral("Szállítási díj?"), QStringLiteral("Címpénz?")},
            {QStringLiteral("vankiszdij"), QStringLiteral("vancimpenz")},
            QStringLiteral("99;f96;f96")};
}

} // namespace

// --- Rules ------------------------------------------------------------------------

QString MolsoftName(const QString& molsoftCode)
{
    if (molsoftCode.isEmpty())
        return QString();
    switch (molsoftCode.at(0).unicode()) {
    case '1':
        return QStringLiteral("Készpénz");
    case '2':
        return QStringLiteral("Bankkártya");
    case '3':
        break;
    default:
        return QString();
    }
    if (molsoftCode.size() < 2)
        return QString();
    switch (molsoftCode.at(1).unicode()) {
    case '0': case '1': case '2':
        return QStringLiteral("ERZSU");
    case '3':
        return QStringLiteral("SZÉCHK");
    case '4':
        return QStringLiteral("AJÁND");
    case '5':
        return QStringLiteral("HŰSÉG");
    case '6':
        return QStringLiteral("SMART");
    case '7':
        return QStringLiteral("GÖNGY");
    case '8':
        return QStringLiteral("KUPON");
    default:
        return QString();
    }
}

QStringList FiscatPaymentCodes()
{
    QStringList codes{QString(), QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("F")};
    for (int i = 1; i <= 8; ++i)
        codes << QStringLiteral("O%1").arg(i);
    return codes;
}

QStringList MolsoftPaymentCodes()
{
    QStringList codes{QString(), QStringLiteral("1"), QStringLiteral("2")};
    for (int i = 30; i <= 38; ++i)
        codes << QString::number(i);
    return codes;
}

bool ParseDeliveryTimeFactor(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    if (value)
        *value = v;
    return true;
}

QString InvalidInputText(const QString& reason)
{
    return Translate(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")) + reason;
}

// --- List model -------------------------------------------------------------------

// The list query with Hungarian titles; flag columns show a box instead of the letter.
class CatalogueListModel : public ListQueryModel {
public:
    CatalogueListModel(const CatalogueListSpec& spec, QObject* parent) : ListQueryModel(parent), m_spec(spec)
    {
        setFlagFields(spec.flagColumns);
    }

    void retitle()
    {
        QStringList titles;
        for (const QString& t : m_spec.titles)
            titles << Translate(t);
        setTitles(titles);
    }

private:
    CatalogueListSpec m_spec;
};

// --- List window ----------------------------------------------------------------

CatalogueList::CatalogueList(const CatalogueListSpec& spec, bool pickMode, QWidget* parent)
    : QDialog(parent), m_spec(spec), m_pickMode(pickMode)
{
    // The grid shows its columns first and carries the key last (hidden), so
    // a title click sorts by the column's own field.
    m_lines = {QStringLiteral("SELECT ") + spec.gridColumns.join(QStringLiteral(", ")) + QStringLiteral(", ")
                   + spec.table + QStringLiteral(" FROM ") + spec.table,
               QStringLiteral("WHERE torolve = 'N'"), QStringLiteral("ORDER BY ") + spec.nameColumn + QLatin1Char(';')};

    setObjectName(spec.windowName);
    setWindowTitle(spec.caption);
    resize(560, 480);

    auto makeAction = [this](const char* name, const QString& text, const QList<QKeySequence>& keys) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        a->setShortcuts(keys);
        return a;
    };
    aElfogad = makeAction("aElfogad", QStringLiteral("Elfogad"), {});
    aUj = makeAction("aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)});
    aSzerkeszt = makeAction("aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)});
    aTorol = makeAction("aTorol", QStringLiteral("Sor törlése"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    aBezar = makeAction("aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)});
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aElfogad, aUj, aSzerkeszt, aTorol, aBezar});

    pnlCaption = new QLabel(this);
    pnlCaption->setFrameShape(QFrame::Panel);
    pnlCaption->setFrameShadow(QFrame::Raised);
    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);
    auto* top = new QHBoxLayout;
    top->addWidget(pnlCaption);
    top->addWidget(eKeres, 1);

    m_model = new CatalogueListModel(spec, this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(statusBar);

    aElfogad->setVisible(pickMode);
    aElfogad->setEnabled(pickMode);

    connect(aElfogad, &QAction::triggered, this, [this] { runAction(QStringLiteral("aElfogad"), [this] { acceptCurrent(); }); });
    connect(aUj, &QAction::triggered, this, [this] { runAction(QStringLiteral("aUj"), [this] { editCurrent(true); }); });
    connect(aSzerkeszt, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aSzerkeszt"), [this] { editCurrent(false); }); });
    connect(aTorol, &QAction::triggered, this, [this] { runAction(QStringLiteral("aTorol"), [this] { deleteCurrent(); }); });
    connect(aBezar, &QAction::triggered, this, [this] { runAction(QStringLiteral("aBezar"), [this] { reject(); }); });
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { onDoubleClick(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("grid.rendez"), [this, column] { sortByColumn(column); });
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showPosition(); });

    HighlightColumn(grid, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 11});
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);

    // After the conventions translated the window, so the caption is
    // translated once.
    const QString translated = Translate(spec.caption);
    pnlCaption->setText(translated + QStringLiteral("  "));
    m_model->retitle();
}

void CatalogueList::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

int CatalogueList::keyColumn() const
{
    return m_spec.gridColumns.size();
}

void CatalogueList::openQuery(qint64 currentKey)
{
    reopen(currentKey);
}

void CatalogueList::reopen(qint64 keepKey)
{
    QueryModelReopener(m_model)(m_lines.join(QLatin1Char('\n')));
    fitColumns();
    locateKey(keepKey);
}

void CatalogueList::fitColumns()
{
    // Before the window is shown the grid has no real width, and the width
    // list would hide every column that gets a share of it.
    if (grid->isVisible()) {
        ApplyColumnWidths(grid, m_spec.widths);
    } else {
        for (int c = 0; c < m_model->columnCount(); ++c)
            grid->setColumnHidden(c, false);
    }
    if (m_model->columnCount() > keyColumn())
        grid->setColumnHidden(keyColumn(), true);
}

void CatalogueList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void CatalogueList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitColumns();
}

void CatalogueList::search(const QString& text)
{
    const qint64 key = currentKey();
    SetSqlWhere(m_lines, QStringLiteral("(torolve = 'N')") + SqlLikeFilter(m_spec.nameColumn, text, true), true);
    reopen(key);
    if (!text.isEmpty())
        locateName(text);
}

void CatalogueList::sortByColumn(int column)
{
    if (column < 0 || column >= keyColumn())
        return;
    SortGridByTitle(grid, column, m_lines, m_sort, QueryModelReopener(m_model), ListSort{m_spec.table, QString()});
    fitColumns();
    showPosition();
    eKeres->setFocus();
}

void CatalogueList::locateKey(qint64 key)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QVariant v = m_model->data(m_model->index(r, keyColumn()), Qt::EditRole);
        if (!v.isNull() && v.toLongLong() == key) {
            selectRow(r);
            return;
        }
    }
    selectRow(0);
}

void CatalogueList::locateName(const QString& prefix)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->text(r, 0).startsWith(prefix, Qt::CaseInsensitive)) {
            selectRow(r);
            return;
        }
}

void CatalogueList::selectRow(int row)
{
    SelectGridRow(grid, row);
    showPosition();
}

void CatalogueList::showPosition()
{
    statusBar->showMessage(GridPositionText(grid));
}

bool CatalogueList::hasCurrent() const
{
    return GridHasCurrent(grid);
}

qint64 CatalogueList::currentKey() const
{
    if (!hasCurrent())
        return 0;
    return m_model->data(m_model->index(grid->currentIndex().row(), keyColumn()), Qt::EditRole).toLongLong();
}

QString CatalogueList::currentName() const
{
    return hasCurrent() ? m_model->text(grid->currentIndex().row(), 0) : QString();
}

bool CatalogueList::allowed()
{
    if (CurrentSession().rights.rendszergazda)
        return true;
    ShowErrorTr(kNoRight, this);
    return false;
}

void CatalogueList::editCurrent(bool newRow)
{
    if (!allowed())
        return;
    if (!newRow && !hasCurrent()) {
        ShowErrorTr(kNoRow, this);
        return;
    }
    const qint64 saved = editRow(newRow ? -1 : currentKey());
    if (saved > 0)
        reopen(saved);
}

void CatalogueList::deleteCurrent()
{
    if (!allowed())
        return;
    if (!hasCurrent()) {
        ShowErrorTr(kNoRow, this);
        return;
    }
    if (!AskYesNoTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    const int row = grid->currentIndex().row();
    const qint64 key = currentKey();
    // The grid stays where the row was: on its follower, or on the row above at the end.
    const int nextRow = row + 1 < m_model->rowCount() ? row + 1 : row - 1;
    const qint64 nextKey = nextRow >= 0
        ? m_model->data(m_model->index(nextRow, keyColumn()), Qt::EditRole).toLongLong() : 0;
    deleteRow(key);
    reopen(nextKey);
}

void CatalogueList::acceptCurrent()
{
    if (!m_pickMode)
        return;
    if (!hasCurrent()) {
        ShowErrorTr(QStringLiteral("Nincs kiválasztott sor."), this);
        return;
    }
    QDialog::accept();
}

void CatalogueList::onDoubleClick()
{
    if (m_pickMode)
        aElfogad->trigger();
    else
        aSzerkeszt->trigger();
}

bool CatalogueList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == grid) {
        if (enter && plain) {
            if (m_pickMode)
                aElfogad->trigger();
            return true;
        }
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isPrint()) {
            eKeres->setFocus();
            eKeres->setText(text.toLower());
            return true;
        }
    } else if (watched == eKeres) {
        switch (key->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Return: case Qt::Key_Enter:
            grid->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Tfrm_TorzsFizTip::Tfrm_TorzsFizTip(bool pickMode, QWidget* parent) : CatalogueList(PaymentTypeSpec(), pickMode, parent) {}

qint64 Tfrm_TorzsFizTip::editRow(qint64 key)
{
    return EditPaymentType(key);
}

void Tfrm_TorzsFizTip::deleteRow(qint64 key)
{
    // The day and the user of the deletion stay on the row; whether the type
    // is still used is not checked (orders keep their type).
    ExecSql(QStringLiteral("UPDATE fiztip SET torolve = 'I', dat_torolve = CURDATE(), felh_torolve = ")
            + SqlQuote(CurrentSession().userName) + QStringLiteral(" WHERE fiztip = ") + QString::number(key)
            + QLatin1Char(';'));
}

Tfrm_TorzsSzallmod::Tfrm_TorzsSzallmod(bool pickMode, QWidget* parent)
    : CatalogueList(DeliveryMethodSpec(), pickMode, parent)
{
}

qint64 Tfrm_TorzsSzallmod::editRow(qint64 key)
{
    return EditDeliveryMethod(key);
}

void Tfrm_TorzsSzallmod::deleteRow(qint64 key)
{
    ExecSql(QStringLiteral("UPDATE szallmod SET torolve = 'I' WHERE szallmod = ") + QString::number(key)
            + QLatin1Char(';'));
}

// --- Editors --------------------------------------------------------------------

CatalogueEditor::CatalogueEditor(qint64 key, const QString& windowName, const QString& caption, QWidget* parent)
    : QDialog(parent), m_key(key)
{
    setObjectName(windowName);
    setWindowTitle(caption);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    for (QPushButton* b : {bOk, bMegsem}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* aMent = new QAction(this);
    aMent->setObjectName(QStringLiteral("aMent"));
    aMent->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(aMent);
    connect(aMent, &QAction::triggered, bOk, [this] {
        bOk->setFocus();
        bOk->click();
    });
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { save(); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
}

void CatalogueEditor::finish(QLayout* fields)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    ApplyFormConventions(this, {PlacementKind::Position});
    for (QLineEdit* e : m_upperFirst)
        e->installEventFilter(this);
}

void CatalogueEditor::upperFirst(QLineEdit* edit)
{
    m_upperFirst << edit;
}

bool CatalogueEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        if (edit && m_upperFirst.contains(edit) && plain && edit->text().isEmpty() && text.size() == 1
            && text.at(0).isPrint()) {
            edit->insert(UpperFirstKey(edit->text(), text));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CatalogueEditor::save()
{
    const QString reason = check();
    if (!reason.isEmpty()) {
        ShowError(InvalidInputText(reason), this);
        return;
    }
    qint64 key = -1;
    try {
        key = write();
    } catch (const DbError& e) {
        // What was typed stays in the dialog for a correction.
        ShowError(InvalidInputText(e.message()), this);
        return;
    }
    m_savedKey = key;
    accept();
}

Tfrm_TorzsFizTip_Szerkeszt::Tfrm_TorzsFizTip_Szerkeszt(qint64 key, QWidget* parent)
    : CatalogueEditor(key, QStringLiteral("frm_TorzsFizTip_Szerkeszt"), QStringLiteral("Fizetési mód"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(25);
    cbFizetve = new QCheckBox(QStringLiteral("Fizetve?"), this);
    cbFizetve->setObjectName(QStringLiteral("cbFizetve"));
    cbFiscat = new QComboBox(this);
    cbFiscat->setObjectName(QStringLiteral("cbFiscat"));
    cbFiscat->addItems(FiscatPaymentCodes());
    cbMolsoft = new QComboBox(this);
    cbMolsoft->setObjectName(QStringLiteral("cbMolsoft"));
    cbMolsoft->addItems(MolsoftPaymentCodes());
    bMolsoftNev = new QPushButton(QStringLiteral(">>"), this);
    bMolsoftNev->setObjectName(QStringLiteral("bMolsoftNev"));
    bMolsoftNev->setAutoDefault(false);
    eMolsoftNev = new QLineEdit(this);
    eMolsoftNev->setObjectName(QStringLiteral("eMolsoftNev"));
    eMolsoftNev->setMaxLength(25);
    eNtak = new QLineEdit(this);
    eNtak->setObjectName(QStringLiteral("eNtak"));
    eNtak->setReadOnly(true);
    bNtak = new QPushButton(QStringLiteral("NTAK"), this);
    bNtak->setObjectName(QStringLiteral("bNtak"));
    bNtak->setAutoDefault(false);
    cbPgepreKuldes = new QCheckBox(QStringLiteral("Pénztárgépre küldés\r\n(pl.  Wolt rendelést nem)"), this);
    cbPgepreKuldes->setObjectName(QStringLiteral("cbPgepreKuldes"));

    auto* molsoftRow = new QHBoxLayout;
    molsoftRow->addWidget(cbMolsoft);
    molsoftRow->addWidget(bMolsoftNev);
    molsoftRow->addWidget(eMolsoftNev, 1);
    auto* ntakRow = new QHBoxLayout;
    ntakRow->addWidget(eNtak, 1);
    ntakRow->addWidget(bNtak);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fizetési mód"), eNev);
    form->addRow(QString(), cbFizetve);
    form->addRow(QStringLiteral("Fiscat pénztárgép"), cbFiscat);
    form->addRow(QStringLiteral("MolSoft adóügyi nyomtató"), molsoftRow);
    form->addRow(QString(), ntakRow);
    form->addRow(QString(), cbPgepreKuldes);

    if (key < 0) {
        cbFizetve->setChecked(false);
        cbPgepreKuldes->setChecked(true);
    } else {
        QSqlQuery q = RunBound(QStringLiteral("SELECT fiztip_nev, fizetve, fiscatpgep, molsoft, molsoft_nev, ntak_fiztip, "
                                              "pgeprekuldes FROM fiztip WHERE fiztip = ?"),
                               {key});
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            cbFizetve->setChecked(q.value(1).toString() == QLatin1String("I"));
            SetComboText(cbFiscat, q.value(2).toString());
            SetComboText(cbMolsoft, q.value(3).toString());
            eMolsoftNev->setText(q.value(4).toString());
            eNtak->setText(q.value(5).toString());
            cbPgepreKuldes->setChecked(q.value(6).toString() == QLatin1String("I"));
        }
        DrainResults(q);
    }

    connect(bMolsoftNev, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bMolsoftNev"), [this] { eMolsoftNev->setText(MolsoftName(cbMolsoft->currentText())); });
    });
    connect(bNtak, &QPushButton::clicked, this, [this] {
        RunAction(objectName(), QStringLiteral("bNtak"), [this] { pickNtak(); });
    });
    upperFirst(eNev);
    upperFirst(eMolsoftNev);
    finish(form);
}

void Tfrm_TorzsFizTip_Szerkeszt::pickNtak()
{
    QString name;
    const qint64 chosen = PickFromCodeTable(-1, true, QStringLiteral("ntak_fiztip"), false, true, QString(), QVariant(),
                                            QStringLiteral("NTAK fizetési mód"), &name);
    // The name is what the register and NTAK procedures read, not the key.
    if (chosen >= 0)
        eNtak->setText(name);
}

QString Tfrm_TorzsFizTip_Szerkeszt::check()
{
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Fizetési mód"));
    return QString();
}

qint64 Tfrm_TorzsFizTip_Szerkeszt::write()
{
    const QVariantList values{eNev->text(), Flag(cbFizetve->isChecked()), cbFiscat->currentText(),
                              cbMolsoft->currentText(), eMolsoftNev->text(), eNtak->text(),
                              Flag(cbPgepreKuldes->isChecked())};
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO fiztip (fiztip_nev, fizetve, fiscatpgep, molsoft, molsoft_nev, "
                                              "ntak_fiztip, pgeprekuldes, mostfizetve, torolve) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, 'I', 'N')"),
                               values);
        const QVariant id = q.lastInsertId();
        DrainResults(q);
        return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    }
    QVariantList params = values;
    params << m_key;
    ExecBound(QStringLiteral("UPDATE fiztip SET fiztip_nev = ?, fizetve = ?, fiscatpgep = ?, molsoft = ?, molsoft_nev = ?, "
                             "ntak_fiztip = ?, pgeprekuldes = ? WHERE fiztip = ?"),
              params);
    return m_key;
}

Tfrm_TorzsSzallmod_Szerkeszt::Tfrm_TorzsSzallmod_Szerkeszt(qint64 key, QWidget* parent)
    : CatalogueEditor(key, QStringLiteral("frm_TorzsSzallmod_Szerkeszt"), QStringLiteral("Szállítási mód"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(50);
    cbKiszdij = new QCheckBox(QStringLiteral("Kiszállítási díj számítható rá"), this);
    cbKiszdij->setObjectName(QStringLiteral("cbKiszdij"));
    cbCimpenz = new QCheckBox(QStringLiteral("Címpénz számolható rá"), this);
    cbCimpenz->setObjectName(QStringLiteral("cbCimpenz"));
    eSzorzo = new QLineEdit(this);
    eSzorzo->setObjectName(QStringLiteral("eSzorzo"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Szállítási mód"), eNev);
    form->addRow(QString(), cbKiszdij);
    form->addRow(QString(), cbCimpenz);
    form->addRow(QStringLiteral("Szállítási idő szorzó"), eSzorzo);

    if (key < 0) {
        cbKiszdij->setChecked(true);
        cbCimpenz->setChecked(true);
        eSzorzo->setText(QStringLiteral("1"));
    } else {
        QSqlQuery q = RunBound(QStringLiteral("SELECT szallmod_nev, vankiszdij, vancimpenz, szallido_szorzo "
                                              "FROM szallmod WHERE szallmod = ?"),
                               {key});
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            cbKiszdij->setChecked(q.value(1).toString() == QLatin1String("I"));
            cbCimpenz->setChecked(q.value(2).toString() == QLatin1String("I"));
            eSzorzo->setText(QString::number(q.value(3).toDouble(), 'g', 15));
        }
        DrainResults(q);
    }
    upperFirst(eNev);
    finish(form);
}

QString Tfrm_TorzsSzallmod_Szerkeszt::check()
{
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Szállítási mód"));
    if (!ParseDeliveryTimeFactor(eSzorzo->text(), nullptr))
        return Translate(QStringLiteral("Szállítási idő szorzó"));
    return QString();
}

qint64 Tfrm_TorzsSzallmod_Szerkeszt::write()
{
    double factor = 1;
    ParseDeliveryTimeFactor(eSzorzo->text(), &factor);
    const QVariantList values{eNev->text(), Flag(cbKiszdij->isChecked()), Flag(cbCimpenz->isChecked()), factor};
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO szallmod (szallmod_nev, vankiszdij, vancimpenz, szallido_szorzo, "
                                              "torolve) VALUES (?, ?, ?, ?, 'N')"),
                               values);
        const QVariant id = q.lastInsertId();
        DrainResults(q);
        return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    }
    QVariantList params = values;
    params << m_key;
    ExecBound(QStringLiteral("UPDATE szallmod SET szallmod_nev = ?, vankiszdij = ?, vancimpenz = ?, szallido_szorzo = ? "
                             "WHERE szallmod = ?"),
              params);
    return m_key;
}

// --- Entry functions ----------------------------------------------------------

namespace {

template <typename List>
qint64 PickFromList(const QString& windowName, const QString& entryName, qint64 current, bool pickMode, QString* name)
{
    qint64 result = -1;
    RunAction(windowName, entryName, [&] {
        List window(pickMode);
        window.openQuery(current);
        if (window.exec() != QDialog::Accepted)
            return;
        result = window.currentKey();
        if (name)
            *name = window.currentName();
    });
    return result;
}

template <typename Editor>
qint64 EditRow(const QString& windowName, const QString& entryName, qint64 key)
{
    qint64 result = -1;
    RunAction(windowName, entryName, [&] {
        Editor editor(key);
        if (!editor.loaded()) {
            ShowErrorTr(kNoRow);
            return;
        }
        if (editor.exec() == QDialog::Accepted)
            result = editor.savedKey();
    });
    return result;
}

} // namespace

qint64 PickPaymentType(qint64 current, bool pickMode, QString* name)
{
    return PickFromList<Tfrm_TorzsFizTip>(QStringLiteral("frm_TorzsFizTip"), QStringLiteral("PickPaymentType"), current,
                                          pickMode, name);
}

qint64 EditPaymentType(qint64 key)
{
    return EditRow<Tfrm_TorzsFizTip_Szerkeszt>(QStringLiteral("frm_TorzsFizTip_Szerkeszt"),
                                               QStringLiteral("EditPaymentType"), key);
}

qint64 PickDeliveryMethod(qint64 current, bool pickMode, QString* name)
{
    return PickFromList<Tfrm_TorzsSzallmod>(QStringLiteral("frm_TorzsSzallmod"), QStringLiteral("PickDeliveryMethod"),
                                            current, pickMode, name);
}

qint64 EditDeliveryMethod(qint64 key)
{
    return EditRow<Tfrm_TorzsSzallmod_Szerkeszt>(QStringLiteral("frm_TorzsSzallmod_Szerkeszt"),
                                                 QStringLiteral("EditDeliveryMethod"), key);
}
