#pragma once
// The settings of the cash register link: the device kind and the options of
// each kind (Penztargep.ini), and the serial port of the cash registers
// (Penztargep-Port.ini), both in the workstation folder.

#include <QString>

struct SerialSettings {
    QString port = QStringLiteral("COM1");
    int baud = 1200;
    int dataBits = 8;
    int parity = 0;      // QSerialPort::Parity
    int stopBits = 1;    // QSerialPort::StopBits
    int flowControl = 0; // QSerialPort::FlowControl
    bool dtr = true;
    bool rts = false;
};

struct RegisterSettings {
    int penztargepTipus = 0;
    bool penztarGepLog = false;
    bool fiscPgepFiztipkuld = false;
    bool jotaOsszegzo = false;
    QString molsoftMsacsrv;
    int molsoftProtokoll = 0;
    QString fiscatLnk = QStringLiteral("http://127.0.0.1:15000/Request");
    QString fiscatAp;
    QString fiscatChecksum;
    bool fiscatNyomtatoIs = false;
    bool molsoftNyomtatoIs = false;
    int fiscatVer = 0;
    // Where the Molsoft driver listens, and how long a fiscal printer's
    // service or driver has to answer (seconds).
    QString molsoftHost = QStringLiteral("127.0.0.1");
    int molsoftPort = 6811;
    int valaszIdo = 30;
    SerialSettings serial;
};

// Penztargep.ini; the serial settings are loaded only for the cash
// registers (kinds 1 and 2), the others keep the defaults.
RegisterSettings LoadRegisterSettings();
// Writes Penztargep.ini and, for kinds 1 and 2, Penztargep-Port.ini; false
// when a file could not be written.
bool SaveRegisterSettings(const RegisterSettings& s);

SerialSettings LoadSerialSettings();
bool SaveSerialSettings(const SerialSettings& s);
