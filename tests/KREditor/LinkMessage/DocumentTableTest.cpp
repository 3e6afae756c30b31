// The type table as the controller knows it, walked in full: ids, names,
// value types and the order of definition.
#include <map>
#include <set>
#include <sstream>

#include "DocumentFixture.h"

namespace document_table_test {

namespace {

// Field id, name, value type.
const char* const kFieldDictionary = R"(
1 COMM_COMMAND 0
5 COMM_DLDATA_ID 0
6 COMM_STATUS 0
20 R_DD_TYP 0
21 R_DD_DLSIZE 0
22 R_DD_FRMNO 0
23 R_DD_DLOFFSET 0
24 R_DD_WRITESIZE 0
25 R_DD_DLDATA 4
26 R_DP_PROGNAME 3
27 R_DP_EXECUTEORDER 0
28 R_DP_PRIORITY 0
29 R_DP_PROGTYPE 0
30 R_DP_CYCTIME 0
31 R_DP_LANGUAGE 0
32 R_DP_PROGDATAID 0
33 R_REQ_SUM 0
34 R_REQ_CURRENT_NUM 0
35 R_V_CHECKSUML 0
36 R_MFE_FRAMNO 0
37 R_MFE_NUM 0
38 R_MFE_DATA 4
39 R_MFE_NOW_SCAN 0
40 R_MFE_ERR_INFO 5
42 R_MFE_OM 5
45 S_DEBUG_BITMEMTYPE 1
46 S_DEBUG_BITNO 1
47 S_DEBUG_BITADDRESS 1
48 S_DEBUG_BITMASK 1
49 S_DEBUG_BITCONDITION 1
50 S_DEBUG_WORDMEMTYPE 1
51 S_DEBUG_WORDNO 1
52 S_DEBUG_WORDADDRESS 1
53 S_DEBUG_WORDCONDITION 1
54 S_DEBUG_WORDVAL 1
55 S_DEBUG_FLOAVAL 2
56 S_DEBUG_STEPCNT 1
57 S_DEBUG_STEPBUF 6
60 R_MW_OFFSET 1
61 R_MW_LEN 0
62 R_MW_DATA 5
64 R_MBW_NUM 0
65 R_MBW_DATA 8
67 R_SS_MODE 0
68 R_CV_VERSION 5
69 R_CFI_FUNCINFO 9
71 R_MR_DW_OFFSET 0
72 R_MR_TMP_KEYNAME 0
73 R_MR_POINTS 0
74 R_MR_DATA 5
75 R_MR_TCV_DATA_NUM 0
76 R_MR_TCV_DATA 18
77 R_MR_TCV_VAL 5
78 R_TC_DATA 5
79 R_BS_NSTEP 0
80 UPDATA_SUM 0
81 UPDATA_ID 0
82 UPDATA_SIZE 0
83 UPDATA_TYPE 0
84 UPREAD_SIZE 0
85 UPDATA_ARR_ID 5
86 UPDATA_ARR_SIZE 5
87 UPDATA_DATA 4
90 R_ALM_ALL_FLAG 0
91 R_ALM_INFO_CODE 0
100 R_DP_SYS_SCANEXECUTE_MODE 0
101 R_DP_SYS_SCANCYC_TIME 0
102 R_DP_SYS_ETHERNET 10
103 R_DP_SYS_OM_NUM 11
104 R_DP_SYS_OM_TOP 12
105 R_DP_SYS_TCP_OBJ 15
106 R_DP_SYS_TCP_OBJ_NUM 0
107 R_DP_SYS_LOCK_OM_START 13
108 R_DP_SYS_LOCK_OM_NUM 14
109 R_DP_SYS_MBUSRTU_BASIC 16
110 R_DP_SYS_MBUSRTU_INNATE 17
112 R_DP_SYS_MBUSTCP_COIL_LOCAL_OM 5
113 R_DP_SYS_MBUSTCP_COIL_MBUS_OM 5
114 R_DP_SYS_MBUSTCP_COIL_POINTS 5
115 R_DP_SYS_MBUSTCP_DISCINPUT_LOCAL_OM 5
116 R_DP_SYS_MBUSTCP_DISCINPUT_MBUS_OM 5
117 R_DP_SYS_MBUSTCP_DISCINPUT_POINTS 5
118 R_DP_SYS_MBUSTCP_REGIINPUT_LOCAL_OM 5
119 R_DP_SYS_MBUSTCP_REGIINPUT_MBUS_OM 5
120 R_DP_SYS_MBUSTCP_REGIINPUT_POINTS 5
121 R_DP_SYS_MBUSTCP_REGIHOLDINPUT_LOCAL_OM 5
122 R_DP_SYS_MBUSTCP_REGIHOLDINPUT_MBUS_OM 5
123 R_DP_SYS_MBUSTCP_REGIHOLDINPUT_POINTS 5
125 FW_READ_SIZE 0
126 FW_FRMNO 0
127 FW_CHECKSUM 0
128 FW_DATA 4
129 FW_BOOT_INFO 0
140 R_DP_RTC_TIME 6
145 WORING_CONTENT 0
146 RESPONSE_INFO 0
150 FL_READ_SIZE 0
151 FL_FRMNO 0
152 FL_CHECKSUM 0
153 FL_DATA 4
154 FL_END 0
155 FL_NAME 0
156 FL_SIZE 0
157 FL_DATA_START 0
159 FL_FULL_NAME 3
202 R_REQ_MODE 0
205 R_DP_EVENTYPE 0
206 R_DP_EVNBITNAME 3
207 R_DP_EVNBITNAMEOBJ 0
208 R_DP_PREDELAY_TIME 0
209 R_DP_AFTDELAY_TIME 0
210 R_DP_INTERNUM 0
211 R_DP_EXECUTE_MODE 0
213 COMM_PROJECT_ID 3
214 COMM_PROJECT_NAME 3
220 R_DP_MD5 3
)";

// Type id, name, then its field ids in the order they are added; the types
// in the order they are defined.
const char* const kTypeTable = R"(
1 DOCTYPE_REQUEST 1 5 33 34 202
2 DOCTYPE_RESPONSE 1
3 DOCTYPE_SENDDATA 1 20 21 22 23 24 25 5
4 DOCTYPE_SENDPARAM 1 5 26 27 28 29 30 31 32 208 209 210 211 205 206 207 220
5 DOCTYPE_VERIFY 1 35 5 213 104 27 28 29 30 32 208 209 210 211 205 206
6 DOCTYPE_MON_FRAME_ENT 1 36 37 38
7 DOCTYPE_MON_FRAME_REQ 1 36 5
8 DOCTYPE_RESPONSE_MON_REQ 1 6 39 40 42 5
9 DOCTYPE_READ_DEBUGINFO 1
10 DOCTYPE_RESPONSE_READ_DEBUGINFO 1 45 46 47 48 49 50 51 52 53 54 55 56 57
11 DOCTYPE_WRITE_DEBUGINFO 1 45 46 47 48 49 50 51 52 53 54 55 56 57
12 DOCTYPE_MEM_WRITE 1 60 61 62
13 DOCTYPE_MEM_BITWRITE 1 64 65
14 DOCTYPE_CHECK_STAT 1
15 DOCTYPE_RESPONSE_CHECK_STAT 1 67
16 DOCTYPE_SET_STAT 1 67 5
17 DOCTYPE_RESET 1
18 DOCTYPE_C_FUNC_INFO 1 69
19 DOCTYPE_MEM_READ 1 71 72 73
20 DOCTYPE_RESPONSE_MEM_READ 1 74
21 DOCTYPE_MEM_CLR 1
22 DOCTYPE_TCSETV_CHANGE 1 78
23 DOCTYPE_STEP_DRIVE 1
24 DOCTYPE_BREAK_STEP 1 79
25 DOCTYPE_UPLOAD_REQ 1 83
26 DOCTYPE_RESPONSE_UPLOAD 1 80 85 86
27 DOCTYPE_UPLOAD_DATA 1 83 82 81
28 DOCTYPE_RESPONSE_UPDATA 1 81 87 84
30 DOCTYPE_SENDSYSPARAM_COMMONLY 1 100 101 102 213 214
31 DOCTYPE_SENDSYSPARAM_OM 1 103 104
37 DOCTYPE_SENDSYSPARAM_LOCK_OM 1 107 108
32 DOCTYPE_SENDSYSPARAM_TCPOBJ 1 106 105
33 DOCTYPE_SENDSYSPARAM_TCPMODE_COIL 1 112 113 114
34 DOCTYPE_SENDSYSPARAM_TCPMODE_DISC 1 115 116 117
35 DOCTYPE_SENDSYSPARAM_TCPMODE_REGI 1 118 119 120
36 DOCTYPE_SENDSYSPARAM_TCPMODE_REGIHOL 1 121 122 123
51 DOCTYPE_SENDSYSPARAM_RTUMODE_COIL 1 112 113 114
52 DOCTYPE_SENDSYSPARAM_RTUMODE_DISC 1 115 116 117
53 DOCTYPE_SENDSYSPARAM_RTUMODE_REGI 1 118 119 120
54 DOCTYPE_SENDSYSPARAM_RTUMODE_REGIHOL 1 121 122 123
38 DOCTYPE_SENDSYSPARAM_RTUMOD 1 109 110
55 DOCTYPE_SENDSYSPARAM_RTUMODE_MAPPING 1 112 113 114 115 116 117 118 119 120 121 122 123
39 DOCTYPE_DOWNLOAD_FW 1 125 126 127 128
40 DOCTYPE_DOWNLOAD_FW_UP 1
43 DOCTYPE_MEM_READX 1 75 76
44 DOCTYPE_RESPONSE_MEM_READX 1 77
45 DOCTYPE_DOWNLOAD_RTC 1 140
46 DOCTYPE_WORKING_CONTENT 1 145
47 DOCTYPE_RESPONSE_INFO 1 146
48 DOCTYPE_DL_START 1
49 DOCTYPE_DL_FINISH 1 83 84
50 DOCTYPE_DEL_ALARM_INFO 1 90 91
56 DOCTYPE_DL_FUNCLIB 1 150 151 152 153 154
57 DOCTYPE_DL_CONFIG 1 150 151 152 153 154
58 DOCTYPE_REQ_FILE_INFO 1 155
59 DOCTYPE_RES_FILE_INFO 1 155 156
60 DOCTYPE_REQ_FILE_DATA 1 155 157 150 151
61 DOCTYPE_RES_FILE_DATA 1 155 153 152 150 151
70 DOCTYPE_CHECK_VERSION 1
71 DOCTYPE_RESPONSE_CHECK_VERSION 1 68
80 DOCTYPE_DOWNLOAD_FW_BOOT_INFO 1 129
85 DOCTYPE_DL_FILE 1 159 153 152 150 151 154
86 DOCTYPE_RES_UPLOAD_INFO 1 159 80 86
87 DOCTYPE_REQ_UPLOAD_FILE 1 157 150 151 159
)";

