// ISO weeks of the weekly menu: the week of a date across year ends, the
// steps back and forth over week 53 and the year turn, and the caption.

#include "menu/menu_week.h"
#include "support/test_main.h"

#include <QtTest>

// Checks the week functions with fixed dates around the turn of the year, where the ISO year and
// the calendar year differ. The data rows feed weekOfDate and steps, which also test the functions
// against each other: a week must contain the date it came from, and a step forward must be undone
// by a step back.
class TestMenuWeek : public QObject {
    Q_OBJECT
private slots:
    void weekOfDate_data();
    void weekOfDate();
    void steps_data();
    void steps();
    void caption();
};

// An ISO week belongs to the year of its Thursday: 30 Dec 2024 is a Monday whose Thursday is 2 Jan
// 2025, hence week 1 of 2025.
void TestMenuWeek::weekOfDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("week");
    QTest::newRow("1 Jan 2021 is in the last week of 2020") << QDate(2021, 1, 1) << 2020 << 53;
    QTest::newRow("3 Jan 2021, its Sunday") << QDate(2021, 1, 3) << 2020 << 53;
    QTest::newRow("4 Jan 2021 starts week 1") << QDate(2021, 1, 4) << 2021 << 1;
    QTest::newRow("30 Dec 2024 is week 1 of 2025") << QDate(2024, 12, 30) << 2025 << 1;
    QTest::newRow("29 Dec 2024 still 2024") << QDate(2024, 12, 29) << 2024 << 52;
    QTest::newRow("a plain Wednesday") << QDate(2026, 3, 11) << 2026 << 11;
}

void TestMenuWeek::weekOfDate()
{
    QFETCH(QDate, date);
    QFETCH(int, year);
    QFETCH(int, week);
    const MenuWeek w = IsoWeekOf(date);
    QCOMPARE(w.year, year);
    QCOMPARE(w.week, week);
    // the week holds the date
    QVERIFY(MenuWeekMonday(w) <= date && date <= MenuWeekSunday(w));
    QCOMPARE(MenuWeekMonday(w).dayOfWeek(), 1);
}

// Each row is walked both ways. 2020 and 2026 have 53 weeks and 2021 has 52, so a fixed year
// length would fail here.
void TestMenuWeek::steps_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("nextYear");
    QTest::addColumn<int>("nextWeek");
    QTest::newRow("week 53 to the next year") << 2020 << 53 << 2021 << 1;
    QTest::newRow("week 52 of a 52-week year") << 2021 << 52 << 2022 << 1;
    QTest::newRow("week 52 of a 53-week year") << 2026 << 52 << 2026 << 53;
    QTest::newRow("inside a year") << 2025 << 10 << 2025 << 11;
}

void TestMenuWeek::steps()
{
    QFETCH(int, year);
    QFETCH(int, week);
    QFETCH(int, nextYear);
    QFETCH(int, nextWeek);
    const MenuWeek from{year, week};
    const MenuWeek to{nextYear, nextWeek};
    QVERIFY(NextMenuWeek(from) == to);
    // Going back from week 1 has to find the length of the year before, 53 for 2020 but 52 for
    // 2021.
    QVERIFY(PreviousMenuWeek(to) == from);
    // the weeks follow each other without a gap
    QCOMPARE(MenuWeekMonday(from).addDays(7), MenuWeekMonday(to));
}

void TestMenuWeek::caption()
{
    QCOMPARE(MenuWeekCaption({2020, 53}, QStringLiteral("Délelőtt")),
             QStringLiteral("53. hét Délelőtt: 2020.12.28 - 2021.01.03"));
    QCOMPARE(MenuWeekCaption({2025, 1}, QStringLiteral("Délután")),
             QStringLiteral("1. hét Délután: 2024.12.30 - 2025.01.05"));
    QCOMPARE(MenuDayName(3), QStringLiteral("Szerda"));
    // Day names start at 1 for Monday; 0 is no day and gives an empty text.
    QCOMPARE(MenuDayName(0), QString());
}

RAVIO_TEST_GUILESS_MAIN(TestMenuWeek)
#include "tst_menu_week.moc"
