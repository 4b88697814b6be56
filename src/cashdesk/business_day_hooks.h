#pragma once
// What the business day needs from the NTAK reporting, which sits beside the
// cash desk and cannot be included from here: the program fills these at
// start-up. Unfilled, the resend does nothing and the day closing says it is
// not available.

#include <QDate>
#include <functional>

class QWidget;

struct DayClosingHooks {
    // Sends the closing of a day and shift again (one left unsent); false
    // when the relay gave no answer, so the next ones need not wait for it.
    std::function<bool(const QDate& day, int shift)> resendClosing;
    // Opens the day closing of the day and shift; true when the shift got closed.
    std::function<bool(const QDate& day, int shift, QWidget* parent)> closeDay;
};

DayClosingHooks& BusinessDayHooks();
