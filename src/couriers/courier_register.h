#pragma once
// The register of couriers and other staff (Tfrm_Futar) and the editor of
// one person (Tfrm_FutarSzerkeszt).

#include "couriers/courier_picker.h"

#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

// --- Rules without widgets ----------------------------------------------------

// What the editor's code field makes of a typed text: upper case.
QString CourierCodeText(const QString& text);
// The refusal of a new person's code: empty code, or a code any row holds
// (deleted rows too); empty when the code is free.
QString NewCourierCodeRefusal(const QString& code);
// The key typed into an edit of the editor: the name upper-cases its first
// letter and every letter after a blank, the city and the address the first
// letter of an empty field; letters a-z only.
QString CourierNameKey(const QString& text, int cursorPosition, const QString& key);
QString CourierFirstLetterKey(const QString& text, const QString& key);

// --- Register window ------------------------------------------------------------

// "Futárok, alkalmazottak adatai ".
class Tfrm_Futar : public CourierListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Futar(QWidget* parent = nullptr);
    void open(const QString& code = QString());

    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aExcel;
    QAction* aHtml;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;

private:
    void newPerson();
    void editCurrent();
    void deleteCurrent();
};

// --- Editor ----------------------------------------------------------------------------

// "Futár, alkalmazott adatainak szerkesztése". An empty code edits a new
// person preset as a courier of the current kitchen.
class Tfrm_FutarSzerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_FutarSzerkeszt(const QString& code, QWidget* parent = nullptr);
    bool loaded() const { return m_loaded; }
    bool isNew() const { return m_new; }
    // The code of the saved row; empty before a save.
    QString savedCode() const { return m_saved; }
    // OK: checks, writes and closes; a refusal keeps the dialog open.
    void save();

    QLineEdit* eFutar;
    QLineEdit* eNev;
    QLineEdit* eMegjegyzes;
    QLineEdit* eIrsz;
    QLineEdit* eVaros;
    QLineEdit* eCim;
    QLineEdit* eTelefon;
    QLineEdit* eRendszam;
    QLineEdit* eBeosztas;
    QCheckBox* cbFutar;
    QCheckBox* cbWeb;
    QPlainTextEdit* mWebMegjegyzes;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void codeLeft();

    QString m_code;
    bool m_new;
    bool m_loaded = true;
    int m_kitchen = 0;
    QString m_saved;
};

// The register window (right `torzsszerkeszt`).
void ShowCouriers(QWidget* parent = nullptr);
// The editor on a person; an empty code makes a new one. Returns the saved
// code, empty when cancelled.
QString EditCourier(const QString& code, QWidget* parent = nullptr);
