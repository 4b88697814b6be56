/*
 * Moves the cash register settings between plain structs and two ini files in the workstation
 * folder. Loading replaces unusable host, port and waiting time values with the struct defaults,
 * while saving writes the values as they are given. The main pair of functions goes on to the
 * serial port file when penztargepTipus is 1 or 2. Load and save repeat the same key names, so a
 * key renamed on one side must be renamed on the other too. Nothing is cached here: each load
 * opens the file again.
 */
#include "fiscal/register_settings.h"

#include "core/ini_file.h"
#include "core/workstation.h"

#include <QDir>

namespace {

QString RegisterIniPath(const char* name)
{
    return QDir(WorkstationFolder()).filePath(QString::fromLatin1(name));
}

// Flags written as 1/0; "true"/"false" of an older file are read too.
bool RegisterIniBool(const IniFile& ini, const QString& section, const char* key, bool def)
{
    // The value is compared as trimmed lower-case text, so " TRUE " counts as true.
    const QString value = ini.readString(section, QString::fromLatin1(key)).trimmed().toLower();
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    // Whatever is not one of the two words, such as 1, 0 or a missing key, is left to readBool()
    // with the caller's default.
    return ini.readBool(section, QString::fromLatin1(key), def);
}

const QString kPortSection = QStringLiteral("ComPort");
const QString kRegisterSection = QStringLiteral("Penztargep");

}   // namespace

// A fresh SerialSettings supplies the fallback for each key, so the defaults (COM1, 1200, 8 data
// bits and so on) are kept in the struct alone. The numbers are not range-checked here.
SerialSettings LoadSerialSettings()
{
    const IniFile ini(RegisterIniPath("Penztargep-Port.ini"));
    SerialSettings s;
    s.port = ini.readString(kPortSection, QStringLiteral("Port"), s.port);
    s.baud = ini.readInt(kPortSection, QStringLiteral("BaudRate"), s.baud);
    s.dataBits = ini.readInt(kPortSection, QStringLiteral("DataBits"), s.dataBits);
    s.parity = ini.readInt(kPortSection, QStringLiteral("Parity"), s.parity);
    s.stopBits = ini.readInt(kPortSection, QStringLiteral("StopBits"), s.stopBits);
    s.flowControl = ini.readInt(kPortSection, QStringLiteral("FlowControl"), s.flowControl);
    s.dtr = RegisterIniBool(ini, kPortSection, "DTR", s.dtr);
    s.rts = RegisterIniBool(ini, kPortSection, "RTS", s.rts);
    return s;
}

bool SaveSerialSettings(const SerialSettings& s)
{
    IniFile ini(RegisterIniPath("Penztargep-Port.ini"));
    ini.writeString(kPortSection, QStringLiteral("Port"), s.port);
    ini.writeInt(kPortSection, QStringLiteral("BaudRate"), s.baud);
    ini.writeInt(kPortSection, QStringLiteral("DataBits"), s.dataBits);
    ini.writeInt(kPortSection, QStringLiteral("Parity"), s.parity);
    ini.writeInt(kPortSection, QStringLiteral("StopBits"), s.stopBits);
    ini.writeInt(kPortSection, QStringLiteral("FlowControl"), s.flowControl);
    ini.writeBool(kPortSection, QStringLiteral("DTR"), s.dtr);
    ini.writeBool(kPortSection, QStringLiteral("RTS"), s.rts);
    return ini.save();
}

