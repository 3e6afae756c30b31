// Texts of the parameter windows and of the parameter file's reader; the one
// table of this folder, so that no id is given two texts.
#include "ParameterTextIds.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    using namespace kr::param;

    // clang-format off
    kr::RegisterStringTable("KRPlugin", {
        {IDS_REGISTRY_KEY, "Software\\KR\\KRPLC\\"},
        {IDS_DEFAULT_PROGRAM, "DefaultProgram"},
        {IDS_FUNC_FILE_FAILED, "FUNC文件读取失败。可能由于以下原因造成。\nFUNC文件内的数据已损坏。\nFUNC文件不存在。\n"
                               "FUNC数据初期化并打开。"},
        {IDS_SCAN_INPUT_INVALID, "输入数据不正确！"},
        {IDS_SCAN_OUT_OF_RANGE, "输入数据范围不正确！"},
        {IDS_DATA_RESTORED, "载入数据不正确，变更为初始值。"},
        {IDS_INPUT_INVALID, "输入数据不正确。"},
        {IDS_MULTIPLE_64, "输入数据不正确,请设置为64的倍数。"},
        {IDS_MULTIPLE_32, "输入数据不正确,请设置为32的倍数。"},
        {IDS_MULTIPLE_4, "输入数据不正确,请设置为4的倍数。"},
        {IDS_MULTIPLE_2, "输入数据不正确,请设置为2的倍数。"},
        {IDS_LATCH_OVER, "输入数据不正确，设定的锁存数超过了分配数。"},
        {IDS_TYPED_RANGE, "%s的可设定范围：%u～%u。"},
    });
    // clang-format on
    return true;
}();

} // namespace
