/*
 * Writes the project part as an XML tree under the root "KRP" and reads it back, and also reads
 * the legacy single file whose root is "Project". The two readers protect the records in opposite
 * ways: InitKrprojInfo collects values in locals and copies them over at the end, while
 * ReadLegacyProject lets the Update methods write straight into the records and puts saved copies
 * back on failure. The tag names in SaveKRProj and in the readers must stay matched, since a tag
 * no branch knows is passed over without an error.
 */
#include <iterator>
#include <vector>

#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {
constexpr const char* kTag = "KRP_ProjectPart";
// Written as "FileVer". InitKrprojInfo stores whatever number it finds and takes the same path for
// all of them, so raising this value does not by itself change how a file is read.
constexpr int kProjectFileVersion = 1002;
} // namespace

// Builds the tree top down, with every Open paired with a Close further on. The single flag ok
// runs through all the && chains and loop conditions, so the first call that fails skips every
// later write, and Finish still runs to end the file with that result.
int CProjectRecords::SaveKRProj(CString path, int packed)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    CXmlWriter xml(packed);
    bool ok = xml.Open(path) && Open(xml, "KRP") && Add(xml, "FileVer", kProjectFileVersion) && Open(xml, "Project");
    ok = ok && Open(xml, "Parameter") && Add(xml, "ProjId", m_SettingsBlock.ProjectIdentity) &&
        Add(xml, "ProjName", m_ProjTitle) && Add(xml, "ProjType1", m_ProjType1) && Add(xml, "ProjType2", m_ProjType2) &&
        Close(xml);
    ok = ok && Open(xml, "ScanParameter") && Add(xml, "ScanExecuteMode", m_ParamTable.ScanExecuteMode) &&
        Add(xml, "ScanCycTime", m_ParamTable.ScanCycTime) && Close(xml);
    ok = ok && Open(xml, "InterruptParameter") && Add(xml, "MultiInterruptSet", m_Interrupts.MultiInterruptSet) &&
        Open(xml, "InterruptPriority");
    // Each priority carries its own number, so the reader places it by "No" and not by its
    // position in the list.
    for (int i = 0; ok && i < kInterruptCount; ++i)
        ok = Open(xml, "Priority") && Add(xml, "No", i) && Add(xml, "Value", m_Interrupts.Priority[i]) && Close(xml);
    // Closes "InterruptPriority", then "InterruptParameter".
    ok = ok && Close(xml) && Close(xml);
    // The function table in the form older projects kept it, so that either
    // reader takes it back.
    ok = ok && Open(xml, "FuncInfo");
    // Bounded by both the table's size and the 16 entries of the format: a table of 5 writes 5
    // entries, a table of 20 writes the first 16.
    for (int i = 0; ok && i < m_FuncTable.GetSize() && i < kFuncInfoCount; ++i)
        ok = Open(xml, "Func") && Add(xml, "Name", m_FuncTable[i].Name) &&
            Add(xml, "Comment", m_FuncTable[i].Comment) && Close(xml);
    ok = ok && Close(xml) && Open(xml, "FuncInfoLibPath") && Add(xml, "LibPath", m_FuncLibPath) && Close(xml);
    ok = ok && Open(xml, "ProjFile");
    for (size_t i = 0; ok && i < m_ProjFiles.size(); ++i) {
        const _projfile& f = m_ProjFiles[i];
        ok = Open(xml, "File") && Add(xml, "Name", f.Name) && Add(xml, "TYPE", f.TYPE) && Add(xml, "DL", f.DL) &&
            Close(xml);
    }
    // Closes "ProjFile", "Project" and "KRP", in that order.
    ok = ok && Close(xml) && Close(xml) && Close(xml);
    return Finish(xml, ok);
}

