#pragma once
// Uploads a local file to an FTP server (libcurl). The password goes to the
// server only; it never appears in an error text.

#include <QString>

struct FtpTarget {
    QString host;        // a host name, optionally with ":port"
    int port = 0;        // 0: the port in host, else 21
    QString user;
    QString password;
    QString folder;      // on the server; empty: the login folder
    int timeoutSeconds = 30;   // connection, and at most this long without any progress
};

// Uploads the file under its own name (without its path), replacing a file
// of that name. False with the reason in error (Hungarian, with the FTP
// client's own text) when anything fails.
bool FtpUploadFile(const FtpTarget& target, const QString& localFile, QString* error);
