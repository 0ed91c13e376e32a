// The pass that ends a write: every logged write is read back and compared
// with what was written, then, on request, the loop types and the keys'
// output connections.
#include "app/untMain.h"

#include <algorithm>

#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/CGauge.h"
#include "platform/SysUtils.h"
#include "tables/untDGridsData.h"

namespace {

constexpr int LoopCount = 12;
// Loop-type bits of a loop's type byte.
constexpr int BusTypeMask = 0x30;

using platform::DataByte;
using platform::Hex2;

void Step()
{
    if (frmProgress)
        frmProgress->cggProgress->AddProgress(1);
}

} // namespace

bool TfrmMain::VerifyWrittenData(bool checkKeys, bool checkBusTypes, const TKeyConnections *connections)
{
    const int entries = static_cast<int>(std::min(VerifyRequests->size(), VerifyData->size()));
    if (frmProgress) {
        frmProgress->cggProgress->SetProgress(0);
        frmProgress->Mode = pmVerify;
        frmProgress->cggProgress->SetMaxValue(entries + (checkKeys ? KeyCount : 0) + (checkBusTypes ? 1 : 0));
        frmProgress->Show();
    }
    Connection->Done = false;

    for (int i = 0; i < entries; ++i) {
        const QString header = VerifyRequests->at(i);
        const QString data = VerifyData->at(i);
        const bool ok = Connection->Request(header, false);
        if (!ok || !Connection->ReplyOk || Connection->Aborted
            || !Connection->ReplyData.startsWith(data, Qt::CaseInsensitive)) {
            bool parsed = false;
            const int table = header.left(2).toInt(&parsed, 16);
            Connection->LastTable = parsed ? table : 0;
            return false;
        }
        Step();
    }
    VerifyRequests->clear();
    VerifyData->clear();

    if (checkBusTypes && !VerifyBusTypes())
        return false;
    if (checkKeys && !VerifyKeyConnections(connections))
        return false;
    Connection->Done = true;
    return true;
}

bool TfrmMain::VerifyBusTypes()
{
    const bool ok = Connection->Request(Hex2(tcBusType) + QStringLiteral("01") + Hex2(LoopCount), false);
    if (!ok || !Connection->ReplyOk || Connection->Aborted) {
        Connection->LastTable = tcBusType;
        return false;
    }
    const QString reply = Connection->ReplyData;
    for (int i = 0; i < LoopCount; ++i) {
        // A reply too short or not hexadecimal holds no type: a difference.
        const int byte = DataByte(reply, i);
        if (byte < 0 || (byte & BusTypeMask) != mgdBusesSettings->Cells(BusTypeColumn, i)->Tag()) {
            Connection->LastTable = tcBusType;
            return false;
        }
    }
    Step();
    return true;
}

bool TfrmMain::VerifyKeyConnections(const TKeyConnections *connections)
{
    for (int i = 0; i < KeyCount; ++i) {
        const bool ok = Connection->Request(Hex2(tcKeyState) + Hex2(i + 1) + QStringLiteral("01"), false);
        const int byte = ok && Connection->ReplyOk && !Connection->Aborted ? DataByte(Connection->ReplyData, 0) : -1;
        const TKey *key = Zulen->GetKey(i);
        const bool connected = connections ? (*connections)[i] : key && key->Connected;
        if (byte < 0 || ((byte & KeyDisconnectedBit) == 0) != connected) {
            Connection->LastTable = tcKeyState;
            return false;
        }
        Step();
    }
    return true;
}
