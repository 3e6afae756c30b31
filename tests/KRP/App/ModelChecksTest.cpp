/*
 * Runs single instruction lines through the editor object's check against the shipped PLC
 * catalogue and compares the returned code, where 0 is a pass and a negative number names the
 * limit that was broken. The fixture loads the catalogue for each test; its helper then selects a
 * model on the application and hands the line to the coupler, so the model selected last decides
 * the limits. The tests cover how a name or code selects a record, limits that differ by model,
 * and moves that raise a message box yet still pass.
 */
#include <gtest/gtest.h>

#include "BoundEditor.h"
#include "FileSystem.h"
#include "ScriptedMessageBox.h"

namespace model_checks_test {

namespace {

// The application with the shipped catalogue, choosing the model's data the
// way the program does.
class CatalogueApp : public krtest::TestApp {
public:
    void FindPlcData(int model) override { m_PlcCatalogue.FindPlcData(model); }
};

// The editor object with the shipped plug-in and the shipped catalogue.
class ModelChecks : public krtest::BoundEditorTest<CTCoupler, CatalogueApp> {
protected:
    ModelChecks()
    {
        // An ASSERT cannot be used in a constructor because it returns from the function, so a
        // failed load is only recorded here and the test body still runs.
        EXPECT_EQ(app.m_PlcCatalogue.LoadPlcTypeXml(kr::JoinPath(KR_BIN_DIR, CPlcCatalogue::kFileName)), 1);
    }
    // The chosen model stays selected after the call. A name that matches no model leaves the
    // previous one in force, so a misspelt name would be checked against the wrong limits.
    int Check(const char* model, const char* text)
    {
        app.SetPlcModelName(model);
        CString line(text);
        return coupler->CheckInstruction(line);
    }
};

TEST_F(ModelChecks, ModelNameChoosesTheCatalogueRecord)
{
    // An empty name falls back to LQ60E.
    app.SetPlcModelName("");
    EXPECT_EQ(app.m_PlcModelName, "LQ60E");
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60E);
    ASSERT_NE(app.GetPlcTypeData(), nullptr);
    EXPECT_EQ(app.GetPlcTypeData()->DataVer, 2) << "the latest of LQ60E's two data versions";
    app.SetPlcModelName("LQ30");
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ30);
    const PlcTypeData* lq30 = app.GetPlcTypeData();
    ASSERT_NE(lq30, nullptr);
    EXPECT_EQ(lq30->SerialNum, 2);
    // A name in the wrong case keeps the previous code and record.
    app.SetPlcModelName("lq60f");
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ30);
    // Compares pointers: the very same record must still be selected, not merely an equal one.
    EXPECT_EQ(app.GetPlcTypeData(), lq30);
    app.SetPlcModelCode("LQ60G");
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60G);
    app.SetPlcModelCode("LQ99");
    EXPECT_EQ(app.GetPlcModel(), PLC_LQ60G);
}

TEST_F(ModelChecks, LimitsOfTheShippedModels)
{
    const struct {
        const char* model;
        const char* line;
        int code;
    } cases[] = {
        // LQ30: two serial ports, two axes, four counters, two PWM outputs.
        {"LQ30", "SEND D0 D10 K2", 0},
        {"LQ30", "SEND D0 D10 K3", -1},
        {"LQ30", "REC D0 D10 K0", -1},
        {"LQ30", "RLS K3", -1},
        {"LQ60", "RLS K3", 0},
        {"LQ30", "MOVEABS K2 D0 D2", 0},
        {"LQ30", "MOVEABS K3 D0 D2", -137},
        {"LQ30", "DMOVEABS K3 D0 D2", -137},
        {"LQ60E", "MOVEABS K8 D0 D2", 0},
        // LQ60G has more axes than counters: MOVE... also stays within the counters.
        {"LQ60G", "MOVEABS K3 D0 D2", -130},
        {"LQ60G", "DMOVEABS K3 D0 D2", 0},
        {"LQ30", "HSCS D0 K5 K1 Y0", -110},
        {"LQ30", "HSCS D0 K4 K1 Y0", 0},
        {"LQ30", "SPD K5 D0 D2", -110},
        {"LQ60F", "HSCS D0 K1 K16 Y0", -111},
        {"LQ60F", "HSCS D0 K1 K15 Y0", 0},
        {"LQ60E", "HSCS D0 K1 K16 Y0", 0},
        {"LQ60E", "HSCS D0 K1 K32 Y0", -111},
        {"LQ30", "PWM D0 D2 Y2", -120},
        {"LQ30", "PWM D0 D2 Y1", 0},
        {"LQ60", "PWM D0 D2 Y2", 0},
        {"LQ30", "MCDRVA K100 D0 D2 D4 D6 M0 D8", -200},
        {"LQ30", "MCDRVA K116 D0 D2 D4 D6 M0 D8", 0},
        {"LQ30", "MCLIN K101 K700 D0 D2 M0 D4", -201},
        {"LQ30", "MCLIN K101 K708 D0 D2 M0 D4", 0},
    };
    for (const auto& c : cases) {
        // All rows share one EXPECT, so the trace tells which model and line failed.
        SCOPED_TRACE(std::string(c.model) + ": " + c.line);
        EXPECT_EQ(Check(c.model, c.line), c.code);
    }
}

TEST_F(ModelChecks, MovesIntoHardwareSetupRegistersWarnButPass)
{
    krtest::ScriptedMessageBox boxes;
    boxes.AllowUnscripted();
    EXPECT_EQ(Check("LQ60E", "MOV SD1630 D0"), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 4212u);
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_FALSE(boxes.Last().text.empty());
    EXPECT_EQ(Check("LQ60E", "MOV K1600 SD0"), 0);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(Check("LQ60E", "DMOV SD5980 D0"), 0);
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(Check("LQ60E", "MOV SD1610 D0"), 0);
    EXPECT_EQ(Check("LQ60E", "MOV D1630 D0"), 0);
    // The count is never cleared, so staying at 3 shows that neither of the last two moves warned:
    // D1630 shares its number with SD1630 but is not an SD register.
    EXPECT_EQ(boxes.Count(), 3u);
}

} // namespace

} // namespace model_checks_test
