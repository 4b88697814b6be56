// The common questions: quick periods, number, text and amount checks, and
// the real dialogs driven offscreen, both constructed directly and through
// their entry functions (each exec() is answered from a zero timer).

#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Pins down how entered values are checked, shown and handed back to the caller. Table-driven
// slots feed rows to the plain functions, and other slots build a dialog and work its widgets
// directly. Where an Ask function blocks in exec(), the test first queues its answer with
// WhenShown, then calls the function and compares the variables it passed in. Settings, clock and
// recorded prompts are state shared between the slots, so init() and cleanup() reset them around
// each run. The metatype lets a QuickPeriod travel through a QTest data column.
Q_DECLARE_METATYPE(QuickPeriod)

namespace {

// Expected wherever the input cannot be read as a number, both from ValidateNumberInput and from
// the buttons of Tfrm_Inp3. A whole number too large for an int gets the same message.
const QString kBadValue = QStringLiteral("Nem megfelelő érték.");

// Runs body on the dialog the next exec() opens. Whatever is still open
// afterwards is rejected, so a failed step can never leave exec() waiting.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> body)
{
    QTimer::singleShot(0, qApp, [body] {
        QWidget* modal = QApplication::activeModalWidget();
        // With another kind of dialog in front the body is skipped. The locals it should have
        // filled then keep their starting values, which is why the tests start them at something
        // other than the expected result.
        if (auto* dlg = qobject_cast<Dialog*>(modal))
            body(dlg);
        // The modal widget is looked up again because the body has usually closed the dialog by
        // now.
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()); open && open->isVisible())
            open->reject();
    });
}

// QTest::keyClicks takes ASCII only; Hungarian letters go in as key texts.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Noon keeps the moment well inside the given day; the tests need just the date from the clock.
QDateTime At(const QDate& date)
{
    return QDateTime(date, QTime(12, 0));
}

} // namespace

// QTest runs the private slots in the order declared and pairs each one with the slot of the same
// name ending in _data. One object serves them all, so whatever a test leaves in a member or a
// global would reach the next one without init() and cleanup().
class TestAskDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void quickPeriods_data();
    void quickPeriods();
    void periodDialogKeys();
    void askPeriodWritesBackOnlyOnOk();
    void askDate();

    void numberInput_data();
    void numberInput();
    void numberKeys_data();
    void numberKeys();
    void allButtonText_data();
    void allButtonText();
    void askNumberDecimalLimit();
    void askNumberOneEnter();
    void askNumberIntegerRefusesFraction();
    void askNumberShowsFormatsAndAll();

    void textMinimumLength_data();
    void textMinimumLength();
    void textCaseAndLength();
    void passwordToggle();
    void askTextRefusesShortText();

    void amountAndNoteDialog();
    void askAmountAndNote();

private:
    // Not touched by name in the tests. As a member it lives as long as the test object, and being
    // declared first it is built before m_prompts and destroyed after it.
    TempWorkstation m_ws;
    // Collects the messages the dialogs raise, so that tests can compare their exact text and
    // number.
    PromptRecorder m_prompts;
};

// Runs before every data row as well as before every plain test, so recorded errors can be
// compared as a complete list.
void TestAskDialogs::init()
{
    m_prompts.clear();
    Workstation() = WorkstationSettings();
}

// Runs even when a check has failed and returned early, so a fixed clock, font size or money
// format does not leak into the next test.
void TestAskDialogs::cleanup()
{
    SetClock({});
    Workstation() = WorkstationSettings();
}

// --- Periods and dates ---------------------------------------------------------

