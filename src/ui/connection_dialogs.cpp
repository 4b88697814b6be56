/*
 * Asks for the connection details of a database, tests them, and lets the user choose among the
 * stored connections. Both dialogs go through TestConnection, which tries a connection string on a
 * separate named connection and reports the error as text. The entry dialog enables OK only after
 * a successful test, and NewConnection then stores the accepted string in the ini file.
 * ChooseDatabase returns an index into the caller's list, or the list's size when a connection was
 * just created.
 */
#include "ui/connection_dialogs.h"

#include "core/db.h"
#include "core/ini_file.h"
#include "core/prompt.h"
#include "core/stored_connections.h"
#include "core/workstation.h"
#include "ui/form_conventions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

// Returns an empty string on success, so a failure must never produce one: an error whose message
// is blank is replaced by a general text.
QString TestConnection(const QString& connectionString)
{
    static const QString name = QStringLiteral("ravio_connection_test");
    QString error;
    try {
        // The handle lives only inside this block. Qt requires that no QSqlDatabase object still
        // refers to a connection when removeDatabase is called, and that call runs after success
        // and DbError alike.
        QSqlDatabase db = OpenNamedConnection(name, ParseConnectionString(connectionString));
        db.close();
    } catch (const DbError& e) {
        error = e.message();
        if (error.trimmed().isEmpty())
            error = QStringLiteral("Ismeretlen hiba");
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

Tfrm_Init::Tfrm_Init(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Init"));
    setWindowTitle(QStringLiteral("Adatbázis beállítás"));
    auto* form = new QFormLayout;
    eServer = new QLineEdit(this);
    eUser = new QLineEdit(this);
    ePassword = new QLineEdit(this);
    ePassword->setEchoMode(QLineEdit::Password);
    eDatabase = new QLineEdit(this);
    eDisplayName = new QLineEdit(this);
    ePort = new QLineEdit(QStringLiteral("3306"), this);
    ePort->setValidator(new QIntValidator(1, 65535, ePort));
    form->addRow(QStringLiteral("Kiszolgáló (webszerver) név, vagy IP cím"), eServer);
    form->addRow(QStringLiteral("Felhasználó"), eUser);
    form->addRow(QStringLiteral("Jelszó"), ePassword);
    form->addRow(QStringLiteral("Tárhely, vagy adatbázis neve"), eDatabase);
    form->addRow(QStringLiteral("Adatbázis megjelenített neve"), eDisplayName);
    form->addRow(QStringLiteral("Port"), ePort);
    bTest = new QPushButton(QStringLiteral("Kapcsolat tesztelése"), this);
    bOk = new QPushButton(QStringLiteral("Rendben"), this);
    bCancel = new QPushButton(QStringLiteral("Mégsem"), this);
    // OK starts disabled and is enabled only by testConnection, so untested details cannot be
    // accepted with it.
    bOk->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bTest);
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(bTest, &QPushButton::clicked, this, &Tfrm_Init::testConnection);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A changed field needs a new test before the connection can be accepted.
    for (QLineEdit* e : {eServer, eUser, ePassword, eDatabase, eDisplayName, ePort})
        connect(e, &QLineEdit::textEdited, bOk, [this] { bOk->setEnabled(false); });
    eServer->installEventFilter(this);
    setTabOrder(eServer, eUser);
    setTabOrder(eUser, ePassword);
    setTabOrder(ePassword, eDatabase);
    setTabOrder(eDatabase, eDisplayName);
    setTabOrder(eDisplayName, ePort);
    setTabOrder(ePort, bTest);
    ApplyFormConventions(this, {PlacementKind::Position});
}

QString Tfrm_Init::connectionString() const
{
    ConnectionParams p;
    p.database = eDatabase->text().trimmed();
    p.host = eServer->text().trimmed();
    // An empty port field means 3306, the usual MariaDB port. The password is the one field taken
    // without trimming, since blanks can be part of it.
    p.port = ePort->text().trimmed().isEmpty() ? 3306 : ePort->text().trimmed().toInt();
    p.user = eUser->text().trimmed();
    p.password = ePassword->text();
    p.displayName = eDisplayName->text().trimmed();
    return p.toConnectionString();
}

void Tfrm_Init::testConnection()
{
    const QString error = TestConnection(connectionString());
    if (!error.isEmpty()) {
        ShowError(QStringLiteral("Hiba: ") + error, this);
        return;
    }
    bOk->setEnabled(true);
    bOk->setFocus();
}

bool Tfrm_Init::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == eServer && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Enter in the server field is a shortcut for OK and obeys the same condition.
            // The key is consumed even when OK is disabled, so it has no other effect in the
            // dialog.
            if (bOk->isEnabled())
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// connectionString is written only after OK; on cancel both it and the ini file stay untouched. On
// success the connection is already saved when the caller gets it.
bool NewConnection(QString& connectionString)
{
    Tfrm_Init dlg;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    connectionString = dlg.connectionString();
    IniFile ini(IniPath());
    StoreConnection(ini, connectionString);
    ini.save();
    return true;
}

// entries are the texts shown and connections the matching strings; the two lists must run in the
// same order, because the selected row is used as the index into connections.
Tfrm_AdatbazisNyit::Tfrm_AdatbazisNyit(const QStringList& entries, const QStringList& connections,
                                       const QString& caption, QWidget* parent)
    : QDialog(parent), m_connections(connections)
{
    setObjectName(QStringLiteral("frm_AdatbazisNyit"));
    setWindowTitle(caption);
    ListBox1 = new QListWidget(this);
    ListBox1->addItems(entries);
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Mégsem"), this);
    bNew = new QPushButton(QStringLiteral("Új"), this);
    bOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bNew);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    connect(bOk, &QPushButton::clicked, this, &Tfrm_AdatbazisNyit::acceptSelected);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &Tfrm_AdatbazisNyit::acceptSelected);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bNew, &QPushButton::clicked, this, &Tfrm_AdatbazisNyit::createNew);
    ListBox1->installEventFilter(this);
    resize(420, 300);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
}

