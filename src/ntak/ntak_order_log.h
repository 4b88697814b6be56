#pragma once
// The log of the reported order lines of a day (Tfrm_RendelesArchivum):
// resending a summary, handing it back to the background sender, cancelling
// it, and its messages.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDate>
#include <QString>

class QAction;
class QDateEdit;

// Opens the log; kitchen -1 lists every kitchen.
void ShowNtakOrderLog(int kitchen, QWidget* parent = nullptr);

// The WHERE condition: the day, the kitchen (unless -1) and the words of the
// search text over the item names ("|" between alternatives).
QString OrderLogCondition(const QDate& day, int kitchen, const QString& text);
// Row colours: a cancellation accepted and processed ("TOK", "SIKERES") red on
// light yellow; anything not accepted and processed red on light red.
RowColors OrderLogRowColors(const QString& statusz1, const QString& statusz2);
// Hands a summary back to the background sender, which collects and sends
// the order again; a cancellation row stays as it is (sent again, it would
// be reported as a sale).
QString RecollectOrderSql(qint64 order);

class Tfrm_RendelesArchivum : public ListWindow {
    Q_OBJECT
public:
    Tfrm_RendelesArchivum(int kitchen, QWidget* parent = nullptr);

    void setDay(const QDate& day);
    QDate day() const;
    RowColors rowColors(int row) const;

    QDateEdit* eDatum = nullptr;
    QAction* aUjraKuld;
    QAction* aLegyujt;
    QAction* aStorno;
    QAction* aEredmeny;
    QAction* aFrissit;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;

private:
    void resend();
    void recollect();
    void cancel();
    void showResults();

    int m_kitchen;
};
