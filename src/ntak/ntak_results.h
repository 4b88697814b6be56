#pragma once
// The messages and answers of one summary or closing (Tfrm_NTakEredmeny):
// the log rows with their type names and time, the current row's text made
// readable, and stepping the calling list to its previous or next row.

#include "ui/list_window.h"

#include <QString>
#include <functional>

class QAction;
class QPlainTextEdit;
class QSqlQueryModel;
class QTableView;

// What the viewer needs from the list that opened it.
struct NtakResultsSource {
    std::function<qint64()> key;          // the current row's ntak_rendeles (-1 without a row)
    std::function<bool(int delta)> move;  // moves the list by delta rows; false at its ends
};

// The source of a list window whose rows carry ntak_rendeles; select moves
// the list to a row.
NtakResultsSource ListResultsSource(const ListWindow* list, std::function<void(int row)> select);

// The log rows of a key: the closing's (types 5 and up) or the summary's (below 5).
QString NtakResultsCondition(qint64 key, bool closing);

void ShowNtakResults(const NtakResultsSource& source, bool closing, QWidget* parent = nullptr);

class Tfrm_NTakEredmeny : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_NTakEredmeny(NtakResultsSource source, bool closing, QWidget* parent = nullptr);

    // Reads the log rows of the calling list's current row.
    void reload();
    int rowCount() const;
    QString shownText() const;

    QTableView* grid = nullptr;
    QPlainTextEdit* mSzoveg = nullptr;
    QAction* aElozo;
    QAction* aKovetkezo;
    QAction* aFrissites;
    QAction* aBezar;

private:
    void step(int delta);
    void showCurrentText();

    NtakResultsSource m_source;
    bool m_closing;
    QSqlQueryModel* m_model;
};
