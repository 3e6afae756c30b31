#pragma once
#include <gtest/gtest.h>

#include "DefaultSettings.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"

using krtest::DefaultSettingsBlock;

// Tests that parse operands against the default device table.
class DefaultTableTest : public ::testing::Test {
protected:
    void SetUp() override { UpdataMemTable(&block.info); }
    // The plug-in must not keep a pointer into a block that is gone.
    void TearDown() override { SetOperandTable(nullptr); }
    DefaultSettingsBlock block;
};
