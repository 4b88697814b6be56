/*
 * Does the calendar arithmetic for menu weeks, which follow ISO 8601: weeks start on Monday and
 * belong to a year that can differ from the calendar year. Stepping relies on the year's week
 * count, and the captions on the Monday worked out from 4 January.
 */
#include "menu/menu_week.h"

#include <QStringList>

MenuWeek IsoWeekOf(const QDate& date)
{
    MenuWeek w;
    // weekNumber also fills in the ISO year, so the last days of December may get week 1 of the
    // next year.
    w.week = date.weekNumber(&w.year);
    return w;
}

int IsoWeeksInYear(int year)
{
    // 28 December always lies in the year's last week.
    return QDate(year, 12, 28).weekNumber();
}

MenuWeek PreviousMenuWeek(const MenuWeek& week)
{
    // 2020 has 53 weeks, so {2021, 1} steps back to {2020, 53}.
    if (week.week < 2)
        return {week.year - 1, IsoWeeksInYear(week.year - 1)};
    return {week.year, week.week - 1};
}

MenuWeek NextMenuWeek(const MenuWeek& week)
{
    if (week.week < IsoWeeksInYear(week.year))
        return {week.year, week.week + 1};
    return {week.year + 1, 1};
}

QDate MenuWeekMonday(const MenuWeek& week)
{
    // 4 January always lies in week 1.
    const QDate jan4(week.year, 1, 4);
    // If 4 January is a Thursday (4), 1 - 4 goes back three days to Monday.
    const QDate firstMonday = jan4.addDays(1 - jan4.dayOfWeek());
    return firstMonday.addDays(7 * (week.week - 1));
}

QDate MenuWeekSunday(const MenuWeek& week)
{
    return MenuWeekMonday(week).addDays(6);
}

QString MenuWeekCaption(const MenuWeek& week, const QString& tourName)
{
    const QString format = QStringLiteral("yyyy.MM.dd");
    return QString::number(week.week) + QStringLiteral(". hét ") + tourName + QStringLiteral(": ")
        + MenuWeekMonday(week).toString(format) + QStringLiteral(" - ") + MenuWeekSunday(week).toString(format);
}

QString MenuDayName(int day)
{
    static const QStringList names{QStringLiteral("Hétfő"),     QStringLiteral("Kedd"),   QStringLiteral("Szerda"),
                                   QStringLiteral("Csütörtök"), QStringLiteral("Péntek"), QStringLiteral("Szombat"),
                                   QStringLiteral("Vasárnap")};
    return day >= 1 && day <= 7 ? names.at(day - 1) : QString();
}
