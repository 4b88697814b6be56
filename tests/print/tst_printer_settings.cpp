// The printer registry editor driven offscreen: a new printer of each kind
// through its chain of questions, cancelling on the way, delete with
// renumbering, moving up and down, and the file written on closing; the list
// choice and the output-kind dialog.

#include "core/session.h"
#include "core/workstation_settings.h"
#include "print/output_dialogs.h"
#include "print/printer_settings.h"
#include "print/printers.h"
#include "support/modal_driver.h"
#include "support/print_spool.h"
#include "support/printer_fixtures.h"
#include "support/prompt_recorder.h"
#include "support/temp_workstation.h"
#include "support/test_main.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {

// One answer to a dialog of the chain: a radio choice by its text, or a
// number typed into the number question; empty value: cancel.
struct Answer {
    // Decides which window AnswerDialogs waits for: Tfrm_Radio for a choice, Tfrm_Inp for a
    // number.
    enum class Kind { Choice, Number } kind;
    // A choice is matched against the whole label of a radio button. A number is typed as it
    // stands, so a test can also enter a decimal comma or a value out of range.
    QString value;
};

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(TNyomtato)

namespace {

// Rejects whatever dialog a failed step left open, so a test never hangs; it
// ends with the test.
class HangGuard : public QTimer {
public:
    HangGuard()
    {
        // Modal dialogs run an event loop of their own, so this timer still fires while a test is
        // stuck in one. After the first timeout it repeats every 200 ms, because rejecting one
        // dialog may uncover or open the next.
        connect(this, &QTimer::timeout, [this] {
            setInterval(200);
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        // Twenty seconds for one test function or data row, since init makes a new guard each
        // time.
        start(20000);
    }
};

Answer Choose(const QString& text) { return {Answer::Kind::Choice, text}; }
Answer Type(const QString& text) { return {Answer::Kind::Number, text}; }
Answer CancelChoice() { return {Answer::Kind::Choice, QString()}; }
Answer CancelNumber() { return {Answer::Kind::Number, QString()}; }

// Answers the dialogs in order and records each one's caption; the next
// answer is armed before the current dialog closes.
void AnswerDialogs(QList<Answer> answers, std::shared_ptr<QStringList> captions)
{
    // Ends the recursion. A dialog opened after the last answer is not awaited here and stays for
    // the guard to reject.
    if (answers.isEmpty())
        return;
    // The list is passed by value: each step takes its answer off its own copy and hands the rest
    // to the lambda, which runs long after this call has returned. The captions are shared for the
    // same reason.
    const Answer answer = answers.takeFirst();
    if (answer.kind == Answer::Kind::Choice) {
        WhenModal<Tfrm_Radio>([answer, answers, captions](Tfrm_Radio* d) {
            *captions << d->windowTitle();
            AnswerDialogs(answers, captions);
            if (answer.value.isEmpty()) {
                d->bMegsem->click();
                return;
            }
            // With no matching label nothing is checked here, which the test on chosenIndex()
            // below then catches.
            for (QRadioButton* radio : d->radios)
                if (radio->text() == answer.value)
                    radio->setChecked(true);
            if (d->chosenIndex() < 0)   // not offered: the test fails on what follows
                d->bMegsem->click();
            d->bOk->click();
        });
    } else {
        // Recorded as "caption: question [offered value]", so the tests can check the default, or
        // what was typed before, along with the question.
        WhenModal<Tfrm_Inp>([answer, answers, captions](Tfrm_Inp* d) {
            *captions << d->windowTitle() + QStringLiteral(": ") + d->lCimke->text() + QStringLiteral(" [")
                    + d->eInp->text() + u']';
            AnswerDialogs(answers, captions);
            if (answer.value.isEmpty()) {
                d->bMegsem->click();
                return;
            }
            // setText replaces the offered value; typing keys could have added to it.
            d->eInp->setText(answer.value);
            d->bOk->click();
        });
    }
}

// A plain-text Star printer 40 characters wide, for tests where only number and name matter.
TNyomtato Stored(int number, const QString& name)
{
    return PrinterRecord(number, name, kPrintRaw, kCodePage852, kBrandStar, 40);
}

// Joins number and name, as in "2 C", so one comparison covers both the order of the rows and
// their renumbering.
QStringList Names(const QVector<TNyomtato>& printers)
{
    QStringList names;
    for (const TNyomtato& p : printers)
        names << QString::number(p.nyomtato) + u' ' + p.nyomtato_nev;
    return names;
}

// When the file cannot be read this gives one row numbered -1, which no test expects. An empty
// list would make a missing file look like a registry without printers.
QVector<TNyomtato> StoredRegistry()
{
    return ReadPrinterRegistry(PrinterRegistryPath()).value_or(QVector<TNyomtato>{Stored(-1, QStringLiteral("nincs fájl"))});
}

} // namespace

class TestPrinterSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void movePrinter_data();
    void movePrinter();
    void renumberAndNextNumber();

