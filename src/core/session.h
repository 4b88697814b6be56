#pragma once
// Session state shared by the helpers and windows: who is logged in and what
// they may do, the kitchen, the owner's data, the business day.

#include <QDate>
#include <QString>

class QSqlRecord;

struct UserRights {
    bool torzsszerkeszt = true;
    bool rendszergazda = true;
    bool napzar = true;
    bool nyomtathat = true;
    bool csakmainyomtat = false;
    bool keszletnyom = true;
    bool rendtorol = true;
    bool rendmodosit = true;
    bool futarmodosit = true;
    bool regitorol = true;
    bool armodosit = true;
    bool futelszamolhat = true;
    bool lehetkedv = true;
    bool elokiad = true;
    bool csakfutar = false;
    bool osszegzolatszik = true;
    bool bevetelezes = true;
    bool selejtezes = true;
    bool kiadas = true;
    bool leltarozhat = false;
};

// The rights of a `felhasznalo` row: each is set when its column is 'I'.
UserRights RightsFromRecord(const QSqlRecord& row);

struct Session {
    QString userName = QStringLiteral("rendszergazda");
    UserRights rights;            // defaults: working without login
    bool logActions = false;      // beallit.vannaplozas
    int language = 0;             // [Lang] Lang of the workstation INI
    QString ownerName;            // tulajdonos.tulajdonos
    QString ownerAddress;         // irsz + " " + varos + ", " + cim
    QString ownerPhone;
    QString displayName;          // sixth field of the connection string
    QString programName;          // file name of the running program, without extension
    int kitchen = 0;              // raktar of this workstation
    QString kitchenName;
    int printerCount = 1;         // printers in the registry
    QDate businessDate;           // business day and shift
    int shift = 1;
};

Session& CurrentSession();

// The program's title: the connection's display name once connected (the
// task bar, print job titles), else the program's name. Kept apart from
// Qt's application display name, which Linux window managers would append to
// every window caption.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
