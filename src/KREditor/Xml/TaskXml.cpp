/*
 * Writes one task as a nested XML element, chaining every writer call through one success flag so
 * that the first failure skips all later calls.
 */
#include "TaskXml.h"

bool WriteTaskElement(CXmlWriter& xml, TaskInfo& task, int taskFileVersion)
{
    const std::pair<const char*, int> numbers[] = {
        {"ExecuteOrder", task.ExecuteOrder}, {"Priority", task.Priority},         {"ProgType", task.ProgType},
        {"CycTime", task.CycTime},           {"Language", task.Language},         {"ProgDataID", task.ProgDataID},
        {"PreDelayTime", task.PreDelayTime}, {"AftDelayTime", task.AftDelayTime}, {"CntCycTime", task.CntCycTime},
        {"ExecuteMode", task.ExecuteMode},   {"EventType", task.EventType},       {"InterNum", task.InterNum},
    };
    bool ok = xml.AddElem("Task", "") && xml.IntoElem() && xml.AddElem("ProgID", task.ProgID) &&
        xml.AddElem("ProgName", task.ProgName.GetString());
    // The table's order is the order of the elements in the file.
    for (const auto& [tag, value] : numbers)
        ok = ok && xml.AddElem(tag, value);
    ok = ok && xml.AddElem("EvnBitName", task.EvnBitName.GetString()) &&
        xml.AddElem("EvnBitNameObj", task.EvnBitNameObj);
    // Programs of older projects carry the object code and comment kinds;
    // they are given them here, in the list itself, once.
    if (task.Extend.empty() && taskFileVersion <= 2) {
        // The condition does not look at ok, so the task gains both entries even after a failed
        // write.
        task.Extend.push_back("i");
        task.Extend.push_back("lcmt");
    }
    ok = ok && xml.AddElem("Extend", "") && xml.IntoElem();
    for (size_t i = 0; ok && i < task.Extend.size(); ++i)
        ok = xml.AddElem("Type", task.Extend[i].GetString());
    // Two steps up, out of Extend and then out of Task; after a failure neither is taken.
    return ok && xml.OntoElem() && xml.OntoElem();
}