    void newPrinterOfEachKind_data();
    void newPrinterOfEachKind();
    void cancellingDropsTheNewPrinter_data();
    void cancellingDropsTheNewPrinter();
    void widthBelowOneIsAskedAgain();
    void noInstalledPrinter();
    void deleteRenumbers_data();
    void deleteRenumbers();
    void moveUpAndDown();
    void gridAndShortcuts();
    void closingWritesTheFile();
    void graphicOnPlainTextWarnings_data();
    void graphicOnPlainTextWarnings();
    void warningShownInTheWindow();
    void testTicketOnTheCurrentPrinter();
    void unreadableFileIsKept();
    void entryNeedsTheRight();

    void pickFromList();
    void pickFromListColumnsAndCancel();
    void askOutputKind_data();
    void askOutputKind();

private:
    std::unique_ptr<TempWorkstation> m_ws;
    std::unique_ptr<PrintSpool> m_spool;
    std::unique_ptr<PromptRecorder> m_prompts;
    std::unique_ptr<HangGuard> m_guard;
};

void TestPrinterSettings::init()
{
    m_ws = std::make_unique<TempWorkstation>();
    // The star is a mark for the spool and not part of the name: in the dialogs and in the jobs
    // this printer is plain Pult.
    m_spool = std::make_unique<PrintSpool>(QStringList{QStringLiteral("Konyha"), QStringLiteral("*Pult")});
    m_prompts = std::make_unique<PromptRecorder>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(9);
    // The font question of a graphic printer is answered from here, so it takes no entry in the
    // answer lists. The new graphic printer is expected to carry this font and size 9.
    m_prompts->answerFonts(font);
    m_guard = std::make_unique<HangGuard>();
}

void TestPrinterSettings::cleanup()
{
    // Taken down in the reverse order of init, so the spool and the prompts are gone before the
    // workstation they were set up on.
    m_guard.reset();
    m_prompts.reset();
    m_spool.reset();
    m_ws.reset();
}

void TestPrinterSettings::movePrinter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("delta");
    // The value MovePrinter returns: the place of the moved printer, or the given index unchanged
    // when there is nothing to move.
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<QStringList>("names");
    // Index 1 with delta -1 swaps B and A. The numbers belong to the places, not to the printers,
    // so B becomes 1 and A becomes 2.
    QTest::newRow("second up") << 1 << -1 << 0 << QStringList{"1 B", "2 A", "3 C"};
    QTest::newRow("second down") << 1 << 1 << 2 << QStringList{"1 A", "2 C", "3 B"};
    QTest::newRow("first up stays") << 0 << -1 << 0 << QStringList{"1 A", "2 B", "3 C"};
    QTest::newRow("last down stays") << 2 << 1 << 2 << QStringList{"1 A", "2 B", "3 C"};
    // An index of -1 stands for no current row and must come back as it is, without touching the
    // list.
    QTest::newRow("no current row") << -1 << 1 << -1 << QStringList{"1 A", "2 B", "3 C"};
}

void TestPrinterSettings::movePrinter()
{
    QFETCH(int, index);
    QFETCH(int, delta);
    QFETCH(int, newIndex);
    QFETCH(QStringList, names);
    QVector<TNyomtato> printers = {Stored(1, QStringLiteral("A")), Stored(2, QStringLiteral("B")),
                                   Stored(3, QStringLiteral("C"))};
    QCOMPARE(MovePrinter(printers, index, delta), newIndex);
    QCOMPARE(Names(printers), names);
}

void TestPrinterSettings::renumberAndNextNumber()
{
    QVector<TNyomtato> printers;
    QCOMPARE(NextPrinterNumber(printers), 1);
    printers = {Stored(2, QStringLiteral("A")), Stored(5, QStringLiteral("B"))};
    // With numbers 2 and 5 the next is 6: neither the count plus one, which would be 3, nor the
    // first free number.
    QCOMPARE(NextPrinterNumber(printers), 6);
    // Numbers are given again from 1 in list order, so 2 and 5 become 1 and 2 and the gap closes.
    RenumberPrinters(printers);
    QCOMPARE(Names(printers), (QStringList{"1 A", "2 B"}));
}