// The name and value type of one dictionary row; the field id is the key of the map that holds it.
struct FieldRow {
    std::string name;
    uint32_t valueType;
};

// Reads triples separated by white space, so names must not contain any. Reading stops silently at
// the first row that does not parse, and a repeated id overwrites the earlier row; the check for
// 116 entries in the registry test catches both.
std::map<uint32_t, FieldRow> ParseDictionary()
{
    std::map<uint32_t, FieldRow> rows;
    std::istringstream in(kFieldDictionary);
    uint32_t id, valueType;
    std::string name;
    while (in >> id >> name >> valueType)
        rows[id] = FieldRow{name, valueType};
    return rows;
}

// One row of the type table. The order of fieldIds matters, because it is compared with the order
// of the fields in the registry.
struct TypeRow {
    uint32_t id;
    std::string name;
    std::vector<uint32_t> fieldIds;
};

// Works line by line, because the number of field ids varies and only the end of the line closes a
// row. "7 DOCTYPE_MON_FRAME_REQ 1 36 5" becomes id 7 with the fields {1, 36, 5}.
std::vector<TypeRow> ParseTypes()
{
    std::vector<TypeRow> rows;
    std::istringstream lines(kTypeTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        TypeRow row;
        // The raw string starts with a line break, so the first line is empty and is skipped here.
        if (!(in >> row.id >> row.name))
            continue;
        for (uint32_t fieldId; in >> fieldId;)
            row.fieldIds.push_back(fieldId);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST_F(DocumentTest, RegistryHoldsTheWholeTypeTableInDefinitionOrder)
{
    const auto dictionary = ParseDictionary();
    const auto types = ParseTypes();
    // These checks stop the test on failure because the loop below indexes types up to 63 without
    // checking again.
    ASSERT_EQ(dictionary.size(), 116u);
    ASSERT_EQ(types.size(), 64u);
    ASSERT_EQ(docRegistryGet(), m_registry);
    ASSERT_EQ(docRegistryTypeCount(m_registry), 64);

    std::set<uint32_t> fieldsSeen;
    for (int t = 0; t < 64; ++t) {
        // The position in the table counts, not the id: type 37 is defined right after 31 and
        // before 32, so a registry sorted by id would fail here.
        const TypeRow& expected = types[t];
        const document_type* type = docRegistryTypeAt(m_registry, t);
        ASSERT_NE(type, nullptr);
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(docTypeGetId(type), expected.id);
        EXPECT_STREQ(docTypeGetName(type), expected.name.c_str());
        // Lookup by id and lookup by position must lead to the same object, not just to equal
        // ones.
        EXPECT_EQ(docRegistryFind(m_registry, expected.id), type);
        // A wrong count has to end the test here, as the inner loop uses f as an index into
        // expected.fieldIds too.
        ASSERT_EQ(docTypeFieldCount(type), static_cast<int>(expected.fieldIds.size()));
        for (int f = 0; f < docTypeFieldCount(type); ++f) {
            const char* name = nullptr;
            uint32_t fieldId = 0, valueType = 0;
            ASSERT_TRUE(docTypeFieldAt(type, f, &name, &fieldId, &valueType));
            // Using at() makes a field id that is missing from the dictionary throw, which fails
            // the test.
            const FieldRow& row = dictionary.at(expected.fieldIds[f]);
            EXPECT_EQ(fieldId, expected.fieldIds[f]);
            EXPECT_STREQ(name, row.name.c_str());
            EXPECT_EQ(valueType, row.valueType) << name;
            fieldsSeen.insert(fieldId);
        }
        // Every type carries the command field first.
        const char* first = nullptr;
        // The id and value type are not needed here, so null is passed for them.
        docTypeFieldAt(type, 0, &first, nullptr, nullptr);
        EXPECT_STREQ(first, "COMM_COMMAND");
    }
    // Each id in fieldsSeen was found in the dictionary, so equal sizes mean that no dictionary
    // row is left unused.
    EXPECT_EQ(fieldsSeen.size(), dictionary.size()) << "every field of the dictionary is used by some type";
}

// Compares docCreate with the table for each id from 0 to 255, gaps included: 28 and 30 are
// defined, 29 is not. The range goes past 127 to cover ids that would not fit the wire's type
// byte.
TEST_F(DocumentTest, CreateAnswersExactlyTheDefinedTypeIds)
{
    std::set<uint32_t> defined;
    for (const TypeRow& row : ParseTypes())
        defined.insert(row.id);
    for (uint32_t id = 0; id < 256; ++id) {
        document* doc = docCreate(id);
        EXPECT_EQ(doc != nullptr, defined.count(id) == 1) << "type id " << id;
        if (doc) {
            EXPECT_EQ(docTypeGetId(docGetType(doc)), id);
        }
        // Reached with null for the undefined ids as well, which docFree accepts.
        docFree(doc);
    }
    EXPECT_EQ(docCreate(0xFFFFFFFFu), nullptr);
}

TEST_F(DocumentTest, RecordFieldsCountWholeRecordsOfTheirSize)
{
    // Bytes per record for each value type from 8 to 18. A new record type in the dictionary needs
    // an entry here, otherwise at() throws below.
    const std::map<uint32_t, uint32_t> recordSizes = {{8, 8},   {9, 50},  {10, 64}, {11, 84}, {12, 144}, {13, 84},
                                                      {14, 36}, {15, 44}, {16, 36}, {17, 20}, {18, 12}};
    const auto dictionary = ParseDictionary();
    std::set<uint32_t> valueTypesSeen;
    for (const TypeRow& row : ParseTypes()) {
        for (uint32_t fieldId : row.fieldIds) {
            const FieldRow& field = dictionary.at(fieldId);
            // Value types below 8 are numbers, texts, blocks and plain arrays; the model tests
            // cover their counts.
            if (field.valueType < 8)
                continue;
            valueTypesSeen.insert(field.valueType);
            const uint32_t size = recordSizes.at(field.valueType);
            EXPECT_EQ(docItemSize(field.valueType), size);
            // A field shared by several types is tried in each of them: R_DP_SYS_OM_TOP, for
            // example, is used by types 5 and 31.
            document* doc = docCreate(row.id);
            // Two whole records and a stray byte: the count is 2 and two
            // records travel.
            Bytes records(2 * size + 1);
            // Rising byte values make a shifted or swapped record visible, which a constant fill
            // would hide.
            for (size_t i = 0; i < records.size(); ++i)
                records[i] = static_cast<unsigned char>(i);
            ASSERT_TRUE(docSetField(doc, field.name.c_str(), records.data(), 2 * size + 1));
            EXPECT_EQ(docGetFieldCount(doc, field.name.c_str()), 2);
            // The expected message is put together by hand, independently of the encoder: type id,
            // field id, count, then the records. Only one field is set, so nothing else may
            // appear.
            Bytes expected = {static_cast<unsigned char>(row.id)};
            // Seven bits go out at a time, lowest first, with the high bit set while more follow:
            // 300 would give AC 02. The record fields in the table have ids up to 110, so each
            // takes one byte, such as 68 for 104.
            for (uint32_t v = fieldId; v; v >>= 7) // field id as a varint
                expected.push_back(static_cast<unsigned char>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0)));
            expected.push_back(2);
            // Stops after two whole records, so the stray last byte must not show up in the
            // encoded message.
            expected.insert(expected.end(), records.begin(), records.begin() + 2 * size);
            EXPECT_EQ(ToHex(Encode(doc)), ToHex(expected)) << field.name;
            docFree(doc);
        }
    }
    // Confirms that the loop met each of the eleven record types at least once; without this, a
    // type that no field uses would pass untested.
    EXPECT_EQ(valueTypesSeen.size(), recordSizes.size());
}

