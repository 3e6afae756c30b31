#include <algorithm>

#include "FileSystem.h"
#include "KREditor/Xml/TaskXml.h"
#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_TaskPart";

struct IntField {
    const char* tag;
    int TaskInfo::*field;
};

// The integer fields after "ProgName", in the order they are written;
// "EvnBitName" (text) comes before the last one.
constexpr IntField kIntFields[] = {
    {"ExecuteOrder", &TaskInfo::ExecuteOrder}, {"Priority", &TaskInfo::Priority},
    {"ProgType", &TaskInfo::ProgType},         {"CycTime", &TaskInfo::CycTime},
    {"Language", &TaskInfo::Language},         {"ProgDataID", &TaskInfo::ProgDataID},
    {"PreDelayTime", &TaskInfo::PreDelayTime}, {"AftDelayTime", &TaskInfo::AftDelayTime},
    {"CntCycTime", &TaskInfo::CntCycTime},     {"ExecuteMode", &TaskInfo::ExecuteMode},
    {"EventType", &TaskInfo::EventType},       {"InterNum", &TaskInfo::InterNum},
};

// One task element: its children by tag into a fresh entry.
TaskInfo ReadTask(CXmlReader& xml, int& maxProgId)
{
    using namespace kr::part;

    TaskInfo task;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("ProgID")) {
            task.ProgID = Int(xml);
            if (task.ProgID > maxProgId)
                maxProgId = task.ProgID;
        } else if (xml.TagEuqal("ProgName")) {
            task.ProgName = Text(xml);
        } else if (xml.TagEuqal("EvnBitName")) {
            task.EvnBitName = Text(xml);
        } else if (xml.TagEuqal("EvnBitNameObj")) {
            task.EvnBitNameObj = Int(xml);
        } else if (xml.TagEuqal("Extend")) {
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("Type"))
                    task.Extend.push_back(Text(xml));
            });
        } else {
            for (const IntField& f : kIntFields)
                if (xml.TagEuqal(f.tag)) {
                    task.*f.field = Int(xml);
                    break;
                }
        }
    });
    return task;
}

} // namespace

int CProjectRecords::SaveProg(CString path, int packed)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    CXmlWriter xml(packed);
    bool ok = xml.Open(path) && Open(xml, "KRP") && Add(xml, "FileVer", CString("0002")) && Open(xml, "Program");
    for (TaskInfo& task : m_TaskList) {
        if (!ok)
            break;
        ok = WriteTaskElement(xml, task, m_TaskInfoVer);
    }
    ok = ok && Close(xml) && Close(xml);
    return Finish(xml, ok);
}

int CProjectRecords::InitTaskInfo(CString path, int upload)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    std::vector<TaskInfo>& target = upload ? m_UploadTaskList : m_TaskList;
    std::vector<TaskInfo> tasks;
    int version = m_TaskInfoVer;
    int maxProgId = m_MaxProgID;
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("FileVer")) {
                version = Int(xml);
            } else if (xml.TagEuqal("Program")) {
                ForEachChild(xml, [&] {
                    if (xml.TagEuqal("Task"))
                        tasks.push_back(ReadTask(xml, maxProgId));
                });
            }
        });
        // Names of an upload become the names of program files: one that would
        // lead out of the project's folder makes the part unusable. (An opened
        // project's names are checked by the open, which then opens nothing.)
        return !upload || std::all_of(tasks.begin(), tasks.end(), [](const TaskInfo& task) {
            return kr::IsPlainFileName(task.ProgName);
        });
    };
    const auto commit = [&] {
        // Entries are appended; the open empties the list before.
        target.insert(target.end(), tasks.begin(), tasks.end());
        m_TaskInfoVer = version;
        m_MaxProgID = maxProgId;
    };
    return ReadPart(path, 1, "KRP", read, commit, kNothing);
}

void CProjectRecords::UpdateTaskInfo(CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("Program"))
        return;
    // A legacy project holds one child per task, whatever its tag.
    ForEachChild(xml, [&] { m_TaskList.push_back(ReadTask(xml, m_MaxProgID)); });
}
