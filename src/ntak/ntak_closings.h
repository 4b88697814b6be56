#pragma once
// Closing a shift toward NTAK (Tfrm_NtakZaras) and the log of the day
// closings (Tfrm_Zarasok): resending one or every unconfirmed closing,
// recording a missing day, generating the missing days of a period, and the
// messages of a closing.

#include "ntak/ntak_send.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDate>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QLabel;

// --- Entry functions -------------------------------------------------------------

// Opens the shift closing; true when a shift got closed. Does nothing
// (false) without NTAK reporting.
bool CloseShift(QWidget* parent = nullptr);
// Opens the log of the day closings.
void ShowClosings(QWidget* parent = nullptr);
// Sends the closing of a day and shift again, without a window and without
// asking. False only when the relay gave no answer (a closing that is not
// in the log has nothing to send and counts as done).
bool ResendClosing(int shift, const QDate& day);

// --- Decisions without widgets ---------------------------------------------------

// The wait between two closings of "Újraküld - Mindet" (ms); tests replace it.
using NtakPause = std::function<void(int ms)>;
NtakPause& NtakResendPause();
inline constexpr int kNtakResendPauseMs = 500;

inline const QString kNormalDayType = QStringLiteral("NORMAL_NAP");
inline const QString kNormalDayRefusal = QStringLiteral("Erre a napra nincs forgalmi adat, nem lehet normál nap.");

// Empties the NTAK columns of a closing before it is sent again.
QString ResetClosingSql(const QDate& day, int shift);
// Resends one closing as "Újra küld" does (the day type "NORMAL_NAP" when empty).
NtakSendResult ResendClosingRow(const QDate& day, int shift, const QString& dayType);

// Row colours of the closing log: red on light red unless the closing was
// accepted ("OK") and NTAK processed it ("SIKERES").
RowColors ClosingRowColors(const QString& statusz1, const QString& statusz2);
// Whether "Újraküld - Mindet" sends a closing again: closed, not accepted,
// of the server's year or later.
bool ClosingNeedsResend(const QString& lezarva, const QString& statusz1, const QDate& day, const QDate& serverDate);

// A missing day of a day type other than the normal day; the error text,
// or empty when the row was inserted.
QString InsertMissingDay(const QDate& day, int shift, int dayType);
// Closed rows (shift 1) for every day from `from` to `today` earlier than
// the server's date that has none: of the day type given when the day has
// no reported orders, of the normal day when it has. Existing rows stay.
// Returns the number of rows inserted.
int GenerateMissingDays(const QDate& from, const QDate& today, int dayType);

// --- The windows -----------------------------------------------------------------

class Tfrm_NtakZaras : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_NtakZaras(QWidget* parent = nullptr);

    QComboBox* cbTipus = nullptr;
    QLabel* lFigyelmeztetes = nullptr;
    QAction* aZar = nullptr;
    QAction* aMegse = nullptr;

private:
    void closeShift();
};

class Tfrm_Zarasok : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Zarasok(QWidget* parent = nullptr);

    RowColors rowColors(int row) const;
    // Moves to the closing of a day and shift; false when it is not listed.
    bool locateClosing(const QDate& day, int shift);

    QAction* aUjraKuld;
    QAction* aMindet;
    QAction* aUjNap;
    QAction* aGeneral;
    QAction* aEredmeny;
    QAction* aFrissit;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;

private:
    void resendCurrent();
    void resendAll();
    void newMissingDay();
    void generateMissingDays();
    void showResults();
};
