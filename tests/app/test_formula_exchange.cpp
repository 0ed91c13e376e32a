// The formula objects of the main window in an exchange with the panel: each
// formula read or write steps the progress window's gauge, so a transfer of
// every formula ends with a full gauge.
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "dialogs/untProgress.h"
#include "formulas/untFGridsData.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "model/untKey.h"
#include "platform/CGauge.h"
#include "support/FakePanel.h"

namespace {

class FormulaExchange : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        ASSERT_TRUE(Panel.IsValid());
        Panel.SetRecordSize(tcKeyFormula, 0);
        Panel.SetRecordSize(tcKeyFormulaArgs, 0);
        for (int record = 1; record <= 26; ++record) {
            Panel.SetRecord(tcKeyFormula, record, QByteArray::fromHex("5F"));
            Panel.SetRecord(tcKeyFormulaArgs, record, QByteArray::fromHex("1401"));
        }
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
    }

    // Two steps a formula row, as the exchanges size the gauge.
    int FormulaSteps()
    {
        int steps = 0;
        for (int tag = 0; tag < TGridsDataList::FormulaCount; ++tag)
            steps += 2 * W().GridsData.Formula(tag)->Rows;
        return steps;
    }

    platform::TCGauge *Gauge() { return frmProgress->cggProgress; }

    FakePanel Panel;
};

TEST_F(FormulaExchange, EveryFormulaReadAndWriteStepsTheGauge)
{
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        Gauge()->SetProgress(0);
        Gauge()->SetMaxValue(FormulaSteps());
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        for (int tag = 0; tag < TGridsDataList::FormulaCount; ++tag) {
            TFGridsData *data = W().GridsData.Formula(tag);
            for (int row = 0; row < data->Rows; ++row)
                ASSERT_TRUE(write ? data->WriteFormula(row) : data->ReadFormula(row)) << tag << ' ' << row;
        }
        EXPECT_EQ(Gauge()->Progress(), FormulaSteps());
        EXPECT_EQ(Gauge()->PercentDone(), 100);
    }
    // What the panel held was read into the keys.
    EXPECT_EQ(W().GridsData.Formula(0)->Keys[0]->Args, QStringLiteral("1401"));
}

} // namespace
