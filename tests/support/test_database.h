#pragma once
// A fresh database with the full schema for one test program, on the private
// server that scripts/test.sh starts (RAVIO_DB_* environment variables). The
// database becomes the main connection and is dropped at the end.

#include "core/db.h"

#include <QString>

class TestDatabase {
public:
    TestDatabase() = default;
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Creates and opens the database; on failure returns false and error() says why.
    bool create(bool withDemo = false);
    void drop();
    QString error() const { return m_error; }
    QString name() const { return m_params.database; }
    // Parameters of the test database, e.g. for a second connection.
    ConnectionParams params() const { return m_params; }
    // Parameters of the server alone, without a database.
    static ConnectionParams serverParams();

private:
    ConnectionParams m_params;
    QString m_error;
    bool m_created = false;
};
