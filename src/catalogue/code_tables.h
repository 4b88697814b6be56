#pragma once
// The catalogue's small master tables: item categories (cikkat) with their
// order and the defaults new items inherit, NTAK categories (read-only), cash
// entry types (kasszatip) and letter texts (levelszoveg), each as a list that
// maintains the table or picks a row, with the editor of one row.

#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QSyntaxHighlighter>
#include <QVariant>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// --- Rules without widgets ------------------------------------------------------

// The first live item of the category as "code: name", empty when none uses it.
QString CategoryInUseBy(qint64 category);
// Moves the category one place up (direction -1) or down (1) in the order.
void MoveCategory(qint64 category, int direction);

// --- The list base ------------------------------------------------------------------

// What a code-table list declares besides its query.
struct CodeListSpec {
    ListWindow::Declaration declaration;
    QString nameField;            // the name a pick returns
    QStringList titles;
    QStringList flagFields;       // drawn as ticked or empty boxes
    // The right new, edit and delete require; null: the list has none of them.
    std::function<bool()> allowed;
    QString searchBase;           // the WHERE condition a search starts from; empty: locate only
    QString searchColumns;        // the columns the search filters
    bool wordsFilter = false;     // SqlWordsFilter instead of SqlLikeFilter
};

// Elfogad in pick mode (a double click and Enter in the grid accept),
// otherwise a double click edits; new, edit and delete with a right;
// Bezár returns nothing.
class CodeList : public ListWindow {
    Q_OBJECT
public:
    void openQuery(qint64 currentKey) { ListWindow::openQuery(currentKey); }
    qint64 currentKey() const { return currentKeyValue().toLongLong(); }
    QString currentName() const { return currentText(m_spec.nameField); }
    bool pickMode() const { return m_pickMode; }

    QAction* aElfogad = nullptr;
    QAction* aUj = nullptr;
    QAction* aSzerkeszt = nullptr;
    QAction* aTorol = nullptr;
    QAction* aBezar = nullptr;

protected:
    CodeList(const CodeListSpec& spec, bool pickMode, bool editable, QWidget* parent);

    // The editor of one row (-1: a new row): the saved key or -1.
    virtual qint64 editRow(qint64) { return -1; }
    // Deletes the current row after the right was checked; asks itself.
    virtual void deleteCurrent();
    virtual void deleteRow(qint64) {}
    // Whether the current row may be accepted.
    virtual bool mayAccept();

    bool allowed();
    void editCurrent(bool newRow);
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;

    CodeListSpec m_spec;
    bool m_pickMode;
};

// "Rendelhető tétel kategóriák".
class Tfrm_TorzsCikkat : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsCikkat(bool pickMode, QWidget* parent = nullptr);
    QAction* aFel;
    QAction* aLe;
    QAction* aFrissit;
protected:
    qint64 editRow(qint64 key) override;
    void deleteCurrent() override;
private:
    void move(int direction);
};

// "NTak kategóriák": read-only, a double click always accepts.
class Tfrm_TorzsNtakKat : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsNtakKat(bool pickMode, QWidget* parent = nullptr);
    QString currentCode() const { return currentText(QStringLiteral("ntak_kat_kod")); }
};

// "Kassza típusok": deleted for good.
class Tfrm_TorzsKasszatip : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKasszatip(bool pickMode, QWidget* parent = nullptr);
protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
};

// "Levélszövegek", with the current body under the grid.
class Tfrm_TorzsLevelSzoveg : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsLevelSzoveg(bool pickMode, QWidget* parent = nullptr);
    QPlainTextEdit* mSzoveg;
    QAction* aKereso;
protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
    void deleteCurrent() override;
    bool mayAccept() override;
    void currentRowChanged() override;
};

// --- Editors ---------------------------------------------------------------------------

// OK saves (a refusal keeps everything typed and the dialog open), Ctrl+Enter
// saves, Mégsem cancels.
class CodeEditor : public QDialog {
    Q_OBJECT
public:
    bool loaded() const { return m_loaded; }
    qint64 savedKey() const { return m_saved; }
    QPushButton* bOk;
    QPushButton* bMegsem;
protected:
    CodeEditor(qint64 key, const QString& windowName, const QString& caption, QWidget* parent);
    void finish(QLayout* fields);
    // The first character typed into the empty edit arrives upper-cased.
    void upperFirst(QLineEdit* edit);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The reason of a refusal (empty: fine), then the write returning the key.
    virtual QString check() { return QString(); }
    virtual qint64 write() = 0;
    qint64 m_key;
    bool m_loaded = true;
private:
    void save();
    qint64 m_saved = -1;
    QList<QLineEdit*> m_upperFirst;
};

// "Kategória".
class Tfrm_TorzsCikkat_Szerkeszt : public CodeEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsCikkat_Szerkeszt(qint64 key, QWidget* parent = nullptr);
    QLineEdit* eNev;
    QLineEdit* eNev2;
    QSpinBox* eSorrend;
    QCheckBox* cbVanKedv;
    QSpinBox* eKedvDb;
    QSpinBox* eKedvSzaz;
    QCheckBox* cbWeb;
    QPlainTextEdit* mLeiras;
    // The keys behind the pickers and their names.
    QVariant mert, besorolas, afakod, afakod2, ntakKat, ntakMert;
    QLineEdit* eMert;
    QLineEdit* eBesorolas;
    QLineEdit* eAfakod;
    QLineEdit* eAfakod2;
    QLineEdit* eNtakKat;
    QLineEdit* eNtakMert;
    QPushButton* bMert;
    QPushButton* bBesorolas;
    QPushButton* bAfakod;
    QPushButton* bAfakod2;
    QPushButton* bNtakKat;
    QPushButton* bNtakMert;
    void showNames();
protected:
    QString check() override;
    qint64 write() override;
};

// "Kassza típus".
class Tfrm_TorzsKasszatip_Szerkeszt : public CodeEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKasszatip_Szerkeszt(qint64 key, QWidget* parent = nullptr);
    QLineEdit* eNev;
    QCheckBox* cbBevet;
protected:
    QString check() override;
    qint64 write() override;
};

// Colours HTML in a letter body: tags, attribute names, quoted values,
// entities and comments (also across lines).
class HtmlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit HtmlHighlighter(QTextDocument* document);
protected:
    void highlightBlock(const QString& text) override;
};

// "Levélszöveg szerkesztés".
class Tfrm_TorzsLevelSzoveg_Szerkeszt : public CodeEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsLevelSzoveg_Szerkeszt(qint64 key, QWidget* parent = nullptr);
    QLineEdit* eCim;
    QLineEdit* eTargy;
    QCheckBox* cbHtml;
    QPlainTextEdit* mSzoveg;
    HtmlHighlighter* highlighter;
protected:
    QString check() override;
    qint64 write() override;
};

// --- Entry functions ------------------------------------------------------------------

qint64 PickItemCategory(qint64 current, bool pickMode, QString* name = nullptr);
qint64 EditItemCategory(qint64 key);
qint64 PickNtakCategory(qint64 current, bool pickMode, QString* name = nullptr, QString* code = nullptr);
qint64 PickCashEntryType(qint64 current, bool pickMode);
qint64 PickLetterText(qint64 current, bool pickMode, QString* title = nullptr, QString* body = nullptr,
                      QString* subject = nullptr);
qint64 EditLetterText(qint64 key);