RegisterSettings LoadRegisterSettings()
{
    const IniFile ini(RegisterIniPath("Penztargep.ini"));
    const QString& sec = kRegisterSection;
    RegisterSettings s;
    s.penztargepTipus = ini.readInt(sec, QStringLiteral("PenztargepTipus"), 0);
    s.penztarGepLog = RegisterIniBool(ini, sec, "PenztarGepLog", false);
    s.fiscPgepFiztipkuld = RegisterIniBool(ini, sec, "FiscPgep_Fiztipkuld", false);
    s.jotaOsszegzo = RegisterIniBool(ini, sec, "Jota_Osszegzo", false);
    s.molsoftMsacsrv = ini.readString(sec, QStringLiteral("Molsoft_MSACSRV"));
    // A loop rather than a single chop, so that several closing backslashes go too: "C:\driver\\"
    // becomes "C:\driver". The settings window trims its text the same way.
    while (s.molsoftMsacsrv.endsWith(QLatin1Char('\\')))
        s.molsoftMsacsrv.chop(1);
    s.molsoftProtokoll = ini.readInt(sec, QStringLiteral("MolsoftProtokoll"), 0);
    s.fiscatLnk = ini.readString(sec, QStringLiteral("FiscatLnk"), s.fiscatLnk);
    s.fiscatAp = ini.readString(sec, QStringLiteral("FiscatAP"));
    s.fiscatChecksum = ini.readString(sec, QStringLiteral("FiscatChecksum"));
    s.fiscatNyomtatoIs = RegisterIniBool(ini, sec, "FiscatNyomtatoIs", false);
    s.molsoftNyomtatoIs = RegisterIniBool(ini, sec, "MolsoftNyomtatoIs", false);
    s.fiscatVer = ini.readInt(sec, QStringLiteral("FiscatVer"), 0);
    // an empty or impossible value keeps the default
    const RegisterSettings defaults;
    s.molsoftHost = ini.readString(sec, QStringLiteral("MolsoftHost"), defaults.molsoftHost).trimmed();
    if (s.molsoftHost.isEmpty())
        s.molsoftHost = defaults.molsoftHost;
    s.molsoftPort = ini.readInt(sec, QStringLiteral("MolsoftPort"), defaults.molsoftPort);
    // 0, negative numbers and anything above 65535 fall back, so 70000 gives 6811.
    if (s.molsoftPort <= 0 || s.molsoftPort > 65535)
        s.molsoftPort = defaults.molsoftPort;
    s.valaszIdo = ini.readInt(sec, QStringLiteral("ValaszIdo"), defaults.valaszIdo);
    // Only the lower end is checked: 0 becomes 30, but a large number passes here and is first
    // limited by the spin box of the window.
    if (s.valaszIdo <= 0)
        s.valaszIdo = defaults.valaszIdo;
    // This needs penztargepTipus to be read already. For other kinds s.serial holds the struct
    // defaults, whatever the port file says.
    if (s.penztargepTipus == 1 || s.penztargepTipus == 2)
        s.serial = LoadSerialSettings();
    return s;
}

bool SaveRegisterSettings(const RegisterSettings& s)
{
    bool saved = false;
    {
        IniFile ini(RegisterIniPath("Penztargep.ini"));
        const QString& sec = kRegisterSection;
        ini.writeInt(sec, QStringLiteral("PenztargepTipus"), s.penztargepTipus);
        ini.writeBool(sec, QStringLiteral("PenztarGepLog"), s.penztarGepLog);
        ini.writeBool(sec, QStringLiteral("FiscPgep_Fiztipkuld"), s.fiscPgepFiztipkuld);
        ini.writeBool(sec, QStringLiteral("Jota_Osszegzo"), s.jotaOsszegzo);
        ini.writeString(sec, QStringLiteral("Molsoft_MSACSRV"), s.molsoftMsacsrv);
        ini.writeInt(sec, QStringLiteral("MolsoftProtokoll"), s.molsoftProtokoll);
        ini.writeString(sec, QStringLiteral("FiscatLnk"), s.fiscatLnk);
        ini.writeString(sec, QStringLiteral("FiscatAP"), s.fiscatAp);
        ini.writeString(sec, QStringLiteral("FiscatChecksum"), s.fiscatChecksum);
        ini.writeBool(sec, QStringLiteral("FiscatNyomtatoIs"), s.fiscatNyomtatoIs);
        ini.writeBool(sec, QStringLiteral("MolsoftNyomtatoIs"), s.molsoftNyomtatoIs);
        ini.writeInt(sec, QStringLiteral("FiscatVer"), s.fiscatVer);
        ini.writeString(sec, QStringLiteral("MolsoftHost"), s.molsoftHost);
        ini.writeInt(sec, QStringLiteral("MolsoftPort"), s.molsoftPort);
        ini.writeInt(sec, QStringLiteral("ValaszIdo"), s.valaszIdo);
        saved = ini.save();
    }
    // For other kinds the port file is left untouched, so its stored values stay.
    if (s.penztargepTipus == 1 || s.penztargepTipus == 2)
        saved = SaveSerialSettings(s.serial) && saved;
    return saved;
}
