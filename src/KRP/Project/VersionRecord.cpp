/*
 * Fills m_LoadInfo, m_CmdFuncList and m_CmdHelpMap from the XML part read under the name "Info".
 * IniLoadInfo hands ReadPart a reading step and an undoing step; the reading step passes one
 * shared XML reader to the method for the section it stands on. Those methods write straight into
 * the members, so the undoing step needs copies taken before the reading begins.
 */
#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {
constexpr const char* kTag = "KRP_VersionRecord";
} // namespace

int CProjectRecords::IniLoadInfo(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    const LoadInfo info = m_LoadInfo;
    const std::vector<CmdFuncItem> funcs = m_CmdFuncList;
    const CmdHelpMap help = m_CmdHelpMap;
    // A section with another tag is passed over without failing the reading, and the handlers'
    // results are not looked at.
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("VersionInfo"))
                IniVersionInfo(path, xml);
            else if (xml.TagEuqal("BootStateInfo"))
                IniBootInfo(path, xml);
            else if (xml.TagEuqal("FirmwareUpgradeInfo"))
                IniFirmwareUpgradeInfo(path, xml);
            else if (xml.TagEuqal("HelpInfo"))
                IniCmdHelpInfo(path, xml);
        });
        return true;
    };
    const auto restore = [&] {
        m_LoadInfo = info;
        m_CmdFuncList = funcs;
        m_CmdHelpMap = help;
    };
    return ReadPart(path, 0, "Info", read, kNothing, restore);
}

int CProjectRecords::IniVersionInfo(CString, CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    // The reader must stand on this section's tag; elsewhere nothing is changed. The result is 1
    // either way, so it does not tell the two cases apart.
    if (!xml.TagEuqal("VersionInfo"))
        return 1;
    // A field whose tag is absent keeps its earlier value.
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("VersionHead"))
            m_LoadInfo.VersionHead = Text(xml);
        else if (xml.TagEuqal("VersionNum"))
            m_LoadInfo.VersionNum = Text(xml);
        else if (xml.TagEuqal("VersionType"))
            m_LoadInfo.VersionType = Text(xml);
    });
    return 1;
}

int CProjectRecords::IniBootInfo(CString, CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("BootStateInfo"))
        return 1;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("DownloadBoot"))
            m_LoadInfo.DownloadBoot = Int(xml);
    });
    return 1;
}

int CProjectRecords::IniFirmwareUpgradeInfo(CString, CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("FirmwareUpgradeInfo"))
        return 1;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("UpgradeMode"))
            m_LoadInfo.UpgradeMode = Int(xml);
    });
    return 1;
}

int CProjectRecords::IniCmdHelpInfo(CString, CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("HelpInfo"))
        return 1;
    ForEachChild(xml, [&] {
        // Made anew for each child, so that a command lacking a tag does not inherit the value of
        // the one before it.
        CmdFuncItem func;
        CmdHelpItem help;
        CString name;
        if (xml.TagEuqal("Command")) {
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("CmdFunc"))
                    func.CmdFunc = Text(xml);
                else if (xml.TagEuqal("CmdType"))
                    func.CmdType = Int(xml);
                else if (xml.TagEuqal("Name"))
                    name = Text(xml);
                else if (xml.TagEuqal("ID"))
                    help.ID = Int(xml);
                else if (xml.TagEuqal("Txt"))
                    help.Txt.push_back(Text(xml));
            });
        }
        // Two commands of one name give two list entries but one map entry, so the two need not
        // match in number.
        m_CmdFuncList.push_back(func);
        m_CmdHelpMap.emplace(name, help); // a name met twice keeps its first entry
    });
    return 1;
}
