#pragma once
// Stock rows for tests, made through the database's own routines: a stock
// item, and a booked document of one line (which writes the ledger and the
// stock figures as the windows would).

#include <QString>

// A new live stock item; returns its key.
qint64 AddStockItem(const QString& code, const QString& name);
// A new document of the kind ('B', 'S', 'K', 'M') in the warehouse with one
// line, booked by the user; partner -1: none; to: the receiving warehouse of
// a transfer (-1 for the other kinds). Returns the document's key.
int BookStockLine(const QString& kind, int warehouse, qint64 item, double qty, double price = 10, int partner = -1,
                  int to = -1, const QString& user = QStringLiteral("teszt"));
