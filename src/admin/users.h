#pragma once
// The users of the programs and their rights: the user list (Tfrm_Felhasznalo)
// and the user editor (Tfrm_FelhasznaloSzerkeszt). Who may open the list is
// decided by the main window, not here.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Decisions without widgets --------------------------------------------------

// One 'I'/'N' column of `felhasznalo` that the editor shows as a check box.
struct UserFlag {
    QString column;
    QString caption;
    bool newUserDefault;
    enum class Group { Rights, Restrictions, SelfService } group;
};
// Every flag of the editor, in the order it shows them.
const QVector<UserFlag>& UserFlags();

// The password a new user starts with; only its digest is stored.
inline constexpr const char* kInitialPassword = "pirosfa";

// The list's query lines for the base condition and a search text.
QStringList UserListQueryLines();
QString UserListCondition(const QString& searchText);

// Characters that, typed in the list, start a new search.
bool IsUserSearchKey(QChar c);

// Why a login name cannot be saved, or an empty text when it can. originalName
// is the stored name of the edited user (empty for a new one); the login name
// must be trimmed already.
QString UserLoginProblem(const QString& login, const QString& originalName);

// True when the user is the only live user with the `rendszergazda` right:
// without that user nobody could administer a login-required installation.
// Inside a transaction the administrators' rows stay locked until it ends.
bool IsLastAdministrator(const QString& user);
inline constexpr const char* kLastAdministratorDeleted =
    "Az utolsó rendszergazda jogú felhasználó nem törölhető.";
inline constexpr const char* kLastAdministratorRight =
    "Az utolsó rendszergazda jogú felhasználótól a Rendszergazda jog nem vehető el.";

// --- The list -----------------------------------------------------------------

class Tfrm_Felhasznalo : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Felhasznalo(QWidget* parent = nullptr);

    // Opens the list and goes to the user (the first row when missing).
    void openQuery(const QString& userName = QString()) { ListWindow::openQuery(userName); }

    QString currentUser() const;
    QString userAt(int row) const { return keyAt(row).toString(); }

    // The editor that aUj and aSzerkeszt open; EditUser unless a test replaces it.
    std::function<QString(const QString& userName, QWidget* parent)> editUser;

    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override { return UserListCondition(text); }
    bool startsSearch(const QKeyEvent* key) const override;

private:
    void newUser();
    void editCurrent();
    void deleteCurrent();
};

// --- The editor -----------------------------------------------------------------

class Tfrm_FelhasznaloSzerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_FelhasznaloSzerkeszt(QWidget* parent = nullptr);

    // Loads a live user by the exact name, or prepares a new user when the name
    // is empty. False when no live user has that name.
    bool load(const QString& userName);
    // Checks the input (ShowError and false when it is refused) and writes the
    // row in one statement.
    bool save();
    // "Jelszó megadás": asks the password twice; the digest is written by save().
    void askPassword();
    // "Választ": the chosen courier's code becomes the courier link and the login name.
    void chooseCourier();
    void clearCourier();

    bool isNew() const { return m_original.isEmpty(); }
    QString savedName() const { return m_saved; }
    QCheckBox* flagBox(const QString& column) const { return m_flags.value(column); }

    QLineEdit* eFelhasznalo;
    QLineEdit* eFelhasznaloNev;
    QLabel* lInduloJelszo;
    QPushButton* bJelszo;
    QGroupBox* gbJogok;
    QGroupBox* gbKorlatozasok;
    QGroupBox* gbFutar;
    QLineEdit* eFutar;
    QPushButton* bFutarValaszt;
    QPushButton* bFutarTorol;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runAction(const QString& name, const std::function<void()>& body);

    QHash<QString, QCheckBox*> m_flags;
    QString m_original;        // stored name of the edited user, empty for a new one
    QVariant m_courier;        // `futar`: null when the user stands for no courier
    QString m_newDigest;       // digest to store, empty: keep the stored one
    QString m_saved;
};

// --- Entry functions --------------------------------------------------------------

// The user list, modal.
void ShowUsers(QWidget* parent = nullptr);
// The user editor for a user, or for a new user when the name is empty.
// Returns the saved login name, or an empty text when cancelled.
QString EditUser(const QString& userName, QWidget* parent = nullptr);
