/*
 * Moves the workstation settings between the INI and one program-wide object. EachKey lists
 * section, key and field once and hands each triple to a visitor: Reader fills the field, Writer
 * stores it, and the field's type picks the overload. A new setting of type QString, int or bool
 * therefore needs one line in the table, while a few fields are handled outside it in load() or
 * save() and travel in one direction only.
 */
#include "core/workstation_settings.h"

#include "core/ini_file.h"

namespace {

// One table drives both directions, so a key read at start is written back
// under the same name and section.
template <typename F>
void EachKey(WorkstationSettings& s, F&& f)
{
    // Section and key names are the stored format: renaming one makes existing INI files lose that
    // setting, which then falls back to its default.
    f("Alapertek", "HtmlUt", s.htmlUt);
    f("Alapertek", "GrafNyomtato", s.grafNyomtato);
    f("Alapertek", "BalMargo", s.balMargo);
    f("Alapertek", "MindentKeres", s.mindentKeres);
    f("Alapertek", "CsakRogzit", s.csakRogzit);
    f("Alapertek", "NyomtatHaUj", s.nyomtatHaUj);
    f("Alapertek", "AlapVaros", s.alapVaros);
    f("Alapertek", "NyomtatPld", s.nyomtatPld);
    f("Alapertek", "Udvozlet", s.udvozlet);
    f("Alapertek", "FutarUtanNyom", s.futarUtanNyom);
    f("Alapertek", "ValasztLista", s.valasztLista);
    f("Kepernyo", "TeljesKep", s.teljesKep);
    f("Screen", "FontSize", s.fontSize);
    f("Halozat", "AutoFrissit", s.autoFrissit);
    f("Format", "FormatFt", s.formatFt);
    f("Format", "FormatDb", s.formatDb);
    f("Kepek", "Kepek", s.kepek);
    f("Szamla", "SzlaImpMappa", s.szlaImpMappa);
    f("ATInputFile", "ATInputFile", s.atInputFile);
    f("Nyomtatas", "KonyhaBlokkBetuMeret", s.konyhaBlokkBetuMeret);
    f("Nyomtatas", "HangFile", s.hangFile);
    f("Nyomtatas", "KonyhaNyom60", s.konyhaNyom60);
    f("Nyomtatas", "BixNyomtato", s.bixNyomtato);
    f("Nyomtatas", "BixFile", s.bixFile);
    f("Nyomtatas", "SorszamNemLatszik", s.sorszamNemLatszik);
    f("Nyomtatas", "DatumNemLatszik", s.datumNemLatszik);
    f("Nyomtatas", "KonyhaNyomtato", s.konyhaNyomtato);
    f("Nyomtatas", "CimUjsorba", s.cimUjsorba);
    f("Nyomtatas", "Grafikus", s.grafikus);
    f("Printers", "nw2", s.nw2);
    f("Printers", "nw3", s.nw3);
    f("Printers", "nw4", s.nw4);
    f("Tallor", "VanTallor", s.vanTallor);
    f("Tallor", "Tallor", s.tallor);
    f("Penztargep", "PenztargepTipus", s.penztargepTipus);
    f("MolSoft", "Sleep", s.molSoftSleep);
    f("MolSoft", "TerminalSleep", s.molSoftTerminalSleep);
    f("Barcode", "BarcodeEnabled", s.barcodeEnabled);
    f("Barcode", "BarcodePrefix", s.barcodePrefix);
    f("Barcode", "BarcodeFont", s.barcodeFont);
    f("Barcode", "BarcodeFontSize", s.barcodeFontSize);
    f("Barcode", "BarcodeHelye", s.barcodeHelye);
}

// The field's present value is passed as the default, so a missing key leaves the field as it was.
// Whatever load() puts there beforehand is thus the default.
struct Reader {
    const IniFile& ini;
    void operator()(const char* section, const char* key, QString& v) const
    {
        v = ini.readString(QLatin1String(section), QLatin1String(key), v);
    }
    void operator()(const char* section, const char* key, int& v) const
    {
        v = ini.readInt(QLatin1String(section), QLatin1String(key), v);
    }
    void operator()(const char* section, const char* key, bool& v) const
    {
        v = ini.readBool(QLatin1String(section), QLatin1String(key), v);
    }
};

struct Writer {
    IniFile& ini;
    void operator()(const char* section, const char* key, const QString& v) const
    {
        ini.writeString(QLatin1String(section), QLatin1String(key), v);
    }
    void operator()(const char* section, const char* key, int v) const
    {
        ini.writeInt(QLatin1String(section), QLatin1String(key), v);
    }
    // Needed although int would compile: v is taken by value here, so without this overload a bool
    // would silently be promoted and go through writeInt.
    void operator()(const char* section, const char* key, bool v) const
    {
        ini.writeBool(QLatin1String(section), QLatin1String(key), v);
    }
};

} // namespace

void WorkstationSettings::load(const IniFile& ini, const QString& workstationFolder)
{
    *this = WorkstationSettings();
    // The two folder defaults depend on the workstation, so they are set after the reset and
    // before EachKey, which lets a stored path replace them. Set later, they would overwrite what
    // was read.
    htmlUt = workstationFolder + QStringLiteral("/Html");
    kepek = workstationFolder + QStringLiteral("/Kepek");
    EachKey(*this, Reader{ini});
    // Both are read outside the table, so save() does not write them back.
    charCount = ini.readInt(QStringLiteral("Printers"), QStringLiteral("CharCount"), 0);
    lang = ini.readInt(QStringLiteral("Lang"), QStringLiteral("Lang"), 0);
}

void WorkstationSettings::save(IniFile& ini) const
{
    // EachKey takes a mutable object for Reader's sake. The cast is harmless with Writer, whose
    // overloads take constant references or copies and change no field.
    EachKey(const_cast<WorkstationSettings&>(*this), Writer{ini});
    ini.writeString(QStringLiteral("NTAK"), QStringLiteral("Forgalom"), ntakForgalom);
    ini.writeString(QStringLiteral("NTAK"), QStringLiteral("Zaras"), ntakZaras);
}

WorkstationSettings& Workstation()
{
    // Created on the first call and kept until the program ends; it holds the initial values until
    // load() is called on it.
    static WorkstationSettings settings;
    return settings;
}

int DialogFontSize(int cap)
{
    int size = Workstation().fontSize;
    if (size <= 0)
        size = 9;
    // A cap of 0 or less means no limit. A stored size of 14 with cap 12 gives 12; an unset size
    // of 0 becomes 9 first and is then capped like any other.
    if (cap > 0 && size > cap)
        size = cap;
    return size;
}