void TestPrinterSettings::newPrinterOfEachKind_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("cutter");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<TNyomtato>("expected");

    // The brackets hold the value offered by the number question, so these two texts also pin the
    // defaults of 40 characters and 5 extra lines.
    const QString width = QStringLiteral("Szélesség: Add meg a papír szélességét karakterben! [40]");
    const QString extra = QStringLiteral("Extra sorok: Hány sort emeljen a nyomtató a nyomtatás után? [5]");

    // a graphic printer never sets its code page and brand
    TNyomtato graphic = PrinterRecord(2, QStringLiteral("Konyha"), kPrintGraphic, -1, -1, 32, 3);
    // The font comes from the font question, which the recorder answers; that is why the case
    // below has four dialogs and no caption for the font.
    graphic.betutipus = QStringLiteral("DejaVu Sans Mono");
    graphic.betumeret = 9;
    QTest::newRow("graphic")
        << QList<Answer>{Choose("Windows nyomtatás (grafikus)"), Choose("Konyha"), Type("32"), Type("3")} << false
        << QStringList{"Nyomtatás típusa", "Nyomtató választás", width, extra} << graphic;

    // Width 42 comes from the typed "41,6": the comma is read as a decimal sign and the value
    // rounded to a whole number. 0 extra lines is a valid answer.
    const TNyomtato raw = PrinterRecord(2, QStringLiteral("Pult"), kPrintRaw, kCodePage852, kBrandStar, 42, 0, true);
    QTest::newRow("raw")
        << QList<Answer>{Choose("Windows nyomtatás (szöveges)"), Choose("Pult"), Choose("PC852"), Choose("Star"),
                         Type("41,6"), Type("0")}
        << true << QStringList{"Nyomtatás típusa", "Nyomtató választás", "Kódlap", "Nyomtató gyártmány", width, extra}
        << raw;

    // This kind offers ports where the raw kind offers installed printers; the questions after
    // that are the same. Width and extra lines are answered with the offered values.
    const TNyomtato port = PrinterRecord(2, QStringLiteral("COM3"), kPrintPort, kCodePage437, kBrandSamsung, 40, 5);
    QTest::newRow("port")
        << QList<Answer>{Choose("Direkt nyomtatás (Port)"), Choose("COM3"), Choose("PC437"), Choose("Samsung"),
                         Type("40"), Type("5")}
        << false << QStringList{"Nyomtatás típusa", "Port választás", "Kódlap", "Nyomtató gyártmány", width, extra}
        << port;
}

void TestPrinterSettings::newPrinterOfEachKind()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, cutter);
    QFETCH(QStringList, captions);
    QFETCH(TNyomtato, expected);
    const TNyomtato first = Stored(1, QStringLiteral("Első"));
    // One printer is already there, so the new one must get number 2 and land in row 1, below it.
    RegisterPrinters({first});
    // The cutter question comes for the raw and port kinds only. Preparing an answer for a graphic
    // printer would hide nothing, but its list of prompts has to stay empty.
    const bool asksCutter = expected.nyomtipus != kPrintGraphic;
    if (asksCutter)
        m_prompts->answerYesNo(cutter);
    auto seen = std::make_shared<QStringList>();
    // Must be armed before the trigger below, which runs the whole chain in nested event loops and
    // returns after the last dialog has closed.
    AnswerDialogs(answers, seen);

    Tfrm_NyomBeall w;
    w.aUj->trigger();

    QCOMPARE(*seen, captions);
    QCOMPARE(w.printers(), (QVector<TNyomtato>{first, expected}));
    QCOMPARE(w.currentRow(), 1);
    if (asksCutter) {
        // Exactly one prompt: the cutter question. Warnings or errors on the way would raise this
        // count.
        QCOMPARE(m_prompts->entries().size(), 1);
        QCOMPARE(m_prompts->entries().first().text, QStringLiteral("A nyomtató rendelkezik vágóegységgel?"));
        QCOMPARE(m_prompts->entries().first().caption, QStringLiteral("Vágóegység"));
    } else {
        QCOMPARE(m_prompts->entries().size(), 0);
    }
    // The file is written on closing, so the registry is read back after this and not straight
    // after the new row appears.
    w.aBezar->trigger();
    QCOMPARE(StoredRegistry(), (QVector<TNyomtato>{first, expected}));
}

void TestPrinterSettings::cancellingDropsTheNewPrinter_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("fontCancelled");
    // In the rows without fontCancelled the last answer is the cancel, and the row name tells the
    // step where it happens.
    QTest::newRow("kind") << QList<Answer>{CancelChoice()} << false;
    QTest::newRow("printer") << QList<Answer>{Choose("Windows nyomtatás (szöveges)"), CancelChoice()} << false;
    // No cancel in the list: the two choices go through, and the font question that follows is
    // refused by the recorder.
    QTest::newRow("font") << QList<Answer>{Choose("Windows nyomtatás (grafikus)"), Choose("Pult")} << true;
    QTest::newRow("port") << QList<Answer>{Choose("Direkt nyomtatás (Port)"), CancelChoice()} << false;
    QTest::newRow("code page") << QList<Answer>{Choose("Direkt nyomtatás (Port)"), Choose("LPT1"), CancelChoice()} << false;
    QTest::newRow("brand") << QList<Answer>{Choose("Direkt nyomtatás (Port)"), Choose("LPT1"), Choose("PC850"),
                                            CancelChoice()}
                           << false;
    QTest::newRow("width") << QList<Answer>{Choose("Windows nyomtatás (szöveges)"), Choose("Pult"), Choose("PC850"),
                                            Choose("Elzab"), CancelNumber()}
                           << false;
    // The last question that can be cancelled for a graphic printer; its font is accepted before
    // the width is asked.
    QTest::newRow("extra lines") << QList<Answer>{Choose("Windows nyomtatás (grafikus)"), Choose("Pult"), Type("40"),
                                                  CancelNumber()}
                                 << false;
}

