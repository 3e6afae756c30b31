#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoundEditor.h"

// The editor object bound to the shipped plug-in, which parses operands
// against the default device table of the settings block.
class PluginEditorTest : public krtest::BoundEditor {
protected:
    // A variable of the project's variable table.
    void AddVariable(const char* file, int number, const char* name, const char* type, const char* device)
    {
        tagVariInfo& v = app.m_VariInfo[file][number];
        v.VariCLASS = "VAR";
        v.VariLNAME = name;
        v.VariDATA = type;
        v.VariOM = device;
    }

    // The words of a line.
    std::vector<std::string> Words(const char* line, int* result = nullptr)
    {
        CStringArray words;
        int r = coupler->AnalyzeInstruction(words, line);
        if (result)
            *result = r;
        std::vector<std::string> out;
        for (int i = 0; i < words.GetSize(); ++i)
            out.push_back(words[i].Std());
        return out;
    }

    // What the second IsInstruction makes of a line.
    struct Analysis {
        int result = 0;
        int message = 0;
        tagINSTRUCTION_TABLE row{};
        std::vector<tagOPERAND_INFO> operands;
    };
    Analysis Analyse(const char* line)
    {
        CStringArray words;
        coupler->AnalyzeInstruction(words, line);
        Analysis a;
        CArray<tagOPERAND_INFO*> operands;
        a.result = coupler->IsInstruction(&words, &a.row, &operands, &a.message);
        for (int i = 0; i < operands.GetSize(); ++i) {
            a.operands.push_back(*operands[i]);
            delete operands[i];
        }
        return a;
    }
};
