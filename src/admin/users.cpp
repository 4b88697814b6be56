#include "admin/users.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/translate.h"
#include "ui/ask_dialogs.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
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

namespace {

const QString kListName = QStringLiteral("frm_Felhasznalo");
const QString kEditorName = QStringLiteral("frm_FelhasznaloSzerkeszt");
const QString kBaseCondition = QStringLiteral("(torolve = 'N')");
const QString kSearchColumns = QStringLiteral("felhasznalo;felhasznalo_nev");
// Two text columns share what the four flag columns (and the grid's chrome)
// leave: 44 + 4 * 80 = 364 pixels.
const QString kColumnWidths = QStringLiteral("33;67;f80;f80;f80;f80");

QVariant NullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace

// The list's rows; the flag columns read as check marks, never as letters.
class UserListModel : public ListQueryModel {
public:
    explicit UserListModel(QObject* parent) : ListQueryModel(parent)
    {
        QStringList titles;
        for (const char* title : {"Felh.kód", "Felhasználó neve", "Rendszergazda", "Törzs szerkeszt", "Nap zárás",
                                  "Nyomtathat"})
            titles << Translate(QString::fromUtf8(title));
        setTitles(titles);
        setFlagFields({QStringLiteral("rendszergazda"), QStringLiteral("torzsszerkeszt"), QStringLiteral("napzar"),
                       QStringLiteral("nyomtathat")});
    }
};

// --- Decisions ------------------------------------------------------------------

const QVector<UserFlag>& UserFlags()
{
    using G = UserFlag::Group;
    static const QVector<UserFlag> flags{
        {QStringLiteral("rendszergazda"), QStringLiteral("Rendszergazda"), false, G::Rights},
        {QStringLiteral("torzsszerkeszt"), QStringLiteral("Törzsadattárakat szerkesztheti"), false, G::Rights},
        {QStringLiteral("napzar"), QStringLiteral("Fizetési módot módosíthat"), false, G::Rights},
        {QStringLiteral("nyomtathat"), QStringLiteral("Listákat nyomtathat"), false, G::Rights},
        {QStringLiteral("keszletnyom"), QStringLiteral("Készletlistát nyomtathat"), false, G::Rights},
        {QStringLiteral("rendtorol"), QStringLiteral("Rendelést törölhet"), false, G::Rights},
        {QStringLiteral("rendmodosit"), QStringLiteral("Rendelést módosíthat"), false, G::Rights},
        {QStringLiteral("futarmodosit"), QStringLiteral("Futárt módosíthat"), false, G::Rights},
        {QStringLiteral("regitorol"), QStringLiteral("Régi adatok törlése"), false, G::Rights},
        {QStringLiteral("armodosit"), QStringLiteral("Rendelés felvételkor árat módosíthat"), false, G::Rights},
        {QStringLiteral("futelszamolhat"), QStringLiteral("Futárt elszámoltathat"), false, G::Rights},
        {QStringLiteral("lehetkedv"), QStringLiteral("Kedvezményt adhat"), false, G::Rights},
        {QStringLiteral("elokiad"), QStringLiteral("Előrendelést futárnak kiadhat"), false, G::Rights},
        {QStringLiteral("osszegzolatszik"), QStringLiteral("Főképernyőn összegző látszik"), true, G::Rights},
        {QStringLiteral("kiadas"), QStringLiteral("Kiadhat"), false, G::Rights},
        {QStringLiteral("bevetelezes"), QStringLiteral("Bevételezhet"), false, G::Rights},
        {QStringLiteral("selejtezes"), QStringLiteral("Selejtezhet"), false, G::Rights},
        {QStringLiteral("leltarozhat"), QStringLiteral("Leltározhat"), false, G::Rights},
        {QStringLiteral("csakfutar"), QStringLiteral("Csak a futár programot használhatja"), false, G::Restrictions},
        {QStringLiteral("csakmainyomtat"), QStringLiteral("Listákat nyomtathat: csak a mai napot"), false,
         G::Restrictions},
        {QStringLiteral("ofutar"), QStringLiteral("Ő egy futár"), false, G::SelfService},
        {QStringLiteral("webbetekinto"), QStringLiteral("Webes betekintő használata"), false, G::SelfService},
    };
    return flags;
}

QStringList UserListQueryLines()
{
    // Only the shown columns: the password digests stay out of the grid's model.
    return {QStringLiteral("SELECT felhasznalo, felhasznalo_nev, rendszergazda, torzsszerkeszt, napzar, nyomtathat "
                           "FROM felhasznalo"),
            QStringLiteral("WHERE ") + kBaseCondition, QStringLiteral("ORDER BY felhasznalo;")};
}

QString UserListCondition(const QString& searchText)
{
    return kBaseCondition + SqlLikeFilter(kSearchColumns, searchText, true);
}

bool IsUserSearchKey(QChar c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    return QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ").contains(c);
}

QString UserLoginProblem(const QString& login, const QString& originalName)
{
    if (login.isEmpty())
        return QStringLiteral("A belépőkód nem lehet üres.");
    // The key's collation ignores case, so "Anna" and "anna" are one login;
    // the edited user's own row does not count.
    QString sql = QStringLiteral("SELECT torolve FROM felhasznalo WHERE felhasznalo = ?");
    QVariantList params{login};
    if (!originalName.isEmpty()) {
        sql += QStringLiteral(" AND felhasznalo <> ?");
        params << originalName;
    }
    QSqlQuery q = RunBound(sql, params);
    QString problem;
    if (q.next())
        problem = q.value(0).toString() == QLatin1String("I")
            ? QStringLiteral("Ez a belépőkód egy törölt felhasználóé, nem adható ki újra.")
            : QStringLiteral("Ez a belépőkód már létezik.");
    DrainResults(q);
    return problem;
}

// --- Tfrm_Felhasznalo -------------------------------------------------------------

Tfrm_Felhasznalo::Tfrm_Felhasznalo(QWidget* parent) : QDialog(parent), m_lines(UserListQueryLines())
{
    setObjectName(kListName);
    setWindowTitle(QStringLiteral("Felhasználók adatai"));
    resize(760, 480);
    editUser = [](const QString& userName, QWidget* owner) { return EditUser(userName, owner); };

    auto makeAction = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        a->setShortcut(key);
        return a;
    };
    aUj = makeAction("aUj", QStringLiteral("Új Felhasználó"), QKeySequence(Qt::Key_Insert));
    aSzerkeszt = makeAction("aSzerkeszt", QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2));
    aTorol = makeAction("aTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aBezar = makeAction("aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape));
    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aUj, aSzerkeszt, aTorol, aBezar});

    pnlCaption = new QLabel(QStringLiteral("Felhasználók  "), this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFrameShape(QFrame::Panel);
    pnlCaption->setFrameShadow(QFrame::Raised);
    eKeres = new QLineEdit(this);
    eKeres->setObjectName(QStringLiteral("eKeres"));
    eKeres->setClearButtonEnabled(true);
    auto* top = new QHBoxLayout;
    top->addWidget(pnlCaption, 1);
    top->addWidget(eKeres, 1);

    m_model = new UserListModel(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);

    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(statusBar);

    connect(aUj, &QAction::triggered, this, [this] { runAction(QStringLiteral("aUj"), [this] { newUser(); }); });
    connect(aSzerkeszt, &QAction::triggered, this,
            [this] { runAction(QStringLiteral("aSzerkeszt"), [this] { editCurrent(); }); });
    connect(aTorol, &QAction::triggered, this, [this] { runAction(QStringLiteral("aTorol"), [this] { deleteCurrent(); }); });
    connect(aBezar, &QAction::triggered, this, [this] { runAction(QStringLiteral("aBezar"), [this] { reject(); }); });
    connect(eKeres, &QLineEdit::textChanged, this,
            [this](const QString& text) { runAction(QStringLiteral("eKeres"), [this, text] { search(text); }); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runAction(QStringLiteral("grid.TitleClick"), [this, column] { sortByColumn(column); }); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { aSzerkeszt->trigger(); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showPosition(); });

    HighlightColumn(grid, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    grid->installEventFilter(this);
    eKeres->installEventFilter(this);
}

void Tfrm_Felhasznalo::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

void Tfrm_Felhasznalo::openQuery(const QString& userName)
{
    reopen(userName);
}

void Tfrm_Felhasznalo::reopen(const QString& keepUser)
{
    QueryModelReopener(m_model)(m_lines.join(QLatin1Char('\n')));
    ApplyColumnWidths(grid, kColumnWidths);
    locateUser(keepUser);
}

void Tfrm_Felhasznalo::search(const QString& text)
{
    const QString user = currentUser();
    SetSqlWhere(m_lines, UserListCondition(text), true);
    reopen(user);
    if (!text.isEmpty())
        locatePrefix(text);
}

void Tfrm_Felhasznalo::sortByColumn(int column)
{
    SortGridByTitle(grid, column, m_lines, m_sort, QueryModelReopener(m_model),
                    ListSort{QStringLiteral("felhasznalo"), QString()});
    ApplyColumnWidths(grid, kColumnWidths);
    showPosition();
    eKeres->setFocus();
}

void Tfrm_Felhasznalo::locateUser(const QString& userName)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->text(r, 0) == userName) {
            selectRow(r);
            return;
        }
    selectRow(0);
}

