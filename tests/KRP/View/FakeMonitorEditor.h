/*
 * Answers as both the monitor editor and the source that hands editors out, so one object sees
 * every request. Requests to add, update, delete or write are logged in calls before they are
 * checked, so refused ones show up too; queries leave no trace. Tests preset the remaining fields
 * to steer the answers.
 */
#pragma once
#include <string>
#include <vector>

#include "KRP/View/MonitorGridCtrl.h"

namespace krtest {

// The editor object's monitor entries, as a list of names, and what was asked of it.
class FakeEditor : public CMonitorEditor, public CMonitorEditorSource {
public:
    int AddMonitor(const CString& name) override
    {
        calls.push_back("add " + std::string(name));
        // Here 1 means refused and 0 done, the reverse of ConvertOperand. With 128 entries held,
        // the next add is refused.
        if (name == "BAD" || entries.size() >= 128)
            return 1;
        entries.push_back(name.GetString());
        return 0;
    }
    int ConvertOperand(const CString& name) override { return name == "BAD" ? 0 : 1; }
    int UpdateMonEntry(const CString& name, int index, int width) override
    {
        calls.push_back("update " + std::string(name) + " " + std::to_string(index) + " " + std::to_string(width));
        if (name == "BAD" || index < 0 || index >= static_cast<int>(entries.size()))
            return 1;
        // MakeUpper works in place, so it needs a copy of the const name. An update to "d5" stores
        // "D5", while AddMonitor keeps the case as given.
        CString upper = name;
        entries[static_cast<size_t>(index)] = upper.MakeUpper().GetString();
        return 0;
    }
    void DeleteMonitor(int index) override
    {
        calls.push_back("delete " + std::to_string(index));
        // The index must name an existing entry; those behind it move down by one.
        entries.erase(entries.begin() + index);
    }
    // X, Y, M: bits; R: double words; the rest words.
    int GetDeviceKind(const CString& name) override
    {
        // Clearing bit 0x20 folds case: 'x' (0x78) becomes 'X' (0x58). An empty name gives 0 and
        // so counts as a word.
        const char c = name.IsEmpty() ? 0 : static_cast<char>(name[0] & ~0x20);
        return c == 'X' || c == 'Y' || c == 'M' ? 0 : c == 'R' ? 2 : 1;
    }
    int SetReset(const CString& name, int value) override
    {
        calls.push_back("set " + std::string(name) + " " + std::to_string(value));
        return writeOk;
    }
    int ChangeValue(const CString& name, const CString& value, int width) override
    {
        calls.push_back("change " + std::string(name) + " " + value.GetString() + " " + std::to_string(width));
        return writeOk;
    }
    CString GetOperandFloatRoundingString(const CString& text) override { return text; }
    CString GetMonitorValueString(int index) override
    {
        // Values are filled separately from entries, so an index past their end reads as empty
        // text.
        return index < static_cast<int>(values.size()) ? CString(values[static_cast<size_t>(index)].c_str())
                                                       : CString();
    }
    CMonitorEditor* DocumentEditor() override { return hasDocument ? this : nullptr; }
    CMonitorEditor* ApplicationEditor() override { return this; }

    std::vector<std::string> entries;
    std::vector<std::string> calls;
    std::vector<std::string> values;
    bool hasDocument = true;
    // Returned by both SetReset and ChangeValue, which log the call whatever it holds.
    int writeOk = 1;
};

} // namespace krtest
