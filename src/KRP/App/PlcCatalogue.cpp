/*
 * Reads a catalogue of PLC models from XML and picks out the data set of the model in use. A load
 * walks the tree from the root through each model to its data versions, gathers the results in a
 * local list and appends them to the members only after the whole file was read without failure.
 * Model tags are turned into numeric codes, with 0 standing for a tag that is not known. The later
 * selection stores positions in the loaded lists, so it finds something only after a load.
 */
#include "Interface/PlcCatalogue.h"

#include <iterator>

#include "KRP/Project/PartXml.h"
#include "KRP/Project/PlcTypeSections.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_PlcCatalogue";

void ReadHighSpeedIO(CXmlReader& xml, PlcTypeData& data)
{
    kr::part::ForEachChild(xml, [&] {
        if (xml.TagEuqal("HInputNum"))
            data.HInputNum = kr::part::Int(xml);
        else if (xml.TagEuqal("HOutputNum"))
            data.HOutputNum = kr::part::Int(xml);
    });
}

void ReadSdCard(CXmlReader& xml, PlcTypeData& data)
{
    kr::part::ForEachChild(xml, [&] {
        if (xml.TagEuqal("InstallationMode"))
            data.SdCardInstallationMode = kr::part::Int(xml);
    });
}

// One data version: the reader stands on its element. Values are kept only
// for a known model; the sections are walked all the same.
void ReadDataVersion(CXmlReader& xml, PlcType& type, PlcTypeData& data)
{
    // With Model 0 the plain values are skipped, while the section loaders below still run and get
    // the type with its code 0.
    const bool store = type.Model != 0;
    struct Field {
        const char* tag;
        int PlcTypeData::*field;
    };
    // Each plain number pairs its tag with the member that takes it, so a further one needs only a
    // row here.
    static constexpr Field kFields[] = {
        {"DataVer", &PlcTypeData::DataVer},
        {"ProgramSize", &PlcTypeData::ProgramSize},
        {"OmSize", &PlcTypeData::OmSize},
        {"OmTypeSet", &PlcTypeData::OmTypeSet},
        {"InstructionSet", &PlcTypeData::InstructionSet},
        {"LocalAxisNum", &PlcTypeData::LocalAxisNum},
        {"HighSpeedCounterNum", &PlcTypeData::HighSpeedCounterNum},
        {"PwmNum", &PlcTypeData::PwmNum},
    };
    kr::part::ForEachChild(xml, [&] {
        for (const Field& f : kFields) {
            if (xml.TagEuqal(f.tag)) {
                if (store)
                    data.*f.field = kr::part::Int(xml);
                // Leaves the lambda only, so the walk goes on with the next child.
                return;
            }
        }
        if (xml.TagEuqal("HighSpeedIO")) {
            if (store)
                ReadHighSpeedIO(xml, data);
        } else if (xml.TagEuqal("AnalogIO")) {
            LoadPlcTypeAnalogIOXml(&xml, &type, &data);
        } else if (xml.TagEuqal("Serial")) {
            LoadPlcTypeSerialXml(&xml, &type, &data);
        } else if (xml.TagEuqal("Ethernet")) {
            LoadPlcTypeEthernetXml(&xml, &type, &data);
        } else if (xml.TagEuqal("USB")) {
            LoadPlcTypeUsbXml(&xml, &type, &data);
        } else if (xml.TagEuqal("CAN")) {
            LoadPlcTypeCanXml(&xml, &type, &data);
        } else if (xml.TagEuqal("EtherCAT")) {
            LoadPlcTypeEthercatXml(&xml, &type, &data);
        } else if (xml.TagEuqal("SdCard")) {
            if (store)
                ReadSdCard(xml, data);
        }
    });
}

// One model element: "LatestVer" counts only as its first child, and every
// further child is a data version whatever its tag.
void ReadModel(CXmlReader& xml, std::vector<PlcType>& models)
{
    PlcType type;
    // A failed lookup leaves the code as it was, so 0 is set here to mark the model as unknown.
    if (!CPlcCatalogue::GetPlcModelCode(xml.GetTagName(), type.Model))
        type.Model = 0;
    const bool store = type.Model != 0;
    bool first = true;
    kr::part::ForEachChild(xml, [&] {
        // The first child is used up here even under another tag; LatestVer then keeps its
        // default.
        if (first) {
            first = false;
            if (store && xml.TagEuqal("LatestVer"))
                type.LatestVer = kr::part::Int(xml);
            return;
        }
        // A fresh record for each version, so a value missing from one is not inherited from the
        // version before.
        PlcTypeData data;
        ReadDataVersion(xml, type, data);
        if (store)
            type.Data.push_back(std::move(data));
    });
    if (store)
        models.push_back(std::move(type));
}

} // namespace

// The code follows from the position in the name table: the third name, at index 2, gives
// kFirstPlcModelCode + 2. Putting a name in the middle would shift the codes of those after it. On
// false, code is left untouched.
bool CPlcCatalogue::GetPlcModelCode(const CString& name, int& code)
{
    for (int i = 0; i < kPlcModelCount; ++i) {
        if (name == kPlcModelNames[i]) {
            code = kFirstPlcModelCode + i;
            return true;
        }
    }
    return false;
}

// Returns 0 when the file cannot be loaded or is damaged, and 1 otherwise; a root other than KRP
// also gives 1 but adds nothing. Models are appended, so a second load extends the list.
int CPlcCatalogue::LoadPlcTypeXml(const CString& path)
{
    KR_TRACE(kTag);
    CXmlReader xml;
    if (!xml.Load(path, nullptr, 1))
        return 0;
    if (!xml.TagEuqal("KRP")) {
        xml.Close();
        return 1;
    }
    // Starts from the present value, so a catalogue without a FileVer element leaves the member as
    // it is.
    int fileVer = m_FileVer;
    std::vector<PlcType> models;
    kr::part::ForEachChild(xml, [&] {
        if (xml.TagEuqal("FileVer")) {
            fileVer = kr::part::Int(xml);
        } else if (xml.TagEuqal("PlcType")) {
            kr::part::ForEachChild(xml, [&] { ReadModel(xml, models); });
        }
    });
    const bool damaged = kr::part::ReadFailed(xml);
    xml.Close();
    // A damaged catalogue adds nothing: half a model would pass for its limits.
    if (damaged) {
        KR_LOG_INFO(kTag, "damaged catalogue " << path.GetString());
        return 0;
    }
    m_FileVer = fileVer;
    m_PlcTypes.insert(m_PlcTypes.end(), std::make_move_iterator(models.begin()), std::make_move_iterator(models.end()));
    return 1;
}

// Selects by position: if LatestVer is 3 and the versions stand as 1, 2, 3, m_CurrentData becomes
// 2. An entry of the model that lacks its latest version does not end the search, as a later entry
// with the same code may have it.
void CPlcCatalogue::FindPlcData(int model)
{
    KR_TRACE(kTag);
    for (size_t t = 0; t < m_PlcTypes.size(); ++t) {
        const PlcType& type = m_PlcTypes[t];
        if (type.Model != model)
            continue;
        m_CurrentDataVer = type.LatestVer;
        for (size_t d = 0; d < type.Data.size(); ++d) {
            if (type.Data[d].DataVer == type.LatestVer) {
                m_CurrentType = static_cast<int>(t);
                m_CurrentData = static_cast<int>(d);
                return;
            }
        }
    }
}
