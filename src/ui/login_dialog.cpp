/*
 * Asks for a user name and password in a modal dialog and, once they pass, fills the session from
 * the user's row. OK and the password change both go through the same check, so neither goes on
 * with a rejected pair. The dialog's own code leaves the session alone: Login waits for
 * acceptance, reads the name back from the field and loads the rights with a separate query.
 */
#include "ui/login_dialog.h"

#include "core/db.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "ui/ask_dialogs.h"
#include "ui/form_conventions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

Tfrm_Login::Tfrm_Login(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Login"));
    setWindowTitle(QStringLiteral("Belépés azonosítás"));
    eUser = new QLineEdit(this);
    ePassword = new QLineEdit(this);
    ePassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Felhasználó"), eUser);
    form->addRow(QStringLiteral("Jelszó"), ePassword);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Mégsem"), this);
    bNewPassword = new QPushButton(QStringLiteral("Új jelszó"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bNewPassword);
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(bOk, &QPushButton::clicked, this, &Tfrm_Login::tryAccept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bNewPassword, &QPushButton::clicked, this, &Tfrm_Login::changePassword);
    // Enter in the password field is the same as OK (one Enter).
    SetEnterButton(bOk);
    // A push button in a QDialog starts as autoDefault and takes Enter over from the default
    // button while it has the focus. Turning this off here keeps Enter with OK.
    bCancel->setAutoDefault(false);
    bNewPassword->setAutoDefault(false);
    setTabOrder(eUser, ePassword);
    setTabOrder(ePassword, bOk);
    setTabOrder(bOk, bCancel);
    setTabOrder(bCancel, bNewPassword);
    ApplyFormConventions(this, {PlacementKind::Position});
}

// Shows the error itself, so callers just return on false. The typed fields stay as they are for
// another try.
bool Tfrm_Login::check()
{
    if (CheckUserPassword(eUser->text(), ePassword->text()))
        return true;
    ShowErrorTr(QStringLiteral("Érvénytelen felhasználó, vagy jelszó"), this);
    return false;
}

void Tfrm_Login::tryAccept()
{
    if (check())
        accept();
}

// The current password is taken from the main fields, so both must be filled in before the button
// is used. Cancelling either prompt leaves the stored password as it was.
void Tfrm_Login::changePassword()
{
    if (!check())
        return;
    QString first;
    if (!AskText(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), first, 0, -1, true, true))
        return;
    QString second;
    if (!AskText(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"), second, 0, -1, true, true))
        return;
    // The comparison is exact, letter case included: "Alma1" and "alma1" are refused.
    if (first != second) {
        ShowErrorTr(QStringLiteral("A megadott jelszavak nem egyezőek"), this);
        return;
    }
    SetUserPassword(eUser->text(), first);
    ShowInfo(QStringLiteral("Jelszó változtatás kész."), this);
}

// Without a matching row the session keeps its previous user and rights.
void LoadUserRights(const QString& userName)
{
    QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM felhasznalo WHERE felhasznalo = ") + SqlQuote(userName)
                         + QStringLiteral(";"));
    if (q.next()) {
        Session& s = CurrentSession();
        // The name comes from the row, so the session carries the stored spelling; the typed name
        // is passed as the fallback for a null.
        s.userName = NullToStr(q.record().value(QStringLiteral("felhasznalo")), userName);
        s.rights = RightsFromRecord(q.record());
    }
    DrainResults(q);
}

bool Login()
{
    Tfrm_Login dlg;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The dialog object lives until the function returns, so its field can still be read after
    // exec has closed the window.
    LoadUserRights(dlg.eUser->text());
    return true;
}
