#pragma once
// One sellable item (a row of `cikkszam`): the defaults of a new item, the
// automatic item code, the checks before a save and the item editor
// Tfrm_TorzsCikkszam_Szerkeszt ("Árlista tétel"), four pages over one row.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The next automatic item code: the largest number among the codes of the
// length `autocikkszamhossz` plus one, padded with zeros to that length
// (a longer number is not cut). Deleted items count.
QString NextAutoItemCode();
// The same rule over any code column: the largest number among the codes of
// the given length plus one, padded with zeros (stock items use it too).
QString NextAutoCode(const QString& table, const QString& codeColumn, int length);

// Fills a `cikkszam` row being inserted with the defaults of a new item,
// from the category (-1: none) or the settings. `koretrekerdez`,
// `konyhara`, `ezkoret` and `vanbix` are set only where the row has them.
void SetItemDefaults(QSqlRecord& row, qint64 category);
// The same defaults through a setter, for rows kept otherwise (the item
// import's); onlyIfPresent marks the columns set only where the row has
// them. automaticCode: the automatic item code too.
using ItemFieldSetter = std::function<void(const QString& column, const QVariant& value, bool onlyIfPresent)>;
void FillItemDefaults(const ItemFieldSetter& setter, qint64 category, bool automaticCode);

// Chooses a colour starting from the given one; false when cancelled. The
// colour dialog unless replaced (tests).
std::function<bool(QColor& colour, QWidget* owner)>& ItemColourChooser();

// A Windows colour value (red in the low byte) and back.
QColor ItemColour(int windowsColour);
int WindowsColour(const QColor& colour);

class Tfrm_TorzsCikkszam_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    // id -1: a new item with the defaults of the category (-1: none).
    Tfrm_TorzsCikkszam_Szerkeszt(qint64 id, qint64 category, QWidget* parent = nullptr);

    bool isNew() const { return m_new; }
    bool loaded() const { return m_loaded; }
    // -1 "<<", 1 ">>", 0 otherwise.
    int navigation() const { return m_navigation; }
    // The row's id; -1 before a new item is saved.
    qint64 itemId() const;

    // The checks before a save, in order; the first failure is shown, its
    // field focused, and false returned.
    bool validateItem();
    // Writes the row and rewrites its remarks in one transaction; returns
    // the item's id. Throws DbError and leaves the database as it was.
    qint64 save();

    // The row as edited, by column.
    QVariant value(const QString& column) const;
    // Sets a column and shows it in every field bound to it.
    void setValue(const QString& column, const QVariant& value);

    // The buttons' work, callable from tests.
    void pickUnit();
    void pickCategory();
    void pickClassification();
    void pickVat(bool takeaway);
    void pickNtakCategory();
    void pickNtakUnit();
    void pickLinkedItem(const QString& column);
    void clearLinkedItem(const QString& column);
    void chooseColour();
    void sameStockItem();
    void codeLeft(QLineEdit* edit);

    QTabWidget* pages;
    // Page "Ravio".
    QLineEdit* eCikkszam;
    QLineEdit* eNev;
    QLineEdit* eNev2;
    QLineEdit* ePgepGyujto;
    QLineEdit* ePgepGyujto2;
    QLineEdit* eAfakulcs;
    QLineEdit* eAfakulcs2;
    QLineEdit* eAr;
    QLineEdit* eAr2;
    QLineEdit* eAr3;
    QLineEdit* eAr4;
    QLineEdit* eNyomtato[4];
    QLabel* lSzin;
    QPushButton* bSzin;
    // Page "Ravio.Futár".
    QLineEdit* eCikkszamF;
    QLineEdit* eNevF;
    // Page "NTAK".
    QLineEdit* eCikkszamN;
    QLineEdit* eNevN;
    QWidget* pnlNtak;          // the NTAK fields and their buttons
    QLineEdit* eNtakKatKod;
    QLineEdit* eNtakMert;
    QLineEdit* eNtakSzorzo;
    // Page "Egyebek".
    QPlainTextEdit* mMegjegyzesek;

    QPushButton* bElozo;       // "<<"
    QPushButton* bKovetkezo;   // ">>"
    QPushButton* bOk;
    QPushButton* bMegsem;
    QPushButton* bAlapanyag;

    // Read-only boxes showing the names behind a column (all pages).
    QList<QLineEdit*> nameBoxes(const QString& column) const;
    // The editable fields bound to a column (all pages).
    QList<QWidget*> fields(const QString& column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Text, Upper, Int, Float, Flag, Memo };
    struct Binding {
        QString column;
        Kind kind;
        QWidget* widget;
    };
    QLineEdit* bindEdit(const QString& column, Kind kind, int maxLength, const char* name);
    QCheckBox* bindFlag(const QString& column, const QString& caption, const char* name);
    QPlainTextEdit* bindMemo(const QString& column, const char* name);
    QLineEdit* nameBox(const QString& column);
    void showValue(const Binding& b);
    void fieldEdited(QWidget* widget);
    void showNames();
    void showName(const QString& column);
    void finishWith(int direction);
    void fail(const QString& message, QWidget* focus, int page = -1);

    QSqlRecord m_row;
    QSqlRecord m_original;
    bool m_new = false;
    bool m_loaded = true;
    int m_navigation = 0;
    bool m_showing = false;
    QList<Binding> m_bindings;
    QList<QPair<QString, QLineEdit*>> m_nameBoxes;
    QList<QLineEdit*> m_codeEdits;
    QList<QLineEdit*> m_nameEdits;
};

// The item editor on id (-1: a new item of the category, -1 for none).
// Returns the saved item's id or -1 when cancelled; navigation receives -1
// for "<<", 1 for ">>", 0 otherwise; page gives the page shown first and
// receives the page shown last.
qint64 EditItem(qint64 id, qint64 category, int* navigation = nullptr, int* page = nullptr);
