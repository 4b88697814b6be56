#pragma once
// The small modal questions every window asks: a period, a date, a number, a
// text, an amount with a note. Each entry function builds its dialog, runs it
// modally and writes the answer back only on OK. The decisions (quick periods,
// what counts as a valid input) are free functions, and the dialog classes
// expose their controls, so tests drive them without exec().

#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// --- Entry functions ----------------------------------------------------------

// Both dates in/out; an empty caption keeps "Időszak megadása". True on OK.
bool AskPeriod(QDate& from, QDate& to, const QString& caption = QString());
// An empty caption keeps "Dátum megadása". True on OK.
bool AskDate(QDate& date, const QString& caption = QString());

// Marks "no upper limit" in the decimal form of AskNumber.
inline constexpr double kNoUpperLimit = -9999;

// Integer form: only whole numbers; upperLimit 0 means no limit.
bool AskNumber(const QString& caption, const QString& label, int& value, int upperLimit = 0);
// Decimal form: the value is shown with displayFormat (empty: the workstation's
// money format); upperLimit kNoUpperLimit means none, any other value (0 too)
// is a limit. offerAll shows the "Mindet" button, which fills in the limit.
bool AskNumber(const QString& caption, const QString& label, double& value, const QString& displayFormat = QString(),
               double upperLimit = kNoUpperLimit, bool offerAll = false);

// Upper case unless mixedCase; maxLength -1 (or any value below 1) means no limit.
bool AskText(const QString& caption, const QString& label, QString& text, int minLength = 0, int maxLength = -1,
             bool mixedCase = false);
// The same with a password flag: a password is masked with "*" (a check box
// shows it) and kept exactly as typed, whatever mixedCase says.
bool AskText(const QString& caption, const QString& label, QString& text, int minLength, int maxLength,
             bool mixedCase, bool password);

// An amount (with +1/-1 buttons) and a free note; Enter accepts, Escape cancels.
bool AskAmountAndNote(const QString& caption, const QString& label, double& amount, QString& note);

// --- Decisions without widgets --------------------------------------------------

struct Period {
    QDate from;
    QDate to;
    friend bool operator==(const Period&, const Period&) = default;
};

enum class QuickPeriod { ThisWeek, ThisMonth, LastMonth, ThisYear, Today, LastYear };

// The period a quick button of AskPeriod stands for; a week runs Monday to Sunday.
Period QuickPeriodDates(QuickPeriod kind, const QDate& today);

// A number typed into AskNumber or AskAmountAndNote: blanks removed, "," or "." as decimal mark;
// nothing else may be in the text. nullopt when it is no number.
std::optional<double> ParseNumberInput(const QString& text);
// The error AskNumber shows for a text, or nullopt when it is accepted.
// upperLimit kNoUpperLimit: no limit.
std::optional<QString> ValidateNumberInput(const QString& text, bool integerMode, double upperLimit);
// What "Mindet" writes: the limit in the quantity format, or its exact digits
// when that format would round it (a rounded-up limit would be refused).
QString AllButtonText(double upperLimit, const QString& quantityFormat);
// Characters the number edit lets through as typed keys.
bool IsNumberKey(QChar c, bool integerMode);

std::optional<QString> ValidateTextInput(const QString& text, int minLength);

// The amount edit of AskAmountAndNote reads with ParseNumberInput too.
bool IsAmountKey(QChar c);

// --- The dialogs ---------------------------------------------------------------

class Tfrm_Idoszak : public QDialog {
    Q_OBJECT
public:
    Tfrm_Idoszak(const QDate& from, const QDate& to, const QString& caption, QWidget* parent = nullptr);
    Period period() const;
    // Sets both pickers as the quick button does, from the workstation clock.
    void applyQuickPeriod(QuickPeriod kind);

    QDateEdit* eAlso;
    QDateEdit* eFelso;
    QPushButton* bEzAHet;
    QPushButton* bEzAHonap;
    QPushButton* bMultHonap;
    QPushButton* bIden;
    QPushButton* bMa;
    QPushButton* bTavaly;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class Tfrm_Datumbe : public QDialog {
    Q_OBJECT
public:
    Tfrm_Datumbe(const QDate& date, const QString& caption, QWidget* parent = nullptr);
    QDate date() const;

    QDateEdit* eDatum;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class Tfrm_Inp : public QDialog {
    Q_OBJECT
public:
    // initialText is shown as it is; the entry functions format it.
    Tfrm_Inp(const QString& caption, const QString& label, const QString& initialText, bool integerMode,
             double upperLimit, QWidget* parent = nullptr);
    // The accepted number (valid after accept()).
    double value() const { return m_value; }
    void fillAll();
    // Refuses an invalid input with ShowError and stays open.
    void accept() override;

    QLabel* lCimke;
    QLineEdit* eInp;
    QPushButton* bMindet;   // hidden unless the caller offers it
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    bool m_integerMode;
    double m_upperLimit;
    double m_value = 0;
};

class Tfrm_InpStr : public QDialog {
    Q_OBJECT
public:
    Tfrm_InpStr(const QString& caption, const QString& label, const QString& text, int minLength, int maxLength,
                bool mixedCase, bool password, QWidget* parent = nullptr);
    QString text() const;
    void accept() override;

    QLabel* lCimke;
    QLineEdit* eInp;
    QCheckBox* cbLatszik;   // password mode only
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    int m_minLength;
};

class Tfrm_Inp3 : public QDialog {
    Q_OBJECT
public:
    Tfrm_Inp3(const QString& caption, const QString& label, double amount, const QString& note,
              QWidget* parent = nullptr);
    double amount() const { return m_amount; }
    QString note() const;
    // +1 / -1; an unreadable amount is refused as on OK.
    void step(int delta);
    void accept() override;

    QLabel* lCimke;
    QLineEdit* eOsszeg;
    QLineEdit* eMegj;
    QPushButton* bPlusz;
    QPushButton* bMinusz;
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    double m_amount = 0;
};