void TestPrinterSettings::cancellingDropsTheNewPrinter()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, fontCancelled);
    const QVector<TNyomtato> before = {Stored(1, QStringLiteral("Első")), Stored(2, QStringLiteral("Második"))};
    RegisterPrinters(before);
    // Replaces the font answer given in init.
    if (fontCancelled)
        m_prompts->refuseFonts();
    auto seen = std::make_shared<QStringList>();
    AnswerDialogs(answers, seen);

    Tfrm_NyomBeall w;
    w.aUj->trigger();

    // As many dialogs met as answers given, so the chain really reached the step that was
    // cancelled and did not stop earlier.
    QCOMPARE(seen->size(), answers.size());
    QCOMPARE(w.printers(), before);
    // A cancelled raw or port printer must not go on to the cutter question, for which no answer
    // has been prepared.
    QCOMPARE(m_prompts->unexpectedQuestions(), 0);
    w.aBezar->trigger();
    QCOMPARE(StoredRegistry(), before);
}

void TestPrinterSettings::widthBelowOneIsAskedAgain()
{
    m_prompts->answerYesNo(false);
    auto seen = std::make_shared<QStringList>();
    // Width gets 0 and -2, both below 1, and then 24; extra lines gets -1, below 0, and then 1.
    // The chain goes on only after a value within the limit.
    AnswerDialogs({Choose("Direkt nyomtatás (Port)"), Choose("FILE"), Choose("Windows1250"), Choose("Egyéb nyomtató"),
                   Type("0"), Type("-2"), Type("24"), Type("-1"), Type("1")},
                  seen);

    Tfrm_NyomBeall w;
    w.aUj->trigger();

    QCOMPARE(w.printers().size(), 1);
    const TNyomtato p = w.printers().first();
    QCOMPARE(p.nyomtato, 1);
    QCOMPARE(p.nyomtato_nev, QStringLiteral("FILE"));
    QCOMPARE(p.marka_nev, QStringLiteral("Egyéb nyomtató"));
    QCOMPARE(p.szeles, 24);
    QCOMPARE(p.extrasor, 1);
    // Two refused widths and one refused number of extra lines, in that order; the lower limit is
    // 1 for the first and 0 for the second.
    QCOMPARE(m_prompts->errors(), (QStringList{"Túl kicsi szám, legalább 1 lehet.", "Túl kicsi szám, legalább 1 lehet.",
                                               "Túl kicsi szám, legalább 0 lehet."}));
    // asked again with what was typed
    QVERIFY(seen->at(5).startsWith(QStringLiteral("Szélesség")) && seen->at(5).endsWith(QStringLiteral("[0]")));
    // Entries 0 to 3 are the four choices and 4 is the first width question, so 5 and 6 are the
    // repeats after 0 and -2.
    QVERIFY(seen->at(6).endsWith(QStringLiteral("[-2]")));
}

void TestPrinterSettings::noInstalledPrinter()
{
    // Empties the list of installed printers set up in init, before the window asks for it.
    m_spool->setPrinters({});
    auto seen = std::make_shared<QStringList>();
    // One answer is enough: after the kind is chosen the error message ends the chain, without an
    // empty printer list being shown.
    AnswerDialogs({Choose("Windows nyomtatás (grafikus)")}, seen);

    Tfrm_NyomBeall w;
    w.aUj->trigger();

    QCOMPARE(w.printers().size(), 0);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs telepített nyomtató.")});
}

void TestPrinterSettings::deleteRenumbers_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("names");
    // Row 1 in both cases: after a deletion C has moved up into the place of B, after a refusal B
    // is still there.
    QTest::addColumn<int>("current");
    // stored with a gap: any answer leaves the numbers gap-free
    QTest::newRow("yes") << true << QStringList{"1 A", "2 C"} << 1;
    // Even a refused deletion renumbers: B stays, and C goes from the stored 5 to 3.
    QTest::newRow("no") << false << QStringList{"1 A", "2 B", "3 C"} << 1;
}

void TestPrinterSettings::deleteRenumbers()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, names);
    QFETCH(int, current);
    RegisterPrinters({Stored(1, QStringLiteral("A")), Stored(2, QStringLiteral("B")), Stored(5, QStringLiteral("C"))});
    m_prompts->answerYesNo(yes);

    Tfrm_NyomBeall w;
    // Rows count from 0, so this is B, printer 2.
    w.selectRow(1);
    w.aTorol->trigger();

    QCOMPARE(m_prompts->entries().size(), 1);
    QCOMPARE(m_prompts->entries().first().text, QStringLiteral("Valóban töröljem a sort?"));
    QCOMPARE(m_prompts->entries().first().caption, QStringLiteral("Megerősítés"));
    QCOMPARE(Names(w.printers()), names);
    QCOMPARE(w.currentRow(), current);
    w.aBezar->trigger();
    QCOMPARE(Names(StoredRegistry()), names);
}

