#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FileSystem.h"
#include "KRP/Project/ProjectRecords.h"
#include "PackedParts.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace krtest {

// The records with their data folder in a temporary folder, and the
// settings block and function table an application object would hold.
class TestRecords : public CProjectRecords {
public:
    explicit TestRecords(CString folder) : CProjectRecords(block, funcs), m_folder(std::move(folder))
    {
        AttachRecords();
    }
    CString GetProjectDataPath() override { return m_folder; }
    void SetPlcModelName(CString name) override
    {
        ++modelCalls;
        CProjectRecords::SetPlcModelName(name);
    }
    int modelCalls = 0;
    DownloadInfo block;
    CArray<tagFuncInfo> funcs;

private:
    CString m_folder;
};

inline std::string FixturePath(const char* name) { return std::string(KR_SOURCE_DIR) + "/tests/fixtures/" + name; }

inline std::string ReadFixture(const char* name) { return ReadFileBytes(CString(FixturePath(name))); }

// Temporary folder, scripted message boxes and the records under test.
class PartTest : public ::testing::Test {
protected:
    CString File(const char* name) const { return m_dir.File(name); }

    // Writes a part, reads it into fresh records, writes it again and checks
    // that the second file has the same bytes; returns the text written.
    template <typename Save, typename Load> std::string RoundTrip(const char* name, Save save, Load load)
    {
        const CString first = File((std::string(name) + ".1").c_str());
        const CString second = File((std::string(name) + ".2").c_str());
        EXPECT_EQ(save(records, first), 1);
        TestRecords fresh(m_dir.Path());
        EXPECT_EQ(load(fresh, first), 1);
        EXPECT_EQ(save(fresh, second), 1);
        const std::string text = UnpackedText(first);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text, UnpackedText(second)) << name << ": written, read and written again";
        EXPECT_TRUE(ReadFileBytes(first) == ReadFileBytes(second)) << name << ": the packed bytes differ";
        return text;
    }

    // Compares a written text with its golden file (KR_WRITE_GOLDEN=1 writes
    // the file instead, to be looked over before it is committed).
    static void ExpectGolden(const std::string& text, const char* golden)
    {
        if (std::getenv("KR_WRITE_GOLDEN")) {
            WriteFileBytes(CString(FixturePath(golden)), text);
            return;
        }
        EXPECT_EQ(text, ReadFixture(golden)) << "golden file " << golden;
    }

    TempDir m_dir;
    ScriptedMessageBox boxes;
    TestRecords records{m_dir.Path()};
};

} // namespace krtest
