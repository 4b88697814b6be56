#pragma once
// The ticket preview ("Blokknyomtatás"): the lines as they will print, with a
// line at the printer's paper width, and a choice of printers 1 to 4.

#include <QDialog>
#include <QPlainTextEdit>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// A read-only text view that marks a column (the paper's right edge).
class MarginTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MarginTextView(QWidget* parent = nullptr);
    void setMarginColumn(int column);
    int marginColumn() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_column = 0;
};

class Tfrm_NyomtatKep : public QDialog {
    Q_OBJECT
public:
    // printer: the preselected printer number; lines: what "Nyomtat" prints.
    Tfrm_NyomtatKep(int printer, const QStringList& lines, QWidget* parent = nullptr);

    // The printer number chosen in the radio group (0 when none is).
    int chosenPrinter() const;
    // Prints the lines on the chosen printer; closes the window when printed,
    // stays open after a failure (which has been shown).
    void print();

    MarginTextView* tvSzoveg;
    QGroupBox* rgNyomtato;
    QButtonGroup* nyomtatoGroup;
    QRadioButton* rbNyomtato[4];
    QPushButton* bNyomtat;
    QPushButton* bBezar;

private:
    QStringList m_lines;
};

// Shows the preview of the lines for printer n; true when printed from it.
bool PreviewAndPrintLines(int n, const QStringList& lines);