void TestPrinterSettings::moveUpAndDown()
{
    RegisterPrinters({Stored(1, QStringLiteral("A")), Stored(2, QStringLiteral("B")), Stored(3, QStringLiteral("C"))});
    Tfrm_NyomBeall w;

    w.selectRow(1);
    w.aFeljebb->trigger();
    QCOMPARE(Names(w.printers()), (QStringList{"1 B", "2 A", "3 C"}));
    QCOMPARE(w.currentRow(), 0);   // the moved printer stays current
    // The printer is already at the top, so a second move up must leave order and numbers alone
    // instead of wrapping round.
    w.aFeljebb->trigger();
    QCOMPARE(Names(w.printers()), (QStringList{"1 B", "2 A", "3 C"}));
    w.selectRow(2);
    w.aLejjebb->trigger();
    QCOMPARE(Names(w.printers()), (QStringList{"1 B", "2 A", "3 C"}));
    w.selectRow(1);
    // The list is B, A, C here, so row 1 is A: it changes places with C and ends as printer 3.
    w.aLejjebb->trigger();
    QCOMPARE(Names(w.printers()), (QStringList{"1 B", "2 C", "3 A"}));
    QCOMPARE(w.currentRow(), 2);

    w.aBezar->trigger();
    QCOMPARE(Names(StoredRegistry()), (QStringList{"1 B", "2 C", "3 A"}));
}

