#pragma once
// The background sender "ntak" beside the program: it reports the order
// summaries and asks for the results of everything sent. Started once when
// the main window opens, unless the database is on the vendor's hosted
// server (which reports by itself).

#include <QString>

inline const QString kNtakSenderProgram = QStringLiteral("ntak");

// Starts the sender through the desktop's program starter when it is in the
// program folder; true when it was started. Its absence is no error.
bool StartNtakSender(const QString& databaseHost);
