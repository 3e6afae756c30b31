/*
 * Checks that CMapStringToString walks its entries in the order their keys were first set, and
 * that keys match by exact letter case.
 */
#include <gtest/gtest.h>

#include <string>

#include "Collections.h"

namespace collections_test {

namespace {

std::string Walk(const CMapStringToString& map)
{
    std::string out;
    POSITION pos = map.GetStartPosition();
    // GetNextAssoc fills both strings and moves pos on; it turns null after the last entry, so an
    // empty map gives an empty string.
    while (pos) {
        CString key, value;
        map.GetNextAssoc(pos, key, value);
        out += key.Std() + "=" + value.Std() + ";";
    }
    return out;
}

TEST(MapStringToString, SetLookupRemoveInFirstSetOrder)
{
    CMapStringToString map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt("No", "1");
    map.SetAt("Name", "x");
    map["Type"] = "3";
    map.SetAt("No", "2"); // a repeated key keeps its place and takes the last value
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(Walk(map), "No=2;Name=x;Type=3;");

    CString value;
    EXPECT_TRUE(map.Lookup("Name", value));
    EXPECT_EQ(value, "x");
    EXPECT_FALSE(map.Lookup("name", value));
    EXPECT_EQ(map.PLookup("Missing"), nullptr);

    // The first removal reports true and the second false, and the remaining entries keep their
    // order.
    EXPECT_TRUE(map.RemoveKey("No"));
    EXPECT_FALSE(map.RemoveKey("No"));
    EXPECT_EQ(Walk(map), "Name=x;Type=3;");
    EXPECT_EQ(*map.PLookup("Type"), "3");
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

} // namespace

} // namespace collections_test
