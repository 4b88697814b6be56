// The loaded schema keeps the rules a MariaDB Galera cluster needs: every
// table InnoDB with a primary key (rows without one cannot be certified or
// applied safely on the other nodes). The text check of the files
// (tools/check_galera_schema.sh) also refuses table and named locks.

#include "core/db.h"
#include "support/test_database.h"
#include "support/test_main.h"

#include <QSet>
#include <QSqlQuery>
#include <QtTest>

class TestGaleraSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_db.create(true), qPrintable(m_db.error())); }
    void everyTableIsInnoDbWithAPrimaryKey();

private:
    TestDatabase m_db;
};

void TestGaleraSchema::everyTableIsInnoDbWithAPrimaryKey()
{
    QVERIFY(QueryInt(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                    "WHERE table_schema = DATABASE() AND table_type = 'BASE TABLE'"),
                     0)
            > 40);
    // Two reads, each filtered on this database alone: information_schema
    // answers those without opening every other database's tables.
    QSet<QString> withKey;
    {
        QSqlQuery keys = RunSql(QStringLiteral("SELECT table_name FROM information_schema.table_constraints "
                                               "WHERE table_schema = DATABASE() AND constraint_type = 'PRIMARY KEY'"));
        while (keys.next())
            withKey.insert(keys.value(0).toString());
        DrainResults(keys);
    }
    QStringList faults;
    QSqlQuery q = RunSql(QStringLiteral("SELECT table_name, engine FROM information_schema.tables "
                                        "WHERE table_schema = DATABASE() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    while (q.next()) {
        if (q.value(1).toString() != QLatin1String("InnoDB"))
            faults << q.value(0).toString() + QStringLiteral(": ") + q.value(1).toString();
        if (!withKey.contains(q.value(0).toString()))
            faults << q.value(0).toString() + QStringLiteral(": no primary key");
    }
    QCOMPARE(faults, QStringList());
}

RAVIO_TEST_GUILESS_MAIN(TestGaleraSchema)
#include "tst_galera_schema.moc"
