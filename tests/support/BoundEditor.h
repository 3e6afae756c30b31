#pragma once
#include <gtest/gtest.h>

#include "DefaultSettings.h"
#include "Deliverables.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"

namespace krtest {

// The editor object bound to the controller-model plug-in through the
// editor's binding, over the default device table, as the main program has
// it after start-up; with an application, a program document and a view of
// it. A fixture that needs its own editor object, application or view
// passes their classes.
template <class Coupler = CTCoupler, class App = TestApp, class View = TestView>
class BoundEditorTest : public ::testing::Test {
protected:
    BoundEditorTest() : coupler(new Coupler), doc(coupler), view(&doc)
    {
        auto* binding = new CCustomDLL(PluginPath());
        binding->InitLibrary(&settingsBlock.info, coupler, nullptr);
        coupler->SetCustomDLL(binding);
        coupler->InitInsTable();
        app.m_pCoupler = coupler;
        doc.firstView = &view;
    }
    ~BoundEditorTest() override
    {
        app.m_pCoupler = nullptr;
        delete coupler;
    }

    DefaultSettingsBlock& settingsBlock = FreshSettings();
    App app;
    Coupler* coupler;
    TestDoc doc;
    View view;
};

using BoundEditor = BoundEditorTest<>;

} // namespace krtest
