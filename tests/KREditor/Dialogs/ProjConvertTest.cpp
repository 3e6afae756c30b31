// The project conversion dialog: the entry it opens on and the model and
// model-changed flag that OK hands back.
#include <gtest/gtest.h>

#include <QComboBox>

#include "HostDoubles.h"
#include "KREditor/Dialogs/ProjConvertDlg.h"
#include "qt/QtText.h"
#include "QtTestApp.h"

namespace proj_convert_test {

namespace {

TEST(ProjConvert, OpensOnTheModelAndRaisesTheFlagOnlyForAnother)
{
    struct Case {
        const char* what;
        int opened;
        int shown;  // list entry the dialog opens on
        int chosen; // list entry at OK (-1: none)
        int model;
        int flag;
    };
    const Case cases[] = {
        {"LQ60 kept", PLC_LQ60, 2, 2, PLC_LQ60, 0},
        {"to LQ60G", PLC_LQ60E, 3, 5, PLC_LQ60G, 1},
        {"to the first model", PLC_LQ60G, 5, 0, PLC_LQ30, 1},
        {"nothing selected", PLC_LQ40, 1, -1, PLC_LQ40, 0},
        {"a code of no model", 99, -1, -1, 99, 0},
    };
    krtest::EnsureQtApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krtest::TestApp app;
        CProjConvertDlg dialog(c.opened);
        dialog.OnInitDialog();
        ASSERT_EQ(dialog.ModelList()->count(), 6);
        EXPECT_EQ(dialog.ModelList()->currentIndex(), c.shown);
        dialog.ModelList()->setCurrentIndex(c.chosen);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.GetModel(), c.model);
        EXPECT_EQ(app.IsPlcModelChanged(), c.flag);
    }
    CProjConvertDlg dialog(PLC_LQ30);
    EXPECT_EQ(kr::FromQString(dialog.ModelList()->itemText(5)).Std(), "LQ60G");
}

} // namespace

} // namespace proj_convert_test