void TestPrinterSettings::gridAndShortcuts()
{
    TNyomtato graphic = PrinterRecord(2, QStringLiteral("Konyha"), kPrintGraphic, -1, -1, 40);
    graphic.betutipus = QStringLiteral("Courier New");
    graphic.betumeret = 10;
    RegisterPrinters({Stored(1, QStringLiteral("Pult")), graphic});

    Tfrm_NyomBeall w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.windowTitle(), QStringLiteral("Nyomtatók"));
    QAbstractItemModel* model = w.grid->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Sorszám", "Nyomt.típusa", "Nyomtató", "Betűtípus", "Betűméret"}));
    // Row 1 is the second printer; number and font size are read as numbers, the other cells as
    // text.
    QCOMPARE(model->index(1, 0).data().toInt(), 2);
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Windows nyomtatás (grafikus)"));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("Konyha"));
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("Courier New"));
    QCOMPARE(model->index(1, 4).data().toInt(), 10);
    // The number of printers, then the place of the current one. After the move down below, the
    // same two printers give "2: 2".
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("2: 1"));
    QVERIFY(w.grid->columnWidth(1) > w.grid->columnWidth(0));

    QCOMPARE(w.aUj->shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(w.aTorol->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QCOMPARE(w.aFeljebb->shortcut(), QKeySequence(Qt::Key_F7));
    QCOMPARE(w.aLejjebb->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(w.aBezar->shortcut(), QKeySequence(Qt::Key_Escape));

    // F8 on the grid moves the current printer down
    QApplication::setActiveWindow(&w);
    // Shortcuts work only in the active window, so the key press has to wait for that.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grid->setFocus();
    // Sent to the grid and not to the window, to show that the grid lets the key through to the
    // action.
    QTest::keyClick(w.grid, Qt::Key_F8);
    QCOMPARE(Names(w.printers()), (QStringList{"1 Konyha", "2 Pult"}));
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("2: 2"));
}

void TestPrinterSettings::graphicOnPlainTextWarnings_data()
{
    QTest::addColumn<QVector<TNyomtato>>("printers");
    // The number of the printer that gets the graphic receipt; graphicTickets tells whether
    // kitchen tickets are drawn too.
    QTest::addColumn<int>("grafNyomtato");
    QTest::addColumn<bool>("graphicTickets");
    QTest::addColumn<QStringList>("warnings");   // the start of each, "…": what follows the brand
    const TNyomtato starRaw = PrinterRecord(1, QStringLiteral("Konyha"), kPrintRaw, kCodePage852, kBrandStar, 40);
    const TNyomtato samsungPort = PrinterRecord(1, QStringLiteral("COM1"), kPrintPort, kCodePage852, kBrandSamsung, 40);
    const TNyomtato elzabRaw = PrinterRecord(1, QStringLiteral("Konyha"), kPrintRaw, kCodePage852, kBrandElzab, 40);
    const TNyomtato otherRaw = PrinterRecord(1, QStringLiteral("Konyha"), kPrintRaw, kCodePage852, kBrandOther, 40);
    const TNyomtato counter = PrinterRecord(2, QStringLiteral("Pult"), kPrintGraphic, -1, -1, 40);
    // Shares the name Konyha with starRaw, so the registry holds one printer twice, once as plain
    // text and once as graphic.
    const TNyomtato kitchenDrawn = PrinterRecord(2, QStringLiteral("Konyha"), kPrintGraphic, -1, -1, 40);
    const QString receipt = QStringLiteral("A(z) 1. nyomtató (Konyha) szöveges Star nyomtató, a grafikus vevő blokk "
                                           "(GrafNyomtato) nem nyomtatható rajta.");
    const QString tickets = QStringLiteral("A(z) 1. nyomtató (Konyha) szöveges Star nyomtató, a grafikus konyhai blokk "
                                           "([Nyomtatas] Grafikus) nem nyomtatható rajta.");
    // The usual mixed setup: tickets go to the kitchen as text and the receipt to printer 2, which
    // can draw, so there is nothing to warn about.
    QTest::newRow("plain-text kitchen, receipt on the counter's graphic printer")
        << QVector<TNyomtato>{starRaw, counter} << 2 << false << QStringList();
    QTest::newRow("graphic kitchen tickets on a Star raw queue")
        << QVector<TNyomtato>{starRaw, counter} << 2 << true << QStringList{tickets};
    QTest::newRow("receipt on a Star raw queue") << QVector<TNyomtato>{starRaw, counter} << 1 << false
                                                 << QStringList{receipt};
    // Two reasons on the same printer make one joined warning, not two.
    QTest::newRow("both on a Star")
        << QVector<TNyomtato>{starRaw, counter} << 1 << true
        << QStringList{QStringLiteral("A(z) 1. nyomtató (Konyha) szöveges Star nyomtató, a grafikus konyhai blokk "
                                      "([Nyomtatas] Grafikus) és a grafikus vevő blokk (GrafNyomtato) nem nyomtatható rajta.")};
    QTest::newRow("receipt on an Elzab") << QVector<TNyomtato>{elzabRaw, counter} << 1 << false
                                         << QStringList{QString(receipt).replace(QStringLiteral("Star"), QStringLiteral("Elzab"))};
    QTest::newRow("receipt on a Samsung port")
        << QVector<TNyomtato>{samsungPort, counter} << 1 << false
        << QStringList{QString(receipt).replace(QStringLiteral("Konyha"), QStringLiteral("COM1"))
                           .replace(QStringLiteral("Star"), QStringLiteral("Samsung"))};
    // Both graphic outputs are aimed at it, yet a brand from outside Star, Samsung and Elzab gives
    // no warning.
    QTest::newRow("another brand's raw queue") << QVector<TNyomtato>{otherRaw, counter} << 1 << true << QStringList();
    // Number 3 is not in the list, so there is no printer whose brand could be judged, and the
    // result is empty.
    QTest::newRow("receipt printer not registered") << QVector<TNyomtato>{starRaw, counter} << 3 << false
                                                    << QStringList();
    // This warning does not depend on the two settings: the receipt goes to a graphic printer and
    // tickets are text, but two rows disagree about the same printer.
    QTest::newRow("graphic printer on a Star's queue")
        << QVector<TNyomtato>{starRaw, kitchenDrawn} << 2 << false
        << QStringList{QStringLiteral("A(z) 2. nyomtató grafikus, de ugyanaz a nyomtató (Konyha) a(z) 1. helyen szöveges "
                                      "Star nyomtatóként szerepel: grafikus nyomtatást nem fogad.")};
}

void TestPrinterSettings::graphicOnPlainTextWarnings()
{
    QFETCH(QVector<TNyomtato>, printers);
    QFETCH(int, grafNyomtato);
    QFETCH(bool, graphicTickets);
    QFETCH(QStringList, warnings);
    // Compares whole lists, so the number of warnings, their order and their full wording all
    // count.
    QCOMPARE(GraphicOnPlainTextWarnings(printers, grafNyomtato, graphicTickets), warnings);
}

void TestPrinterSettings::warningShownInTheWindow()
{
    // Printer 1 gets the receipt and is a plain-text Star, which makes a warning due as soon as
    // the window opens. Tickets are switched to text so that the receipt is the only reason.
    Workstation().grafNyomtato = 1;
    Workstation().grafikus = false;
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Konyha"), kPrintRaw, kCodePage852, kBrandStar, 40),
                      PrinterRecord(2, QStringLiteral("Pult"), kPrintGraphic, -1, -1, 40)});
    Tfrm_NyomBeall w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // isVisible() is true only for a widget whose window is shown too, hence the show and the wait
    // above.
    QVERIFY(w.lFigyelem->isVisible());
    QVERIFY2(w.lFigyelem->text().contains(QStringLiteral("A(z) 1. nyomtató (Konyha) szöveges Star nyomtató")),
             qPrintable(w.lFigyelem->text()));
    // moving the counter's printer up makes it printer 1, the receipt's printer
    w.selectRow(1);
    w.aFeljebb->trigger();
    QVERIFY(!w.lFigyelem->isVisible());
    w.reject();
    // These settings outlive the window, so they go back to their defaults before the next test.
    Workstation() = WorkstationSettings();
}

