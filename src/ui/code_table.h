#pragma once
// The code-table window (Tfrm_Torzsadat): picks or maintains the rows of a
// simple code table {t} with the key column {t} and the name column {t}_nev,
// optionally soft-deleted through `torolve` and restricted to one parent.

#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "(parent = value)" and/or "(torolve = 'N')", or "(1 = 1)" without either.
// The parent column must be a plain identifier (it comes from code).
QString CodeTableBaseCondition(const QString& parentColumn, const QVariant& parentValue, bool softDelete);
// The three lines of the window's query.
QStringList CodeTableQueryLines(const QString& table, const QString& condition);

class Tfrm_Torzsadat : public ListWindow {
    Q_OBJECT
public:
    // Table and parent column come from code; a name that is not a plain
    // identifier is refused with std::invalid_argument.
    Tfrm_Torzsadat(const QString& table, bool pickMode, bool softDelete, bool readOnly, const QString& parentColumn,
                   const QVariant& parentValue, const QString& caption, QWidget* parent = nullptr);

    // Opens the query and positions it on the key (the first row when missing).
    void openQuery(qint64 currentKey) { ListWindow::openQuery(currentKey); }

    qint64 currentKey() const;     // 0 when there is no row (or a null key)
    QString currentName() const;
    bool editing() const;

    QGroupBox* pnlSzerkeszt;
    QLineEdit* eKulcs;
    QLineEdit* eNev;
    QPushButton* bOk;
    QPushButton* bMegsem;

    QAction* aElfogad;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    bool startsSearch(const QKeyEvent* key) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startEdit(bool newRow);
    void post();
    void cancelEdit();
    void acceptCurrent();
    void deleteCurrent();
    bool keyIsAutoIncrement();
    void setEditing(bool on);

    QString m_table;
    QString m_nameColumn;
    bool m_pickMode;
    bool m_softDelete;
    bool m_readOnly;
    QString m_parentColumn;
    QVariant m_parentValue;
    QString m_baseCondition;
    bool m_newRow = false;
    qint64 m_editKey = 0;
    int m_autoIncrement = -1;   // key column AUTO_INCREMENT: -1 not yet read
};

// The code-table window as a modal dialog. Returns the chosen key (a null
// key reads as 0) with its name in chosenName, or -1 when the window was
// closed without a choice.
qint64 PickFromCodeTable(qint64 currentKey, bool pickMode, const QString& table, bool softDelete, bool readOnly,
                         const QString& parentColumn, const QVariant& parentValue, const QString& caption,
                         QString* chosenName = nullptr);
