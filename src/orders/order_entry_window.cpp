/*
 * Edits one order, keeping the header in memory until closing while line changes go to the
 * database at once. open() stores a new order or loads an existing one and fills two header tables
 * from the same row; the header actions and inputs change only the working copy, and closeOrder()
 * writes the differences in one transaction. Line actions write first and then read the grid and
 * the totals back. open() has to succeed before the window is run, and finish() comes after it,
 * since the dialog's result decides between recomputing and printing.
 */
#include "orders/order_entry_window.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "orders/discounts.h"
#include "orders/order_entry.h"
#include "orders/order_entry_calls.h"
#include "orders/order_entry_rules.h"
#include "orders/order_printing.h"
#include "ui/ask_dialogs.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kEntryWindow = QStringLiteral("frm_Rendel");
// Quantities are asked with up to three decimals, while changePrice() asks for two.
const QString kLineFormat = QStringLiteral("0.###");

QString Num(qint64 n)
{
    return QString::number(n);
}

// A null amount gives an empty label, so it can be told from a real 0.
QString MoneyText(const QVariant& v, const QString& format)
{
    return v.isNull() ? QString() : FormatFloat(format, NullToFloat(v));
}

// The listed lines: the first column in the highlight colour, numbers right-aligned.
class LineModel : public MemTable {
public:
    using MemTable::MemTable;
    // Adds only the alignment, chosen by the declared type of the column; every other role is
    // answered by MemTable.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The column is used as an index into the field list below, so an invalid index has to
        // leave first.
        if (!index.isValid())
            return QVariant();
        const QMetaType::Type type = fields().at(index.column()).type;
        if (role == Qt::TextAlignmentRole && (type == QMetaType::Double || type == QMetaType::Int))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return MemTable::data(index, role);
    }
    // Goes past MemTable to the plain Qt table flags: cells can be selected but not edited, since
    // line changes have to go through the actions.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index);
    }
};

QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Works on its own copy of the font, so the caller's stays as it is; a 9 point font comes back as
// 17 point bold.
QFont LargeEntryFont(QFont f)
{
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    return f;
}

} // namespace