void Tfrm_Felhasznalo::locatePrefix(const QString& prefix)
{
    const int column = ModelFieldNames(m_model).indexOf(m_sort.column);
    if (column < 0)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->text(r, column).startsWith(prefix, Qt::CaseInsensitive)) {
            selectRow(r);
            return;
        }
}

void Tfrm_Felhasznalo::selectRow(int row)
{
    SelectGridRow(grid, row);
    showPosition();
}

void Tfrm_Felhasznalo::showPosition()
{
    statusBar->showMessage(GridPositionText(grid));
}

bool Tfrm_Felhasznalo::hasCurrent() const
{
    return GridHasCurrent(grid);
}

QString Tfrm_Felhasznalo::currentUser() const
{
    return hasCurrent() ? m_model->text(grid->currentIndex().row(), 0) : QString();
}

int Tfrm_Felhasznalo::rowCount() const
{
    return m_model->rowCount();
}

QString Tfrm_Felhasznalo::userAt(int row) const
{
    return m_model->text(row, 0);
}

void Tfrm_Felhasznalo::newUser()
{
    const QString saved = editUser(QString(), this);
    if (!saved.isEmpty())
        reopen(saved);
}

void Tfrm_Felhasznalo::editCurrent()
{
    if (!hasCurrent()) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    const QString saved = editUser(currentUser(), this);
    if (!saved.isEmpty())
        reopen(saved);
}