void TestPrinterSettings::testTicketOnTheCurrentPrinter()
{
    // A width of 32 and a cutter, so the ruler and the end of the job can be told from those of a
    // default printer 40 wide.
    RegisterPrinters({PrinterRecord(1, QStringLiteral("Konyha"), kPrintRaw, kCodePage852, kBrandStar, 32, 0, true),
                      PrinterRecord(2, QStringLiteral("Pult"), kPrintGraphic, -1, -1, 40)});
    Tfrm_NyomBeall w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.aProba->text(), QStringLiteral("Próba nyomtatás"));

    w.selectRow(0);
    w.aProba->trigger();
    w.selectRow(1);
    w.aProba->trigger();
    const QVector<SpoolJob> jobs = m_spool->jobs();
    QCOMPARE(jobs.size(), 2);
    // the plain-text printer gets its control codes, code page and cut
    QCOMPARE(jobs.at(0).kind, QStringLiteral("raw"));
    QCOMPARE(jobs.at(0).target, QStringLiteral("Konyha"));
    const QByteArray bytes = jobs.at(0).bytes();
    QVERIFY(bytes.startsWith(QByteArray("\x1B\x1D\x74\x05", 4)));
    QVERIFY(bytes.endsWith(QByteArray("\x1B\x64\x30", 3)));
    // The letters ó and á are the single bytes A2 and A0 in code page 852. The literal is split
    // after \xa2 because a hex escape takes in every hex digit that follows, and the b of the text
    // is one.
    QVERIFY(bytes.contains("*** Pr\xa2" "ba nyomtat\xa0s ***"));
    QVERIFY(bytes.contains("12345678901234567890123456789012\r\n"));   // the ruler is the paper's width
    // 33 digits in a row would mean a ruler longer than the 32 characters of the paper.
    QVERIFY(!bytes.contains("123456789012345678901234567890123"));
    // the graphic printer draws it
    QCOMPARE(jobs.at(1).kind, QStringLiteral("graphic"));
    QCOMPARE(jobs.at(1).target, QStringLiteral("Pult"));
    // Drawn text reaches the spool as ordinary Unicode, with no code page applied.
    QVERIFY(jobs.at(1).texts().contains(QStringLiteral("*** Próba nyomtatás ***")));
    QVERIFY(m_prompts->errors().isEmpty());

    // a printer that is not there says so
    m_spool->setPrinters({QStringLiteral("*Pult")});
    // Konyha is still in the registry and can be selected, but is no longer installed, so the job
    // fails and an error must be shown.
    w.selectRow(0);
    w.aProba->trigger();
    QCOMPARE(m_prompts->errors().size(), 1);
    QVERIFY(m_prompts->errors().first().startsWith(QStringLiteral("Hiba nyomtatás közben:\r\n")));
    w.reject();
}

void TestPrinterSettings::closingWritesTheFile()
{
    // Makes sure that the file found at the end was written by this window.
    QVERIFY(!QFile::exists(PrinterRegistryPath()));
    bool shown = false;
    // Armed first, as EditPrinters does not return until the window is closed. Escape is the
    // shortcut of the close action and is pressed on the grid, where the focus would normally be.
    WhenModal<Tfrm_NyomBeall>([&](Tfrm_NyomBeall* w) {
        shown = true;
        QTest::keyClick(w->grid, Qt::Key_Escape);
    });

    EditPrinters();

    QVERIFY(shown);
    QVERIFY(QFile::exists(PrinterRegistryPath()));
    // The file must read as an empty registry; for an unreadable one StoredRegistry would give its
    // row numbered -1.
    QCOMPARE(StoredRegistry(), QVector<TNyomtato>());
}