Tfrm_Rendel::Tfrm_Rendel(QWidget* parent) : QDialog(parent)
{
    setObjectName(kEntryWindow);
    setWindowTitle(QStringLiteral("Rendelés"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Both tables get the same columns. The copy takes the edits and m_loaded keeps the row as
    // read, so that closing can tell which columns were changed here.
    copy = new MemTable(this);
    AddOrderHeaderFields(*copy);
    m_loaded = new MemTable(this);
    AddOrderHeaderFields(*m_loaded);
    ApplyNumberFormats(*copy, false);

    // The order of the fields matters: refreshLines(), currentLine() and selectLine() read the
    // line number from column 0, and the tag below is set on field 4 by position.
    lines = new LineModel(this);
    lines->addField(QStringLiteral("sor"), QMetaType::Int);
    lines->addField(QStringLiteral("cikkszam"), QMetaType::QString);
    lines->addField(QStringLiteral("cikkszam_nev"), QMetaType::QString);
    lines->addField(QStringLiteral("ar"), QMetaType::Double);
    lines->addField(QStringLiteral("db"), QMetaType::Double);
    lines->addField(QStringLiteral("extra"), QMetaType::QString);
    // One title for each field, in the order in which the fields were added; the loop pairs them
    // by index, so a new field needs a title at the same place and a higher loop limit.
    const char* titles[] = {"Sor", "Cikkszám", "Megnevezés", "Ár", "Mennyiség", "Extra"};
    for (int i = 0; i < 6; ++i)
        lines->setTitle(i, QString::fromUtf8(titles[i]));
    lines->field(4).tag = 1;   // quantity format
    ApplyNumberFormats(*lines, false);

    // --- actions ----------------------------------------------------------------
    aUj = makeAction("aUj", QStringLiteral("Új tétel"), QStringLiteral("Sor hozzáadás"), QKeySequence(Qt::Key_Insert),
                     &Tfrm_Rendel::addLines);
    aTorol = makeAction("aTorol", QStringLiteral("Sor törlése"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                        &Tfrm_Rendel::deleteLine);
    aMennyiseg = makeAction("aMennyiseg", QStringLiteral("Mennyiség módosítás"), QString(), QKeySequence(Qt::Key_F2),
                            &Tfrm_Rendel::changeQuantity);
    aMegjegyzes = makeAction("aMegjegyzes", QStringLiteral("Extra..."), QString(), QKeySequence(Qt::Key_F3),
                             &Tfrm_Rendel::changeExtra);
    aArModosit = makeAction("aArModosit", QStringLiteral("Ár módosítás"), QString(), QKeySequence(),
                            &Tfrm_Rendel::changePrice);
    aKedv1 = makeAction("aKedv1", QStringLiteral("Kedvezmény %"), QString(), QKeySequence(Qt::Key_F4),
                        &Tfrm_Rendel::percentDiscount);
    aKedv2 = makeAction("aKedv2", QStringLiteral("Kedvezmény összeg"), QString(), QKeySequence(Qt::Key_F5),
                        &Tfrm_Rendel::amountDiscount);
    aUgyfelAdatlap = makeAction("aUgyfelAdatlap", QStringLiteral("Ügyfél"), QStringLiteral("Ügyfél adatlap"),
                                QKeySequence(Qt::Key_F6), &Tfrm_Rendel::changeCustomer);
    aNyomtat = makeAction("aNyomtat", QStringLiteral("Lezár"), QStringLiteral("Lezár, és nyomtat"),
                          QKeySequence(Qt::Key_F7), &Tfrm_Rendel::closeOrder);
    aKedvKat = makeAction("aKedvKat", QStringLiteral("Kedvezmény kategória"), QString(), QKeySequence(Qt::Key_F8),
                          &Tfrm_Rendel::chooseCategory);
    aTortenet = makeAction("aTortenet", QStringLiteral("Történet"), QString(), QKeySequence(Qt::Key_F9),
                           &Tfrm_Rendel::showHistory);
    aFiztip = makeAction("aFiztip", QStringLiteral("Fiz.mód"), QStringLiteral("Fizetési mód"),
                         QKeySequence(Qt::Key_F10), &Tfrm_Rendel::choosePaymentType);
    aSzallmod = makeAction("aSzallmod", QStringLiteral("Szállítási mód"), QString(), QKeySequence(Qt::Key_F11),
                           &Tfrm_Rendel::chooseDeliveryMethod);
    aCim = makeAction("aCim", QStringLiteral("Cím"), QStringLiteral("Cín"), QKeySequence(), &Tfrm_Rendel::chooseAddress);
    aMegsem = makeAction("aMegsem", QStringLiteral("Bezár"), QStringLiteral("Mégsem"), QKeySequence(Qt::Key_Escape),
                         &Tfrm_Rendel::cancelWindow);
    // Looked up once, while the window is built, so a table entry set later does not enable the
    // action in a window that already exists.
    if (!OrderEntryServices().customerHistory) {
        aTortenet->setEnabled(false);
        aTortenet->setToolTip(QStringLiteral("Az ügyfél korábbi rendeléseinek ablaka ebben a változatban még nem érhető el."));
    }

    // --- top panel ----------------------------------------------------------------
    eMegjegyzes = new QLineEdit(this);
    eMegjegyzes->setObjectName(QStringLiteral("eMegjegyzes"));
    eMegjegyzes->setMaxLength(300);
    eFutar = new QLineEdit(this);
    eFutar->setObjectName(QStringLiteral("eFutar"));
    // Display only: showHeader() fills it from the working copy, and without focus it stays out of
    // the keyboard's way.
    eFutar->setReadOnly(true);
    eFutar->setFocusPolicy(Qt::NoFocus);
    dKiadni = new QDateEdit(this);
    dKiadni->setObjectName(QStringLiteral("dKiadni"));
    dKiadni->setCalendarPopup(true);
    dKiadni->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    tKiadni = new QTimeEdit(this);
    tKiadni->setObjectName(QStringLiteral("tKiadni"));
    tKiadni->setDisplayFormat(QStringLiteral("HH:mm"));
    // The buttons take their text, tooltip and trigger from the actions, so they can be built only
    // after them.
    bUj = actionButton(aUj);
    bLezar = actionButton(aNyomtat);
    bKedvKat = actionButton(aKedvKat);
    bCim = actionButton(aCim);
    bFiztip = actionButton(aFiztip);
    bSzallmod = actionButton(aSzallmod);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Megjegyzés"), this), 0, 0);
    fields->addWidget(eMegjegyzes, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Futár"), this), 1, 0);
    fields->addWidget(eFutar, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Kért kiszállítás"), this), 2, 0);
    fields->addWidget(dKiadni, 2, 1);
    fields->addWidget(tKiadni, 2, 2);
    fields->setColumnStretch(3, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(bUj, 0, 0);
    buttons->addWidget(bLezar, 0, 1);
    buttons->addWidget(bKedvKat, 1, 0);
    buttons->addWidget(bCim, 1, 1);
    buttons->addWidget(bFiztip, 2, 0);
    buttons->addWidget(bSzallmod, 2, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);

    // --- the order group ------------------------------------------------------------
    auto* group = new QGroupBox(QStringLiteral("Rendelés"), this);
    lUgyfel = ValueLabel(group, "lUgyfel");
    lKedv = ValueLabel(group, "lKedv");
    lBeerkezett = ValueLabel(group, "lBeerkezett");
    lAr = ValueLabel(group, "lAr");
    lAr->setFont(LargeEntryFont(font()));
    lSsz = ValueLabel(group, "lSsz");
    lSsz->setFont(LargeEntryFont(font()));
    lKedvKat = ValueLabel(group, "lKedvKat");
    lKiszdij = ValueLabel(group, "lKiszdij");
    lUtca = ValueLabel(group, "lUtca");
    lFiztip = ValueLabel(group, "lFiztip");
    lUgyfelMegj = ValueLabel(group, "lUgyfelMegj");
    lUgyfelMegj->setWordWrap(true);
    lAllergia = ValueLabel(group, "lAllergia");
    QPalette red = lAllergia->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lAllergia->setPalette(red);
    lSzallmod = ValueLabel(group, "lSzallmod");
    cbEtkezesijegy = new QCheckBox(QStringLiteral("Étkezési jegy"), group);
    cbEtkezesijegy->setObjectName(QStringLiteral("cbEtkezesijegy"));
    cbSzamlazando = new QCheckBox(QStringLiteral("Számlázandó"), group);
    cbSzamlazando->setObjectName(QStringLiteral("cbSzamlazando"));
    auto* g = new QGridLayout(group);
    // Puts the title in the given column and the value in the next one. With columns 0 and 2 the
    // values land in 1 and 3, the two that are stretched below.
    auto addPair = [&](int row, int col, const QString& title, QWidget* value) {
        g->addWidget(new QLabel(title, group), row, col);
        g->addWidget(value, row, col + 1);
    };
    addPair(0, 0, QStringLiteral("Ügyfél"), lUgyfel);
    addPair(1, 0, QStringLiteral("Kedv%"), lKedv);
    addPair(2, 0, QStringLiteral("Beérkezett"), lBeerkezett);
    addPair(3, 0, QStringLiteral("Kedvezmény kategória"), lKedvKat);
    addPair(4, 0, QStringLiteral("Kiszáll.díj"), lKiszdij);
    addPair(5, 0, QStringLiteral("Cím"), lUtca);
    addPair(0, 2, QStringLiteral("Ár (fizetendő)"), lAr);
    addPair(1, 2, QStringLiteral("Sorszám"), lSsz);
    addPair(2, 2, QStringLiteral("Fizetési mód"), lFiztip);
    addPair(3, 2, QStringLiteral("Szállítási mód"), lSzallmod);
    addPair(4, 2, QStringLiteral("Ügyfél megjegyzés"), lUgyfelMegj);
    g->addWidget(lAllergia, 5, 2, 1, 2);
    g->addWidget(cbEtkezesijegy, 6, 0, 1, 2);
    g->addWidget(cbSzamlazando, 6, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // --- tool bars, grid, status bar -------------------------------------------------
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aUj, aTorol, aUgyfelAdatlap, aCim, aFiztip});
    bKedvezmeny = new QToolButton(this);
    bKedvezmeny->setObjectName(QStringLiteral("bKedvezmeny"));
    bKedvezmeny->setText(QStringLiteral("Kedvezmény"));
    // The button has no action of its own, so a click opens the discount menu straight away.
    bKedvezmeny->setPopupMode(QToolButton::InstantPopup);
    auto* discountMenu = new QMenu(bKedvezmeny);
    discountMenu->addActions({aKedv1, aKedv2, aKedvKat});
    bKedvezmeny->setMenu(discountMenu);
    toolBar->addWidget(bKedvezmeny);
    toolBar->addActions({aTortenet, aNyomtat, aMegsem, aSzallmod});

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(lines);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows have to stay in the order of the query, by line number, because refreshLines()
    // takes the last row for the latest line.
    grid->setSortingEnabled(false);
    // Tab leaves the grid instead of moving from cell to cell, so the tab order set below can go
    // on to the buttons.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions({aUj, aTorol, aMennyiseg, aMegjegyzes, aNyomtat});
    HighlightColumn(grid, 0);

    lineBar = new QToolBar(this);
    lineBar->setObjectName(QStringLiteral("lineBar"));
    lineBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lineBar->addActions({aMennyiseg, aMegjegyzes, aArModosit, aUj, aTorol});

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    pnlTetel = new QLabel(status);
    pnlTetel->setObjectName(QStringLiteral("pnlTetel"));
    pnlTetel->setMinimumWidth(120);
    pnlOsszesen = new QLabel(status);
    pnlOsszesen->setObjectName(QStringLiteral("pnlOsszesen"));
    status->addWidget(pnlTetel);
    status->addWidget(pnlOsszesen, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(toolBar);
    layout->addWidget(grid, 1);
    layout->addWidget(lineBar);
    layout->addWidget(status);

    // Each call places the second widget right after the first, so the pairs have to be given from
    // front to back to form one chain.
    setTabOrder(eMegjegyzes, dKiadni);
    setTabOrder(dKiadni, tKiadni);
    setTabOrder(tKiadni, cbEtkezesijegy);
    setTabOrder(cbEtkezesijegy, cbSzamlazando);
    setTabOrder(cbSzamlazando, grid);
    setTabOrder(grid, bUj);
    setTabOrder(bUj, bLezar);
    setTabOrder(bLezar, bKedvKat);
    setTabOrder(bKedvKat, bCim);
    setTabOrder(bCim, bFiztip);
    setTabOrder(bFiztip, bSzallmod);

    // the note and the two flags edit the working copy directly
    connect(eMegjegyzes, &QLineEdit::textEdited, this,
            [this](const QString& text) { copy->setValue(QStringLiteral("megjegyzes"), text); });
    // Unlike textEdited, toggled is also emitted when code sets the box, which is why open()
    // blocks signals while it fills these widgets.
    connect(cbEtkezesijegy, &QCheckBox::toggled, this,
            [this](bool on) { copy->setValue(QStringLiteral("etkezesijegy"), BoolToIN(on)); });
    connect(cbSzamlazando, &QCheckBox::toggled, this,
            [this](bool on) { copy->setValue(QStringLiteral("szamlazando"), BoolToIN(on)); });

    // Comes before the form conventions; set after them, this size would override any placement
    // they apply.
    resize(900, 680);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    // eventFilter() handles Return in the grid and checks the requested date when its field loses
    // the focus.
    grid->installEventFilter(this);
    dKiadni->installEventFilter(this);
}

Tfrm_Rendel::~Tfrm_Rendel() = default;

// Builds one action and runs its method through RunAction under the action's own name. A database
// error that has a refusal text is shown here and ends the action; any other error is passed on to
// RunAction.
QAction* Tfrm_Rendel::makeAction(const char* name, const QString& text, const QString& hint, const QKeySequence& key,
                                 void (Tfrm_Rendel::*work)())
{
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint.isEmpty() ? text : hint);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog itself makes its shortcut work wherever the focus is in the
    // window, also for actions that are otherwise only in the discount menu.
    addAction(a);
    // Captured by value together with the method pointer, because the handler runs long after this
    // call has returned.
    const QString actionName = QLatin1String(name);
    connect(a, &QAction::triggered, this, [this, actionName, work] {
        RunAction(objectName(), actionName, [this, work] {
            try {
                (this->*work)();
            } catch (const DbError& e) {
                // a refusal of the database (a courier took the order meanwhile, ...) is told as it is
                const QString refusal = RefusalText(e);
                // An empty text means that the error is no refusal, so it is thrown on unchanged.
                if (refusal.isEmpty())
                    throw;
                ShowError(refusal, this);
            }
        });
    });
    return a;
}

// Makes a push button that stands for an action: a click triggers the action, so the button and
// the shortcut take the same path through RunAction.
QPushButton* Tfrm_Rendel::actionButton(QAction* action)
{
    auto* b = new QPushButton(action->text(), this);
    // Replaces the first letter of the action's name: aUj gives bUj, and aNyomtat gives bNyomtat,
    // although that button is held in bLezar.
    b->setObjectName(QLatin1Char('b') + action->objectName().mid(1));
    b->setToolTip(action->toolTip());
    // Push buttons in a dialog are auto-default in Qt, and Return in an input field would then
    // press one of them.
    b->setAutoDefault(false);
    b->setDefault(false);
    connect(b, &QPushButton::clicked, action, &QAction::trigger);
    // A push button does not follow an action by itself. When open() hides aFiztip, this carries
    // the change over to bFiztip; the text and tooltip are taken only once, above.
    connect(action, &QAction::changed, b, [b, action] {
        b->setEnabled(action->isEnabled());
        b->setVisible(action->isVisible());
    });
    return b;
}

// --- opening --------------------------------------------------------------------------

bool Tfrm_Rendel::open(qint64 order, qint64 customer, qint64 address)
{
    // Kept for the life of the window: it also decides who may change the payment type, what
    // deleting a line tells the database, whether cancelling removes the order, and what is
    // printed.
    m_newOrder = order == -1;
    // User variables belong to the connection and not to the transaction, so they are set once
    // outside it and a repeated run still finds them.
    if (m_newOrder)   // the new order records who took it and for which kitchen
        ExecSql(QStringLiteral("SET @felhasznalo = ") + SqlQuote(CurrentSession().userName) + QStringLiteral(", @raktar = ")
                + Num(CurrentSession().kitchen) + QLatin1Char(';'));
    bool found = false;
    // May run more than once: found is assigned anew and both tables are cleared before they are
    // filled, so a repeated run keeps no row of the one before.
    const auto load = [&] {
        // An address of 0 or below is passed as -1, so 0 and -1 mean the same here, while 12 goes
        // through as 12.
        QSqlQuery q = RunSql(QStringLiteral("CALL sp_ujrendeles(") + Num(order) + QLatin1Char(',') + Num(customer)
                             + QLatin1Char(',') + QStringLiteral("''") + QLatin1Char(',')
                             + Num(address > 0 ? address : -1) + QStringLiteral(");"));
        found = q.next();
        if (found) {
            m_forras = NullToStr(q.record().value(QStringLiteral("forras")));
            copy->clear();
            CopyRecordToMemTable(q, *copy);
            // Filled from the same row as the copy, so the two are equal until something is edited
            // and each later difference is a change made in this window.
            m_loaded->clear();
            CopyRecordToMemTable(q, *m_loaded);
        }
        // A procedure call sends a closing result after its rows. It has to be read off, even when
        // no row came, before the connection can take the next statement.
        DrainResults(q);
    };
    try {
        // A new order takes the day's next serial number: after a conflict
        // with another workstation over it, the whole is run again.
        if (m_newOrder)
            RunTransaction(load);
        else
            load();
    } catch (const DbError& e) {
        const QString refusal = RefusalText(e);   // e.g. an order deleted meanwhile
        if (refusal.isEmpty())
            throw;
        ShowError(refusal, this);
        // With false, EditOrder returns -1 without ever showing the window.
        return false;
    }
    if (!found) {
        ShowError(QStringLiteral("A rendelés nem található."), this);
        return false;
    }
    // Taken from the row and not from the argument, which is only -1 for a new order. The
    // statements that follow address the order by this number, so it has to be set before the
    // lines are loaded.
    m_order = NullToInt(copy->value(QStringLiteral("rendeles")), -1);
    m_customer = NullToInt(copy->value(QStringLiteral("ugyfel")));
    // a payment type change is offered on an existing order only for the web shop's orders
    const bool payment = m_newOrder || m_forras == QLatin1String("SR");
    aFiztip->setVisible(payment);
    aFiztip->setEnabled(payment);

    // Flags are stored as text, with "I" for yes; a null or any other text counts as no.
    showAllergies(NullToStr(copy->value(QStringLiteral("tejerzekeny"))) == QLatin1String("I"),
                  NullToStr(copy->value(QStringLiteral("glutenerzekeny"))) == QLatin1String("I"));
    // Has to come before the item count further down, which is taken from the rows loaded here.
    refreshLines();

    const QVariant date = copy->value(QStringLiteral("dat_kiadni"));
    const QVariant time = copy->value(QStringLiteral("ido_kiadni"));
    dKiadni->setDate(date.isNull() ? Now().date() : date.toDate());
    QTime t = time.isNull() ? Now().time() : time.toTime();
    // A value that does not convert to a time is read as text instead, so "18:30:00" still gives
    // half past six in the evening.
    if (!t.isValid())
        t = QTime::fromString(time.toString(), QStringLiteral("hh:mm:ss"));
    // The picker shows no seconds, so they are cut off: 18:30:45 becomes 18:30.
    tKiadni->setTime(QTime(t.hour(), t.minute()));

    {
        // Setting a check box from code would run its handler and write into the working copy.
        // With the signals blocked, the copy stays as loaded; the blockers end with this block, so
        // the user's clicks get through afterwards.
        const QSignalBlocker b1(eMegjegyzes), b2(cbEtkezesijegy), b3(cbSzamlazando);
        eMegjegyzes->setText(NullToStr(copy->value(QStringLiteral("megjegyzes"))));
        cbEtkezesijegy->setChecked(NullToStr(copy->value(QStringLiteral("etkezesijegy"))) == QLatin1String("I"));
        cbSzamlazando->setChecked(NullToStr(copy->value(QStringLiteral("szamlazando"))) == QLatin1String("I"));
    }
    lUgyfel->setText(CustomerName(m_customer));
    lUgyfelMegj->setText(CustomerNote(m_customer));
    lKedvKat->setText(DiscountCategoryName(NullToInt(copy->value(QStringLiteral("kedvkat")))));
    lUtca->setText(OrderStreetText(m_order));
    lFiztip->setText(LookupName(NullToInt(copy->value(QStringLiteral("fiztip"))), QStringLiteral("fiztip"), QString()));
    lSzallmod->setText(
        LookupName(NullToInt(copy->value(QStringLiteral("szallmod"))), QStringLiteral("szallmod"), QString()));
    showHeader();
    pnlTetel->setText(QStringLiteral("%1 tétel").arg(lines->rowCount()));
    // Shows the amount stored in the header, rounded to a whole number (1999.5 gives 2000), until
    // refreshTotals() replaces it with the sum read from the database.
    pnlOsszesen->setText(QStringLiteral("Összesen %1").arg(qRound64(NullToFloat(copy->value(QStringLiteral("ar"))))));
    return true;
}

void Tfrm_Rendel::showAllergies(bool milk, bool gluten)
{
    lAllergia->setText(AllergyText(milk, gluten));
}

// Redraws only the labels that come straight from the working copy. Labels with looked-up names,
// such as the category or the delivery method, are set by open() and by the actions that change
// them.
void Tfrm_Rendel::showHeader()
{
    eFutar->setText(NullToStr(copy->value(QStringLiteral("futar"))));
    lKedv->setText(FormatFloat(QStringLiteral("0.##"), NullToFloat(copy->value(QStringLiteral("kedvezmeny")))));
    const QVariant datum = copy->value(QStringLiteral("datum"));
    const QVariant ido = copy->value(QStringLiteral("ido"));
    QString arrived = datum.isNull() ? QString() : datum.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    if (!ido.isNull())
        arrived += QLatin1Char(' ') + ido.toTime().toString(QStringLiteral("hh:mm"));
    // The time is added with a space in front; without a date only " 18:30" is left, and trimming
    // makes it "18:30".
    lBeerkezett->setText(arrived.trimmed());
    lAr->setText(MoneyText(copy->value(QStringLiteral("ar")), QStringLiteral("### ##0")));
    const QVariant ssz = copy->value(QStringLiteral("ssz"));
    // A missing serial number stays blank instead of being shown as a padded zero.
    lSsz->setText(ssz.isNull() ? QString() : ZeroPad(NullToInt(ssz), 5));
    lKiszdij->setText(MoneyText(copy->value(QStringLiteral("kiszdij")), Workstation().formatFt));
}

// Changes only memory; edited columns reach the database in closeOrder(). Actions that change
// several columns write the first ones to the copy directly and the last through this method, so
// the labels are redrawn once.
void Tfrm_Rendel::setValue(const QString& column, const QVariant& value)
{
    copy->setValue(column, value);
    showHeader();
}

QVariant Tfrm_Rendel::headerValue(const QString& column) const
{
    return copy->value(column);
}

void Tfrm_Rendel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Before the window is shown the grid does not have its final width, so the widths computed
    // while loading are set again here.
    fitColumns();
    // Starts the keyboard in the grid, where Return on an empty order opens the first item pick.
    grid->setFocus();
}

// --- lines and totals ----------------------------------------------------------------

void Tfrm_Rendel::refreshLines(int keepLine, bool toLast)
{
    // Has to be read before the table is cleared. The line number is kept and not the row, because
    // rows move up when a line above them is gone.
    if (keepLine < 0 && !toLast)
        keepLine = currentLine();
    lines->clear();
    QSqlQuery q = RunSql(QStringLiteral("SELECT sor, cikkszam, cikkszam_nev, ar, db, extra FROM rendeles_sor\n"
                                        "WHERE (rendeles=")
                         + Num(m_order) + QStringLiteral(") AND (storno='N')\nORDER BY rendeles,sor;"));
    CopyRowsToMemTable(q, *lines);
    DrainResults(q);
    // The first row is the fallback when the wanted line is not found; otherwise the loop below
    // replaces it.
    int row = toLast ? lines->rowCount() - 1 : 0;
    if (!toLast && keepLine >= 0)
        for (int r = 0; r < lines->rowCount(); ++r)
            if (NullToInt(lines->value(r, 0)) == keepLine)
                row = r;
    // An empty list fails this test both ways, with row 0 or, when the last row was asked for,
    // with row -1, and then nothing is selected.
    if (row >= 0 && row < lines->rowCount()) {
        // Moves the current cell, which currentLine() and lineValue() read; selectRow() then marks
        // the whole row.
        grid->setCurrentIndex(lines->index(row, 0));
        grid->selectRow(row);
    }
    fitColumns();
}

void Tfrm_Rendel::refreshTotals()
{
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM vw_ossz\nWHERE (rendeles=") + Num(m_order) + QStringLiteral(");"));
    double value = 0;
    // When the view has no row for the order, the result is no items, a value of 0 and the
    // delivery fee already held in the copy.
    double fee = NullToFloat(copy->value(QStringLiteral("kiszdij")));
    int count = 0;
    if (q.next()) {
        // The columns are read by name, since the statement selects them with * and so sets no
        // order of its own.
        value = NullToFloat(q.record().value(QStringLiteral("osszar")));
        fee = NullToFloat(q.record().value(QStringLiteral("kiszdij")));
        count = NullToInt(q.record().value(QStringLiteral("sordb")));
    }
    DrainResults(q);
    // The amount to pay is the lines plus the delivery fee: lines of 4500 and a fee of 500 show
    // 5000 in the header and in the status bar.
    setValue(QStringLiteral("ar"), value + fee);
    pnlTetel->setText(QStringLiteral("%1 tétel").arg(count));
    pnlOsszesen->setText(QStringLiteral("Összesen %1").arg(qRound64(value + fee)));
}

int Tfrm_Rendel::lineCount() const
{
    return lines->rowCount();
}

int Tfrm_Rendel::currentLine() const
{
    const QModelIndex i = grid->currentIndex();
    // Without a current row the answer is -1, which the line actions take as nothing to do.
    if (!i.isValid() || i.row() >= lines->rowCount())
        return -1;
    return NullToInt(lines->value(i.row(), 0), -1);
}

// Searches by line number, not by row. When the line is not listed, for example because it was
// cancelled, the selection stays where it was and the answer is false.
bool Tfrm_Rendel::selectLine(int line)
{
    for (int r = 0; r < lines->rowCount(); ++r)
        if (NullToInt(lines->value(r, 0)) == line) {
            grid->setCurrentIndex(lines->index(r, 0));
            grid->selectRow(r);
            return true;
        }
    return false;
}

QVariant Tfrm_Rendel::lineValue(const QString& column) const
{
    const QModelIndex i = grid->currentIndex();
    // The invalid value stands for no current row; the line actions check currentLine() before
    // they ask for a column.
    return i.isValid() ? lines->value(i.row(), lines->fieldIndex(column)) : QVariant();
}

// Computed from the grid's width at the moment of the call, so it is repeated when the window is
// shown or resized and after each reload of the lines.
void Tfrm_Rendel::fitColumns()
{
    const QVector<int> widths = LineColumnWidths(grid->width());
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths.at(c));
}

void Tfrm_Rendel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

// --- adding lines ----------------------------------------------------------------------

void Tfrm_Rendel::addLines()
{
    // The work is done in the condition: each pass offers one item. The loop ends when the item
    // pick or the line dialog is cancelled, or when the user says there are no more.
    while (addOneLine()) {
    }
    refreshTotals();
    // With the items in, the focus moves on to the button that closes the order.
    bLezar->setFocus();
}

bool Tfrm_Rendel::addOneLine()
{
    OrderEntryCalls& calls = OrderEntryServices();
    // Offers the item picked last time as the preselection for this pick.
    QString code = m_lastCode;
    PickedItem item;
    if (!calls.pickOrderItem(code, &item)) {
        m_lastCode = code;   // emptied: the next pick starts without a preselection
        return false;
    }
    // Remembered before the line dialog opens, so the preselection is kept even when that dialog
    // is cancelled.
    m_lastCode = item.code;
    m_lastName = item.name;
    // Read from the working copy and not from the database, so a discount category chosen in this
    // window already counts for the next line, although it is not stored yet.
    const double orderPercent = NullToFloat(copy->value(QStringLiteral("kedvezmeny")));
    // An item that allows no discount gets 0 percent whatever the order's percent is.
    const double percent = item.discountable ? LineDiscountPercent(item.code, orderPercent) : 0;
    const double price = DiscountedPrice(item.price, percent);
    // One above the highest number stored for the order, cancelled lines
    // included: the number the new line will get, so its components match.
    const int line = QueryInt(QStringLiteral("SELECT COALESCE(MAX(sor),0) FROM rendeles_sor WHERE rendeles=") + Num(m_order)
                                  + QLatin1Char(';'),
                              0)
        + 1;

    QString garnish;
    QString extra;
    double quantity = 1;
    // The dialog fills garnish, extra and quantity through references, with 1 as the starting
    // quantity. Cancelling it returns before anything is stored here and ends the loop in
    // addLines().
    if (!calls.enterOrderLine(m_customer, item.code, item.name, garnish, extra, quantity, price, line, m_order))
        return false;

    // The item and its garnish are stored together or not at all. The function changes none of the
    // values it captures, so it can be run again whole after a conflict.
    RunTransaction([&] {
        // Numbers go into the statement with a decimal point whatever the screen uses: 1,5 written
        // with a comma would count as two arguments.
        ExecSql(QStringLiteral("CALL sp_sorhozza(") + Num(m_order) + QLatin1Char(',') + SqlQuote(item.code)
                + QLatin1Char(',') + FloatText(QLatin1Char('.'), quantity) + QLatin1Char(',') + SqlQuote(extra)
                + QLatin1Char(',') + FloatText(QLatin1Char('.'), price) + QStringLiteral(");"));
        if (!garnish.isEmpty()) {
            // the garnish is a line of its own at its own price, with the same quantity
            const bool discountable = QueryStr(QStringLiteral("SELECT vankedv FROM cikkszam WHERE cikkszam=")
                                                   + SqlQuote(garnish) + QLatin1Char(';'),
                                               QString())
                == QLatin1String("I");
            // The garnish has its own discount flag and percent, so it can stay at full price
            // while the item is reduced, or the other way round.
            const double garnishPercent = discountable ? LineDiscountPercent(garnish, orderPercent) : 0;
            const double garnishPrice = DiscountedPrice(
                QueryFloat(QStringLiteral("SELECT ar FROM cikkszam WHERE cikkszam=") + SqlQuote(garnish) + QLatin1Char(';'),
                           0),
                garnishPercent);
            // The extra text belongs to the item, so the garnish line gets an empty one.
            ExecSql(QStringLiteral("CALL sp_sorhozza(") + Num(m_order) + QLatin1Char(',') + SqlQuote(garnish)
                    + QLatin1Char(',') + FloatText(QLatin1Char('.'), quantity) + QStringLiteral(",'',")
                    + FloatText(QLatin1Char('.'), garnishPrice) + QStringLiteral(");"));
        }
    });
    // Selects the last row, where the highest line number stands: the garnish if there was one,
    // otherwise the item.
    refreshLines(-1, true);
    refreshTotals();
    // With this setting on, the answer decides whether another pick follows. With it off the next
    // pick opens at once, and cancelling that pick ends the loop.
    if (Beall().vanmegerosito)
        return AskYesNo(QStringLiteral("Van még?"), QStringLiteral("Kérdés"), this);
    return true;
}

// --- line actions ------------------------------------------------------------------------

void Tfrm_Rendel::deleteLine()
{
    const int line = currentLine();
    // The question comes up only when a line is selected.
    if (line >= 0 && AskToDiscard(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this)) {
        // The third argument tells the procedure whether the order is new ("I") or was opened for
        // editing ("N"), and the last one names the user.
        ExecSql(QStringLiteral("CALL sp_rendelessortorol(") + Num(m_order) + QStringLiteral(", ") + Num(line)
                + QStringLiteral(", ") + SqlQuote(m_newOrder ? QStringLiteral("I") : QStringLiteral("N"))
                + QStringLiteral(", ") + SqlQuote(CurrentSession().userName) + QStringLiteral(");"));
        // A line that is gone is not found again by its number, so the selection falls back to the
        // first row.
        refreshLines();
    }
    refreshTotals();
}

// Asks the database and not the loaded row, because another workstation can hand the order over
// while this window is open. It shows the message itself, so callers simply return on false.
bool Tfrm_Rendel::linesMayChange()
{
    // what a courier took is not changed any more (the procedures that add and
    // delete lines refuse it themselves)
    if (QueryStr(QStringLiteral("SELECT kiadva FROM rendeles WHERE rendeles=") + Num(m_order) + QLatin1Char(';'), QString())
        != QLatin1String("I"))
        return true;
    ShowError(QStringLiteral("A rendelés már le lett zárva."), this);
    return false;
}

// Sets one column of one line. The assignment goes into the statement as it stands, so callers
// build it with FloatText or SqlQuote. For an order handed over in the meantime no row matches and
// nothing changes; the reload that callers do next then shows the stored value again.
void Tfrm_Rendel::updateLine(const QString& assignment, int line)
{
    // guarded as well: a courier may take the order between the check above
    // and this statement
    ExecSql(QStringLiteral("UPDATE rendeles_sor s JOIN rendeles r ON (r.rendeles=s.rendeles) SET s.") + assignment
            + QStringLiteral(" WHERE (s.rendeles=") + Num(m_order) + QStringLiteral(") AND (s.sor=") + Num(line)
            + QStringLiteral(") AND (r.kiadva='N');"));
}

void Tfrm_Rendel::changeQuantity()
{
    // Taken once at the start and used for the update and for the reload, so the selection comes
    // back to the changed line.
    const int line = currentLine();
    if (line < 0 || !linesMayChange())
        return;
    double value = NullToFloat(lineValue(QStringLiteral("db")));
    if (!AskNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget!"), value, kLineFormat))
        return;
    updateLine(QStringLiteral("db=") + FloatText(QLatin1Char('.'), value), line);
    refreshLines(line);
    refreshTotals();
}

void Tfrm_Rendel::changeExtra()
{
    const int line = currentLine();
    if (line < 0 || !linesMayChange())
        return;
    QString text = NullToStr(lineValue(QStringLiteral("extra")));
    // at most what the line's extra column holds
    if (!AskText(QStringLiteral("Extra"), QStringLiteral("Add meg az extrát!"), text, 0, 100, true))
        return;
    updateLine(QStringLiteral("extra=") + SqlQuote(text), line);
    // An extra text changes no amount, so the totals are not read again here.
    refreshLines(line);
}

void Tfrm_Rendel::changePrice()
{
    // The right is checked before the line and the order, so a user without it gets that message
    // even when no line is selected.
    if (!CurrentSession().rights.armodosit) {
        ShowErrorTr(kNoRightText, this);
        return;
    }
    const int line = currentLine();
    if (line < 0 || !linesMayChange())
        return;
    double value = NullToFloat(lineValue(QStringLiteral("ar")));
    if (!AskNumber(QStringLiteral("Ár"), QStringLiteral("Add meg az egységárat!"), value, QStringLiteral("0.##")))
        return;
    updateLine(QStringLiteral("ar=") + FloatText(QLatin1Char('.'), value), line);
    refreshLines(line);
    refreshTotals();
}

void Tfrm_Rendel::percentDiscount()
{
    // The dialog gets only the order number, not the working copy. Its answer is not used: the
    // lines and totals are read back whether or not something was changed.
    OrderEntryServices().askPercentDiscount(m_order);
    refreshLines(-1, true);
    refreshTotals();
}

void Tfrm_Rendel::amountDiscount()
{
    // Handled like the percent discount, with what is stored read back afterwards.
    OrderEntryServices().askAmountDiscount(m_order);
    refreshLines(-1, true);
    refreshTotals();
}

// --- header actions ------------------------------------------------------------------------

void Tfrm_Rendel::chooseCategory()
{
    QString name;
    double percent = 0;
    const qint64 id = OrderEntryServices().pickDiscountCategory(-1, true, &name, &percent);
    if (id < 0)
        return;
    // The category and its percent are set together so that they match. Lines already stored are
    // not priced again here; lines added from now on use the new percent.
    copy->setValue(QStringLiteral("kedvkat"), id);
    setValue(QStringLiteral("kedvezmeny"), percent);
    lKedvKat->setText(name);
}

void Tfrm_Rendel::changeCustomer()
{
    const qint64 chosen = OrderEntryServices().pickCustomer(m_customer);
    if (chosen <= 0)
        return;
    m_customer = chosen;
    copy->setValue(QStringLiteral("ugyfel"), chosen);
    // The customer's own percent replaces the one the order had, and lines added from now on are
    // priced with it.
    copy->setValue(QStringLiteral("kedvezmeny"),
                   QueryFloat(QStringLiteral("SELECT kedvezmeny FROM ugyfel WHERE ugyfel=") + Num(chosen) + QLatin1Char(';'), 0));
    // The old address belongs to the previous customer. With -1 the order goes to the new
    // customer's own address, which is also the street shown below.
    setValue(QStringLiteral("cimek"), -1);
    lUgyfel->setText(CustomerName(chosen));
    lKedvKat->setText(DiscountCategoryName(NullToInt(copy->value(QStringLiteral("kedvkat")))));
    lUgyfelMegj->setText(CustomerNote(chosen));
    lUtca->setText(CustomerStreetText(chosen));
    lFiztip->setText(LookupName(NullToInt(copy->value(QStringLiteral("fiztip"))), QStringLiteral("fiztip"), QString()));
    // the allergies shown are the new customer's
    QSqlQuery q = RunSql(QStringLiteral("SELECT tejerzekeny, glutenerzekeny FROM ugyfel WHERE ugyfel=") + Num(chosen)
                         + QLatin1Char(';'));
    // When the customer has no row, both flags stay false and no value is read from the query.
    const bool found = q.next();
    const bool milk = found && NullToStr(q.value(0)) == QLatin1String("I");
    const bool gluten = found && NullToStr(q.value(1)) == QLatin1String("I");
    // Comes after both flags are read, because draining the results moves the query off its row.
    DrainResults(q);
    // Keeps the copy in step with the label; closing does not write these two columns.
    copy->setValue(QStringLiteral("tejerzekeny"), BoolToIN(milk));
    copy->setValue(QStringLiteral("glutenerzekeny"), BoolToIN(gluten));
    showAllergies(milk, gluten);
}

void Tfrm_Rendel::chooseAddress()
{
    // Lists the addresses of the customer now chosen, so after a change of customer the new one's
    // addresses are offered.
    const qint64 address = OrderEntryServices().showAddresses(m_customer, true);
    if (address <= 0)
        return;
    setValue(QStringLiteral("cimek"), address);
    // Looked up by the address itself, because the stored order keeps its old address until the
    // window is closed with closeOrder().
    lUtca->setText(AddressStreetText(address));
}

void Tfrm_Rendel::choosePaymentType()
{
    // On a new order every user may choose the payment type; on an existing one, where the action
    // is offered only for some orders, the napzar right is needed as well.
    if (!m_newOrder && !CurrentSession().rights.napzar) {
        ShowErrorTr(kNoRightText, this);
        return;
    }
    QString name;
    const qint64 id = OrderEntryServices().pickPaymentType(-1, true, &name);
    if (id < 0)
        return;
    setValue(QStringLiteral("fiztip"), id);
    lFiztip->setText(name);
}

void Tfrm_Rendel::chooseDeliveryMethod()
{
    QString name;
    const qint64 id = OrderEntryServices().pickDeliveryMethod(-1, true, &name);
    if (id < 0)
        return;
    // deliveryChanged() finds this difference on closing, and the delivery fee is then computed
    // again.
    setValue(QStringLiteral("szallmod"), id);
    lSzallmod->setText(name);
}

void Tfrm_Rendel::showHistory()
{
    const auto& history = OrderEntryServices().customerHistory;
    // Calling an empty std::function would throw, so the entry is tested again at the moment of
    // use.
    if (!history)
        return;
    const HistoryPeriod period = CustomerHistoryPeriod(Now().date());
    history(NullToInt(copy->value(QStringLiteral("ugyfel"))), period.from, period.to);
}

// --- ending the window ------------------------------------------------------------------------

void Tfrm_Rendel::takePickers()
{
    // The two pickers have no change handlers, so their values reach the copy only here. This has
    // to run before the header statement is built, or a changed delivery time would be lost.
    copy->setValue(QStringLiteral("dat_kiadni"), dKiadni->date());
    const QTime t = tKiadni->time();
    copy->setValue(QStringLiteral("ido_kiadni"), QTime(t.hour(), t.minute()));
}

// Compares the end states and not the steps between: choosing another delivery method and then the
// first one again counts as unchanged.
bool Tfrm_Rendel::deliveryChanged() const
{
    for (const char* column : {"ugyfel", "cimek", "szallmod"}) {
        const QString name = QLatin1String(column);
        // The declared column type decides how the values are compared, so an id from the database
        // and the same id set by a dialog are equal even if their variants hold different integer
        // types.
        const int field = copy->fieldIndex(name);
        if (!SameHeaderValue(m_loaded->value(name), copy->value(name), copy->fields().at(field).type))
            return true;
    }
    return false;
}

void Tfrm_Rendel::closeOrder()
{
    // Asked again just before writing, since the order may have been handed over while the window
    // was open. In that case nothing is written and the window stays open.
    const QString handedOver = QueryStr(QStringLiteral("SELECT kiadva FROM rendeles WHERE rendeles=") + Num(m_order)
                                            + QLatin1Char(';'),
                                        QString());
    if (handedOver == QLatin1String("I")) {
        ShowError(QStringLiteral("A rendelés már le lett zárva."), this);
        return;
    }
    takePickers();
    // A record-only workstation leaves a new order to the kitchen's automatic printing.
    QStringList extra;
    // finish() passes the same two conditions to PlanOrderPrinting when it decides what to print.
    if (m_newOrder && Workstation().csakRogzit)
        extra << QStringLiteral("autonyomtat='I'");
    try {
        // Closing, the header and the recomputed prices and total stand or fall together.
        // (run again whole after a conflict with another workstation)
        RunTransaction([&] {
            ExecSql(QStringLiteral("CALL sp_kesz(") + Num(m_order) + QStringLiteral(");"));
            // Has to come before the fee: sp_kiszdij gets only the order number, so it can see a
            // new address or delivery method only once they are stored.
            ExecSql(HeaderUpdateSql(*m_loaded, *copy, m_order, extra));
            if (deliveryChanged())   // the fee follows the delivery address and method
                ExecSql(QStringLiteral("CALL sp_kiszdij(") + Num(m_order) + QStringLiteral(");"));
            // Runs last, so that the total takes in the header and the delivery fee written just
            // before.
            ExecSql(QStringLiteral("CALL sp_arbeallit(") + Num(m_order) + QStringLiteral(");"));
        });
    } catch (const DbError& e) {
        const QString refusal = RefusalText(e);
        if (refusal.isEmpty())
            throw;
        // After a refusal the window stays open with the edits still in the copy, so the user can
        // change something and close again.
        ShowError(refusal, this);
        return;
    }
    refreshTotals();
    // Sets the accepted result, which sends finish() on to the printing.
    accept();
}

void Tfrm_Rendel::cancelWindow()
{
    // A new order is in the database from the moment the window opens, so giving it up means
    // deleting it. On an existing order the header edits are dropped, but line changes were stored
    // at once and remain.
    if (m_newOrder) {
        if (!AskToDiscard(QStringLiteral("Valóban elveted a rendelést?"), QStringLiteral("Megerősítés"), this))
            return;
        ExecSql(QStringLiteral("CALL sp_rendelestorol(") + Num(m_order) + QStringLiteral(");"));
        // Makes finish() return -1 at once, without asking the database to recompute an order that
        // is gone.
        m_deleted = true;
    } else {
        refreshTotals();
    }
    reject();
}

qint64 Tfrm_Rendel::finish()
{
    // Leaves first, because everything below needs an order that still exists.
    if (m_deleted || m_order < 0)
        return -1;
    if (result() != QDialog::Accepted) {
        // the lines may have changed: the database recomputes the order
        RunAction(objectName(), QStringLiteral("sp_arbeallit"),
                  [this] { ExecSql(QStringLiteral("CALL sp_arbeallit(") + Num(m_order) + QStringLiteral(");")); });
        return -1;
    }
    // The printing follows from the kind of order, the workstation and the program settings; the
    // plan is made only for a closed order.
    const OrderPrintPlan plan = PlanOrderPrinting(m_newOrder, Workstation().csakRogzit, Beall().elsokonyhara,
                                                  Beall().elsocsakkonyhara, Beall().elobbnyomkep);
    // Saying no skips both printouts, but the order is closed all the same, so its number is
    // returned.
    if (plan.ask && !AskYesNo(QStringLiteral("Nyomtassam a példányokat?"), QStringLiteral("Kérdés"), this))
        return m_order;
    const OrderPrinting& print = OrderPrinters();
    // A printer entry that is not set is skipped, since calling it would throw. Kitchen tickets go
    // out before the customer's receipt.
    if (plan.kitchen && print.kitchenTickets)
        RunAction(objectName(), QStringLiteral("KonyhaiBlokk"), [&] { print.kitchenTickets(m_order, plan.direct, false); });
    if (plan.receipt && print.receipt)
        RunAction(objectName(), QStringLiteral("Fogyasztasi"), [&] { print.receipt(m_order, plan.direct); });
    return m_order;
}

// --- keyboard ---------------------------------------------------------------------------

bool Tfrm_Rendel::checkRequestedDate()
{
    // Today is accepted and yesterday is not; the time of day is not looked at. The date itself is
    // left as entered, and the caller brings the focus back.
    if (dKiadni->date() >= Now().date())
        return true;
    ShowError(QStringLiteral("Hibás dátum"), this);
    return false;
}

bool Tfrm_Rendel::eventFilter(QObject* watched, QEvent* event)
{
    // Return without modifiers starts adding items while the order is empty, and otherwise moves
    // on to the next widget. Returning true keeps the key from the table and the dialog.
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (lines->rowCount() == 0)
                aUj->trigger();
            else
                focusNextChild();
            return true;
        }
    }
    // The error message takes the focus too, so the flag keeps the check from starting inside
    // itself. A field that loses the focus while the window is hidden is not checked.
    if (watched == dKiadni && event->type() == QEvent::FocusOut && !m_checkingDate && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the calendar or switching to another window does not count as leaving the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_checkingDate = true;
            // The focus is set from a zero timer, after the current focus change has ended; set
            // inside it, the widget that is just receiving the focus could take it back.
            if (!checkRequestedDate())
                QTimer::singleShot(0, dKiadni, [this] { dKiadni->setFocus(); });
            m_checkingDate = false;
        }
    }
    // The focus event is passed on, because the date field still has its own work to do when it
    // loses the focus.
    return QDialog::eventFilter(watched, event);
}
