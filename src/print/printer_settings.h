#pragma once
// The editor of the workstation's printer registry (Tfrm_NyomBeall,
// "Nyomtatók"): new printers through a chain of questions per output kind,
// delete, move up and down. The registry file is written when the window
// closes, whichever way.

#include "ui/list_window.h"
#include "print/printers.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QVector>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Decisions without widgets ----------------------------------------------------------

// The number a new printer gets: the last number + 1, 1 for an empty list.
int NextPrinterNumber(const QVector<TNyomtato>& printers);
// Numbers 1, 2, 3 … in list order.
void RenumberPrinters(QVector<TNyomtato>& printers);
// Swaps the printer at index with its neighbour (delta -1 up, +1 down),
// numbers included; returns its new index (the old one when it cannot move).
int MovePrinter(QVector<TNyomtato>& printers, int index, int delta);

// Asks everything a new printer of the given number needs, kind first;
// nullopt when any question was cancelled.
std::optional<TNyomtato> AskNewPrinter(int number, QWidget* owner = nullptr);

// Warnings about printers that cannot serve graphic output: a plain-text
// printer (Star, Samsung, Elzab; raw queue or port) that gets the graphic
// kitchen tickets (graphicTickets: [Nyomtatas] Grafikus or KonyhaNyom60 is
// on, and the tickets of printer n go to its queue as drawings), or that is
// the graphic receipt's printer (grafNyomtato); and a graphic printer
// registered on the queue of such a plain-text printer. Such a printer
// prints the drawing's bytes as text, or nothing. Empty when all fits.
QStringList GraphicOnPlainTextWarnings(const QVector<TNyomtato>& printers, int grafNyomtato, bool graphicTickets);

// The lines of the test ticket of a printer: its number, name, kind, code
// page and brand, a ruler of its width and the Hungarian accented letters.
QStringList PrinterTestLines(const TNyomtato& printer, const QDateTime& now);

// --- The window -------------------------------------------------------------------------

// The grid's rows: "Sorszám", "Nyomt.típusa", "Nyomtató", "Betűtípus", "Betűméret".
class PrinterListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PrinterListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    const QVector<TNyomtato>& printers() const { return m_printers; }
    void setPrinters(const QVector<TNyomtato>& printers);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<TNyomtato> m_printers;
};

class Tfrm_NyomBeall : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_NyomBeall(QWidget* parent = nullptr);

    const QVector<TNyomtato>& printers() const { return m_model->printers(); }
    int currentRow() const;
    void selectRow(int row);

    void newPrinter();
    void deleteCurrent();
    void moveCurrent(int delta);
    // Prints the test ticket on the current printer.
    void printTest();
    // Writes the registry; false (and the user is told) when it failed.
    bool save();

    QTableView* grid;
    QAction* aUj;
    QAction* aTorol;
    QAction* aFeljebb;
    QAction* aLejjebb;
    QAction* aProba;
    QAction* aBezar;
    QLabel* lFigyelem;   // the warnings of GraphicOnPlainTextWarnings

public slots:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPrinters(const QVector<TNyomtato>& printers, int currentRow);
    void showPosition();

    PrinterListModel* m_model;
    bool m_readFailed = false;   // a registry file was there but could not be read
    bool m_saved = false;
};

// The registry editor, modal.
void EditPrinters(QWidget* parent = nullptr);