void TestAskDialogs::quickPeriods_data()
{
    QTest::addColumn<QuickPeriod>("kind");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("week on a Sunday") << QuickPeriod::ThisWeek << QDate(2026, 3, 15) << QDate(2026, 3, 9) << QDate(2026, 3, 15);
    QTest::newRow("week on a Monday") << QuickPeriod::ThisWeek << QDate(2026, 3, 9) << QDate(2026, 3, 9) << QDate(2026, 3, 15);
    QTest::newRow("week across New Year") << QuickPeriod::ThisWeek << QDate(2025, 12, 31) << QDate(2025, 12, 29) << QDate(2026, 1, 4);
    QTest::newRow("leap February") << QuickPeriod::ThisMonth << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("last month in January") << QuickPeriod::LastMonth << QDate(2026, 1, 15) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    // The previous month has no 31st. The expected range is all of February 2024, ending on the
    // 29th because it is a leap year.
    QTest::newRow("last month from the 31st") << QuickPeriod::LastMonth << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("this year") << QuickPeriod::ThisYear << QDate(2026, 6, 30) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("last year on 1 January") << QuickPeriod::LastYear << QDate(2026, 1, 1) << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    QTest::newRow("today") << QuickPeriod::Today << QDate(2026, 2, 28) << QDate(2026, 2, 28) << QDate(2026, 2, 28);
}

void TestAskDialogs::quickPeriods()
{
    QFETCH(QuickPeriod, kind);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const Period p = QuickPeriodDates(kind, today);
    QCOMPARE(p.from, from);
    QCOMPARE(p.to, to);
}

