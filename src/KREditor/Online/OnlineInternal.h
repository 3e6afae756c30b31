#pragma once
// What the online operations share: the application and its settings
// block, the messages they show and the device texts they derive.
#include "Interface/DownloadInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "MessageBox.h"
#include "OnlineTextIds.h"

namespace kr::online {

constexpr const char* kOnlineTag = "EDR_Online";

// The controller's answers when it will not take a transfer now.
enum : int {
    kRefusedBusy = 50,
    kRefusedState = 51
};

DownloadInfo* Settings();
// Shows an editor message by its id, its text formatted with the product
// name and the second product text when asked; the answer.
int ShowMessage(UINT id, UINT type, bool withAppNames = false);
// The operand with a letter put after its device name: T5 with 'S' is TS5,
// LC3 with 'V' is LCV3. Empty for a text that does not start with the name.
CString InsertAfterDevice(const CString& operand, const CString& device, const char* letters);

} // namespace kr::online
