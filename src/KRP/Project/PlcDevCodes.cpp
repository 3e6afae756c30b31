/*
 * Translates between the values held in the records and the codes stored in the file by searching
 * small constant tables. Link texts are paired with explicit codes, while the serial tables use
 * the index as the record value and the entry as the file value, so one table serves both
 * directions. A miss gives 0 or an empty text for link objects and -1 for serial values.
 */
#include "PlcDevCodes.h"

namespace kr::plcdev {

namespace {

struct TextCode {
    const char* text;
    int code;
};

constexpr TextCode kDevTypes[] = {{"MODBUS/TCP DEV", 1}, {"ACTIVE DEV", 2}};
constexpr TextCode kCommTypes[] = {{"MODBUS/TCP", 1}, {"Socket Link", 2}};
constexpr TextCode kProtocols[] = {{"TCP", 1}};

template <size_t N> int TextToCode(const TextCode (&table)[N], const CString& text)
{
    for (const TextCode& e : table)
        if (text == e.text)
            return e.code;
    return 0;
}

template <size_t N> CString CodeToText(const TextCode (&table)[N], int code)
{
    for (const TextCode& e : table)
        if (code == e.code)
            return e.text;
    return CString();
}

// The index is the record's code, so a new rate belongs at the end; inserted earlier, it would
// shift the codes already held. 57600 stands at index 3, and code 3 gives 57600 again.
constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200, 256000};
constexpr int kDataBitFile[] = {1, 0};
constexpr int kParityFile[] = {0, 3, 2};

template <size_t N> int Encode(const int (&table)[N], int code)
{
    return code >= 0 && code < static_cast<int>(N) ? table[code] : -1;
}

template <size_t N> int Decode(const int (&table)[N], int value)
{
    // The first match wins, so the entries of a table must differ for a value to survive the round
    // trip.
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int LinkDevTypeToCode(const CString& text) { return TextToCode(kDevTypes, text); }
CString CodeToLinkDevType(int code) { return CodeToText(kDevTypes, code); }
int LinkCommTypeToCode(const CString& text) { return TextToCode(kCommTypes, text); }
CString CodeToLinkCommType(int code) { return CodeToText(kCommTypes, code); }
int LinkProtocolToCode(const CString& text) { return TextToCode(kProtocols, text); }
CString CodeToLinkProtocol(int code) { return CodeToText(kProtocols, code); }

int BaudCodeToRate(int code) { return Encode(kBaudRates, code); }
int RateToBaudCode(int rate) { return Decode(kBaudRates, rate); }
int DataBitCodeToFile(int code) { return Encode(kDataBitFile, code); }
int FileToDataBitCode(int value) { return Decode(kDataBitFile, value); }
int ParityCodeToFile(int code) { return Encode(kParityFile, code); }
int FileToParityCode(int value) { return Decode(kParityFile, value); }

} // namespace kr::plcdev

namespace {
// The limits 2 and 3 in the two functions below follow the number of entries here.
constexpr int kOutputCodes[] = {0, 9, 10};
} // namespace

BYTE YTypeToCode(int kind) { return kind >= 0 && kind <= 2 ? static_cast<BYTE>(kOutputCodes[kind]) : 0; }

int CodeToYType(int code)
{
    for (int k = 0; k < 3; ++k)
        if (kOutputCodes[k] == code)
            return k;
    return -1;
}