void TestAskDialogs::periodDialogKeys()
{
    SetClock([] { return At(QDate(2026, 3, 15)); });   // a Sunday
    // Set before the dialogs are built. The same 14 points must come out as 11 in Tfrm_Idoszak and
    // as 14 in Tfrm_Inp at the end of this test.
    Workstation().fontSize = 14;
    Tfrm_Idoszak dlg(QDate(2026, 1, 1), QDate(2026, 1, 31), QString());
    QCOMPARE(dlg.objectName(), QStringLiteral("frm_Idoszak"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Időszak megadása"));
    QCOMPARE(dlg.font().pointSize(), 11);   // capped, unlike the other dialogs
    QCOMPARE(dlg.period(), (Period{QDate(2026, 1, 1), QDate(2026, 1, 31)}));

    // The quick buttons work from the clock and not from the dates in the fields: those are in
    // January, yet this week gives 9 to 15 March.
    dlg.bEzAHet->click();
    QCOMPARE(dlg.period(), (Period{QDate(2026, 3, 9), QDate(2026, 3, 15)}));
    dlg.bMultHonap->click();
    QCOMPARE(dlg.period(), (Period{QDate(2026, 2, 1), QDate(2026, 2, 28)}));

    dlg.show();
    // hasFocus() is true only in the active window, so the focus checks below would fail without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.eAlso->setFocus();
    QTest::keyClick(dlg.eAlso, Qt::Key_Return);   // Enter moves on, never accepts
    QVERIFY(dlg.eFelso->hasFocus());
    QVERIFY(dlg.isVisible());
    // Ctrl+Enter is the key that accepts, in contrast to the plain Enter above.
    QTest::keyClick(dlg.eFelso, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    Tfrm_Inp uncapped(QStringLiteral("x"), QStringLiteral("y"), QString(), true, kNoUpperLimit);
    QCOMPARE(uncapped.font().pointSize(), 14);
}

void TestAskDialogs::askPeriodWritesBackOnlyOnOk()
{
    SetClock([] { return At(QDate(2026, 3, 15)); });
    QDate from(2026, 1, 1), to(2026, 1, 31);

    QString title;
    // The body only records the title and the comparison follows after AskPeriod returns. A failed
    // QCOMPARE inside the lambda would leave just the lambda, not the test.
    WhenShown<Tfrm_Idoszak>([&](Tfrm_Idoszak* dlg) {
        title = dlg->windowTitle();
        // Last year is chosen before cancelling, so the dialog's dates really differ from the
        // caller's. Without this step the checks below could not tell whether Cancel writes back.
        dlg->bTavaly->click();
        dlg->bMegsem->click();
    });
    QVERIFY(!AskPeriod(from, to, QStringLiteral("Forgalom")));
    QCOMPARE(title, QStringLiteral("Forgalom"));
    QCOMPARE(from, QDate(2026, 1, 1));
    QCOMPARE(to, QDate(2026, 1, 31));

    WhenShown<Tfrm_Idoszak>([](Tfrm_Idoszak* dlg) {
        dlg->bTavaly->click();
        dlg->bOk->click();
    });
    // Now the same choice is confirmed. With the clock in March 2026, last year is 1 January to 31
    // December 2025.
    QVERIFY(AskPeriod(from, to));
    QCOMPARE(from, QDate(2025, 1, 1));
    QCOMPARE(to, QDate(2025, 12, 31));

    QDate none1, none2;   // missing dates start from today
    WhenShown<Tfrm_Idoszak>([](Tfrm_Idoszak* dlg) { dlg->bOk->click(); });
    QVERIFY(AskPeriod(none1, none2));
    QCOMPARE(none1, QDate(2026, 3, 15));
    QCOMPARE(none2, QDate(2026, 3, 15));
}

void TestAskDialogs::askDate()
{
    QDate date(2026, 5, 1);
    QString title;
    WhenShown<Tfrm_Datumbe>([&](Tfrm_Datumbe* dlg) {
        title = dlg->windowTitle();
        dlg->eDatum->setDate(QDate(2026, 5, 20));
        dlg->bOk->click();
    });
    QVERIFY(AskDate(date));
    QCOMPARE(title, QStringLiteral("Dátum megadása"));
    QCOMPARE(date, QDate(2026, 5, 20));

    WhenShown<Tfrm_Datumbe>([](Tfrm_Datumbe* dlg) {
        // The date is changed before Cancel, so the caller's 20 May must survive a different value
        // in the field.
        dlg->eDatum->setDate(QDate(2026, 6, 1));
        dlg->bMegsem->click();
    });
    QVERIFY(!AskDate(date, QStringLiteral("Szállítás napja")));
    QCOMPARE(date, QDate(2026, 5, 20));
}

// --- Numbers --------------------------------------------------------------------

void TestAskDialogs::numberInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integerMode");
    QTest::addColumn<double>("limit");
    // On refused rows the value column is a filler, since numberInput() compares it only when the
    // error is empty.
    QTest::addColumn<QString>("error");   // empty: accepted
    QTest::addColumn<double>("value");
    const QString tooBig10 = QStringLiteral("Túl nagy szám, legfeljebb 10.00 lehet.");
    const QString whole = QStringLiteral("Ehhez a mértékegységhez csak egész szám adható.");
    QTest::newRow("at the limit") << "10" << false << 10.0 << "" << 10.0;
    QTest::newRow("above the limit, comma") << "10,5" << false << 10.0 << tooBig10 << 0.0;
    QTest::newRow("above the limit, point") << "10.5" << false << 10.0 << tooBig10 << 0.0;
    // Zero is an ordinary upper limit here, so 0,5 is too large. Having no limit has to be asked
    // for with kNoUpperLimit.
    QTest::newRow("limit zero is a limit") << "0,5" << false << 0.0 << "Túl nagy szám, legfeljebb 0.00 lehet." << 0.0;
    QTest::newRow("limit shown grouped") << "2000000" << false << 1234567.5
                                         << "Túl nagy szám, legfeljebb 1 234 567.50 lehet." << 0.0;
    // Blanks between the digit groups and a decimal comma are both accepted on input, while the
    // limit in the messages is written with a point.
    QTest::newRow("no limit") << "1 234 567,25" << false << kNoUpperLimit << "" << 1234567.25;
    // The limit works upwards only: -5 passes against a limit of 10.
    QTest::newRow("negative") << "-5" << false << 10.0 << "" << -5.0;
    QTest::newRow("integer fraction") << "2,5" << true << kNoUpperLimit << whole << 0.0;
    // What counts in integer mode is the value, not the way it is written: 3,00 passes as 3, while
    // 2,5 is refused.
    QTest::newRow("integer written with decimals") << "3,00" << true << kNoUpperLimit << "" << 3.0;
    QTest::newRow("integer above limit") << "11" << true << 10.0 << tooBig10 << 0.0;
    // 5000000000 is whole and no limit is set, but it lies above 2147483647, the largest 32-bit
    // int.
    QTest::newRow("integer beyond int") << "5000000000" << true << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("empty") << "" << false << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("blanks only") << "   " << true << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("letters") << "abc" << false << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("number with letters") << "12abc" << false << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("two decimal marks") << "1,2,3" << false << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("minus alone") << "-" << false << kNoUpperLimit << kBadValue << 0.0;
    QTest::newRow("minus inside") << "1-2" << false << kNoUpperLimit << kBadValue << 0.0;
}

void TestAskDialogs::numberInput()
{
    QFETCH(QString, text);
    QFETCH(bool, integerMode);
    QFETCH(double, limit);
    QFETCH(QString, error);
    QFETCH(double, value);
    QCOMPARE(ValidateNumberInput(text, integerMode, limit).value_or(QString()), error);
    // An absent parse result becomes -1e300, which no row expects, so text that passes the check
    // but cannot be parsed fails the test.
    if (error.isEmpty())
        QCOMPARE(ParseNumberInput(text).value_or(-1e300), value);
}

void TestAskDialogs::numberKeys_data()
{
    QTest::addColumn<bool>("integerMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The integer field keeps digits and the minus sign: from the typed text the letters, comma,
    // point and blank are all dropped.
    QTest::newRow("integer") << true << "-1a2,5. x" << "-125";
    // The filter judges single characters, not the whole number, so a comma and a point can both
    // get in. Refusing text such as 1,2,3 is left to ValidateNumberInput.
    QTest::newRow("decimal") << false << "-1a2,5. x" << "-12,5.";
}

void TestAskDialogs::numberKeys()
{
    QFETCH(bool, integerMode);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Tfrm_Inp dlg(QStringLiteral("Mennyiség"), QStringLiteral("Adag:"), QString(), integerMode, kNoUpperLimit);
    QVERIFY(dlg.eInp->alignment().testFlag(Qt::AlignRight));
    QTest::keyClicks(dlg.eInp, typed);
    QCOMPARE(dlg.eInp->text(), shown);
    QTest::keyClick(dlg.eInp, Qt::Key_Backspace);   // editing keys always pass
    QCOMPARE(dlg.eInp->text(), shown.chopped(1));
}

void TestAskDialogs::allButtonText_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole limit") << 1234.0 << "### ### ##0" << "1 234";
    QTest::newRow("format with decimals") << 12.5 << "### ### ##0.000" << "12.500";
    // A format without decimals could turn 12.5 into 13, which is above the limit it came from.
    // The text keeps the decimal instead.
    QTest::newRow("never rounded up") << 12.5 << "### ### ##0" << "12.5";
}

void TestAskDialogs::allButtonText()
{
    QFETCH(double, limit);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(AllButtonText(limit, format), text);
    // An empty result means no error. The limit itself is passed as the upper bound, so any
    // rounding above it would show up here.
    QVERIFY(!ValidateNumberInput(text, false, limit));   // what it fills in always passes
}

void TestAskDialogs::askNumberDecimalLimit()
{
    double value = 3;
    QStringList errorsAfterFirstOk;
    bool stayedOpen = false;
    WhenShown<Tfrm_Inp>([&](Tfrm_Inp* dlg) {
        dlg->eInp->setText(QStringLiteral("10,5"));
        dlg->bOk->click();
        // Read between the two OK clicks, to show that the message came from the first one and
        // that the refused dialog was still open.
        errorsAfterFirstOk = m_prompts.errors();
        stayedOpen = dlg->isVisible();
        dlg->eInp->setText(QStringLiteral("10"));
        dlg->bOk->click();
    });
    QVERIFY(AskNumber(QStringLiteral("Kiadás"), QStringLiteral("Mennyiség:"), value, QStringLiteral("### ##0.00"), 10));
    QCOMPARE(errorsAfterFirstOk, QStringList{QStringLiteral("Túl nagy szám, legfeljebb 10.00 lehet.")});
    QVERIFY(stayedOpen);
    QCOMPARE(value, 10.0);
    // Still one error at the end: 10 equals the limit and is accepted without a message.
    QCOMPARE(m_prompts.errors().size(), 1);
}

void TestAskDialogs::askNumberOneEnter()
{
    // The quantity is typed over the selected value and taken with one Enter.
    double value = 1;
    WhenShown<Tfrm_Inp>([](Tfrm_Inp* dlg) {
        dlg->activateWindow();
        dlg->eInp->setFocus();
        // The key then replaces the old 1. Without the selection the digit would be added beside
        // it.
        dlg->eInp->selectAll();
        QTest::keyClicks(dlg->eInp, QStringLiteral("3"));
        QTest::keyClick(dlg->eInp, Qt::Key_Return);
    });
    QVERIFY(AskNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget!"), value, QStringLiteral("0.##")));
    QCOMPARE(value, 3.0);
    QVERIFY(m_prompts.entries().isEmpty());
}

void TestAskDialogs::askNumberIntegerRefusesFraction()
{
    int value = 2;
    QString shown;
    WhenShown<Tfrm_Inp>([&](Tfrm_Inp* dlg) {
        shown = dlg->eInp->text();
        // setText() goes round the key filter, so the check made on OK is what has to stop the
        // fraction.
        dlg->eInp->setText(QStringLiteral("2,5"));   // pasted: keys could not type the comma
        dlg->bOk->click();
        dlg->eInp->setText(QStringLiteral("7"));
        dlg->bOk->click();
    });
    QVERIFY(AskNumber(QStringLiteral("Adag"), QStringLiteral("Darab:"), value, 0));
    QCOMPARE(shown, QStringLiteral("2"));
    QCOMPARE(m_prompts.errors(), QStringList{QStringLiteral("Ehhez a mértékegységhez csak egész szám adható.")});
    QCOMPARE(value, 7);

    WhenShown<Tfrm_Inp>([](Tfrm_Inp* dlg) {
        dlg->eInp->setText(QStringLiteral("9"));
        dlg->bMegsem->click();
    });
    // Cancel with 9 in the field: the caller keeps the 7 from the first round.
    QVERIFY(!AskNumber(QStringLiteral("Adag"), QStringLiteral("Darab:"), value, 0));
    QCOMPARE(value, 7);
}

void TestAskDialogs::askNumberShowsFormatsAndAll()
{
    Workstation().formatFt = QStringLiteral("### ### ##0");
    // The field shows 1 234 and OK reads the value back from that text, so the caller gets 1234.0
    // and the .4 is gone.
    double money = 1234.4;
    QString shown;
    bool allVisible = true;
    WhenShown<Tfrm_Inp>([&](Tfrm_Inp* dlg) {
        shown = dlg->eInp->text();
        allVisible = dlg->bMindet->isVisible();
        dlg->bOk->click();
    });
    QVERIFY(AskNumber(QStringLiteral("Ár"), QStringLiteral("Összeg:"), money));
    QCOMPARE(shown, QStringLiteral("1 234"));   // the money format when none is given
    QVERIFY(!allVisible);
    QCOMPARE(money, 1234.0);

    double quantity = 3;
    WhenShown<Tfrm_Inp>([&](Tfrm_Inp* dlg) {
        shown = dlg->eInp->text();
        allVisible = dlg->bMindet->isVisible();
        // The button puts the limit of 12.5 in place of the 3.00 shown, and OK then passes it
        // because a value equal to the limit is allowed.
        dlg->bMindet->click();
        dlg->bOk->click();
    });
    QVERIFY(AskNumber(QStringLiteral("Kiadás"), QStringLiteral("Mennyiség:"), quantity, QStringLiteral("##0.00"), 12.5, true));
    QCOMPARE(shown, QStringLiteral("3.00"));
    QVERIFY(allVisible);
    QCOMPARE(quantity, 12.5);
    QVERIFY(m_prompts.errors().isEmpty());
}

// --- Texts ----------------------------------------------------------------------

void TestAskDialogs::textMinimumLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<QString>("error");
    QTest::newRow("too short") << "ab" << 3 << "Túl rövid. Legalább 3 karakter kell.";
    QTest::newRow("exactly long enough") << "abc" << 3 << "";
    // Length is counted in characters: these are three, though they take five bytes in UTF-8.
    QTest::newRow("accents count once") << "őrű" << 3 << "";
    QTest::newRow("empty allowed without minimum") << "" << 0 << "";
    QTest::newRow("empty refused") << "" << 1 << "Túl rövid. Legalább 1 karakter kell.";
}

void TestAskDialogs::textMinimumLength()
{
    QFETCH(QString, text);
    QFETCH(int, minLength);
    QFETCH(QString, error);
    QCOMPARE(ValidateTextInput(text, minLength).value_or(QString()), error);
}

void TestAskDialogs::textCaseAndLength()
{
    // Both the text given at the start and the typed text are put in upper case. With a maximum of
    // six there is room for three more letters after ABC, so the last two of the five typed are
    // lost.
    Tfrm_InpStr upper(QStringLiteral("Név"), QStringLiteral("Rendszám:"), QStringLiteral("abc"), 0, 6, false, false);
    QCOMPARE(upper.text(), QStringLiteral("ABC"));
    upper.eInp->end(false);
    Type(upper.eInp, QStringLiteral("árvíz"));
    QCOMPARE(upper.text(), QStringLiteral("ABCÁRV"));   // upper case, cut at six
    // isHidden() is used because the dialog is never shown. isVisible() would be false here
    // whatever the form had set.
    QVERIFY(upper.cbLatszik->isHidden());

    // With the mixed case flag set the letters stay as typed, and -1 as the maximum does not cut
    // the five characters.
    Tfrm_InpStr mixed(QStringLiteral("Név"), QStringLiteral("Név:"), QStringLiteral("abc"), 0, -1, true, false);
    mixed.eInp->end(false);
    Type(mixed.eInp, QStringLiteral("Dé"));
    QCOMPARE(mixed.text(), QStringLiteral("abcDé"));
    QCOMPARE(mixed.eInp->echoMode(), QLineEdit::Normal);
}

void TestAskDialogs::passwordToggle()
{
    // the password form keeps the case as typed even without the mixed case flag
    Tfrm_InpStr dlg(QStringLiteral("Belépés"), QStringLiteral("Jelszó:"), QStringLiteral("abC"), 0, -1, false, true);
    dlg.eInp->end(false);
    QTest::keyClicks(dlg.eInp, QStringLiteral("x"));
    QCOMPARE(dlg.text(), QStringLiteral("abCx"));
    QCOMPARE(dlg.eInp->displayText(), QStringLiteral("****"));
    QVERIFY(!dlg.cbLatszik->isHidden());
    QCOMPARE(dlg.cbLatszik->text(), QStringLiteral("Látszanak a karakterek"));
    QVERIFY(!dlg.cbLatszik->isChecked());

    // The box changes how the text is displayed, both ways, and leaves the text itself alone.
    dlg.cbLatszik->click();
    QCOMPARE(dlg.eInp->displayText(), QStringLiteral("abCx"));
    dlg.cbLatszik->click();
    QCOMPARE(dlg.eInp->displayText(), QStringLiteral("****"));
    QCOMPARE(dlg.text(), QStringLiteral("abCx"));
}

void TestAskDialogs::askTextRefusesShortText()
{
    QString text = QStringLiteral("régi");
    QString label;
    bool stayedOpen = false;
    WhenShown<Tfrm_InpStr>([&](Tfrm_InpStr* dlg) {
        label = dlg->lCimke->text();
        dlg->eInp->clear();
        QTest::keyClicks(dlg->eInp, QStringLiteral("ab"));
        dlg->bOk->click();
        stayedOpen = dlg->isVisible();
        // The refused text stays in the field with the cursor behind it, so one more letter makes
        // it long enough. The result is ABC because the mixed case flag is not passed.
        QTest::keyClicks(dlg->eInp, QStringLiteral("c"));
        dlg->bOk->click();
    });
    QVERIFY(AskText(QStringLiteral("Kód"), QStringLiteral("Új kód:"), text, 3));
    QCOMPARE(label, QStringLiteral("Új kód:"));
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompts.errors(), QStringList{QStringLiteral("Túl rövid. Legalább 3 karakter kell.")});
    QCOMPARE(text, QStringLiteral("ABC"));

    QString password = QStringLiteral("titok");
    WhenShown<Tfrm_InpStr>([](Tfrm_InpStr* dlg) {
        QTest::keyClicks(dlg->eInp, QStringLiteral("Xy"));
        dlg->bMegsem->click();
    });
    // Xy was typed before Cancel, yet the caller's password must stay as it was.
    QVERIFY(!AskText(QStringLiteral("Belépés"), QStringLiteral("Jelszó:"), password, 0, -1, false, true));
    QCOMPARE(password, QStringLiteral("titok"));
}

// --- Amount and note -------------------------------------------------------------

void TestAskDialogs::amountAndNoteDialog()
{
    Tfrm_Inp3 dlg(QStringLiteral("Befizetés"), QStringLiteral("Összeg:"), 1500, QStringLiteral("borravaló"));
    // The amount is shown without grouping, and the plus and minus buttons step it by one.
    QCOMPARE(dlg.eOsszeg->text(), QStringLiteral("1500"));
    dlg.bPlusz->click();
    QCOMPARE(dlg.eOsszeg->text(), QStringLiteral("1501"));
    dlg.bMinusz->click();
    dlg.bMinusz->click();
    QCOMPARE(dlg.eOsszeg->text(), QStringLiteral("1499"));

    dlg.eOsszeg->clear();
    // As in the number dialog, letters and blanks are dropped while the decimal comma stays.
    QTest::keyClicks(dlg.eOsszeg, QStringLiteral("12a,5 "));
    QCOMPARE(dlg.eOsszeg->text(), QStringLiteral("12,5"));

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.eOsszeg->setText(QStringLiteral("1,2,3"));   // pasted garbage
    // The button cannot step something that is not a number, so it reports an error and leaves the
    // text alone. OK then reports the same error, which makes two in the list.
    dlg.bPlusz->click();
    QCOMPARE(dlg.eOsszeg->text(), QStringLiteral("1,2,3"));
    dlg.bOk->click();
    QCOMPARE(m_prompts.errors(), (QStringList{kBadValue, kBadValue}));
    QVERIFY(dlg.isVisible());

    dlg.eOsszeg->setText(QStringLiteral("-12,5"));
    QTest::keyClick(dlg.eMegj, Qt::Key_Return);   // Enter accepts from the note as well
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The amount and note are read after the dialog has closed. A negative amount is accepted.
    QCOMPARE(dlg.amount(), -12.5);
    QCOMPARE(dlg.note(), QStringLiteral("borravaló"));

    Tfrm_Inp3 cancelled(QStringLiteral("Befizetés"), QStringLiteral("Összeg:"), 0, QString());
    cancelled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cancelled));
    QTest::keyClick(cancelled.eOsszeg, Qt::Key_Escape);
    // Rejected is also the result of a dialog that was never answered, so this check is the one
    // that proves Escape closed it.
    QVERIFY(!cancelled.isVisible());
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