void Tfrm_Felhasznalo::deleteCurrent()
{
    if (!hasCurrent()) {
        ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."), this);
        return;
    }
    if (!AskYesNoTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    const int row = grid->currentIndex().row();
    const QString user = m_model->text(row, 0);
    // The grid stays where the row was: on its follower, or on the row above at the end.
    QString next = user;
    if (row + 1 < m_model->rowCount())
        next = m_model->text(row + 1, 0);
    else if (row > 0)
        next = m_model->text(row - 1, 0);
    {
        Transaction t;
        LogDeletion(QStringLiteral("felhasznalo"), user + QStringLiteral(" - ") + m_model->text(row, 1),
                    CurrentSession().userName);
        ExecSql(QStringLiteral("UPDATE felhasznalo SET torolve = 'I' WHERE felhasznalo = ") + SqlQuote(user)
                + QStringLiteral(";"));
        t.commit();
    }
    reopen(next);
}

bool Tfrm_Felhasznalo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && event->type() == QEvent::Resize) {
        ApplyColumnWidths(grid, kColumnWidths);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (watched == grid) {
        const QString text = key->text();
        if (plain && text.size() == 1 && IsUserSearchKey(text.at(0))) {
            eKeres->setFocus();
            eKeres->setText(text.toLower());
            return true;
        }
    } else if (watched == eKeres && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        grid->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Tfrm_FelhasznaloSzerkeszt ----------------------------------------------------

Tfrm_FelhasznaloSzerkeszt::Tfrm_FelhasznaloSzerkeszt(QWidget* parent) : QDialog(parent), m_courier(NullText())
{
    setObjectName(kEditorName);
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));

    eFelhasznalo = new QLineEdit(this);
    eFelhasznalo->setObjectName(QStringLiteral("eFelhasznalo"));
    eFelhasznalo->setMaxLength(50);
    eFelhasznaloNev = new QLineEdit(this);
    eFelhasznaloNev->setObjectName(QStringLiteral("eFelhasznaloNev"));
    eFelhasznaloNev->setMaxLength(100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Belépőkód"), eFelhasznalo);
    form->addRow(QStringLiteral("Felhasználó"), eFelhasznaloNev);

    lInduloJelszo = new QLabel(QStringLiteral("Induló jelszó: pirosfa"), this);
    lInduloJelszo->setObjectName(QStringLiteral("lInduloJelszo"));
    bJelszo = new QPushButton(QStringLiteral("Jelszó megadás"), this);
    bJelszo->setObjectName(QStringLiteral("bJelszo"));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(lInduloJelszo, 1);
    passwordRow->addWidget(bJelszo);

    gbJogok = new QGroupBox(QStringLiteral("Jogok"), this);
    gbKorlatozasok = new QGroupBox(QStringLiteral("Korlátozások"), this);
    gbFutar = new QGroupBox(QStringLiteral("Futár önkiszolgáló (Android-iOS)"), this);
    auto* rightsLayout = new QGridLayout(gbJogok);
    auto* limitsLayout = new QVBoxLayout(gbKorlatozasok);
    auto* courierLayout = new QGridLayout(gbFutar);
    int rights = 0;
    int selfService = 0;
    const int rightRows = 9;   // two columns of rights
    for (const UserFlag& f : UserFlags()) {
        auto* box = new QCheckBox(f.caption, this);
        box->setObjectName(QStringLiteral("cb") + f.column);
        m_flags.insert(f.column, box);
        switch (f.group) {
        case UserFlag::Group::Rights:
            rightsLayout->addWidget(box, rights % rightRows, rights / rightRows);
            ++rights;
            break;
        case UserFlag::Group::Restrictions:
            limitsLayout->addWidget(box);
            break;
        case UserFlag::Group::SelfService:
            courierLayout->addWidget(box, selfService++, 0, 1, 4);
            break;
        }
    }

    eFutar = new QLineEdit(this);
    eFutar->setObjectName(QStringLiteral("eFutar"));
    eFutar->setReadOnly(true);
    eFutar->setFocusPolicy(Qt::NoFocus);
    bFutarValaszt = new QPushButton(QStringLiteral("Választ"), this);
    bFutarValaszt->setObjectName(QStringLiteral("bFutarValaszt"));
    // The courier register is not part of this version yet.
    bFutarValaszt->setEnabled(false);
    bFutarValaszt->setToolTip(QStringLiteral("A futár választó ebben a változatban még nem érhető el."));
    bFutarTorol = new QPushButton(QStringLiteral("Töröl"), this);
    bFutarTorol->setObjectName(QStringLiteral("bFutarTorol"));
    courierLayout->addWidget(new QLabel(QStringLiteral("Futár"), this), selfService, 0);
    courierLayout->addWidget(eFutar, selfService, 1);
    courierLayout->addWidget(bFutarValaszt, selfService, 2);
    courierLayout->addWidget(bFutarTorol, selfService, 3);

    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bMegsem->setObjectName(QStringLiteral("bMegsem"));
    for (QPushButton* b : {bJelszo, bFutarValaszt, bFutarTorol, bOk, bMegsem})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(passwordRow);
    layout->addWidget(gbJogok);
    layout->addWidget(gbKorlatozasok);
    layout->addWidget(gbFutar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bJelszo, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("bJelszo"), [this] { askPassword(); }); });
    connect(bFutarTorol, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("bFutarTorol"), [this] { clearCourier(); }); });
    connect(bOk, &QPushButton::clicked, this, [this] {
        runAction(QStringLiteral("bOk"), [this] {
            if (save())
                accept();
        });
    });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFormConventions(this);
    eFelhasznaloNev->installEventFilter(this);
}

