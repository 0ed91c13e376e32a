// Saving and opening a configuration file through the main window's buttons,
// the way the user does it: a whole configuration with a description of the
// memo's full length and a formula on every key that has one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/untMain.h"
#include "formulas/untFGridsData.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/LimitedTextEdit.h"
#include "support/UiRecorder.h"
#include "BenchSupport.h"

namespace {

QTemporaryDir *Folder = nullptr;

QString FilePath()
{
    return Folder->filePath(QStringLiteral("bench.d4c"));
}

void FillConfiguration(TfrmMain &w)
{
    w.memDescription->setPlainText(QString(1000, QChar(u'Я')));
    for (int k = 0; k < 26; ++k) {
        w.Zulen->GetKey(k)->Tokens = QStringLiteral("5B5B5F");
        w.Zulen->GetKey(k)->Args = QStringLiteral("120114021203");
    }
    for (int i = 0; i < 3; ++i)
        for (int row = 0; row < w.GridsData.Formula(i)->Rows; ++row)
            w.GridsData.Formula(i)->Decode(row);
}

void Save()
{
    UiRecorder::Instance().FileAnswers.push_back(FilePath());
    frmMain->btnSave->click();
}

void BM_SaveConfiguration(benchmark::State &state)
{
    for (auto _ : state)
        Save();
    if (!UiRecorder::Instance().Messages.isEmpty())
        state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveConfiguration)->Unit(benchmark::kMillisecond);

void BM_OpenConfiguration(benchmark::State &state)
{
    Save();
    for (auto _ : state) {
        UiRecorder::Instance().FileAnswers.push_back(FilePath());
        frmMain->btnOpen->click();
    }
    if (!UiRecorder::Instance().Messages.isEmpty())
        state.SkipWithError("the file did not open");
}
BENCHMARK(BM_OpenConfiguration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    Folder = &folder;
    return bench::RunBenchmarks(
        argc, argv,
        [] {
            CreateForms();
            frmMain->show();
            FillConfiguration(*frmMain);
        },
        [] { FreeForms(); });
}
