#pragma once
#include <vector>

#include "CString.h"
#include "Interface/PlcTypeData.h"

// Model names in the order of their codes (PLC_MODEL_t), from the first code on.
inline constexpr int kFirstPlcModelCode = 100;
inline constexpr const char* kPlcModelNames[] = {"LQ30", "LQ40", "LQ60", "LQ60E", "LQ60F", "LQ60G"};
inline constexpr int kPlcModelCount = static_cast<int>(sizeof(kPlcModelNames) / sizeof(kPlcModelNames[0]));

// The controller catalogue "PlcType.data": for each controller model the
// capabilities of each of its data versions, and the model data chosen from
// it for the project's model. The editor library reads the chosen record
// through the application object; reading the file is the main program's.
class CPlcCatalogue {
public:
    static constexpr const char* kFileName = "PlcType.data";

    // Reads a catalogue file and appends its models. 0 when the file cannot
    // be loaded or is damaged (nothing is then added), else 1, also for a
    // document whose root is not "KRP".
    int LoadPlcTypeXml(const CString& path);
    // Makes the latest data version of the model current; without one the
    // current model data stays as it was.
    void FindPlcData(int model);

    // The code of a model name (exact, case-sensitive); false for another name.
    static bool GetPlcModelCode(const CString& name, int& code);

    // The current model data, or none while no model has been found.
    PlcTypeData* GetPlcTypeData()
    {
        return m_CurrentType >= 0
            ? &m_PlcTypes[static_cast<size_t>(m_CurrentType)].Data[static_cast<size_t>(m_CurrentData)]
            : nullptr;
    }
    int GetCurrentDataVer() const { return m_CurrentDataVer; }
    int GetFileVer() const { return m_FileVer; }
    const std::vector<PlcType>& GetPlcTypes() const { return m_PlcTypes; }

private:
    int m_FileVer = 0;
    std::vector<PlcType> m_PlcTypes;
    int m_CurrentDataVer = 0;
    // Positions rather than a pointer: appending models moves the records.
    int m_CurrentType = -1;
    int m_CurrentData = -1;
};