void Tfrm_FelhasznaloSzerkeszt::runAction(const QString& name, const std::function<void()>& body)
{
    RunAction(objectName(), name, body);
}

bool Tfrm_FelhasznaloSzerkeszt::load(const QString& userName)
{
    m_original.clear();
    m_newDigest.clear();
    m_courier = NullText();
    if (userName.isEmpty()) {
        eFelhasznalo->clear();
        eFelhasznaloNev->clear();
        for (const UserFlag& f : UserFlags())
            m_flags.value(f.column)->setChecked(f.newUserDefault);
        eFutar->clear();
        m_newDigest = PasswordDigest(QString::fromLatin1(kInitialPassword));
        return true;
    }
    QSqlQuery q = RunBound(QStringLiteral("SELECT * FROM felhasznalo WHERE felhasznalo = ? AND torolve = 'N'"), {userName});
    bool found = false;
    // The key's collation ignores case; the editor takes the exact name only.
    while (!found && q.next()) {
        const QSqlRecord row = q.record();
        if (row.value(QStringLiteral("felhasznalo")).toString() != userName)
            continue;
        found = true;
        m_original = userName;
        eFelhasznalo->setText(userName);
        eFelhasznaloNev->setText(row.value(QStringLiteral("felhasznalo_nev")).toString());
        for (const UserFlag& f : UserFlags())
            m_flags.value(f.column)->setChecked(row.value(f.column).toString() == QLatin1String("I"));
        const QVariant courier = row.value(QStringLiteral("futar"));
        m_courier = courier.isNull() ? NullText() : QVariant(courier.toString());
        eFutar->setText(courier.toString());
    }
    DrainResults(q);
    return found;
}

