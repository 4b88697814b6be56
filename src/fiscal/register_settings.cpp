/*
 * Reads and writes the register options and the serial port parameters as two ini files in the
 * workstation folder. Loading starts from the defaults in the structs and replaces what the files
 * provide; saving writes the same groups and keys, so a key renamed on one side must be renamed on
 * the other. The device kind decides whether the register functions also handle the serial file.
 */
#include "fiscal/register_settings.h"

#include "core/workstation.h"

#include <QDir>
#include <QSettings>

namespace {

QString RegisterIniPath(const char* name)
{
    return QDir(WorkstationFolder()).filePath(QString::fromLatin1(name));
}

}   // namespace

// Each field's default is its own fallback, so a missing file or key leaves COM1, 1200 baud and 8
// data bits. An entry that is present but not a number becomes 0 instead, because toInt knows
// nothing of the fallback.
SerialSettings LoadSerialSettings()
{
    QSettings ini(RegisterIniPath("Penztargep-Port.ini"), QSettings::IniFormat);
    SerialSettings s;
    ini.beginGroup(QStringLiteral("ComPort"));
    s.port = ini.value(QStringLiteral("Port"), s.port).toString();
    s.baud = ini.value(QStringLiteral("BaudRate"), s.baud).toInt();
    s.dataBits = ini.value(QStringLiteral("DataBits"), s.dataBits).toInt();
    s.parity = ini.value(QStringLiteral("Parity"), s.parity).toInt();
    s.stopBits = ini.value(QStringLiteral("StopBits"), s.stopBits).toInt();
    s.flowControl = ini.value(QStringLiteral("FlowControl"), s.flowControl).toInt();
    // As text, an empty value, "0" and "false" read as false; anything else, even "no", reads as
    // true.
    s.dtr = ini.value(QStringLiteral("DTR"), s.dtr).toBool();
    s.rts = ini.value(QStringLiteral("RTS"), s.rts).toBool();
    return s;
}

void SaveSerialSettings(const SerialSettings& s)
{
    // QSettings writes the file at the latest when it is destroyed at the end of the function.
    // Keys not set here stay in the file.
    QSettings ini(RegisterIniPath("Penztargep-Port.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ComPort"));
    ini.setValue(QStringLiteral("Port"), s.port);
    ini.setValue(QStringLiteral("BaudRate"), s.baud);
    ini.setValue(QStringLiteral("DataBits"), s.dataBits);
    ini.setValue(QStringLiteral("Parity"), s.parity);
    ini.setValue(QStringLiteral("StopBits"), s.stopBits);
    ini.setValue(QStringLiteral("FlowControl"), s.flowControl);
    ini.setValue(QStringLiteral("DTR"), s.dtr);
    ini.setValue(QStringLiteral("RTS"), s.rts);
}

RegisterSettings LoadRegisterSettings()
{
    QSettings ini(RegisterIniPath("Penztargep.ini"), QSettings::IniFormat);
    RegisterSettings s;
    ini.beginGroup(QStringLiteral("Penztargep"));
    // Without an entry the kind is 0, for which RegisterOrder reports success without a device.
    s.penztargepTipus = ini.value(QStringLiteral("PenztargepTipus"), 0).toInt();
    s.penztarGepLog = ini.value(QStringLiteral("PenztarGepLog"), false).toBool();
    s.fiscPgepFiztipkuld = ini.value(QStringLiteral("FiscPgep_Fiztipkuld"), false).toBool();
    s.jotaOsszegzo = ini.value(QStringLiteral("Jota_Osszegzo"), false).toBool();
    s.molsoftMsacsrv = ini.value(QStringLiteral("Molsoft_MSACSRV"), QString()).toString();
    // Strips every trailing backslash, so a value ending in two loses both. One made up of nothing
    // else ends as an empty string, which also stops the loop.
    while (s.molsoftMsacsrv.endsWith(QLatin1Char('\\')))
        s.molsoftMsacsrv.chop(1);
    s.molsoftProtokoll = ini.value(QStringLiteral("MolsoftProtokoll"), 0).toInt();
    // The default address stands in for a missing key only; an entry left empty gives an empty
    // string.
    s.fiscatLnk = ini.value(QStringLiteral("FiscatLnk"), s.fiscatLnk).toString();
    s.fiscatAp = ini.value(QStringLiteral("FiscatAP"), QString()).toString();
    s.fiscatChecksum = ini.value(QStringLiteral("FiscatChecksum"), QString()).toString();
    s.fiscatNyomtatoIs = ini.value(QStringLiteral("FiscatNyomtatoIs"), false).toBool();
    s.molsoftNyomtatoIs = ini.value(QStringLiteral("MolsoftNyomtatoIs"), false).toBool();
    s.fiscatVer = ini.value(QStringLiteral("FiscatVer"), 0).toInt();
    if (s.penztargepTipus == 1 || s.penztargepTipus == 2)
        s.serial = LoadSerialSettings();
    return s;
}

void SaveRegisterSettings(const RegisterSettings& s)
{
    {
        // The block destroys the QSettings object, and so writes this file out, before the serial
        // file is touched.
        QSettings ini(RegisterIniPath("Penztargep.ini"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Penztargep"));
        ini.setValue(QStringLiteral("PenztargepTipus"), s.penztargepTipus);
        ini.setValue(QStringLiteral("PenztarGepLog"), s.penztarGepLog);
        ini.setValue(QStringLiteral("FiscPgep_Fiztipkuld"), s.fiscPgepFiztipkuld);
        ini.setValue(QStringLiteral("Jota_Osszegzo"), s.jotaOsszegzo);
        ini.setValue(QStringLiteral("Molsoft_MSACSRV"), s.molsoftMsacsrv);
        ini.setValue(QStringLiteral("MolsoftProtokoll"), s.molsoftProtokoll);
        ini.setValue(QStringLiteral("FiscatLnk"), s.fiscatLnk);
        ini.setValue(QStringLiteral("FiscatAP"), s.fiscatAp);
        ini.setValue(QStringLiteral("FiscatChecksum"), s.fiscatChecksum);
        ini.setValue(QStringLiteral("FiscatNyomtatoIs"), s.fiscatNyomtatoIs);
        ini.setValue(QStringLiteral("MolsoftNyomtatoIs"), s.molsoftNyomtatoIs);
        ini.setValue(QStringLiteral("FiscatVer"), s.fiscatVer);
    }
    // For other kinds the stored port file is left alone: settings loaded for them hold just the
    // serial defaults, and saving those would overwrite the real port parameters.
    if (s.penztargepTipus == 1 || s.penztargepTipus == 2)
        SaveSerialSettings(s.serial);
}
