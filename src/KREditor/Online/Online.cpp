// Helpers of the online operations and their texts.
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "OnlineInternal.h"
#include "Resources.h"

namespace {

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable(kr::kEditorModule, {
        {1019, "%s %s：尚未与PLC建立连接。"},
        {1028, "每个程序窗口最多可打开4个批量监视窗口。"},
        {1214, "PLC中的程序与当前程序不一致。\n请先停止PLC并写入程序。"},
        {1217, "同时监视的程序窗口已达到上限(32个)。"},
        {1224, "当前没有正在监视的程序。"},
        {1407, "是否清空监视列表？"},
        {4105, "工程没有标识，无法开始监视。"},
        // Shared by monitoring, the searches and the lists: it names no single purpose.
        {59402, "该操作数不能用于此处。"},
        {59487, "监视列表已满(最多128项)。"},
        // The monitor status pane.
        {166, "监视状态"},
        {507, "扫描时间：%.3f ms"},
        {508, "错误代码：%u  步：%d"},
        {509, "断点停止  步：%d"},
        {510, "位条件停止  步：%d"},
        {511, "字条件停止  步：%d"},
        {512, "上升沿触发：%s"},
        {513, "下降沿触发：%s"},
        {528, "报警代码：%u  步：%d"},
        {535, "●"},
        // The alarm list.
        {1501, "报警列表"},
        {1420, "删除"},
        {1421, "全部删除"},
        {1470, "跳转到步"},
        {4113, "序号"},
        {4114, "类型"},
        {4115, "代码"},
        {4116, "说明"},
        {4117, "程序"},
        {4118, "步"},
        {4119, "日期"},
        {4120, "时间"},
        {4121, "轻微"},
        {4122, "一般"},
        {4123, "严重"},
    });
    // clang-format on
    return true;
}();

} // namespace

namespace kr::online {

DownloadInfo* Settings()
{
    CKRMXApp* app = GetKRMXApp();
    return app ? &app->m_DownloadInfo : nullptr;
}

int ShowMessage(UINT id, UINT type, bool withAppNames)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = withAppNames ? kr::FormatEditorMessage(id, GetKRMXApp()) : kr::EditorString(id);
    request.caption = "QVD";
    request.type = type;
    return kr::GetMessageBoxService()->Show(request);
}

CString InsertAfterDevice(const CString& operand, const CString& device, const char* letters)
{
    if (device.IsEmpty() || operand.Left(device.GetLength()) != device)
        return CString();
    return device + letters + operand.Mid(device.GetLength());
}

} // namespace kr::online
