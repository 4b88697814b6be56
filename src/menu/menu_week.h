#pragma once
// The weeks of the weekly menu: ISO 8601 weeks (Monday first; the week
// belongs to the year of its Thursday), their steps and their captions, and
// the days' names.

#include <QDate>
#include <QString>

struct MenuWeek {
    int year = 0;   // the ISO week-numbering year
    int week = 0;   // 1 .. 53
    bool operator==(const MenuWeek& other) const { return year == other.year && week == other.week; }
};

// The ISO week of a date (1 January 2021 is week 53 of 2020).
MenuWeek IsoWeekOf(const QDate& date);
// 52 or 53.
int IsoWeeksInYear(int year);
MenuWeek PreviousMenuWeek(const MenuWeek& week);
MenuWeek NextMenuWeek(const MenuWeek& week);
// Monday and Sunday of the week.
QDate MenuWeekMonday(const MenuWeek& week);
QDate MenuWeekSunday(const MenuWeek& week);
// "53. hét Délelőtt: 2020.12.28 - 2021.01.03".
QString MenuWeekCaption(const MenuWeek& week, const QString& tourName);

// "Hétfő" .. "Vasárnap" for 1 .. 7; empty otherwise.
QString MenuDayName(int day);
