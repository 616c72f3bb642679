/*
 * Builds the edition object from a constant table. CreateOem finds the row whose tool type and
 * company text both match exactly, then makes the object, a subclass only for the cross-border
 * class name. It copies the row's modes and flags onto the object, asks modelSource for model data
 * under the row's class name, records the asked pair and runs InitIdentity. A pair with no row
 * yields a plain TOemClass with its defaults and no identity. OemEditionKeys lists the table's
 * keys in table order.
 */
#include "core/OemEditions.h"
#include <QStringView>
#include <iterator>

namespace {

// One bit per language offer. A row ORs the bits it offers into langOffers, and
// applyLanguageOffers turns each bit into its own 0/1 field.
enum LangOffer : unsigned {
    Offer2052 = 1u << 0,
    Offer1033 = 1u << 1,
    Offer1042 = 1u << 2,
    Offer7 = 1u << 3,
    Offer1040 = 1u << 4,
    Offer1036 = 1u << 5,
};
constexpr unsigned OffersCnEn = Offer2052 | Offer1033;
// Every defined bit: a row with this value sets ShowToolLang and all six LangOffer fields to 1.
constexpr unsigned OffersAll = Offer2052 | Offer1033 | Offer1042 | Offer7 | Offer1040 | Offer1036;

// One built-in edition. An empty version means the language file's version is shown. The
// list mode applies to all four protocol lists. The identifier is any fixed GUID text; only
// whether it is blank matters.
struct EditionRow {
    // toolType and oemCo together form the lookup key, and both are compared case-sensitively.
    QStringView toolType;
    QStringView oemCo;
    // className names the object's class and is the key modelSource receives; only one value
    // selects a subclass.
    QStringView className;
    // This becomes VersionText, and HasVersion is 1 exactly when it is non-empty.
    QStringView version;
    int captionMode;
    QStringView displayName;
    int modelListMode;
    int mapMode;
    int listMode;
    // Zero leaves ShowToolLang and every LangOffer field at 0.
    unsigned langOffers;
    int manageLayout;
    // productCode becomes the per-user folder name under the per-user root. A blank one, like a
    // blank editionGuid, means no folder is made.
    QStringView productCode;
    QStringView editionGuid;
};

// Order is the order of testing.
constexpr EditionRow editions[] = {
    {u"Mobile", u"Mobile_VORN", u"TOemMobileVorn", u"", 0, u"", 0, 0, 2, 0, 0, u"PM10001Vor",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000101"},
    {u"Mobile", u"Mobile_Printer", u"TOemMobile_Printer", u"", 0, u"", 2, 2, 3, 0, 0, u"PM10002Pri",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000102"},
    {u"Mobile", u"Mobile_Logistics", u"TOemMobile_Logistics", u"", 0, u"", 2, 2, 3, 0, 0, u"PM10003Log",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000103"},
    {u"Mobile", u"Mobile_Tamo", u"TOemMobile_Tamo", u"", 0, u"", 2, 2, 3, 0, 0, u"PM10003Tamo",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000104"},
    {u"Mobile", u"Mobile_Zandt", u"TOemMobile_Zandt", u"", 0, u"", 2, 2, 3, 0, 0, u"PM10003Zandt",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000105"},
    {u"Mobile", u"Mobile_Marlo", u"TOemMobile_Marlo", u"V1.0.0.0", 0, u"", 2, 2, 3, 0, 0, u"PM10003Marlo",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000106"},
    {u"Mobile", u"Mobile_Nusk", u"TOemMobile_Nusk", u"", 0, u"", 2, 2, 3, 0, 0, u"PM10003Nusk",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000107"},
    {u"Mobile", u"Mobile_Quarra", u"TOemMobile_Quarra", u"V1.0.0.1", 0, u"", 2, 2, 3, 0, 0, u"PM10023Quarra",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000108"},
    {u"Mobile", u"Mobile_Zorva", u"TOemMobile_Zorva", u"V2.0.0.10", 0, u"", 2, 2, 3, 0, 0, u"PM10004Zor",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000109"},
    {u"Mobile", u"Mobile_Dealer", u"TOemMobile_Dealer", u"V1.0.0.25", 0, u"", 2, 2, 3, 0, 0, u"PM10023Dealer",
     u"5D0C7A21-3E64-4B8F-9A12-7F3C00000110"},
    {u"Label", u"Label_Belvy", u"TOemLabelBelvy", u"V1.0.0.0", 1, u"Belvy", 1, 1, 1, 0, 0, u"PL10004Bel",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000201"},
    {u"Label", u"Label_Marlo", u"TOemLabel_Marlo", u"V1.0.0.0", 1, u"Marlo", 2, 2, 3, 0, 0, u"PL10002Marlo",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000202"},
    {u"Label", u"Label_Quarra", u"TOemLabelQuarra", u"V1.0.0.2", 1, u"QUARRA", 2, 2, 3, 0, 0, u"PL10005Qua",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000203"},
    {u"Label", u"Label_Corvel", u"TOemLabelCorvel", u"V1.0.0.6", 1, u"Corvel", 1, 1, 2, 0, 2, u"PL10006Cor",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000204"},
    {u"Label", u"Label_Drass_OfFenno", u"TOemLabel_Drass_OfFenno", u"V1.0.0.1", 1, u"Drass", 1, 1, 2, 0, 0,
     u"PL10007Dra", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000205"},
    {u"Label", u"Label_Hesky", u"TOemLabel_Hesky", u"V1.0.0.0", 1, u"Hesky", 1, 1, 2, 0, 0, u"PL10009Hes",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000206"},
    {u"Label", u"Label_CrossBorderEBussiness", u"TOemLabel_CrossBorderEBussiness", u"V1.0.0.2", 1, u"", 1, 1, 2, 0, 2,
     u"PL10010Cro", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000207"},
    {u"Label", u"Label_Gulvo_OfFenno_OrDrass", u"TOemLabel_Gulvo_OfFenno_OrDrass", u"V1.0.0.0", 1, u"Drass", 1, 1, 2, 0,
     0, u"PL10008Gul", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000208"},
    {u"Label", u"Label_ElectricBusiness", u"TOemLabel_ElectricBusiness", u"", 0, u"", 2, 2, 3, 0, 0, u"PL10002Ele",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000209"},
    {u"Label", u"Label_Zorva_Catalpa", u"TOemLabel_Zorva_Catalpa", u"V1.0.0.14", 0, u"", 2, 2, 3, OffersAll, 2,
     u"PL10003Cat", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000210"},
    {u"Label", u"Label_Jorrin", u"TOemLabel_Jorrin", u"", 0, u"", 2, 2, 3, 0, 0, u"PL10011Jor",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000211"},
    {u"Label", u"Label_Alder", u"TOemLabel_Alder", u"V1.0.0.22", 0, u"", 2, 2, 3, 0, 0, u"PL10001Ald",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000212"},
    {u"Label", u"Label_Kappo", u"TOemLabel_Kappo", u"V1.0.0.1", 0, u"", 2, 2, 3, 0, 0, u"PL10001Kappo",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000213"},
    {u"Label", u"Label_Lumet", u"TOemLabel_Lumet", u"V1.0.0.0", 1, u"Lumet", 2, 2, 3, 0, 0, u"PL10013Lum",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000214"},
    {u"Label", u"Label_Mirrow", u"TOemLabel_Mirrow", u"V1.0.0.2", 1, u"Mirrow", 2, 2, 3, OffersCnEn | Offer1042, 0,
     u"PL10014Mir", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000215"},
    {u"Label", u"Label_Channel", u"TOemLabel_Channel", u"V2.0.0.36", 1, u"", 2, 2, 3, OffersCnEn, 0, u"PL10012Cha",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000216"},
    {u"Label", u"Label_Nevan", u"TOemLabel_Nevan", u"V1.0.0.0", 1, u"", 2, 2, 3, OffersCnEn, 0, u"PL10012Nevan",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000217"},
    {u"Label", u"Label_Ostvik_Custom", u"TOemLabel_Ostvik", u"V1.0.0.5", 1, u"Ostvik", 2, 2, 3, OffersCnEn, 0,
     u"PL10015Ost", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000218"},
    {u"Label", u"Label_Pardo", u"TOemLabel_Pardo", u"V1.0.0.0", 1, u"Pardo", 2, 2, 3, OffersCnEn, 0, u"PL10024Pardo",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000219"},
    {u"Label", u"Label_Holly", u"TOemLabel_Holly", u"V2.0.0.3", 1, u"", 2, 2, 3, OffersCnEn, 2, u"PL10016Holly_",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000220"},
    {u"Label", u"Label_Pellow", u"TOemLabel_Pellow", u"V1.0.0.0", 1, u"Pellow", 2, 2, 3, OffersCnEn, 2, u"PL10017Pel",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000221"},
    {u"Label", u"Label_Neutral_OfAllA", u"TOemLabel_Neutral_OfAllA", u"V1.0.0.0", 1, u"", 2, 2, 3, OffersCnEn, 0,
     u"PL10018All", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000222"},
    {u"Label", u"Label_Rusko", u"TOemLabel_Rusko", u"V1.0.0.3", 1, u"", 2, 2, 3, OffersCnEn, 2, u"PL10018Rus",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000223"},
    {u"Label", u"Label_Sallow", u"TOemLabel_Sallow", u"V1.0.0.2", 1, u"Sallow", 2, 2, 3, 0, 0, u"PL10019Sal",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000224"},
    {u"Label", u"Label_Tennet", u"TOemLabel_Tennet", u"V1.0.0.2", 1, u"Tennet", 2, 2, 3, 0, 0, u"PL10020Tennet",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000225"},
    {u"Label", u"Label_UlvenProducts", u"TOemLabel_UlvenProducts", u"V1.0.0.0", 1, u"Ulven Products", 2, 2, 3, 0, 0,
     u"PL10021UlvenProducts", u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000226"},
    {u"Label", u"Label_ZORVA", u"TOemLabel_ZORVA", u"V1.0.0.0", 1, u"Zorva", 2, 2, 3, 0, 0, u"PL10023ZORVA",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000227"},
    {u"Label", u"Label_Vask", u"TOemLabel_Vask", u"V1.0.0.0", 1, u"Vask", 2, 2, 3, 0, 0, u"PL10022Vask",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000228"},
    {u"Label", u"Label_Wexle", u"TOemLabel_Wexle", u"V1.0.0.0", 1, u"Wexle", 1, 2, 3, 0, 0, u"PL10022Wexle",
     u"8A41E6F2-0C9B-4D35-B7E0-2C5D00000229"},
};

// Returns the first matching row in table order, or nullptr. QStringView compares with QString
// exactly, so "mobile" does not match "Mobile".
const EditionRow *findEdition(const QString &toolType, const QString &oemCo)
{
    for (const EditionRow &row : editions) {
        if (row.toolType == toolType && row.oemCo == oemCo)
            return &row;
    }
    return nullptr;
}

std::unique_ptr<TOemClass> makeEditionObject(const EditionRow &row)
{
    TOemClass::Identity identity{row.editionGuid.toString(), row.productCode.toString()};
    // Only this exact class name gets the subclass, whose caption carries a suffix. Every other
    // row, whatever its className, becomes a plain TOemClass.
    if (row.className == u"TOemLabel_CrossBorderEBussiness")
        return std::make_unique<TOemLabel_CrossBorderEBussiness>(std::move(identity));
    return std::make_unique<TOemClass>(std::move(identity));
}

int flag(unsigned offers, LangOffer offer)
{
    // Any nonzero masked bit gives 1: flag(OffersCnEn, Offer1033) gives 1 and flag(OffersCnEn,
    // Offer7) gives 0.
    return (offers & offer) ? 1 : 0;
}

void applyLanguageOffers(TOemClass &oem, unsigned offers)
{
    // Example: OffersCnEn | Offer1042 sets ShowToolLang, LangOffer2052, LangOffer1033 and
    // LangOffer1042 to 1 and the other three to 0; a value of 0 sets all seven to 0.
    oem.ShowToolLang = offers ? 1 : 0;
    oem.LangOffer2052 = flag(offers, Offer2052);
    oem.LangOffer1033 = flag(offers, Offer1033);
    oem.LangOffer1042 = flag(offers, Offer1042);
    oem.LangOffer7 = flag(offers, Offer7);
    oem.LangOffer1040 = flag(offers, Offer1040);
    oem.LangOffer1036 = flag(offers, Offer1036);
}

bool entryShown(const OemModelEntry &entry, const OemBuildOptions &options)
{
    // Always, and any value outside the three cases, falls through to true.
    switch (entry.shown) {
    case OemModelEntry::Shown::ProgrammerRole:
        return options.programmerRole;
    case OemModelEntry::Shown::DiagnosticDisplay:
        return options.diagnosticDisplay;
    case OemModelEntry::Shown::Always:
        break;
    }
    return true;
}

void applyModelData(TOemClass &oem, const OemModelData &data, const OemBuildOptions &options)
{
    // Entries are appended to Models in list order. Models starts empty on a fresh object, so
    // hidden entries simply leave no gap.
    for (const OemModelEntry &entry : data.models) {
        if (entryShown(entry, options))
            oem.Models << entry.name;
    }
    // The map and the four protocol texts are replaced outright; with OemModelData's defaults,
    // each protocol text is ",".
    oem.ModelMap = data.modelMap;
    oem.TsplModels = data.tsplModels;
    oem.EscModels = data.escModels;
    oem.CpclModels = data.cpclModels;
    oem.ZplModels = data.zplModels;
}

void applyRow(TOemClass &oem, const EditionRow &row)
{
    oem.ClassName = row.className.toString();
    oem.HasVersion = row.version.isEmpty() ? 0 : 1;
    oem.VersionText = row.version.toString();
    oem.CaptionMode = row.captionMode;
    oem.DisplayName = row.displayName.toString();
    oem.ModelListMode = row.modelListMode;
    oem.MapMode = row.mapMode;
    oem.TsplListMode = oem.EscListMode = oem.CpclListMode = oem.ZplListMode = row.listMode;
    applyLanguageOffers(oem, row.langOffers);
    oem.ManageLayout = row.manageLayout;
}

} // namespace

std::unique_ptr<TOemClass> CreateOem(const QString &toolType, const QString &oemCo, const OemModelSource &modelSource,
                                     const OemBuildOptions &options)
{
    const EditionRow *row = findEdition(toolType, oemCo);
    // Without a row, a plain TOemClass keeps every default, including an empty identity, so
    // InitIdentity below makes no folder.
    std::unique_ptr<TOemClass> oem = row ? makeEditionObject(*row) : std::make_unique<TOemClass>();
    if (row) {
        // applyRow must run first because it sets ClassName, which is the name modelSource is
        // asked for.
        applyRow(*oem, *row);
        // An unset modelSource leaves Models and ModelMap empty and the protocol texts at the
        // class defaults.
        if (modelSource)
            applyModelData(*oem, modelSource(oem->ClassName), options);
    }
    // These are set for any pair, found or not, so the object records what was asked for.
    oem->ToolType = toolType;
    oem->OemCo = oemCo;
    // This is called last, after every field is set; for a known edition it can create folders on
    // disk.
    oem->InitIdentity();
    return oem;
}

std::vector<OemEditionKey> OemEditionKeys()
{
    // Each key carries the row's tool type, company text and class name. They come in table order,
    // which is also the order findEdition tests.
    std::vector<OemEditionKey> keys;
    keys.reserve(std::size(editions));
    for (const EditionRow &row : editions)
        keys.push_back({row.toolType.toString(), row.oemCo.toString(), row.className.toString()});
    return keys;
}
