#pragma once
// The steps of the courier tests: the picker's answer, the hand-over state
// of an order and the courier commands' lines of the action log.

#include <QString>
#include <QStringList>

// The next courier picker chooses the code, or is cancelled for an empty
// (or an unknown) one.
void PickCourierNext(const QString& code);
// "statusz|futar|kiadva|jelolve" of the order; "<none>" when there is none.
QString HandOverState(qint64 order);
// The courier commands' lines of the action log ("Fut…"), oldest first,
// without the start-up's own.
QStringList CourierLogLines();