void TestAskDialogs::askAmountAndNote()
{
    double amount = 2000;
    QString note = QStringLiteral("régi");
    WhenShown<Tfrm_Inp3>([](Tfrm_Inp3* dlg) {
        dlg->eOsszeg->selectAll();
        QTest::keyClicks(dlg->eOsszeg, QStringLiteral("2500"));
        dlg->eMegj->selectAll();
        Type(dlg->eMegj, QStringLiteral("Kovács úr hozza"));
        // Key_Enter is the keypad key. The dialog test above used Key_Return, so both are covered.
        QTest::keyClick(dlg->eMegj, Qt::Key_Enter);
    });
    QVERIFY(AskAmountAndNote(QStringLiteral("Előleg"), QStringLiteral("Összeg:"), amount, note));
    QCOMPARE(amount, 2500.0);
    QCOMPARE(note, QStringLiteral("Kovács úr hozza"));

    WhenShown<Tfrm_Inp3>([](Tfrm_Inp3* dlg) {
        // This makes the amount in the dialog 2501, so the 2500 checked below shows that Escape
        // discards the change.
        dlg->bPlusz->click();
        QTest::keyClick(dlg->eOsszeg, Qt::Key_Escape);
    });
    QVERIFY(!AskAmountAndNote(QStringLiteral("Előleg"), QStringLiteral("Összeg:"), amount, note));
    QCOMPARE(amount, 2500.0);
    QCOMPARE(note, QStringLiteral("Kovács úr hozza"));
}

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included at the end of that
// same file, after the class is complete.
RAVIO_TEST_MAIN(TestAskDialogs)
#include "tst_ask_dialogs.moc"
