#include "orders/board_watch.h"

#include "core/db.h"
#include "core/device_conversation.h"
#include "orders/board.h"

#include <QApplication>
#include <QSqlQuery>

qint64 BoardChangeNumber(int kitchen)
{
    // one kitchen's row, or the few kitchens' rows together
    QSqlQuery q = RunSql(kitchen >= 0
                             ? QStringLiteral("SELECT valtozas FROM tabla_valtozas WHERE raktar = %1;").arg(kitchen)
                             : QStringLiteral("SELECT COALESCE(SUM(valtozas), 0) FROM tabla_valtozas;"));
    const qint64 number = q.next() ? q.value(0).toLongLong() : 0;
    DrainResults(q);
    return number;
}

bool BoardChangeWatch::due(const OrderBoard& board)
{
    if (!board.isOpen() || QApplication::activeModalWidget() || DeviceConversationRunning() || MainConnectionLost())
        return false;
    const int kitchen = board.watchedKitchen();
    const qint64 now = BoardChangeNumber(kitchen);
    // Without an earlier look it is not known whether something changed
    // since the board was read: it is read once more.
    const bool moved = !m_last || m_kitchen != kitchen || *m_last != now;
    m_last = now;
    m_kitchen = kitchen;
    return moved;
}
