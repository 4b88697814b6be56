#pragma once
// Two small choices: one item of a list of radio buttons (Tfrm_Radio), and
// where a graphic report goes before it is printed (Tfrm_NyomValaszt).

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The items of a list given as one text: separated by "," or ";".
QStringList SplitChoiceItems(const QString& items);

class Tfrm_Radio : public QDialog {
    Q_OBJECT
public:
    // preselected: index of the item checked at the start, -1 for none.
    Tfrm_Radio(const QString& caption, const QStringList& items, int columns, int preselected,
               QWidget* parent = nullptr);

    int chosenIndex() const;   // -1 when nothing is checked
    QString chosenText() const;

    QGroupBox* rgValaszt;
    QButtonGroup* valasztGroup;
    QList<QRadioButton*> radios;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_items;
};

// The chosen item's index, or -1 when cancelled. The items are arranged in
// the given number of columns.
int PickFromList(int preselected, const QString& items, const QString& caption, int columns = 1);
// The same over a ready list; the chosen item's text goes to chosenText.
int PickFromList(int preselected, const QStringList& items, const QString& caption, int columns,
                 QString* chosenText = nullptr);

// What AskOutputKind answers.
enum OutputKindChoice { kOutputCancelled = -1, kOutputPreview = 0, kOutputPrint = 1, kOutputCsv = 2 };

class Tfrm_NyomValaszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_NyomValaszt(QWidget* parent = nullptr);
    int chosenKind() const;

    QGroupBox* rgTipus;
    QButtonGroup* tipusGroup;
    QRadioButton* rbKep;
    QRadioButton* rbNyomtatas;
    QRadioButton* rbCsv;
    QPushButton* bOk;
    QPushButton* bMegsem;
};

// 0 preview, 1 print, 2 CSV export, -1 cancelled.
int AskOutputKind();