TEST_F(DocumentTest, SharedFieldsAndOddNamesReadTheSameInEveryType)
{
    // The Modbus mapping fields of the TCP types reappear in the serial ones.
    for (uint32_t id : {33u, 51u, 55u}) {
        document* doc = docCreate(id);
        EXPECT_TRUE(SetU32(doc, "COMM_COMMAND", 7));
        const uint32_t points[] = {1, 2};
        EXPECT_TRUE(docSetField(doc, "R_DP_SYS_MBUSTCP_COIL_POINTS", points, sizeof points)) << id;
        // Dropping the first two characters removes the type id, the only part that differs
        // between the three types. What remains is field 1 with value 7, then field 114 (72) with
        // count 2 and the items 1 and 2.
        EXPECT_EQ(ToHex(Encode(doc)).substr(2), " 01 07 72 02 01 02") << id;
        docFree(doc);
    }
    document* doc = docCreate(46);
    // Field names are matched exactly as the table spells them. The similar name on the next line
    // is refused, and the value 3 stored here stays readable.
    EXPECT_TRUE(SetU32(doc, "WORING_CONTENT", 3));
    EXPECT_FALSE(SetU32(doc, "WORKING_CONTENT", 3));
    EXPECT_EQ(GetU32(doc, "WORING_CONTENT"), 3u);
    docFree(doc);
}

} // namespace document_table_test