void Tfrm_AdatbazisNyit::acceptSelected()
{
    const int row = ListBox1->currentRow();
    // The row is -1 when nothing is selected, as in an empty list; a row without a matching
    // connection is ignored as well.
    if (row < 0 || row >= m_connections.size())
        return;
    // The connection is tried before the dialog closes, so after a failure the user can still pick
    // another one.
    const QString error = TestConnection(m_connections.at(row));
    if (!error.isEmpty()) {
        ShowError(QStringLiteral("Hiba: ") + error, this);
        return;
    }
    m_chosen = row;
    accept();
}

void Tfrm_AdatbazisNyit::createNew()
{
    QString connection;
    if (!NewConnection(connection))
        return;
    m_newConnection = connection;
    // One past the last stored index marks the new connection: with three stored entries, 0 to 2
    // are existing ones and 3 is the new one. It needs no test here, as Tfrm_Init has already
    // required one.
    m_chosen = m_connections.size();
    accept();
}

// Makes the arrow keys wrap around: Up on the first row goes to the last, Down on the last to the
// first. Other moves are left to the list; the count check keeps an empty list out, where last
// would be -1.
bool Tfrm_AdatbazisNyit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress && ListBox1->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int last = ListBox1->count() - 1;
        if (key == Qt::Key_Up && ListBox1->currentRow() == 0) {
            ListBox1->setCurrentRow(last);
            return true;
        }
        if (key == Qt::Key_Down && ListBox1->currentRow() == last) {
            ListBox1->setCurrentRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int ChooseDatabase(const QStringList& entries, const QStringList& connections, const QString& caption,
                   QString* newConnection)
{
    // A single stored connection that works is used without asking. If it fails, the dialog opens
    // so that the user can retry it or enter a new one.
    if (connections.size() == 1 && TestConnection(connections.first()).isEmpty())
        return 0;
    Tfrm_AdatbazisNyit dlg(entries, connections, caption);
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    if (newConnection)
        *newConnection = dlg.newConnection();
    return dlg.chosen();
}