bool Tfrm_FelhasznaloSzerkeszt::save()
{
    const QString login = eFelhasznalo->text().trimmed();
    const QString problem = UserLoginProblem(login, m_original);
    if (!problem.isEmpty()) {
        ShowErrorTr(problem, this);
        eFelhasznalo->setFocus();
        return false;
    }
    QStringList columns{QStringLiteral("felhasznalo"), QStringLiteral("felhasznalo_nev"), QStringLiteral("futar")};
    QVariantList values{login, eFelhasznaloNev->text(), m_courier};
    for (const UserFlag& f : UserFlags()) {
        columns << f.column;
        values << (m_flags.value(f.column)->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
    }
    // Editing never touches the stored digest unless a password was given here.
    if (!m_newDigest.isEmpty()) {
        columns << QStringLiteral("jelszomd5");
        values << m_newDigest;
    }
    if (isNew()) {
        columns << QStringLiteral("raktar") << QStringLiteral("torolve");
        values << 1 << QStringLiteral("N");
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        ExecBound(QStringLiteral("INSERT INTO felhasznalo (") + columns.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                  values);
    } else {
        QStringList assignments;
        for (const QString& c : columns)
            assignments << c + QStringLiteral(" = ?");
        values << m_original;
        ExecBound(QStringLiteral("UPDATE felhasznalo SET ") + assignments.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE felhasznalo = ? AND torolve = 'N'"),
                  values);
    }
    m_saved = login;
    return true;
}

void Tfrm_FelhasznaloSzerkeszt::askPassword()
{
    QString first;
    if (!AskText(QStringLiteral("Jelszó"), QStringLiteral("Add meg a jelszót!"), first, 0, -1, true, true))
        return;
    QString second;
    if (!AskText(QStringLiteral("Jelszó ismétlés"), QStringLiteral("Add meg a jelszót még egyszer!"), second, 0, -1,
                 true, true))
        return;
    if (first != second) {
        ShowErrorTr(QStringLiteral("A megadott jelszavak nem egyeznek."), this);
        return;
    }
    m_newDigest = PasswordDigest(first);
}

void Tfrm_FelhasznaloSzerkeszt::clearCourier()
{
    m_courier = NullText();
    eFutar->clear();
}

void Tfrm_FelhasznaloSzerkeszt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    eFelhasznalo->setFocus();
}

bool Tfrm_FelhasznaloSzerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eFelhasznaloNev && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isLetter()) {
            eFelhasznaloNev->insert(
                UpperWordStartKey(eFelhasznaloNev->text(), eFelhasznaloNev->cursorPosition(), text));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Entry functions --------------------------------------------------------------

void ShowUsers(QWidget* parent)
{
    RunAction(kListName, QStringLiteral("ShowUsers"), [&] {
        Tfrm_Felhasznalo window(parent);
        window.openQuery();
        window.exec();
    });
}

QString EditUser(const QString& userName, QWidget* parent)
{
    QString saved;
    RunAction(kEditorName, QStringLiteral("EditUser"), [&] {
        Tfrm_FelhasznaloSzerkeszt dialog(parent);
        if (!dialog.load(userName)) {
            ShowErrorTr(QStringLiteral("A felhasználó nem található."), parent);
            return;
        }
        if (dialog.exec() == QDialog::Accepted)
            saved = dialog.savedName();
    });
    return saved;
}