void TestPrinterSettings::unreadableFileIsKept()
{
    const QByteArray damaged("ez nem nyomtatólista\r\n");
    QVERIFY(!m_ws->write(QStringLiteral("Nyomtato.csv"), damaged).isEmpty());
    {
        Tfrm_NyomBeall w;
        QCOMPARE(w.printers().size(), 0);   // read as a missing file
        // Closing writes the empty list under the same name, which would destroy the damaged file
        // if it were not kept under another one first.
        w.aBezar->trigger();
    }
    QCOMPARE(StoredRegistry(), QVector<TNyomtato>());
    QFile kept(m_ws->file(QStringLiteral("Nyomtato.csv.hibas")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Compared byte by byte: the kept file is the damaged one itself and not a rewritten form of
    // it.
    QCOMPARE(kept.readAll(), damaged);
}

void TestPrinterSettings::entryNeedsTheRight()
{
    Session& s = CurrentSession();
    const UserRights saved = s.rights;
    s.rights.rendszergazda = false;
    bool shown = false;
    // Should not run at all; it is there so that a window opened against the rule is noticed and
    // closed.
    WhenModal<Tfrm_NyomBeall>([&](Tfrm_NyomBeall* w) {
        shown = true;
        w->reject();
    }, 300);

    EditPrinters();
    // Longer than the 300 given to WhenModal, whose lambda writes to a local variable of this
    // test, so it should no longer be waiting when the function ends.
    QTest::qWait(400);

    // Put back before the checks, since a failed one leaves the function at once and the session
    // is shared with the tests that follow.
    s.rights = saved;
    QVERIFY(!shown);
    QCOMPARE(m_prompts->errors(), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    QVERIFY(!QFile::exists(PrinterRegistryPath()));
}

void TestPrinterSettings::pickFromList()
{
    QStringList items;
    // Neither an index nor the -1 of no choice, so a dialog that never opened cannot pass for one
    // with nothing selected.
    int preselected = -2;
    QString caption;
    WhenModal<Tfrm_Radio>([&](Tfrm_Radio* d) {
        caption = d->windowTitle() + u'|' + d->rgValaszt->title();
        for (QRadioButton* r : d->radios)
            items << r->text();
        preselected = d->chosenIndex();
        d->radios.at(3)->setChecked(true);
        d->bOk->click();
    });

    // A text is split at commas and semicolons alike, so this makes four items. The first argument
    // is the index selected on opening, and the result is the index of the button chosen, here 3.
    QCOMPARE(PickFromList(1, QStringLiteral("Star,Samsung;Elzab,Egyéb nyomtató"), QStringLiteral("Gyártmány")), 3);

    QCOMPARE(caption, QStringLiteral("Gyártmány|Gyártmány"));
    QCOMPARE(items, (QStringList{"Star", "Samsung", "Elzab", "Egyéb nyomtató"}));
    QCOMPARE(preselected, 1);

    QString chosen;
    WhenModal<Tfrm_Radio>([](Tfrm_Radio* d) {
        d->radios.at(0)->setChecked(true);
        d->bOk->click();
    });
    // With -1 nothing is selected on opening. The text of the chosen item comes back through the
    // last argument, next to its index.
    QCOMPARE(PickFromList(-1, QStringList{"Nyomtató, emelet", "Pult"}, QStringLiteral("Nyomtató választás"), 1, &chosen), 0);
    QCOMPARE(chosen, QStringLiteral("Nyomtató, emelet"));   // a ready list is not split
}

void TestPrinterSettings::pickFromListColumnsAndCancel()
{
    bool okDisabled = false;
    QVector<QPoint> cells;
    WhenModal<Tfrm_Radio>([&](Tfrm_Radio* d) {
        // Read before anything is clicked: with no item selected OK must be disabled, so the
        // dialog cannot return an index that was not chosen.
        okDisabled = !d->bOk->isEnabled();   // nothing chosen yet
        auto* grid = qobject_cast<QGridLayout*>(d->rgValaszt->layout());
        for (QRadioButton* r : d->radios) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(r), &row, &column, &rowSpan, &columnSpan);
            // Stored as column, then row, so x and y match the picture on the screen.
            cells << QPoint(column, row);
        }
        d->bMegsem->click();
    });

    // Five items in two columns need three rows and fill downwards: a, b and c in the first
    // column, d and e in the second. Cancel gives -1.
    QCOMPARE(PickFromList(-1, QStringLiteral("a,b,c,d,e"), QStringLiteral("Oszlopok"), 2), -1);

    QVERIFY(okDisabled);
    QCOMPARE(cells, (QVector<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}));
}

void TestPrinterSettings::askOutputKind_data()
{
    QTest::addColumn<int>("choice");   // radio index, -1: Mégsem
    QTest::addColumn<int>("result");
    QTest::newRow("preview") << 0 << 0;
    QTest::newRow("print") << 1 << 1;
    QTest::newRow("CSV") << 2 << 2;
    QTest::newRow("cancel") << -1 << -1;
}

void TestPrinterSettings::askOutputKind()
{
    QFETCH(int, choice);
    QFETCH(int, result);
    QStringList texts;
    bool firstChecked = false;
    WhenModal<Tfrm_NyomValaszt>([&, choice](Tfrm_NyomValaszt* d) {
        texts << d->windowTitle() << d->rgTipus->title() << d->rbKep->text() << d->rbNyomtatas->text()
              << d->rbCsv->text();
        // Taken before the choice below changes it: the preview must be selected when the dialog
        // opens.
        firstChecked = d->rbKep->isChecked();
        if (choice < 0) {
            d->bMegsem->click();
            return;
        }
        // In the order of the results, so the index in the data row is also the value
        // AskOutputKind should return.
        QRadioButton* radios[] = {d->rbKep, d->rbNyomtatas, d->rbCsv};
        radios[choice]->setChecked(true);
        d->bOk->click();
    });

    QCOMPARE(AskOutputKind(), result);

    QCOMPARE(texts, (QStringList{"Nyomtatás típusa", "Nyomtatás típusa", "Nyomtatási kép", "Nyomtatás", "Excelbe (CSV)"}));
    QVERIFY(firstChecked);
}

RAVIO_TEST_MAIN(TestPrinterSettings)
#include "tst_printer_settings.moc"
