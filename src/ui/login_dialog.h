#pragma once
// The login dialog (Tfrm_Login): user name and password, checked against the
// users table, with the password change "Új jelszó".

#include <QDialog>

class QLineEdit;
class QPushButton;

class Tfrm_Login : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Login(QWidget* parent = nullptr);

    QLineEdit* eUser;
    QLineEdit* ePassword;
    QPushButton* bOk;
    QPushButton* bCancel;
    QPushButton* bNewPassword;

public slots:
    // OK: closes the dialog when the check passes, else says why and stays.
    void tryAccept();
    void changePassword();

private:
    bool check();
};

// Shows the login; after a passing check the session's user name and rights
// come from the user's row. False when cancelled.
bool Login();
// Fills the session's user and rights from the users table.
void LoadUserRights(const QString& userName);
