/*
 * Creates a uniquely named database, opens it as the main connection and drops it again when the
 * object is destroyed. m_created links the two halves: drop() does nothing until create() has
 * built the schema.
 */
#include "support/test_database.h"

#include "core/schema_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

ConnectionParams TestDatabase::serverParams()
{
    return ServerParamsFromEnvironment();
}

TestDatabase::~TestDatabase()
{
    drop();
}

bool TestDatabase::create(bool withDemo)
{
    m_params = serverParams();
    if (m_params.user.isEmpty()) {
        m_error = QStringLiteral("No test database server: run the tests through scripts/test.sh "
                                 "(RAVIO_DB_USER and the other RAVIO_DB_* variables are not set).");
        return false;
    }
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    program.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Process id and random number keep parallel runs apart: program tst-db, process 1234 and
    // number 47 give ravio_t_tst_db_1234_002f. Cutting the program name to 30 characters keeps the
    // whole below MySQL's limit of 64.
    m_params.database = QStringLiteral("ravio_t_%1_%2_%3")
                            .arg(program.left(30))
                            .arg(QCoreApplication::applicationPid())
                            .arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'));
    try {
        CreateDatabaseWithSchema(m_params, withDemo);
        // Set before the connection is opened, so that a database whose opening fails is still
        // dropped.
        m_created = true;
        OpenMainConnection(m_params);
    } catch (const DbError& e) {
        m_error = e.message();
        return false;
    }
    return true;
}

void TestDatabase::drop()
{
    if (!m_created || qEnvironmentVariableIsSet("RAVIO_KEEP_TEST_DB"))
        return;
    m_created = false;
    CloseMainConnection();
    const QString name = QStringLiteral("ravio_test_dropper");
    {
        // The inner block ends the life of db and q before removeDatabase, which Qt requires.
        // DbError is swallowed because this also runs from the destructor, where an escaping
        // exception would end the program.
        try {
            QSqlDatabase db = OpenNamedConnection(name, serverParams());
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_params.database));
            db.close();
        } catch (const DbError&) {
        }
    }
    QSqlDatabase::removeDatabase(name);
}