// Runs in two stages: read fills the locals below, commit moves them into the records. Each local
// starts from the current record, so an element the file lacks leaves that record unchanged.
int CProjectRecords::InitKrprojInfo(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    // Read into copies; the records change only when the whole file was read.
    int fileVer = m_ProjFileVer;
    CString projId = m_SettingsBlock.ProjectIdentity;
    // Tells a file without "ProjType1" from one where it is empty. Without it the model stays as
    // it is; an empty one leads to the default model in commit.
    bool hasModel = false;
    CString model;
    int projType2 = m_ProjType2;
    int scanMode = m_ParamTable.ScanExecuteMode;
    int scanTime = m_ParamTable.ScanCycTime;
    InterruptParameter interrupts = m_Interrupts;
    CString digest = m_DigestText;
    // A project saved before the table was kept with it has none: its table
    // stays as the reset made it.
    std::vector<tagFuncInfo> funcs;
    bool hasFuncs = false;
    CString funcLibPath = m_FuncLibPath;

    // Touches nothing but the locals, which is why ReadPart gets kNothing in the place where
    // ReadLegacyProject passes its restore step.
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("FileVer")) {
                fileVer = Int(xml);
            } else if (xml.TagEuqal("Project")) {
                ForEachChild(xml, [&] {
                    if (xml.TagEuqal("Parameter")) {
                        ForEachChild(xml, [&] {
                            if (xml.TagEuqal("ProjId"))
                                projId = Text(xml);
                            else if (xml.TagEuqal("ProjType1")) {
                                model = Text(xml);
                                hasModel = true;
                            } else if (xml.TagEuqal("ProjType2"))
                                projType2 = Int(xml);
                            // "ProjName" is skipped: the title is the archive's name.
                        });
                    } else if (xml.TagEuqal("ScanParameter")) {
                        ForEachChild(xml, [&] {
                            if (xml.TagEuqal("ScanExecuteMode"))
                                scanMode = Int(xml);
                            else if (xml.TagEuqal("ScanCycTime"))
                                scanTime = Int(xml);
                        });
                    } else if (xml.TagEuqal("InterruptParameter")) {
                        ForEachChild(xml, [&] {
                            if (xml.TagEuqal("MultiInterruptSet")) {
                                interrupts.MultiInterruptSet = Int(xml);
                            } else if (xml.TagEuqal("InterruptPriority")) {
                                ForEachChild(xml, [&] {
                                    if (!xml.TagEuqal("Priority"))
                                        return;
                                    int no = 0, value = 0;
                                    ForEachChild(xml, [&] {
                                        if (xml.TagEuqal("No"))
                                            no = Int(xml);
                                        else if (xml.TagEuqal("Value"))
                                            value = Int(xml);
                                    });
                                    // The number comes from the file and is used as an index, so
                                    // anything outside 0 to 63 is dropped. Interrupts the file
                                    // does not list keep the priority they had.
                                    if (no >= 0 && no < kInterruptCount)
                                        interrupts.Priority[no] = value;
                                });
                            }
                        });
                    } else if (xml.TagEuqal("FuncInfo")) {
                        hasFuncs = true;
                        // Should a second "FuncInfo" follow, it replaces the first, and the
                        // numbering below starts at 0 again.
                        funcs.clear();
                        ForEachChild(xml, [&] {
                            tagFuncInfo entry;
                            // The number is the entry's position, not a value from the file: the
                            // third "Func" gets 2.
                            entry.Number = static_cast<int>(funcs.size());
                            ForEachChild(xml, [&] {
                                if (xml.TagEuqal("Name"))
                                    entry.Name = Text(xml);
                                else if (xml.TagEuqal("Comment"))
                                    entry.Comment = Text(xml);
                            });
                            // Further entries are still read, so that the reader moves past them,
                            // but not kept. This also keeps the index in commit within the 16
                            // slots.
                            if (funcs.size() < static_cast<size_t>(kFuncInfoCount))
                                funcs.push_back(entry);
                        });
                    } else if (xml.TagEuqal("FuncInfoLibPath")) {
                        ForEachChild(xml, [&] {
                            if (xml.TagEuqal("LibPath"))
                                funcLibPath = Text(xml);
                        });
                    } else if (xml.TagEuqal("Security")) {
                        // An older place of the digest text.
                        ForEachChild(xml, [&] {
                            if (xml.TagEuqal("ProjVerify"))
                                digest = Text(xml);
                        });
                    }
                    // "ProjFile" is not read back: the open rebuilds the list.
                });
            }
        });
        return true;
    };
    const auto commit = [&] {
        m_ProjFileVer = fileVer;
        m_SettingsBlock.ProjectIdentity = projId;
        m_ProjType2 = projType2;
        m_ParamTable.ScanExecuteMode = scanMode;
        m_ParamTable.ScanCycTime = scanTime;
        m_Interrupts = interrupts;
        m_DigestText = digest;
        if (hasFuncs) {
            // The table is emptied before it is sized, so no old entry survives. A file with 3
            // functions gives those 3, followed by 13 fresh entries.
            m_FuncTable.RemoveAll();
            m_FuncTable.SetSize(kFuncInfoCount);
            for (size_t i = 0; i < funcs.size(); ++i)
                m_FuncTable[static_cast<int>(i)] = funcs[i];
        }
        m_FuncLibPath = funcLibPath;
        if (hasModel) {
            m_ProjType1 = model;
            // A virtual call, so the application's own handling of the model runs here. The
            // version in this class puts "LQ60E" in place of an empty name.
            SetPlcModelName(model);
            // The I/O defaults of a reset follow the project's model.
            m_FpgaModelName = model.IsEmpty() ? CString("LQ60E") : model;
        }
    };
    return ReadPart(path, 1, "KRP", read, commit, kNothing);
}

// Takes the project id only. On any other tag it returns without moving the reader.
void CProjectRecords::UpdateParameterInfo(CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("Parameter"))
        return;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("ProjId"))
            m_SettingsBlock.ProjectIdentity = Text(xml);
    });
}

void CProjectRecords::UpdateScanParameterInfo(CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("ScanParameter"))
        return;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("ScanExecuteMode"))
            m_ParamTable.ScanExecuteMode = Int(xml);
        else if (xml.TagEuqal("ScanCycTime"))
            m_ParamTable.ScanCycTime = Int(xml);
    });
}

// Handles two sibling tags. The entries go directly into the table slot by slot, so a file with 3
// functions replaces slots 0 to 2 and leaves the others alone, unlike InitKrprojInfo, which
// rebuilds the table.
void CProjectRecords::UpdateFuncInfo(CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (xml.TagEuqal("FuncInfo")) {
        int n = 0;
        ForEachChild(xml, [&] {
            tagFuncInfo entry;
            entry.Number = n;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("Name"))
                    entry.Name = Text(xml);
                else if (xml.TagEuqal("Comment"))
                    entry.Comment = Text(xml);
            });
            if (n < kFuncInfoCount)
                m_FuncTable.SetAtGrow(n, entry);
            // Counts dropped entries too, so that everything after the sixteenth stays out.
            ++n;
        });
    } else if (xml.TagEuqal("FuncInfoLibPath")) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("LibPath"))
                m_FuncLibPath = Text(xml);
        });
    }
}

// Anything a legacy reader changes must have a copy here and a line in restore; a reader that
// starts to write another record needs both added.
int CProjectRecords::ReadLegacyProject(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    // The legacy readers write into the records directly; what they touch is
    // kept aside and put back when the file turns out damaged.
    const CString projId = m_SettingsBlock.ProjectIdentity;
    // The copy includes the pointers AttachRecords set. They address members of this object, so
    // they are still right when the table is put back.
    const ProjectParamTable params = m_ParamTable;
    const CArray<tagFuncInfo> funcInfo = m_FuncTable;
    const CString funcLibPath = m_FuncLibPath;
    const std::vector<TaskInfo> tasks = m_TaskList;
    const int maxProgId = m_MaxProgID;
    const CDeviceAreas areas = m_DeviceAreas;
    // The array is held as a vector of the same length, so the copy back in restore fits it
    // exactly.
    const std::vector<tagMEMORY_TABLE> memTable(std::begin(m_SettingsBlock.MemTable),
                                                std::end(m_SettingsBlock.MemTable));

    // Each child goes to the one reader of its tag. (Offering it to the next
    // reader after one has descended would test the tag of the last child
    // read, which the reader reports once it is back on the element's level.)
    // A "ParamTopOm" cannot be passed over (its children's names hold "_",
    // which the reader does not take): the reading ends there.
    const auto read = [&](CXmlReader& xml) {
        bool atTop = false;
        // Both range sections fill this one copy, starting from the present ranges, and it is
        // applied once after the loop. A file with just one of them keeps the present values for
        // the other.
        CDeviceAreas ranges = m_DeviceAreas;
        bool memory = false;
        xml.IntoElem();
        while (!atTop && xml.NextElem()) {
            const CString tag = xml.GetTagName();
            if (tag == "ParamTopOm")
                atTop = true;
            else if (tag == "Parameter")
                UpdateParameterInfo(xml);
            else if (tag == "ScanParameter")
                UpdateScanParameterInfo(xml);
            else if (tag == "ParamOmRange") {
                UpdateParamOmRangeInfo(xml, ranges, false);
                memory = true;
            } else if (tag == "ParamLockOm") {
                UpdateParamLockOmInfo(xml, ranges);
                memory = true;
            } else if (tag == "FuncInfo" || tag == "FuncInfoLibPath")
                UpdateFuncInfo(xml);
            else if (tag == "Program")
                UpdateTaskInfo(xml);
        }
        // Without a range section the device areas and the rows derived from them are not touched.
        if (memory)
            ApplyDeviceAreas(ranges);
        return true;
    };
    const auto restore = [&] {
        m_SettingsBlock.ProjectIdentity = projId;
        m_ParamTable = params;
        m_FuncTable = funcInfo;
        m_FuncLibPath = funcLibPath;
        m_TaskList = tasks;
        m_MaxProgID = maxProgId;
        m_DeviceAreas = areas;
        std::copy(memTable.begin(), memTable.end(), m_SettingsBlock.MemTable);
    };
    // A legacy project, and a file of another root, count as version 0.
    if (!ReadPart(path, 0, "Project", read, kNothing, restore))
        return 0;
    m_ProjFileVer = 0;
    return 1;
}
